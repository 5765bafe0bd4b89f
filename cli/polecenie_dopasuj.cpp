// tkm dopasuj: fitting every page onto A4 portrait or A3 landscape, as the table's command does.
#include "cli/polecenia.h"
#include "cli/zapis_wyniku_pdf.h"

#include "app/pdf_forming/zadanie_pdf.h"

using namespace tkm;
using namespace tkm::cli;

namespace {

// The first argument that is not an option names the sheet and later ones go to the file reader,
// so in "dopasuj a4 x.pdf a3" the last word is read as a file.
int dopasuj(const QStringList &argumenty)
{
    std::optional<formowanie_pdf::ArkuszDocelowy> arkusz;
    QStringList pliki;
    OpcjeZapisu zapis;
    for (qsizetype i = 0; i < argumenty.size(); ++i) {
        const QString &a = argumenty[i];
        // True means the argument was used up here, so the branches below must not see it again.
        if (czytajMimoPodpisu(argumenty, i, zapis))
            continue;
        // Until a sheet is chosen, an argument behind "--" is still compared with a4 and a3, so
        // "dopasuj -- a4 x.pdf" works.
        if (arkusz || (a.startsWith(QLatin1String("--")) && !zwyklyArgument(i))) {
            czytajPlikiLubOpcjeZapisu(argumenty, i, pliki, zapis);
        } else if (a.compare(QLatin1String("a4"), Qt::CaseInsensitive) == 0) {
            arkusz = formowanie_pdf::ArkuszDocelowy::a4Pion;
        } else if (a.compare(QLatin1String("a3"), Qt::CaseInsensitive) == 0) {
            arkusz = formowanie_pdf::ArkuszDocelowy::a3Poziom;
        } else {
            throw BladUzycia(utf8(QStringLiteral("Nieznany arkusz: %1 (a4 albo a3)").arg(a)));
        }
    }
    // The optional is dereferenced just below, so a missing sheet has to stop here.
    if (!arkusz)
        throw BladUzycia("Brak arkusza (a4 albo a3)");
    const formowanie_pdf::Dopasowanie dopasowanie{*arkusz};
    // The callback ignores its argument: every file gets the same job.
    return obrobPdf(pliki, zapis, [&](const QString &) { return dopasowanie; });
}

const Rejestracja rejestracja(
    {"dopasuj",
     "dopasuj a4|a3 PLIK... [--nadpisz [--takze-tylko-do-odczytu] | --wyjscie PLIK] [--mimo-podpisu]",
     "Zapisuje wszystkie strony PDF-a (jednego lub kilku) na arkuszu A4 pion albo "
     "A3 poziom. Plik podpisany elektronicznie jest pomijany, bo zapis od nowa "
     "unieważnia podpis — chyba że podano --mimo-podpisu. Pliku tylko do odczytu --nadpisz nie "
     "zastępuje — chyba że podano --takze-tylko-do-odczytu.",
     dopasuj});

} // namespace
