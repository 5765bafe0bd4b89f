// tkm usun-wodny: removing watermark layers, stamps and form fields, as the table's command does.
#include "cli/polecenia.h"
#include "cli/zapis_wyniku_pdf.h"

#include "app/pdf_forming/formowanie_pdf.h"

using namespace tkm;
using namespace tkm::cli;

namespace {

int usunWodny(const QStringList &argumenty)
{
    QString plik;
    OpcjeZapisu zapis;
    for (qsizetype i = 0; i < argumenty.size(); ++i)
        czytajPlikLubOpcjeZapisu(argumenty, i, plik, zapis);
    if (plik.isEmpty())
        throw BladUzycia("Brak pliku PDF");
    return obrobPdf(plik, zapis, QStringLiteral("_CZYSTE"),
                    QStringLiteral("Usuń znak wodny/pieczątki (WODNY)"), [](const QByteArray &bajty) {
                        const formowanie_pdf::WynikFormatu w = formowanie_pdf::usunWodnyZZrodla(bajty);
                        QStringList linie{QStringLiteral("Stron w wyniku: %1").arg(w.strony),
                                          QStringLiteral("Usunięto przed obróbką: %1").arg(w.raport.opis())};
                        return WynikDoZapisu{w.bajty, linie + w.uwagi};
                    });
}

const Rejestracja
    rejestracja({"usun-wodny", "usun-wodny PLIK [--nadpisz | --wyjscie PLIK]",
                 "Usuwa z PDF-a warstwy znaku wodnego, adnotacje i pieczątki oraz spłaszcza pola "
                 "formularzy.",
                 usunWodny});

} // namespace
