// tkm numeruj FOLDER: stamps every counted PDF of the project with its footer and its range of
// the running page numbering, in place, as the window's batch command does.
#include "cli/polecenia.h"

#include "app/tom/komorki.h"
#include "app/tom/numeracja.h"
#include "app/tom/projekt.h"
#include "app/tom/wsad_pdf.h"

#include <algorithm>

namespace tkm::cli {
namespace {

namespace wp = tkm::wsad_pdf;

// Both ends go through numerStrony, so the pair (1, 1) shows the same number twice.
QString zakres(const std::pair<int, int> &strony)
{
    return QStringLiteral("%1–%2").arg(numeracja::numerStrony(strony.first),
                                       numeracja::numerStrony(strony.second));
}

// Works in a fixed order: arguments, scan of the project, plan, listing of the plan, and only with
// --tak the writing. The listing comes out in both modes, so a run with --tak also shows what it
// is about to do.
int _numeruj(const QStringList &argumenty)
{
    QString podany;
    bool tylkoNumer = false;
    bool tylkoStopka = false;
    bool tak = false;
    bool tylkoDoOdczytu = false;
    for (qsizetype i = 0; i < argumenty.size(); ++i) {
        const QString &a = argumenty[i];
        // Behind "--" a word such as "--tak" is taken as the folder and switches nothing on.
        const bool opcja = !zwyklyArgument(i);
        if (opcja && a == QLatin1String("--tylko-numer"))
            tylkoNumer = true;
        else if (opcja && a == QLatin1String("--tylko-stopka"))
            tylkoStopka = true;
        else if (opcja && a == QLatin1String("--tak"))
            tak = true;
        else if (opcja && a == QLatin1String("--takze-tylko-do-odczytu"))
            tylkoDoOdczytu = true;
        else if ((opcja && a.startsWith(QLatin1String("--"))) || !podany.isEmpty())
            throw BladUzycia(utf8(QStringLiteral("Nieznany argument: %1").arg(jednaLinia(a))));
        else
            podany = a;
    }
    if (podany.isEmpty())
        throw BladUzycia(utf8(QStringLiteral("Podaj jeden folder projektu.")));
    // Without this test the choice of polecenie below would let --tylko-numer win silently when
    // both are given.
    if (tylkoNumer && tylkoStopka)
        throw BladUzycia("--tylko-stopka i --tylko-numer wykluczają się");

    tom::Projekt projekt;
    // An empty text means the project was opened and scanned; otherwise it is the message to show.
    if (const QString blad = projekt.otworzIZeskanuj(podany); !blad.isEmpty()) {
        wypiszBlad(blad);
        return porazka;
    }
    const wp::PolecenieWsadu polecenie = tylkoNumer    ? wp::PolecenieWsadu::numer
                                         : tylkoStopka ? wp::PolecenieWsadu::stopka
                                                       : wp::PolecenieWsadu::stopkaINumer;
    // The rows past the tree's limits are in no plan: said first, so that nobody takes the
    // list for the whole project.
    const QString folder = projekt.folder().value_or(QString());
    zglosPozaDrzewem(projekt.pozaDrzewem(), folder);
    wp::PlanWsadu plan = wp::zaplanuj(projekt, polecenie, {});
    // Set on the finished plan: zaplanuj runs without the consent, and wykonaj receives it
    // together with the plan.
    plan.zgodaNaTylkoDoOdczytu = tylkoDoOdczytu;
    // Only the first line of the description is taken; jednaLinia would turn the line feeds of a
    // longer text into visible \n marks.
    wypisz(jednaLinia(plan.opis().section(QLatin1Char('\n'), 0, 0)));
    // A file without a page range of its own is shown with the pair (1, 1), here and in the lines
    // after writing.
    for (const wp::Plik &p : plan.pliki)
        wypisz(jednaLinia(QStringLiteral("  %1 — strony %2")
                              .arg(komorki::sciezkaWzgledna(p.sciezka, folder),
                                   zakres(p.strony.value_or(std::pair(1, 1))))));
    for (const wp::Pominiety &p : plan.pominiete)
        wypisz(jednaLinia(QStringLiteral("  pominięty: %1 — %2")
                              .arg(komorki::sciezkaWzgledna(p.sciezka, folder), p.powod)));
    // Ends with code 0 even when the plan has skipped files; the stricter exit code below applies
    // only to a run that writes.
    if (!tak) {
        wypisz(QStringLiteral("Nic nie zapisano: dodaj --tak, żeby wpisać."));
        return sukces;
    }

    const qsizetype n = plan.pliki.size();
    const wp::WynikWsadu wynik =
        wp::wykonaj(plan, formowanie_pdf::TrybZapisu::nadpisz, [&](int i, const wp::Plik &p) {
            wypiszBlad(jednaLinia(
                QStringLiteral("%1: %2/%3 — %4").arg(wp::tytul(polecenie)).arg(i + 1).arg(n).arg(p.nazwa)));
            return true;
        });
    // Results are matched to the plan by position, so wynik.pliki has to keep the order of
    // plan.pliki and must not be longer.
    for (qsizetype i = 0; i < wynik.pliki.size(); ++i) {
        const formowanie_pdf::WynikZadania &w = wynik.pliki[i].wynik;
        // Files whose result is not ok get no line here.
        if (w.ok())
            wypisz(
                jednaLinia(QStringLiteral("Wpisano stopkę: %1, strony %2")
                               .arg(w.nazwaZrodla, zakres(plan.pliki[i].strony.value_or(std::pair(1, 1))))));
    }
    wypisz(wynik.tytulRaportu());
    for (const QString &linia : wynik.raport())
        wypisz(jednaLinia(linia));
    // Prints nothing unless --szczegoly was given.
    wypiszSzczegoly(wynik.raportSzczegolow());
    // A volume with unstamped files is not done: skipped or changed files fail the run as
    // errors do, and so do files the tree's limits left out.
    const bool pozaDrzewem = !projekt.opisPozaDrzewem().isEmpty();
    // Skips marked zamierzony do not count: ten stamped files and one such skip can still end with
    // 0, while one skip without the mark gives 1.
    const bool pominietoBlad = std::any_of(wynik.pominiete.cbegin(), wynik.pominiete.cend(),
                                           [](const wp::Pominiety &p) { return !p.zamierzony; });
    // The conditional binds more weakly than ||, so any one of the four conditions is enough for
    // code 1.
    return wynik.bledy() > 0 || wynik.zmienione() > 0 || pominietoBlad || pozaDrzewem ? porazka : sukces;
}

const Rejestracja rejestracja{
    {"numeruj", "numeruj FOLDER [--tylko-numer | --tylko-stopka] [--tak] [--takze-tylko-do-odczytu]",
     "Pokazuje, które PDF-y projektu dostaną stopkę i numery stron (plik, zakres); z --tak wpisuje je w "
     "miejscu, każdy plik zapisany w całości albo wcale. Plik zmieniony przez inny program w trakcie jest "
     "pomijany, plik tylko do odczytu też — chyba że podasz --takze-tylko-do-odczytu. Kod 1, gdy coś "
     "pominięto.",
     _numeruj}};

} // namespace
} // namespace tkm::cli
