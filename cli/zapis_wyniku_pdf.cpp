/*
 * Collects the write options of a PDF sub-command in an OpcjeZapisu and then runs one job per file
 * with them. A command calls a reader for each argument position; czytajOpcjeZapisu answers false
 * to what it does not take, and its two wrappers then treat the argument as a file or throw
 * BladUzycia. obrobPdf picks one write mode for the whole run and asks the caller's function for a
 * transformation per file. Wrong usage is thrown before the first file is handled, while a failing
 * file just changes the exit code.
 */
#include "cli/zapis_wyniku_pdf.h"

#include "cli/polecenia.h"

#include "app/platforma/tozsamosc_pliku.h"

#include <QDir>
#include <QFileInfo>

namespace tkm::cli {

namespace fp = formowanie_pdf;

bool czytajOpcjeZapisu(const QStringList &argumenty, qsizetype &i, OpcjeZapisu &opcje)
{
    const QString &a = argumenty[i];
    // A plain argument is never an option, whatever its text, so a file named "--nadpisz" can
    // still reach the file list.
    if (zwyklyArgument(i))
        return false;
    if (a == QLatin1String("--nadpisz"))
        opcje.nadpisz = true;
    else if (a == QLatin1String(opcjaTylkoDoOdczytu))
        opcje.takzeTylkoDoOdczytu = true;
    else if (a == QLatin1String("--wyjscie"))
        opcje.wyjscie = wartoscOpcji(argumenty, i);
    else
        return false;
    // Checked after each option taken, so the clash is caught in either order.
    if (opcje.nadpisz && !opcje.wyjscie.isEmpty())
        throw BladUzycia("--nadpisz i --wyjscie wykluczają się");
    return true;
}

// Takes i by value, as the option has no value to step over.
bool czytajMimoPodpisu(const QStringList &argumenty, qsizetype i, OpcjeZapisu &opcje)
{
    if (zwyklyArgument(i) || argumenty[i] != QLatin1String("--mimo-podpisu"))
        return false;
    opcje.mimoPodpisu = true;
    return true;
}

void czytajPlikLubOpcjeZapisu(const QStringList &argumenty, qsizetype &i, QString &plik, OpcjeZapisu &opcje)
{
    if (czytajOpcjeZapisu(argumenty, i, opcje))
        return;
    const QString &a = argumenty[i];
    // A filled plik means that a second file was given, which is refused like an unknown option.
    if ((a.startsWith(QLatin1String("--")) && !zwyklyArgument(i)) || !plik.isEmpty())
        throw BladUzycia(utf8(QStringLiteral("Nieznany argument: %1").arg(a)));
    plik = a;
}

void czytajPlikiLubOpcjeZapisu(const QStringList &argumenty, qsizetype &i, QStringList &pliki,
                               OpcjeZapisu &opcje)
{
    if (czytajOpcjeZapisu(argumenty, i, opcje))
        return;
    const QString &a = argumenty[i];
    if (a.startsWith(QLatin1String("--")) && !zwyklyArgument(i))
        throw BladUzycia(utf8(QStringLiteral("Nieznany argument: %1").arg(a)));
    pliki << a;
}

int obrobPdf(const QStringList &pliki, const OpcjeZapisu &opcje,
             const std::function<fp::Przeksztalcenie(const QString &plik)> &przeksztalcenie)
{
    if (pliki.isEmpty())
        throw BladUzycia("Brak pliku PDF");
    if (pliki.size() > 1 && !opcje.wyjscie.isEmpty())
        throw BladUzycia("--wyjscie wymaga jednego pliku");
    // The readers already refuse --nadpisz together with --wyjscie, so the order of these tests
    // matters just for options filled in by other code.
    const fp::TrybZapisu tryb = opcje.nadpisz              ? fp::TrybZapisu::nadpisz
                                : !opcje.wyjscie.isEmpty() ? fp::TrybZapisu::wyjscie
                                                           : fp::TrybZapisu::nowyPlik;
    // Set to porazka by a failing file and never set back, so later successes do not hide it.
    int kod = sukces;
    for (const QString &plik : pliki) {
        // A file named alone belongs to the folder it lies in: a link may lead only inside it.
        fp::ZadaniePdf zadanie{plik, tryb, opcje.wyjscie, przeksztalcenie(plik), QString()};
        zadanie.mimoPodpisu = opcje.mimoPodpisu;
        zadanie.zgodaNaTylkoDoOdczytu = opcje.takzeTylkoDoOdczytu;
        // Refused before any work: the write would refuse it anyway, and the hint says how not to.
        const bool tylkoDoOdczytu =
            tryb == fp::TrybZapisu::nadpisz && !opcje.takzeTylkoDoOdczytu && platforma::tylkoDoOdczytu(plik);
        fp::WynikZadania wynik;
        // The job is not run; the two fields filled here are the ones the error branch below
        // prints.
        if (tylkoDoOdczytu) {
            wynik.nazwaZrodla = QFileInfo(plik).fileName();
            wynik.blad = QStringLiteral("%1 — pominięto").arg(platforma::tekstTylkoDoOdczytu());
        } else {
            wynik = fp::wykonajZadanie(zadanie);
        }
        if (wynik.ok()) {
            // Names in the report lines may hold control characters: one line stays one line.
            for (const QString &linia : wynik.raportLinie())
                wypisz(jednaLinia(linia));
            wypisz(QStringLiteral("Zapisano: %1").arg(jednaLinia(QDir::toNativeSeparators(wynik.sciezka))));
        } else {
            wypiszBlad(QStringLiteral("%1 — błąd").arg(fp::tytulZadania(zadanie.przeksztalcenie)));
            wypiszBlad(QStringLiteral("Plik: %1").arg(jednaLinia(wynik.nazwaZrodla)));
            wypiszBlad(jednaLinia(wynik.blad));
            if (wynik.podpisBlokuje)
                wypiszBlad(QStringLiteral("Dodaj --mimo-podpisu, żeby zapisać go mimo to."));
            if (tylkoDoOdczytu)
                wypiszBlad(QStringLiteral("Dodaj %1, żeby nadpisać go mimo to.")
                               .arg(QLatin1String(opcjaTylkoDoOdczytu)));
            if (!wynik.szczegoly.isEmpty())
                wypiszSzczegoly({QStringLiteral("Szczegóły: %1").arg(wynik.szczegoly)});
            kod = porazka;
        }
        // The empty line goes to the stream that got the report, so stdout and stderr each stay
        // readable alone.
        if (pliki.size() > 1)
            (wynik.ok() ? wypisz(QString()) : wypiszBlad(QString()));
    }
    return kod;
}

} // namespace tkm::cli
