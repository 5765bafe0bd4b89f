/*
 * Turns a project folder on disk into the flat, depth-first list of rows that the table shows,
 * filters that list, and answers questions about where a path lies in the project. czytajFolder
 * reads one folder; czytajDrzewo calls it for the top folder and lets _dodaj recurse through
 * _lista, which turns a sub-folder's exception into a reason stored on its row. What the limits
 * and read errors left out gathers in PozaDrzewem, which opisPozaDrzewem puts into words. The
 * exclusion checks share one pattern list from _wzorce and depend on a row's depth or on
 * poziomWProjekcie to know which folders belong to the project.
 */
#include "app/project/drzewo.h"

#include "app/platforma/platforma.h"
#include "app/platforma/zapis_atomowy.h"

#include <QFile>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace tkm::drzewo {

namespace fs = std::filesystem;

namespace {

bool _jestSeparator(QChar c)
{
    return platforma::jestSeparatorem(c);
}

QString _komunikat(const std::error_code &kod)
{
    // The system's reason in the words the program uses for every file error.
    return platforma::opisBleduSystemu(kod.value());
}

// An unreadable folder comes back as an empty list, so only `blad` tells it from a folder that is
// really empty. Callers that pass no `blad` treat both alike.
QList<PozycjaListy> _lista(const QString &sciezka, std::optional<QString> *blad = nullptr)
{
    try {
        return czytajFolder(sciezka);
    } catch (const BladOdczytuFolderu &e) {
        if (blad)
            *blad = e.komunikat;
        return {};
    }
}

// Counts the rows the tree would have shown past the row limit, by the same rules.
void _policzPoza(PozaDrzewem &poza, const QList<PozycjaListy> &wpisy, int poziom,
                 const QSet<QString> &zwinniete)
{
    for (const PozycjaListy &wpis : wpisy) {
        // Tested before counting, so exactly `maksLiczonychPoza` rows leave `wiecejWierszy` false
        // and one more sets it. After a nested call stops here, the loops above it stop at their
        // next entry.
        if (poza.wierszy >= maksLiczonychPoza) {
            poza.wiecejWierszy = true;
            return;
        }
        ++poza.wierszy;
        if (wpis.czyFolder && poziom < maksPoziom && !zwinniete.contains(wpis.sciezka))
            _policzPoza(poza, _lista(wpis.sciezka), poziom + 1, zwinniete);
    }
}

// Appends each entry and, right after it, its expanded subtree, which gives the depth-first order
// filtrujDrzewo relies on.
void _dodaj(QList<PozycjaListy> &wynik, const QList<PozycjaListy> &wpisy, int poziom,
            const QSet<QString> &zwinniete, PozaDrzewem *poza)
{
    for (qsizetype i = 0; i < wpisy.size(); ++i) {
        const PozycjaListy &wpis = wpisy.at(i);
        // Row i has not been appended yet, so the count starts with it. Each level counts only its
        // own remaining entries: when the limit is hit inside a sub-folder, that call counts its
        // rest, returns, and the parent's loop comes here for the siblings that follow.
        if (wynik.size() >= maksWierszy) {
            // The rest of the tree is dropped; what it held is counted when asked.
            if (poza)
                _policzPoza(*poza, wpisy.mid(i), poziom, zwinniete);
            return;
        }
        // Stays empty for a file, an unreadable folder and a folder at `maksPoziom`. All of these
        // get `maDzieci` false, which is also what ends the recursion below.
        QList<PozycjaListy> dzieci;
        std::optional<QString> blad;
        // A collapsed folder is listed too: its row must know whether it has contents.
        if (wpis.czyFolder && poziom < maksPoziom)
            dzieci = _lista(wpis.sciezka, &blad);
        else if (wpis.czyFolder && poza && !_lista(wpis.sciezka).isEmpty())
            poza->folderyZaGlebokie.append(wpis.sciezka);
        PozycjaListy wiersz = wpis;
        if (!wiersz.blad)
            wiersz.blad = blad;
        // `wiersz.blad` surely holds a value here, because the step above filled it if it was
        // empty.
        if (blad && poza)
            poza->folderyNieczytelne.append({wpis.sciezka, *wiersz.blad});
        wiersz.poziom = poziom;
        wiersz.zwiniety = wpis.czyFolder && zwinniete.contains(wpis.sciezka);
        wiersz.maDzieci = !dzieci.isEmpty();
        wynik.append(wiersz);
        if (wiersz.czyFolder && !wiersz.zwiniety && wiersz.maDzieci)
            _dodaj(wynik, dzieci, poziom + 1, zwinniete, poza);
    }
}

// Polish plural by the last digits: 1 is "wiersz", 22 is "wiersze", but 12 to 14 and 112 to 114
// take "wierszy", as do 5, 21 and 100. `dziesiatki` holds the last two digits, not the tens alone.
QString _wierszy(qsizetype n)
{
    const qsizetype jednosci = n % 10;
    const qsizetype dziesiatki = n % 100;
    if (n == 1)
        return QStringLiteral("wiersz");
    if (jednosci >= 2 && jednosci <= 4 && (dziesiatki < 12 || dziesiatki > 14))
        return QStringLiteral("wiersze");
    return QStringLiteral("wierszy");
}

} // namespace

// The base class gets a UTF-8 copy for `what()`; `komunikat` keeps the text as a QString, ready to
// be shown.
BladOdczytuFolderu::BladOdczytuFolderu(const QString &komunikat)
    : std::runtime_error(komunikat.toStdString())
    , komunikat(komunikat)
{
}

QList<PozycjaListy> czytajFolder(const QString &sciezka)
{
    std::error_code kod;
    fs::directory_iterator it(platforma::sciezkaSystemowa(sciezka), kod);
    if (kod)
        throw BladOdczytuFolderu(_komunikat(kod));

    struct Wpis
    {
        PozycjaListy pozycja;
        QString klucz; // lower-cased name
    };
    std::vector<Wpis> wpisy;
    // A failed increment makes the iterator equal to the end one, so the loop may finish without
    // reaching the test inside it; the check after the loop catches that case.
    for (; it != fs::directory_iterator(); it.increment(kod)) {
        if (kod)
            break;
        const fs::directory_entry &wpis = *it;
        PozycjaListy p;
        const fs::path nazwaSystemowa = wpis.path().filename();
        p.sciezka = platforma::polaczSciezke(sciezka, platforma::zSciezkiSystemowej(nazwaSystemowa));
        // A name whose bytes are not UTF-8 keeps them (see platforma::bajtyNazwy): the row
        // names the very file, which can be read, stamped and renamed like any other.
        p.nazwa = nazwaOstatnia(p.sciezka);
        // symlink_status does not follow links: a link, also to a folder, is a file here.
        std::error_code kodTypu;
        // `kodTypu` is kept apart from `kod`, so one entry whose type cannot be read does not end
        // the whole listing.
        p.czyFolder = fs::is_directory(wpis.symlink_status(kodTypu));
        // A path past the system's length limit cannot be looked at by itself: from its folder
        // it can, and a folder stays a folder (whose listing then says why it cannot be read).
        if (kodTypu)
            p.czyFolder = platforma::wpisJestFolderem(sciezka, p.nazwa).value_or(false);
        // Sub-folders are read through here too, so the name is left out at every depth.
        // Lower-casing one side is enough because `plikUstawien` is itself lower case.
        if (!p.czyFolder && p.nazwa.toLower() == dane_projektu::plikUstawien)
            continue;
        // The project's journal and the originals it keeps are the program's, not documents.
        if (p.czyFolder && p.nazwa == QLatin1String(dane_projektu::folderDziennika))
            continue;
        // A save in progress, or what a killed one left: never a row (a batch rename would
        // rename it); a leftover whose program is gone is removed on the way.
        if (!p.czyFolder && platforma::plikTymczasowyZapisu(p.nazwa)) {
            platforma::usunJesliPorzucony(p.sciezka);
            continue;
        }
        if (!p.czyFolder)
            p.tozsamosc = platforma::tozsamoscPliku(p.sciezka);
        // Without a status the row is still listed, with size 0 and no modification time.
        if (const platforma::StanPliku status = platforma::stanPliku(p.sciezka); status.istnieje) {
            p.rozmiar = status.rozmiar;
            if (status.zmieniony.isValid())
                p.zmieniony = status.zmieniony;
        }
        wpisy.push_back({p, p.nazwa.toLower()});
    }
    // A listing that broke off half-way is refused whole: the entries gathered so far would look
    // like the complete folder.
    if (kod)
        throw BladOdczytuFolderu(_komunikat(kod));

    // Plain code-unit order, no locale collation: letters with diacritics sort after "z".
    std::sort(wpisy.begin(), wpisy.end(), [](const Wpis &a, const Wpis &b) {
        if (a.pozycja.czyFolder != b.pozycja.czyFolder)
            return !a.pozycja.czyFolder;
        if (a.klucz != b.klucz)
            return a.klucz < b.klucz;
        // std::sort is not stable, so without this tie-break "A.pdf" and "a.pdf" could swap places
        // between two reads.
        return a.pozycja.nazwa < b.pozycja.nazwa; // names differing only in case: a fixed order
    });
    QList<PozycjaListy> wynik;
    wynik.reserve(static_cast<qsizetype>(wpisy.size()));
    for (Wpis &w : wpisy)
        wynik.append(std::move(w.pozycja));
    return wynik;
}

QList<PozycjaListy> czytajDrzewo(const QString &sciezka, const QSet<QString> &zwinniete, PozaDrzewem *poza)
{
    if (poza)
        *poza = {};
    QList<PozycjaListy> wynik;
    // Calls czytajFolder directly, not _lista, so that a failure of the top folder reaches the
    // caller as an exception. `poza` has been cleared by then and holds nothing from an earlier
    // read.
    _dodaj(wynik, czytajFolder(sciezka), 0, zwinniete, poza);
    return wynik;
}

QStringList opisPozaDrzewem(const PozaDrzewem &poza, const QString &folder)
{
    QStringList linie;
    if (poza.wierszy > 0) {
        linie << QStringLiteral("Limit %1 wierszy: pominięto %2%3 %4 — nie są pokazane, numerowane, "
                                "eksportowane ani przemianowywane.")
                     .arg(maksWierszy)
                     .arg(poza.wiecejWierszy ? QStringLiteral("ponad ") : QString())
                     .arg(poza.wierszy)
                     .arg(_wierszy(poza.wierszy));
    }
    if (!poza.folderyZaGlebokie.isEmpty()) {
        constexpr qsizetype pokazane = 5;
        const QString baza = bezUkonczen(folder);
        QStringList nazwy;
        // `first(n)` requires n to be no more than the list's size, hence the minimum.
        for (const QString &sciezka :
             poza.folderyZaGlebokie.first(std::min(pokazane, poza.folderyZaGlebokie.size()))) {
            const bool wProjekcie = sciezka.startsWith(baza) && sciezka.size() > baza.size();
            // With the base "C:/P", the path "C:/P/A/B" is shown as "A/B"; the extra 1 skips the
            // separator.
            nazwy << (wProjekcie ? sciezka.mid(baza.size() + 1) : sciezka);
        }
        QString lista = nazwy.join(QStringLiteral("; "));
        if (poza.folderyZaGlebokie.size() > pokazane)
            lista += QStringLiteral("; i %1 innych").arg(poza.folderyZaGlebokie.size() - pokazane);
        // The names go in last, so a folder name containing "%1" is not taken for a placeholder by
        // a later `arg`.
        linie << QStringLiteral("Limit głębokości folderów (%1 poziomów): nie pokazano zawartości %2: %3")
                     .arg(maksPoziom)
                     .arg(poza.folderyZaGlebokie.size() == 1
                              ? QStringLiteral("1 folderu")
                              : QStringLiteral("%1 folderów").arg(poza.folderyZaGlebokie.size()))
                     .arg(lista);
    }
    const QString baza = bezUkonczen(folder);
    for (const FolderNieczytelny &nieczytelny : poza.folderyNieczytelne) {
        const QString &sciezka = nieczytelny.sciezka;
        const bool wProjekcie = sciezka.startsWith(baza) && sciezka.size() > baza.size();
        // Both texts are passed to a single `arg` call, which replaces them together; chained
        // calls would substitute the reason into a folder name that contains "%2".
        linie << QStringLiteral(
                     "Nie można odczytać folderu %1: %2 — jego plików nie ma w tabeli ani w numeracji "
                     "stron.")
                     .arg(wProjekcie ? sciezka.mid(baza.size() + 1) : sciezka, nieczytelny.powod);
    }
    return linie;
}

// A matching folder does not bring its contents along, and an ancestor is kept even when its own
// name fails the test.
QList<PozycjaListy> filtrujDrzewo(const QList<PozycjaListy> &wiersze, const QString &zawiera1,
                                  const QString &zawiera2, const QString &bezTego)
{
    const QString t1 = zawiera1.trimmed().toLower();
    const QString t2 = zawiera2.trimmed().toLower();
    const QString t3 = bezTego.trimmed().toLower();
    if (t1.isEmpty() && t2.isEmpty() && t3.isEmpty())
        return wiersze;

    std::vector<bool> zaznaczone(static_cast<size_t>(wiersze.size()), false);
    for (qsizetype i = 0; i < wiersze.size(); ++i) {
        const QString nazwa = wiersze.at(i).nazwa.toLower();
        const bool pasuje = (t1.isEmpty() || nazwa.contains(t1)) && (t2.isEmpty() || nazwa.contains(t2)) &&
                            (t3.isEmpty() || !nazwa.contains(t3));
        if (!pasuje)
            continue;
        zaznaczone[static_cast<size_t>(i)] = true;
        // Keep every ancestor: walking back, each row shallower than the last kept one is
        // the next folder up.
        int granica = wiersze.at(i).poziom;
        // Take depths 0, 1, 2, 1, 2 with a match on the last row: the walk keeps the row of depth
        // 1 just before it, passes over the next two, keeps the row of depth 0 and stops. This
        // needs the rows in czytajDrzewo's order.
        for (qsizetype j = i - 1; j >= 0 && granica > 0; --j) {
            if (wiersze.at(j).poziom < granica) {
                zaznaczone[static_cast<size_t>(j)] = true;
                granica = wiersze.at(j).poziom;
            }
        }
    }
    QList<PozycjaListy> wynik;
    for (qsizetype i = 0; i < wiersze.size(); ++i) {
        if (zaznaczone[static_cast<size_t>(i)])
            wynik.append(wiersze.at(i));
    }
    return wynik;
}

QString nazwaOstatnia(const QString &sciezka)
{
    qsizetype koniec = sciezka.size();
    while (koniec > 0 && _jestSeparator(sciezka.at(koniec - 1)))
        --koniec;
    // A path made only of separators has no component to return.
    if (koniec == 0)
        return sciezka;
    qsizetype poczatek = koniec;
    while (poczatek > 0 && !_jestSeparator(sciezka.at(poczatek - 1)))
        --poczatek;
    return sciezka.mid(poczatek, koniec - poczatek);
}

QString nazwaBezRozszerzenia(const QString &nazwa)
{
    const qsizetype kropka = nazwa.lastIndexOf(QLatin1Char('.'));
    // -1 (no dot) and 0 (a leading dot only) both keep the name whole; "rys.v2.pdf" gives
    // "rys.v2".
    return kropka <= 0 ? nazwa : nazwa.left(kropka);
}

namespace {

// The defaults apply only when there are no settings at all; an empty list in the settings means
// that nothing is excluded. The result refers into `dane`, so it must not outlive it.
const QStringList &_wzorce(const std::optional<dane_projektu::DaneProjektu> &dane)
{
    return dane ? dane->wykluczoneFoldery : dane_projektu::domyslneWykluczenia();
}

} // namespace

bool folderPomijany(const QString &sciezka, const std::optional<dane_projektu::DaneProjektu> &dane,
                    const std::optional<QString> &folder)
{
    const std::optional<int> poziom = folder ? poziomWProjekcie(sciezka, *folder) : std::nullopt;
    // `poziom &&` asks whether the path is inside the project, not whether the depth is non-zero.
    return poziom && dane_projektu::sciezkaWykluczona(sciezka, _wzorce(dane), *poziom);
}

bool pomijanyPdf(const PozycjaListy &wiersz, const std::optional<dane_projektu::DaneProjektu> &dane)
{
    return !wiersz.czyFolder &&
           dane_projektu::sciezkaWykluczona(wiersz.sciezka, _wzorce(dane), wiersz.poziom);
}

PomijanePdf::PomijanePdf(const std::optional<dane_projektu::DaneProjektu> &dane)
    : wzorce(_wzorce(dane))
{
}

// Remembers its decisions between calls, so one object serves one set of patterns, fixed when it
// is constructed.
bool PomijanePdf::operator()(const PozycjaListy &wiersz)
{
    // A row of depth 0 has no project folder above it that could match.
    if (wiersz.czyFolder || wzorce.puste() || wiersz.poziom <= 0)
        return false;
    qsizetype separator = wiersz.sciezka.size() - 1;
    while (separator >= 0 && !_jestSeparator(wiersz.sciezka.at(separator)))
        --separator;
    const QStringView folder = QStringView(wiersz.sciezka).left(std::max<qsizetype>(separator, 0));
    // czytajFolder puts files before folders, so the files of one folder arrive together and
    // mostly end here, without a string copy or a hash lookup.
    if (jestOstatnia && ostatnia.poziom == wiersz.poziom && folder == ostatniFolder)
        return ostatnia.pomijany;
    ostatniFolder = folder.toString();
    const auto it = foldery.constFind(ostatniFolder);
    // The depth must agree as well, since it decides how many folders of the path are tested. On a
    // mismatch the folder is decided again and the stored entry replaced.
    if (it != foldery.cend() && it->poziom == wiersz.poziom) {
        ostatnia = *it;
    } else {
        ostatnia = {wiersz.poziom,
                    dane_projektu::sciezkaWykluczona(QStringView(wiersz.sciezka), wzorce, wiersz.poziom)};
        foldery.insert(ostatniFolder, ostatnia);
    }
    jestOstatnia = true;
    return ostatnia.pomijany;
}

std::optional<int> poziomWProjekcie(const QString &sciezka, const QString &folder)
{
    const QString baza = bezUkonczen(folder);
    // Rules out the project folder itself, with or without one trailing separator, and keeps
    // "C:/P2/x" from counting as inside "C:/P". The length test also makes the `at` call valid.
    if (!sciezka.startsWith(baza) || sciezka.size() <= baza.size() + 1 ||
        !_jestSeparator(sciezka.at(baza.size())))
        return std::nullopt;
    int poziom = 0;
    for (qsizetype i = baza.size() + 1; i < sciezka.size(); ++i) {
        // Counts a separator only if it follows a name and is not the path's last character. For
        // "C:/P" and "C:/P/A/B/c.pdf" the result is 2, and a doubled separator between A and B
        // would not change it.
        if (_jestSeparator(sciezka.at(i)) && !_jestSeparator(sciezka.at(i - 1)) && i + 1 < sciezka.size())
            ++poziom;
    }
    return poziom;
}

QString folderRodzica(const QString &sciezka, const std::optional<QString> &folder)
{
    const qsizetype separator = platforma::ostatniSeparator(sciezka);
    // Covers both a bare name and an entry directly under "/", neither of which has a parent name
    // to give.
    if (separator <= 0)
        return {};
    const QString rodzic = sciezka.left(separator);
    // Both sides lose their trailing separators, so an open folder given as "C:/P/" still equals
    // the parent "C:/P".
    if (folder && bezUkonczen(rodzic) == bezUkonczen(*folder))
        return dane_projektu::nazwaFolderu(*folder);
    return nazwaOstatnia(rodzic);
}

// "/" becomes an empty string, and poziomWProjekcie still works with it: every path starts with
// it, and the separator is then expected at index 0.
QString bezUkonczen(const QString &sciezka)
{
    qsizetype koniec = sciezka.size();
    while (koniec > 0 && _jestSeparator(sciezka.at(koniec - 1)))
        --koniec;
    return sciezka.left(koniec);
}

} // namespace tkm::drzewo
