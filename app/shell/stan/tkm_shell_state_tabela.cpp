// The main screen's table: the column layout stored per project, the ordered selection, the
// search fields, expanding and collapsing folders, and where each gesture on a cell leads.
#include "app/shell/stan/tkm_shell_state.h"

#include "app/tom/komorki.h"

namespace tkm::stan {

using drzewo::PozycjaListy;

QList<double> TkmShellState::_szerokosciBazowe() const
{
    return kolumny::szerokosciBazowe();
}

QList<int> TkmShellState::_widoczneKolumn() const
{
    return kolumnyTabeli.widoczne();
}

bool TkmShellState::_widac(int indeks) const
{
    return kolumnyTabeli.widac(indeks);
}

// Gives the position of `tytul` in kolumny::tytuly(), or -1 when no title matches exactly, so a
// caller must rule out -1 before using the result as a column index.
int TkmShellState::_indeksKolumny(const QString &tytul) const
{
    return static_cast<int>(kolumny::tytuly().indexOf(tytul));
}

// The folder is picked in steps: the argument if given, else the project's own folder, else an
// empty string. zmienionoUklad goes out only when wczytaj returns true.
void TkmShellState::_wczytajKolumny(const std::optional<QString> &folderKolumn)
{
    if (kolumnyTabeli.wczytaj(folderKolumn.value_or(projekt().folder().value_or(QString()))))
        Q_EMIT zmienionoUklad();
}

void TkmShellState::_zapiszKolumny()
{
    // A layout that cannot be stored (a read-only folder) simply is not: the screen keeps it.
    // Nor is it stored over a settings file that cannot be read: that waits for the user.
    if (!projekt().folder() || projekt().bladUstawien())
        return;
    // An empty result means there is nothing to tell the user; any other text is turned into a
    // message by dane_projektu.
    if (const QString kopiaUszkodzonych = kolumnyTabeli.zapisz(*projekt().folder());
        !kopiaUszkodzonych.isEmpty())
        _komunikat(dane_projektu::komunikatKopiiUszkodzonych(kopiaUszkodzonych));
}

// The signal goes out before the layout is stored, so the screen returns to the default widths
// even where _zapiszKolumny declines to write.
void TkmShellState::_przywrocSzerokosci()
{
    kolumnyTabeli.przywrocDomyslne();
    Q_EMIT zmienionoUklad();
    _zapiszKolumny();
}

// Changes the layout in memory only. Unlike _przywrocSzerokosci it does not call _zapiszKolumny,
// so keeping the moved border in the project takes a separate call.
void TkmShellState::_przesunGranice(int pozycja, double dx, double szerokosc)
{
    if (kolumnyTabeli.przesunGranice(pozycja, dx, szerokosc))
        Q_EMIT zmienionoUklad();
}

// `szerokosci` is a non-const reference, so it is the caller's list that gets adjusted; the layout
// kept in kolumnyTabeli is not touched.
double TkmShellState::_przypnijSzerokosci(QList<double> &szerokosci, const QList<int> &widoczne,
                                          double w) const
{
    return kolumny::przypnijSzerokosci(szerokosci, widoczne, w);
}

TkmShellState::UkladTabeli TkmShellState::ukladKolumn(double szerokoscObszaru) const
{
    return kolumnyTabeli.uklad(szerokoscObszaru);
}

// The non-const counterpart of ukladKolumn: uloz may alter the layout held in kolumnyTabeli. No
// zmienionoUklad is sent from here.
TkmShellState::UkladTabeli TkmShellState::_ulozTabele(double szerokoscObszaru)
{
    return kolumnyTabeli.uloz(szerokoscObszaru);
}

// Collects the distinct texts of each column, starting from its templates and adding the cells of
// the project's files. Sets drop repeats, so a format shared by 300 files yields one sample. The
// order of texts inside a column is unspecified; only the order of the columns carries meaning.
QList<QStringList> TkmShellState::probkiKolumn() const
{
    QList<QSet<QString>> teksty(kolumny::liczbaKolumn);
    for (int k = 0; k < kolumny::liczbaKolumn; ++k)
        for (const QString &t : kolumny::wzorceKolumny(k))
            teksty[k].insert(t);
    // Dates and sizes have a fixed form that their templates already cover. The whole tree
    // counts, not only the rows the search leaves, so that searching never moves a column.
    static constexpr int zProjektu[] = {kolumny::stron,  kolumny::nr, kolumny::wodny,
                                        kolumny::strona, kolumny::ok, kolumny::format,
                                        kolumny::segr,   kolumny::gr, kolumny::nrPliku};
    for (const PozycjaListy &p : projekt().pozycje()) {
        if (p.czyFolder)
            continue;
        const tom::WierszTomu &wiersz = projekt().wiersz(p);
        // `k` is both a column number and an index into komorki, so the two must keep the same
        // order. Empty cells are skipped.
        for (int k : zProjektu)
            if (QString t = wiersz.komorki[static_cast<size_t>(k)].tekst; !t.isEmpty())
                teksty[k].insert(std::move(t));
    }
    // Entry k of the result belongs to column k, and a column without samples still gets its
    // (empty) list, so the positions never shift.
    QList<QStringList> wynik;
    wynik.reserve(kolumny::liczbaKolumn);
    for (const QSet<QString> &t : std::as_const(teksty))
        wynik.append(QStringList(t.cbegin(), t.cend()));
    return wynik;
}

// Takes one needed width per column from outside, the counterpart of probkiKolumn. The signal
// depends on ustawPotrzebne returning true, which keeps a repeated measurement from setting off
// another round of layout.
void TkmShellState::ustawSzerokosciTresci(const QList<double> &potrzebne)
{
    if (kolumnyTabeli.ustawPotrzebne(potrzebne))
        Q_EMIT zmienionoUklad();
}

// --- Selection ------------------------------------------------------------------------------

void TkmShellState::_przelaczZaznaczenie(const PozycjaListy &wiersz, Modyfikatory modyfikatory)
{
    // The click is resolved against the rows now shown, so widoczne() has to be current here. The
    // signal is sent after any click, whereas przesunBiezacy and przelaczWiersz send it only when
    // the selection object returns true.
    wybor.kliknij(wiersz, modyfikatory, widoczne());
    Q_EMIT zmieniono();
}

void TkmShellState::_zaznaczJedna(const QString &sciezka)
{
    wybor.zaznaczJedna(sciezka);
    Q_EMIT zmieniono();
}

std::optional<int> TkmShellState::_kolejZaznaczenia(const PozycjaListy &wiersz) const
{
    return wybor.kolej(wiersz);
}

void TkmShellState::przesunBiezacy(int cel, Modyfikatory modyfikatory)
{
    if (wybor.przesun(cel, modyfikatory, widoczne()))
        Q_EMIT zmieniono();
}

void TkmShellState::przelaczWiersz(const QString &sciezka)
{
    if (wybor.przelacz(sciezka))
        Q_EMIT zmieniono();
}

void TkmShellState::zaznaczWszystkiePliki()
{
    if (wybor.wszystkiePliki(widoczne()))
        Q_EMIT zmieniono();
}

// Undoes one layer per call and reports whether there was anything to undo. With a search active
// and three rows selected, the first call clears the search, the second the selection, and the
// third returns false, leaving the caller free to do something else.
bool TkmShellState::wycofaj()
{
    if (filtrAktywny()) {
        _wyczyscFiltry();
        return true;
    }
    if (wybor.wyczysc()) {
        Q_EMIT zmieniono();
        return true;
    }
    return false;
}

// --- Search --------------------------------------------------------------------------------

void TkmShellState::ustawFiltr(int pole, const QString &tekst)
{
    // A text that ustaw does not accept as a change ends here, sparing a pass over the rows and a
    // needless signal.
    if (!filtr.ustaw(pole, tekst))
        return;
    // Recomputed before the signal, so that listeners asking for rows in response get the new
    // result. _wyczyscFiltry keeps the same order.
    _przeliczFiltr();
    Q_EMIT zmieniono();
}

void TkmShellState::_wyczyscFiltry()
{
    filtr.wyczysc();
    _przeliczFiltr();
    Q_EMIT zmieniono();
}

void TkmShellState::_przelaczFiltr()
{
    if (!projekt().folder())
        return;
    // Read before przelacz flips it: true means this call is hiding the search fields. Only then
    // are the rows recomputed, because opening the fields adds no condition by itself.
    const bool ukryj = filtr.wlaczony();
    filtr.przelacz();
    if (ukryj)
        _przeliczFiltr();
    Q_EMIT zmieniono();
}

// --- Clicks on rows ------------------------------------------------------------------------

void TkmShellState::_przelaczFolder(const PozycjaListy &wiersz)
{
    projektTomu.przelaczZwiniecie(wiersz.sciezka);
    Q_EMIT zmieniono();
    _odswiez();
}

void TkmShellState::_kliknijWiersz(const PozycjaListy &wiersz, bool naStrzalce, Modyfikatory modyfikatory)
{
    // The arrow is a target of its own only on a folder with children. On an empty folder, or on a
    // file, a click there selects the row like a click anywhere else.
    if (wiersz.czyFolder && wiersz.maDzieci && naStrzalce)
        _przelaczFolder(wiersz);
    else
        _przelaczZaznaczenie(wiersz, modyfikatory);
}

void TkmShellState::_podwojnyKlikFolderu(const PozycjaListy &wiersz, bool naStrzalce)
{
    // The arrow already expands and collapses through _kliknijWiersz, so a quick pair of clicks on
    // it must not open the folder as well.
    if (naStrzalce && wiersz.maDzieci)
        return;
    _gestOtworz(wiersz);
}

// Must stay in step with dwuklikKomorki: it answers true exactly for the cells where that method
// starts a gesture, namely a folder's whole row and a file's name and number cells.
bool TkmShellState::maDwuklik(const PozycjaListy &wiersz, int kolumna) const
{
    return wiersz.czyFolder || kolumna == kolumny::nazwa || kolumna == kolumny::nr;
}

void TkmShellState::dwuklikKomorki(const PozycjaListy &wiersz, int kolumna, bool naStrzalce)
{
    if (wiersz.czyFolder)
        _podwojnyKlikFolderu(wiersz, naStrzalce);
    else if (kolumna == kolumny::nazwa)
        _gestOtworz(wiersz);
    else if (kolumna == kolumny::nr)
        _gestNr(wiersz);
}

void TkmShellState::menuKomorki(const PozycjaListy &wiersz, int kolumna, const QPoint &pozycja)
{
    // The number cell has no menu: it starts the same gesture as a double click, and does nothing
    // on a folder. The three hand-typed description columns share one menu, where the user picks
    // which of them to fill. Columns not listed ignore the request.
    switch (kolumna) {
    case kolumny::nazwa:
        _gestMenuNazwy(wiersz, pozycja);
        break;
    case kolumny::nr:
        if (!wiersz.czyFolder)
            _gestNr(wiersz);
        break;
    case kolumny::wodny:
        _gestMenuWodny(wiersz, pozycja);
        break;
    case kolumny::strona:
        _gestMenuStrona(wiersz, pozycja);
        break;
    case kolumny::format:
        _gestMenuFormat(wiersz, pozycja);
        break;
    case kolumny::segr:
    case kolumny::gr:
    case kolumny::nrPliku:
        _gestMenuWpisu(wiersz, pozycja);
        break;
    default:
        break;
    }
}

} // namespace tkm::stan
