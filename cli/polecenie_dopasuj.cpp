// tkm dopasuj: fitting every page onto A4 portrait or A3 landscape, as the table's command does.
#include "cli/polecenia.h"
#include "cli/zapis_wyniku_pdf.h"

#include "app/pdf_forming/formowanie_pdf.h"

using namespace tkm;
using namespace tkm::cli;

namespace {

int dopasuj(const QStringList &argumenty)
{
    std::optional<formowanie_pdf::ArkuszDocelowy> arkusz;
    QString plik;
    OpcjeZapisu zapis;
    for (qsizetype i = 0; i < argumenty.size(); ++i) {
        const QString &a = argumenty[i];
        if (czytajOpcjeZapisu(argumenty, i, zapis))
            continue;
        if (a.startsWith(QLatin1String("--")))
            throw BladUzycia(utf8(QStringLiteral("Nieznany argument: %1").arg(a)));
        if (!arkusz) {
            if (a.compare(QLatin1String("a4"), Qt::CaseInsensitive) == 0)
                arkusz = formowanie_pdf::ArkuszDocelowy::a4Pion;
            else if (a.compare(QLatin1String("a3"), Qt::CaseInsensitive) == 0)
                arkusz = formowanie_pdf::ArkuszDocelowy::a3Poziom;
            else
                throw BladUzycia(utf8(QStringLiteral("Nieznany arkusz: %1 (a4 albo a3)").arg(a)));
        } else if (plik.isEmpty()) {
            plik = a;
        } else {
            throw BladUzycia(utf8(QStringLiteral("Nieznany argument: %1").arg(a)));
        }
    }
    if (!arkusz)
        throw BladUzycia("Brak arkusza (a4 albo a3)");
    if (plik.isEmpty())
        throw BladUzycia("Brak pliku PDF");
    const QString tytul = *arkusz == formowanie_pdf::ArkuszDocelowy::a4Pion
                              ? QStringLiteral("Dopasuj do A4 pion")
                              : QStringLiteral("Dopasuj do A3 poziom");
    return obrobPdf(
        plik, zapis, formowanie_pdf::przyrostekArkusza(*arkusz), tytul, [&](const QByteArray &bajty) {
            const formowanie_pdf::WynikFormatu w = formowanie_pdf::dopasujDoArkusza(*arkusz, bajty);
            QStringList linie{QStringLiteral("Stron w wyniku: %1").arg(w.strony),
                              QStringLiteral("Usunięto przed obróbką: %1").arg(w.raport.opis())};
            return WynikDoZapisu{w.bajty, linie + w.uwagi};
        });
}

const Rejestracja rejestracja({"dopasuj", "dopasuj a4|a3 PLIK [--nadpisz | --wyjscie PLIK]",
                               "Zapisuje wszystkie strony PDF-a na arkuszu A4 pion albo A3 poziom.",
                               dopasuj});

} // namespace
