// The main screen's table: the column layout stored per project, the ordered selection, the
// search fields, expanding and collapsing folders, and where each gesture on a cell leads.
#include "app/shell/komorki.h"
#include "app/shell/tkm_shell_state.h"

#include <algorithm>

namespace tkm {

using drzewo::PozycjaListy;

namespace {

// The rows' padding (8 left, 12 right) and the pinned scrollbar's strip (12) take this much
// of the table area's width.
constexpr double marginesyTabeli = 20 + 12;

} // namespace

QList<double> TkmShellState::_szerokosciBazowe() const
{
    return kolumny::szerokosciBazowe();
}

// Column indices in ascending order. The layout code below tells a position in this list from a
// column index: with only column 2 hidden, position 2 stands for column 3.
QList<int> TkmShellState::_widoczneKolumn() const
{
    QList<int> wynik;
    for (int i = 0; i < kolumny::liczbaKolumn; ++i)
        if (!ukryteKolumny.contains(i))
            wynik << i;
    return wynik;
}

bool TkmShellState::_widac(int indeks) const
{
    return !ukryteKolumny.contains(indeks);
}

// The title has to match exactly; an unknown one gives -1, which callers must check before
// indexing with it.
int TkmShellState::_indeksKolumny(const QString &tytul) const
{
    return static_cast<int>(kolumny::tytuly().indexOf(tytul));
}

// An explicit folderKolumn wins over the open folder, even when it holds an empty path. With no
// path, no readable settings or no usable weights in them, the default weights apply, so a layout
// from the previous project never lingers.
void TkmShellState::_wczytajKolumny(const std::optional<QString> &folderKolumn)
{
    const QString sciezka = folderKolumn.value_or(folder.value_or(QString()));
    std::optional<QList<double>> wagi;
    if (!sciezka.isEmpty())
        if (const auto mapa = dane_projektu::wczytajUstawieniaProjektu(sciezka))
            wagi = kolumny::wagiZJson(*mapa, kolumny::liczbaKolumn);
    const QList<double> nowe = wagi.value_or(kolumny::domyslneWagi());
    // Equal weights leave the drawn widths in place and send no signal, so reloading the same
    // layout causes no redraw.
    if (nowe == wagiKolumn)
        return;
    wagiKolumn = nowe;
    // The widths of the last layout belong to the old weights; the next layout refills them.
    szerokosciKolumn.clear();
    Q_EMIT zmienionoUklad();
}

void TkmShellState::_zapiszKolumny()
{
    // A layout that cannot be stored (a read-only folder) simply is not: the screen keeps it.
    if (!folder)
        return;
    // Filled by the call below when a copy of damaged settings was made; an empty string means
    // there is nothing to tell the user.
    QString kopiaUszkodzonych;
    dane_projektu::dopiszDoUstawienProjektu(
        *folder, kolumny::ukladKolumnDoJson(wagiKolumn, kolumny::tytuly()), &kopiaUszkodzonych);
    if (!kopiaUszkodzonych.isEmpty())
        _komunikat(dane_projektu::komunikatKopiiUszkodzonych(kopiaUszkodzonych));
}

// The screen is reset before anything is stored, so the defaults return even when no folder is
// open and _zapiszKolumny() stops at once.
void TkmShellState::_przywrocSzerokosci()
{
    wagiKolumn = kolumny::domyslneWagi();
    szerokosciKolumn.clear();
    Q_EMIT zmienionoUklad();
    _zapiszKolumny();
}

// Moves the boundary at the given position among the visible columns by dx pixels. The result
// stays in memory only: storing it is a separate call to _zapiszKolumny(), which keeps file writes
// out of each mouse movement.
void TkmShellState::_przesunGranice(int pozycja, double dx, double szerokosc)
{
    // Written as a negation so that NaN is turned away together with zero and negative widths; the
    // width is a divisor below.
    if (!(szerokosc > 0))
        return;
    const QList<int> widoczne = _widoczneKolumn();
    if (pozycja < 0 || pozycja >= widoczne.size())
        return;
    // The widths as drawn (after the minimums and the limit of the fixed columns) become the
    // weights, so the boundary moves from where the user sees it.
    const bool zRysunku = szerokosciKolumn.size() == kolumny::liczbaKolumn;
    const QList<double> minimalne = kolumny::szerokosciMinimalne();
    QList<double> biezace;
    QList<double> minima;
    for (int i : widoczne) {
        // Drawn pixels become fractions of the width: 150 px out of 1000 gives 0.15. Until a
        // layout has filled szerokosciKolumn, the stored weights are used instead.
        biezace << (zRysunku ? szerokosciKolumn[i] / szerokosc : wagiKolumn.value(i));
        minima << minimalne[i];
    }
    const QList<double> nowe = kolumny::przesunGranice(biezace, pozycja, minima, dx, szerokosc);
    if (nowe == biezace)
        return;
    // Positions are mapped back to column indices here; hidden columns keep their weights for when
    // they are shown again.
    for (qsizetype k = 0; k < widoczne.size(); ++k)
        wagiKolumn[widoczne[k]] = nowe[k];
    // Keep the widths in step with the weights, so that the next movement of the same drag
    // starts from this one even before the table is laid out again.
    UkladTabeli uklad = ukladKolumn(szerokosc + marginesyTabeli);
    szerokosciKolumn = uklad.szerokosci;
    Q_EMIT zmienionoUklad();
}

double TkmShellState::_przypnijSzerokosci(QList<double> &szerokosci, const QList<int> &widoczne,
                                          double w) const
{
    return kolumny::przypnijSzerokosci(szerokosci, widoczne, w);
}

// Only calculates and changes no state, so it can be called for any width. _ulozTabele() is the
// variant that also remembers the result.
TkmShellState::UkladTabeli TkmShellState::ukladKolumn(double szerokoscObszaru) const
{
    UkladTabeli uklad;
    // The caller passes the whole table area: 1000 px leaves 968 for the columns, and anything
    // under 32 gives 0 rather than a negative width.
    uklad.w = std::max(0.0, szerokoscObszaru - marginesyTabeli);
    uklad.widoczne = _widoczneKolumn();
    const QList<double> minimalne = kolumny::szerokosciMinimalne();
    QList<double> wagi;
    QList<double> minima;
    for (int i : std::as_const(uklad.widoczne)) {
        wagi << wagiKolumn.value(i);
        minima << minimalne[i];
    }
    const QList<double> szerokosci = kolumny::obliczSzerokosci(wagi, minima, uklad.w);
    // The result is indexed by column, not by visible position, with 0 for hidden columns.
    // _przesunGranice() relies on this full length to recognise widths that come from a layout.
    uklad.szerokosci = QList<double>(kolumny::liczbaKolumn, 0.0);
    for (qsizetype k = 0; k < uklad.widoczne.size(); ++k)
        uklad.szerokosci[uklad.widoczne[k]] = szerokosci[k];
    uklad.stale = _przypnijSzerokosci(uklad.szerokosci, uklad.widoczne, uklad.w);
    // Summed only now, because the pinning step above receives the widths by reference and may
    // change them.
    for (int i : std::as_const(uklad.widoczne))
        uklad.razem += uklad.szerokosci[i];
    return uklad;
}

TkmShellState::UkladTabeli TkmShellState::_ulozTabele(double szerokoscObszaru)
{
    UkladTabeli uklad = ukladKolumn(szerokoscObszaru);
    szerokosciKolumn = uklad.szerokosci; // no redraw: this is what was just drawn
    return uklad;
}

// --- Selection ------------------------------------------------------------------------------

void TkmShellState::_przelaczZaznaczenie(const PozycjaListy &wiersz, Modyfikatory modyfikatory)
{
    const QString &sciezka = wiersz.sciezka;
    // A range needs an anchor on another row. Shift on the anchor itself, or with an anchor that
    // is no longer among the visible rows, falls through to the ordinary click below, which sets a
    // new anchor.
    if (modyfikatory.shift && kotwica && *kotwica != sciezka) {
        qsizetype odKotwicy = -1;
        qsizetype doWiersza = -1;
        for (qsizetype i = 0; i < widoczne.size() && (odKotwicy < 0 || doWiersza < 0); ++i) {
            if (odKotwicy < 0 && widoczne[i].sciezka == *kotwica)
                odKotwicy = i;
            if (doWiersza < 0 && widoczne[i].sciezka == sciezka)
                doWiersza = i;
        }
        if (odKotwicy >= 0 && doWiersza >= 0) {
            // Shift alone replaces the selection with the range; Ctrl+Shift adds the range to it.
            if (!modyfikatory.ctrl)
                zaznaczone.clear();
            // Rows are added from top to bottom whichever way the range was drawn: anchor 5 and
            // click 2 append 2, 3, 4, 5. Rows already selected keep their place, since the order
            // is what _kolejZaznaczenia() numbers.
            for (qsizetype i = std::min(odKotwicy, doWiersza); i <= std::max(odKotwicy, doWiersza); ++i)
                if (!zaznaczone.contains(widoczne[i].sciezka))
                    zaznaczone.append(widoczne[i].sciezka);
            // The anchor stays, so that further Shift-clicks extend from the same row.
            Q_EMIT zmieniono();
            return;
        }
    }
    if (modyfikatory.ctrl) {
        // A row that was not selected goes to the end and so gets the highest number; removing one
        // moves the later rows down by one.
        if (!zaznaczone.removeOne(sciezka))
            zaznaczone.append(sciezka);
    } else {
        zaznaczone = QStringList{sciezka};
    }
    // The anchor moves here even when Ctrl has just deselected the row.
    kotwica = sciezka;
    Q_EMIT zmieniono();
}

void TkmShellState::_zaznaczJedna(const QString &sciezka)
{
    zaznaczone = QStringList{sciezka};
    kotwica = sciezka;
    Q_EMIT zmieniono();
}

// The 1-based place of a file in the selection, given only when at least two rows are selected.
// Selected folders get no number but still take up a place: in folder, A, B the file A is 2.
std::optional<int> TkmShellState::_kolejZaznaczenia(const PozycjaListy &wiersz) const
{
    if (wiersz.czyFolder || zaznaczone.size() < 2)
        return std::nullopt;
    const qsizetype i = zaznaczone.indexOf(wiersz.sciezka);
    if (i < 0)
        return std::nullopt;
    return static_cast<int>(i) + 1;
}

// --- Search --------------------------------------------------------------------------------

void TkmShellState::ustawFiltr(int pole, const QString &tekst)
{
    // Fields are numbered 0, 1 and 2; any other number is ignored, as is text that has not
    // changed.
    QString *cel = pole == 0 ? &filtrZawiera : pole == 1 ? &filtrOraz : pole == 2 ? &filtrBez : nullptr;
    if (!cel || *cel == tekst)
        return;
    *cel = tekst;
    _przeliczFiltr();
    Q_EMIT zmieniono();
}

void TkmShellState::_wyczyscFiltry()
{
    filtrZawiera.clear();
    filtrOraz.clear();
    filtrBez.clear();
    _przeliczFiltr();
    Q_EMIT zmieniono();
}

void TkmShellState::_przelaczFiltr()
{
    if (!folder)
        return;
    if (filtrWlaczony) {
        // Hiding the bar clears its fields: a filter never stays active out of sight.
        filtrZawiera.clear();
        filtrOraz.clear();
        filtrBez.clear();
        filtrWlaczony = false;
        _przeliczFiltr();
    } else {
        // Showing the bar alters none of the fields, so the filter needs no recalculation.
        filtrWlaczony = true;
    }
    Q_EMIT zmieniono();
}

// --- Clicks on rows ------------------------------------------------------------------------

bool TkmShellState::_trafilWStrzalke(double x, double w) const
{
    return komorki::trafilWStrzalke(x, w);
}

void TkmShellState::_przelaczFolder(const PozycjaListy &wiersz)
{
    // The set holds the collapsed folders, and remove() returns false for a path that was not in
    // it; that one call both tests and expands.
    if (!zwinniete.remove(wiersz.sciezka))
        zwinniete.insert(wiersz.sciezka);
    Q_EMIT zmieniono();
    _odswiez();
}

void TkmShellState::_kliknijWiersz(const PozycjaListy &wiersz, double szerokoscIkon,
                                   Modyfikatory modyfikatory)
{
    // A click on the arrow only folds or unfolds: the selection and the anchor stay as they were
    // and the modifiers are ignored. A folder without children has no arrow, so a click there
    // selects it.
    if (wiersz.czyFolder && wiersz.maDzieci && xKlikniecia && _trafilWStrzalke(*xKlikniecia, szerokoscIkon))
        _przelaczFolder(wiersz);
    else
        _przelaczZaznaczenie(wiersz, modyfikatory);
}

void TkmShellState::_podwojnyKlikFolderu(const PozycjaListy &wiersz, double szerokoscIkon)
{
    // Clicks on the arrow already toggle the folder in _kliknijWiersz(), so a quick pair of them
    // must not open it as well.
    if (xKlikniecia && wiersz.maDzieci && _trafilWStrzalke(*xKlikniecia, szerokoscIkon))
        return;
    _gestOtworz(wiersz);
}

// Has to name the same cells that dwuklikKomorki() acts on: every column of a folder, but only the
// name and number columns of a file.
bool TkmShellState::maDwuklik(const PozycjaListy &wiersz, int kolumna) const
{
    return wiersz.czyFolder || kolumna == kolumny::nazwa || kolumna == kolumny::nr;
}

void TkmShellState::dwuklikKomorki(const PozycjaListy &wiersz, int kolumna, double szerokoscIkon,
                                   const QPoint &pozycja)
{
    Q_UNUSED(pozycja);
    if (wiersz.czyFolder)
        _podwojnyKlikFolderu(wiersz, szerokoscIkon);
    else if (kolumna == kolumny::nazwa)
        _gestOtworz(wiersz);
    else if (kolumna == kolumny::nr)
        _gestNr(wiersz);
}

void TkmShellState::menuKomorki(const PozycjaListy &wiersz, int kolumna, const QPoint &pozycja)
{
    switch (kolumna) {
    case kolumny::nazwa:
        _gestMenuNazwy(wiersz, pozycja);
        break;
    // On a file this runs the same gesture as a double click in the column; on a folder it does
    // nothing.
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

} // namespace tkm
