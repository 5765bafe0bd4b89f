// tkm stopka: the footer command of the table, on one file.
#include "cli/polecenia.h"
#include "cli/zapis_wyniku_pdf.h"

#include "app/pdf_forming/zadanie_pdf.h"

#include <QDate>
#include <QFileInfo>

using namespace tkm;
using namespace tkm::cli;

namespace {

// Collects the footer settings and the file from the arguments, then hands one prepared job to
// obrobPdf. Settings that depend on several arguments are worked out after the loop, so options
// and file may come in any order.
int stopka(const QStringList &argumenty)
{
    formowanie_pdf::ParametryStopki p;
    QString plik;
    OpcjeZapisu zapis;
    bool tylkoStopka = false;
    bool tylkoNumer = false;
    for (qsizetype i = 0; i < argumenty.size(); ++i) {
        const QString &a = argumenty[i];
        // Tested first, so behind "--" a file may bear the name of an option.
        if (zwyklyArgument(i)) {
            czytajPlikLubOpcjeZapisu(argumenty, i, plik, zapis);
        } else if (a == QLatin1String("--od")) {
            bool ok = false;
            p.pierwszyNumer = wartoscOpcji(argumenty, i).toInt(&ok);
            // Zero is a valid first number, but toInt also returns 0 on failure, so ok has to be
            // tested as well.
            if (!ok || p.pierwszyNumer < 0)
                throw BladUzycia(utf8(QStringLiteral("--od wymaga liczby całkowitej nieujemnej")));
        } else if (a == QLatin1String("--tylko-stopka")) {
            tylkoStopka = true;
        } else if (a == QLatin1String("--tylko-numer")) {
            tylkoNumer = true;
        } else if (a == QLatin1String("--dwustronnie")) {
            p.dwustronnie = true;
        } else if (a == QLatin1String("--typ")) {
            p.opisStopki.typInstalacji = wartoscOpcji(argumenty, i);
        } else if (a == QLatin1String("--data")) {
            p.opisStopki.data = wartoscOpcji(argumenty, i).trimmed();
            // The date is kept as text and parsed only as a check: a day the calendar lacks, such
            // as 30 February, is refused along with a wrong layout.
            if (!QDate::fromString(p.opisStopki.data, QStringLiteral("yyyy-MM-dd")).isValid())
                throw BladUzycia(utf8(QStringLiteral("--data wymaga daty RRRR-MM-DD")));
        } else if (a == QLatin1String("--rezerwa")) {
            p.rezerwa = wartoscOpcji(argumenty, i);
        } else {
            czytajPlikLubOpcjeZapisu(argumenty, i, plik, zapis);
        }
    }
    if (plik.isEmpty())
        throw BladUzycia("Brak pliku PDF");
    // Together the two would switch off both parts and leave nothing to write.
    if (tylkoStopka && tylkoNumer)
        throw BladUzycia("--tylko-stopka i --tylko-numer wykluczają się");
    // Each flag switches off the other part: with neither, both stay on; with --tylko-stopka,
    // numer is false and stopka true.
    p.numer = !tylkoStopka;
    p.stopka = !tylkoNumer;
    // The footer's name is the file name with its suffix but without the folder.
    p.opisStopki.nazwa = QFileInfo(plik).fileName();
    // Made once p is complete, since a later change to p would come after stopkaZCzcionka has used
    // it.
    const formowanie_pdf::WpisanieStopki wpisanie{formowanie_pdf::stopkaZCzcionka(p)};
    return obrobPdf({plik}, zapis, [&](const QString &) { return wpisanie; });
}

const Rejestracja rejestracjaStopki(
    {"stopka",
     "stopka PLIK [--od N] [--tylko-stopka | --tylko-numer] [--dwustronnie] [--typ KOD] [--data RRRR-MM-DD] "
     "[--rezerwa TEKST] [--nadpisz [--takze-tylko-do-odczytu] | --wyjscie PLIK]",
     "Wpisuje do PDF-a pola numeru strony i stopki (bez --nadpisz i --wyjscie: nowy plik z przyrostkiem "
     "_STOPKA). Pliku tylko do odczytu --nadpisz nie zastępuje — chyba że podano --takze-tylko-do-odczytu.",
     stopka});

} // namespace
