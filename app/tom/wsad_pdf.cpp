/*
 * Plans and runs one PDF command over many files of a project. zaplanuj turns table rows into
 * files to process, with their transformation and page range, and rows left out, with the reason.
 * wykonaj then works through that plan in order, passing each file to wykonajZDziennikiem, and
 * gathers the results from which the report is written. Transformations and page numbers are fixed
 * when the plan is made, so a plan does not follow later changes to the project.
 */
#include "app/tom/wsad_pdf.h"

#include "app/pdf_forming/auto_pliki.h"
#include "app/tom/dziennik.h"
#include "app/tom/numeracja.h"
#include "app/tom/projekt.h"
#include "app/tom/tekst.h"

namespace tkm::wsad_pdf {

namespace fp = formowanie_pdf;
using drzewo::PozycjaListy;

QList<PolecenieWsadu> polecenia()
{
    // Nothing ties this list to the enum: a new command has to be added here, to klucze and to the
    // switches in tytul and przeksztalcenie.
    return {PolecenieWsadu::stopkaINumer, PolecenieWsadu::stopka,    PolecenieWsadu::numer,
            PolecenieWsadu::usunStopke,   PolecenieWsadu::usunWodny, PolecenieWsadu::dopasujA4,
            PolecenieWsadu::dopasujA3};
}

QString tytul(PolecenieWsadu polecenie)
{
    switch (polecenie) {
    case PolecenieWsadu::stopkaINumer:
        return QStringLiteral("Wpisz stopkę i numer strony");
    case PolecenieWsadu::stopka:
        return QStringLiteral("Wpisz stopkę");
    case PolecenieWsadu::numer:
        return QStringLiteral("Wpisz numer strony");
    case PolecenieWsadu::usunStopke:
        return QStringLiteral("Usuń pola stopki");
    case PolecenieWsadu::usunWodny:
        return QStringLiteral("Usuń znak wodny/pieczątki");
    case PolecenieWsadu::dopasujA4:
        return QStringLiteral("Dopasuj do A4 pion");
    case PolecenieWsadu::dopasujA3:
        return QStringLiteral("Dopasuj do A3 poziom");
    }
    return {};
}

// The page number alone counts as a footer too, since all three commands run as the same
// WpisanieStopki transformation and differ in its flags.
bool piszeStopke(PolecenieWsadu polecenie)
{
    return polecenie == PolecenieWsadu::stopkaINumer || polecenie == PolecenieWsadu::stopka ||
           polecenie == PolecenieWsadu::numer;
}

namespace {

// One table serves both directions, so klucz and zKlucza stay each other's inverse as long as no
// key or command appears twice.
const std::pair<PolecenieWsadu, const char *> klucze[] = {
    {PolecenieWsadu::stopkaINumer, "wsad-stopka"}, {PolecenieWsadu::stopka, "wsad-tylkostopka"},
    {PolecenieWsadu::numer, "wsad-numer"},         {PolecenieWsadu::usunStopke, "wsad-usunstopke"},
    {PolecenieWsadu::usunWodny, "wsad-wodny"},     {PolecenieWsadu::dopasujA4, "wsad-a4"},
    {PolecenieWsadu::dopasujA3, "wsad-a3"},
};

} // namespace

QString klucz(PolecenieWsadu polecenie)
{
    for (const auto &[p, k] : klucze)
        if (p == polecenie)
            return QString::fromLatin1(k);
    return {};
}

// The comparison is exact, letter case included; an unknown key gives no command.
std::optional<PolecenieWsadu> zKlucza(const QString &klucz)
{
    for (const auto &[p, k] : klucze)
        if (klucz == QLatin1String(k))
            return p;
    return std::nullopt;
}

// The footer commands have no such key. The two fitting commands share one, and the two removing
// commands share the other.
std::optional<QString> kluczNadpisania(PolecenieWsadu polecenie)
{
    if (piszeStopke(polecenie))
        return std::nullopt;
    if (polecenie == PolecenieWsadu::dopasujA4 || polecenie == PolecenieWsadu::dopasujA3)
        return QStringLiteral("format-nadpisz");
    return QStringLiteral("czyszczenie-nadpisz");
}

namespace {

int liczbaPlikow(qsizetype n)
{
    return static_cast<int>(n);
}

using tekst::plikow;

// The page runs the files cover, in page order, touching ranges joined.
QList<std::pair<int, int>> ciagiStron(QList<std::pair<int, int>> zakresy)
{
    // Once sorted, a range can touch only the last run, so one pass is enough: (5,7), (1,4), (9,9)
    // becomes (1,7), (9,9), because 5 follows 4 directly while 8 is missing.
    std::sort(zakresy.begin(), zakresy.end());
    QList<std::pair<int, int>> ciagi;
    for (const auto &z : std::as_const(zakresy)) {
        if (!ciagi.isEmpty() && z.first <= ciagi.last().second + 1)
            ciagi.last().second = std::max(ciagi.last().second, z.second);
        else
            ciagi << z;
    }
    return ciagi;
}

fp::Przeksztalcenie przeksztalcenie(const tom::Projekt &projekt, PolecenieWsadu polecenie,
                                    const PozycjaListy &w)
{
    // The two flags passed to parametryStopki are the page number first, then the footer.
    switch (polecenie) {
    case PolecenieWsadu::stopkaINumer:
        return fp::WpisanieStopki{parametryStopki(projekt, w, true, true)};
    case PolecenieWsadu::stopka:
        return fp::WpisanieStopki{parametryStopki(projekt, w, false, true)};
    case PolecenieWsadu::numer:
        return fp::WpisanieStopki{parametryStopki(projekt, w, true, false)};
    case PolecenieWsadu::usunStopke:
        return fp::UsuniecieStopki{};
    case PolecenieWsadu::usunWodny:
        return fp::UsuniecieWodnego{};
    case PolecenieWsadu::dopasujA4:
        return fp::Dopasowanie{fp::ArkuszDocelowy::a4Pion};
    case PolecenieWsadu::dopasujA3:
        return fp::Dopasowanie{fp::ArkuszDocelowy::a3Poziom};
    }
    return fp::UsuniecieWodnego{};
}

// This text is also a marker: zaplanuj compares a row's reason with it to tell files held back
// only by their signature. No other reason may use the same words.
const QString tekstPodpisanego = QStringLiteral("podpisany elektronicznie — polecenie zapisze plik od nowa i "
                                                "podpis przestanie być ważny");

// Cleaning and fitting write the file anew; the footer commands append to it.
bool przepisuje(PolecenieWsadu polecenie)
{
    // usunStopke is not listed, so it takes a signed file without mimoPodpisu, unless the
    // certification forbids changes or fields.
    return polecenie == PolecenieWsadu::usunWodny || polecenie == PolecenieWsadu::dopasujA4 ||
           polecenie == PolecenieWsadu::dopasujA3;
}

// Why a file row is left out, none when the command takes it.
std::optional<QString> powodPominiecia(const tom::Projekt &projekt, PolecenieWsadu polecenie,
                                       const PozycjaListy &w, bool mimoPodpisu)
{
    // The first test that applies gives the row its one reason, so the order decides what the user
    // reads. The tests on the row itself come before those that need the file's check results.
    if (!w.nazwa.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        return QStringLiteral("to nie jest plik PDF");
    if (projekt._pomijanyPdf(w))
        return QStringLiteral("folder wykluczony z numeracji");
    const auto info = projekt.infoPdf().constFind(w.sciezka);
    // The tests below read through info, so this return has to stay ahead of them. Until a file is
    // checked, its errors and signatures are unknown and no command takes it.
    if (info == projekt.infoPdf().cend())
        return QStringLiteral("plik jeszcze nie sprawdzony");
    if (info->blad)
        return QStringLiteral("błąd odczytu: %1").arg(*info->blad);
    // Only the footer commands pass these rows over; cleaning and fitting still take them.
    if (piszeStopke(polecenie) && numeracja::przekladka(w))
        return QStringLiteral("przekładka — bez stopki i numeru strony");
    // This ban holds for every command, and mimoPodpisu does not lift it.
    if (info->podpisy.zakazZmian)
        return info->podpisy.podpisujacy.isEmpty()
                   ? QStringLiteral("podpis certyfikujący zabrania zmian w pliku")
                   : QStringLiteral("podpis certyfikujący (%1) zabrania zmian w pliku")
                         .arg(info->podpisy.podpisujacy);
    // A certification that allows only filling in the form keeps our fields out, and in.
    if (info->podpisy.zabraniaPol() && !przepisuje(polecenie))
        return info->podpisy.podpisujacy.isEmpty()
                   ? QStringLiteral("podpis certyfikujący pozwala tylko wypełniać formularz i podpisywać")
                   : QStringLiteral(
                         "podpis certyfikujący (%1) pozwala tylko wypełniać formularz i podpisywać")
                         .arg(info->podpisy.podpisujacy);
    // This is the one refusal that mimoPodpisu lifts.
    if (info->podpisy.podpisany() && przepisuje(polecenie) && !mimoPodpisu)
        return tekstPodpisanego;
    return std::nullopt;
}

} // namespace

fp::ParametryStopki parametryStopki(const tom::Projekt &projekt, const PozycjaListy &wiersz, bool numer,
                                    bool stopka)
{
    // A project without data of its own uses the default data.
    const dane_projektu::DaneProjektu &d =
        projekt.dane() ? *projekt.dane() : dane_projektu::domyslneDaneProjektu();
    fp::ParametryStopki p;
    p.dwustronnie = d.drukDwustronny;
    p.numer = numer;
    p.pierwszyNumer = projekt._pierwszyNumerStrony(wiersz);
    // The date is left empty when the project data keep it out of the footer.
    p.opisStopki = {projekt._typInstalacji(), wiersz.nazwa, d.dataWStopce ? d.data.trimmed() : QString()};
    p.stopka = stopka;
    const auto zakres = projekt.numeracja().constFind(wiersz.sciezka);
    // A file with no entry in the numbering passes no range, and the reserve text is then made
    // without one.
    p.rezerwa = auto_pliki::tekstRezerwyDlaPliku(
        wiersz.nazwa,
        zakres == projekt.numeracja().cend() ? std::nullopt : std::optional<std::pair<int, int>>(*zakres));
    return p;
}

std::pair<int, int> zakresStopki(const tom::Projekt &projekt, const PozycjaListy &wiersz, int pierwszyNumer)
{
    // The numbering's own range is used unless the file has a number typed by hand. Otherwise the
    // range is counted from the first number: 17 with 4 pages gives 17 to 20. A page count of
    // zero, or none known, is taken as one page, so the end never falls below the start.
    const auto zakres = projekt.numeracja().constFind(wiersz.sciezka);
    if (zakres != projekt.numeracja().cend() && !numeracja::maRecznyNr(wiersz.sciezka, projekt.reczneNr()))
        return *zakres;
    return {pierwszyNumer, pierwszyNumer + std::max(1, projekt.infoPdf().value(wiersz.sciezka).strony) - 1};
}

PlanWsadu zaplanuj(const tom::Projekt &projekt, PolecenieWsadu polecenie, const QStringList &sciezki,
                   bool mimoPodpisu)
{
    PlanWsadu plan;
    plan.polecenie = polecenie;
    plan.mimoPodpisu = mimoPodpisu;
    plan.folderProjektu = projekt.folder().value_or(QString());
    // Both ways of choosing rows below go through this function, so a file meets the same tests
    // whether it was selected or came with the whole project.
    auto dodajPlik = [&](const PozycjaListy &w) {
        if (const std::optional<QString> powod = powodPominiecia(projekt, polecenie, w, mimoPodpisu)) {
            // These conditions repeat three of the tests in powodPominiecia and have to change
            // together with them. They mark rows left out by their nature, as opposed to an unread
            // file, a read error or a signature.
            const bool zamierzony = !w.nazwa.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) ||
                                    projekt._pomijanyPdf(w) ||
                                    (piszeStopke(polecenie) && numeracja::przekladka(w));
            plan.pominiete.append({w.sciezka, w.nazwa, *powod, zamierzony, *powod == tekstPodpisanego});
            return;
        }
        Plik plik{w.sciezka, w.nazwa, przeksztalcenie(projekt, polecenie, w), std::nullopt};
        // Only footer transformations get a page range; for the other commands strony stays empty.
        if (const auto *s = std::get_if<fp::WpisanieStopki>(&plik.przeksztalcenie))
            plik.strony = zakresStopki(projekt, w, s->parametry.pierwszyNumer);
        plan.pliki.append(std::move(plik));
    };

    // An empty selection means the whole project, taken in table order.
    if (sciezki.isEmpty()) {
        for (const PozycjaListy &w : projekt.pozycje()) {
            if (w.czyFolder) {
                // A collapsed folder is reported because its files would otherwise be missing
                // without a word. Open, childless and excluded folders are passed over silently.
                if (w.zwiniety && w.maDzieci && !projekt._folderPomijany(w.sciezka))
                    plan.pominiete.append(
                        {w.sciezka, w.nazwa,
                         QStringLiteral("folder zwinięty — jego pliki nie mają numerów stron")});
                continue;
            }
            // The whole project means its PDFs; other files are not part of the volume.
            if (w.nazwa.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
                dodajPlik(w);
        }
        return plan;
    }

    // The index lets the plan follow the order of sciezki instead of the table's. Unlike the
    // whole-project case, a selected file that is not a PDF is listed with its reason.
    QHash<QString, const PozycjaListy *> wedlugSciezki;
    for (const PozycjaListy &w : projekt.pozycje())
        wedlugSciezki.insert(w.sciezka, &w);
    for (const QString &s : sciezki) {
        const PozycjaListy *w = wedlugSciezki.value(s);
        if (!w)
            continue; // a row that went with a refresh
        if (w->czyFolder)
            plan.pominiete.append(
                {w->sciezka, w->nazwa, QStringLiteral("folder — polecenie działa na plikach")});
        else
            dodajPlik(*w);
    }
    return plan;
}

QString PlanWsadu::opis() const
{
    QStringList linie{QStringLiteral("%1: %2.").arg(tytul(polecenie), plikow(liczbaPlikow(pliki.size())))};
    if (piszeStopke(polecenie) && !pliki.isEmpty()) {
        // A selection with gaps gets its runs listed; "od … do …" would claim the gaps too.
        QList<std::pair<int, int>> zakresy;
        // The ranges come from the plan, so the text shows the numbers worked out by zaplanuj.
        for (const Plik &p : pliki)
            if (p.strony)
                zakresy << *p.strony;
        const QList<std::pair<int, int>> ciagi = ciagiStron(zakresy);
        if (ciagi.size() == 1) {
            linie << QStringLiteral("Numery stron od %1 do %2, jak w kolumnie NR.")
                         .arg(numeracja::numerStrony(ciagi[0].first),
                              numeracja::numerStrony(ciagi[0].second));
        } else if (ciagi.size() > 1) {
            QStringList teksty;
            // A run of a single page is written as one number, a longer one as its two ends.
            for (const auto &[od, do_] : ciagi)
                teksty << (od == do_ ? numeracja::numerStrony(od)
                                     : numeracja::numerStrony(od) + QStringLiteral("–") +
                                           numeracja::numerStrony(do_));
            linie << QStringLiteral("Numery stron: %1 — jak w kolumnie NR.")
                         .arg(teksty.join(QStringLiteral(", ")));
        }
    }
    if (!pominiete.isEmpty()) {
        // The empty string becomes a blank line that sets this section apart.
        linie << QString() << QStringLiteral("Pominięte (%1):").arg(pominiete.size());
        for (const Pominiety &p : pominiete)
            linie << QStringLiteral("• %1 — %2").arg(p.nazwa, p.powod);
    }
    return linie.join(QLatin1Char('\n'));
}

int WynikWsadu::zrobione() const
{
    return static_cast<int>(
        std::count_if(pliki.begin(), pliki.end(), [](const WynikPliku &p) { return p.wynik.ok(); }));
}

int WynikWsadu::zmienione() const
{
    return static_cast<int>(
        std::count_if(pliki.begin(), pliki.end(), [](const WynikPliku &p) { return p.wynik.zmieniony; }));
}

int WynikWsadu::bledy() const
{
    // Errors are what remains: of 10 files with 7 done and 1 changed, 2 failed. This relies on no
    // result being both ok and zmieniony, which would be subtracted twice.
    return liczbaPlikow(pliki.size()) - zrobione() - zmienione();
}

int WynikWsadu::strony() const
{
    int razem = 0;
    // Pages count only for files that were done; failed and changed ones add nothing.
    for (const WynikPliku &p : pliki)
        if (p.wynik.ok())
            razem += p.wynik.strony;
    return razem;
}

QString WynikWsadu::tytulRaportu() const
{
    const QString t = tytul(polecenie);
    // The order sets the rank: an interruption hides errors in the title, and errors hide
    // warnings. raport still lists all of them.
    if (przerwany)
        return t + QStringLiteral(" — przerwane");
    if (bledy() > 0)
        return t + QStringLiteral(" — z błędami");
    if (zmienione() > 0)
        return t + QStringLiteral(" — z ostrzeżeniami");
    return t + QStringLiteral(" — gotowe");
}

QStringList WynikWsadu::raport() const
{
    QStringList linie{QStringLiteral("Zrobione: %1").arg(plikow(zrobione()))};
    linie << (piszeStopke(polecenie) ? QStringLiteral("Strony ze stopką: %1").arg(strony())
                                     : QStringLiteral("Stron w wynikach: %1").arg(strony()));
    // Cleaning and fitting drop the numbering fields: said once for the batch, since the
    // table's check turns to "BŁ" on those files until they are stamped again.
    int polaStopki = 0;
    int zPolamiStopki = 0;
    // One count sums the removed fields, the other the files that had any, and the line below
    // needs both.
    for (const WynikPliku &p : pliki)
        if (p.wynik.ok() && p.wynik.raport.polaStopki > 0) {
            polaStopki += p.wynik.raport.polaStopki;
            ++zPolamiStopki;
        }
    if (zPolamiStopki > 0)
        linie << QStringLiteral("Usunięte pola stopki i numeru strony: %1 (%2) — wpisz je ponownie dla "
                                "aktualnej numeracji („Wpisz stopkę i numer strony”).")
                     .arg(polaStopki)
                     .arg(plikow(zPolamiStopki));
    if (przerwany)
        linie << QStringLiteral("Przerwano — nie zrobione: %1").arg(plikow(nieZrobione));
    if (bledy() > 0) {
        linie << QString() << QStringLiteral("Błędy (%1):").arg(bledy());
        QList<tekst::BladPliku> nieudane;
        // The same condition as in bledy, so the number in the heading matches the files listed.
        // Grouping can still leave fewer lines than that number.
        for (const WynikPliku &p : pliki)
            if (!p.wynik.ok() && !p.wynik.zmieniony)
                nieudane.append({p.sciezka, p.wynik.nazwaZrodla, p.wynik.blad});
        linie << tekst::zgrupujBledy(nieudane);
    }
    if (zmienione() > 0) {
        linie << QString() << QStringLiteral("Ostrzeżenia (%1):").arg(zmienione());
        QList<tekst::BladPliku> zmienionePliki;
        for (const WynikPliku &p : pliki)
            if (p.wynik.zmieniony)
                zmienionePliki.append({p.sciezka, p.wynik.nazwaZrodla, p.wynik.blad});
        linie << tekst::zgrupujBledy(zmienionePliki);
    }
    if (!pominiete.isEmpty()) {
        linie << QString() << QStringLiteral("Pominięte (%1):").arg(pominiete.size());
        for (const Pominiety &p : pominiete)
            linie << QStringLiteral("• %1 — %2").arg(p.nazwa, p.powod);
    }
    return linie;
}

namespace {

// The source's length when the job appended its changes to it instead of rewriting it.
std::optional<qint64> dlugoscPrzedDopisaniem(const fp::WynikZadania &wynik)
{
    return wynik.dlugoscZrodla;
}

} // namespace

QStringList WynikWsadu::raportSzczegolow() const
{
    QStringList linie;
    // Only ok is tested, so files reported as warnings give their details here as well as failed
    // ones.
    for (const WynikPliku &p : pliki)
        if (!p.wynik.ok() && !p.wynik.szczegoly.isEmpty())
            linie << QStringLiteral("• %1 — %2").arg(p.wynik.nazwaZrodla, p.wynik.szczegoly);
    // The blank line and heading are added only when there is something under them, so with no
    // details the list stays empty.
    if (!linie.isEmpty())
        linie = QStringList{QString(), QStringLiteral("Szczegóły:")} + linie;
    return linie;
}

WynikWsadu wykonaj(const PlanWsadu &plan, fp::TrybZapisu tryb,
                   const std::function<bool(int, const Plik &)> &postep)
{
    WynikWsadu wynik;
    wynik.polecenie = plan.polecenie;
    wynik.pominiete = plan.pominiete;
    // Files of the project changed in place go into its journal, so the batch can be undone.
    std::optional<tom::Dziennik> dziennik;
    // The journal is opened only when files are overwritten, the project has a folder and there is
    // something to do, so an empty plan starts no batch in it.
    if (tryb == fp::TrybZapisu::nadpisz && !plan.folderProjektu.isEmpty() && !plan.pliki.isEmpty()) {
        dziennik.emplace(plan.folderProjektu);
        dziennik->przytnij();
        dziennik->rozpocznij(tytul(plan.polecenie));
    }
    // The font is looked up once for the whole batch, not once per file.
    std::optional<QByteArray> czcionka;
    // For the other commands czcionka stays empty, as they write no text.
    if (piszeStopke(plan.polecenie) && !plan.pliki.isEmpty())
        czcionka = fp::stopkaZCzcionka({}).czcionka;
    for (int i = 0; i < plan.pliki.size(); ++i) {
        const Plik &plik = plan.pliki[i];
        // The callback is asked before the file is touched, so a refusal leaves that file undone
        // too: stopping at i = 3 of 10 gives 3 results and nieZrobione = 7. Without a callback the
        // batch runs to its end.
        if (postep && !postep(i, plik)) {
            wynik.przerwany = true;
            wynik.nieZrobione = liczbaPlikow(plan.pliki.size()) - i;
            break;
        }
        fp::ZadaniePdf zadanie{plik.sciezka,        tryb,
                               QString(),           plik.przeksztalcenie,
                               plan.folderProjektu, plan.zgodaNaTylkoDoOdczytu,
                               plan.mimoPodpisu};
        // The font goes into the task's own copy of the transformation; the plan stays unchanged.
        if (auto *s = std::get_if<fp::WpisanieStopki>(&zadanie.przeksztalcenie))
            s->parametry.czcionka = czcionka;
        // A failed file does not end the batch: its result is kept and the loop goes on.
        wynik.pliki.append({plik.sciezka, wykonajZDziennikiem(zadanie, dziennik ? &*dziennik : nullptr)});
    }
    return wynik;
}

fp::WynikZadania wykonajZDziennikiem(const fp::ZadaniePdf &zadanie, tom::Dziennik *dziennik)
{
    std::optional<tom::Dziennik::Przed> przed;
    // The state before the write has to be taken here, since an overwriting task may change the
    // source in the next step. Without a journal, or in another write mode, nothing is recorded.
    if (dziennik && zadanie.tryb == fp::TrybZapisu::nadpisz)
        przed = dziennik->przedZapisem(zadanie.zrodlo);
    fp::WynikZadania wynik = fp::wykonajZadanie(zadanie);
    // poZapisie is called after a failure as well and is told the outcome, along with the source's
    // length if the task appended to it. An entry is added only when it returns a change.
    if (przed)
        if (const std::optional<tom::ZmianaPliku> z =
                dziennik->poZapisie(*przed, wynik.ok(), dlugoscPrzedDopisaniem(wynik)))
            dziennik->dopisz(*z);
    return wynik;
}

} // namespace tkm::wsad_pdf
