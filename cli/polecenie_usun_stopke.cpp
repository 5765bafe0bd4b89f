// tkm usun-stopke: removing the footer fields, as the table's command does, on one file.
#include "cli/polecenia.h"
#include "cli/zapis_wyniku_pdf.h"

#include "app/pdf_forming/formowanie_pdf.h"

using namespace tkm;
using namespace tkm::cli;

namespace {

int usunStopke(const QStringList &argumenty)
{
    QString plik;
    OpcjeZapisu zapis;
    for (qsizetype i = 0; i < argumenty.size(); ++i)
        czytajPlikLubOpcjeZapisu(argumenty, i, plik, zapis);
    if (plik.isEmpty())
        throw BladUzycia("Brak pliku PDF");
    return obrobPdf(plik, zapis, QStringLiteral("_STOPKA"), QStringLiteral("Usuń pola stopki (STRONA)"),
                    [&](const QByteArray &bajty) {
                        const formowanie_pdf::WynikFormatu w = formowanie_pdf::usunStopkeZZrodla(bajty);
                        QStringList linie{QStringLiteral("Stron w wyniku: %1").arg(w.strony)};
                        linie << (w.raport.pola != 0
                                      ? QStringLiteral("Usunięte pola stopki: %1").arg(w.raport.pola)
                                      : QStringLiteral("Pola stopki: nie było czego usuwać"));
                        return WynikDoZapisu{w.bajty, linie + w.uwagi};
                    });
}

const Rejestracja rejestracjaUsuwania({"usun-stopke", "usun-stopke PLIK [--nadpisz | --wyjscie PLIK]",
                                       "Usuwa z PDF-a pola stopki, zostawiając ich treść na stronach.",
                                       usunStopke});

} // namespace
