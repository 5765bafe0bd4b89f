/*
 * Draws a scrollable table of rows by hand and turns mouse and keyboard gestures into calls on
 * `stan`. ustawUklad stores the column layout and works out left edges; painting and hit testing
 * combine them with the scrollbar values, so a click lands on what is drawn. Fields set by a press
 * carry the gesture through move and release, until it proves a click, drag or long press. The
 * current row is kept as a path and looked up when needed. Model rows and stan.widoczne() share
 * the same indexes, so both must list the same rows in order.
 */
#include "app/shell/widzety/widok_tabeli.h"

#include "app/shell/stan/klawiatura.h"
#include "app/shell/stan/przewijanie.h"
#include "app/shell/widzety/delegat_tabeli.h"
#include "app/shell/widzety/model_tabeli.h"
#include "app/shell/widzety/podpowiedzi.h"
#include "app/tom/komorki.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>

#include <algorithm>
#include <cmath>

namespace tkm::widzety {

namespace {

constexpr double lewyOdstep = 8; // the rows' padding on the left
constexpr int odstepPionowy = 6;

// Cells that answer a gesture of their own show the hand pointer.
bool zReka(int kolumna)
{
    switch (kolumna) {
    case kolumny::nazwa:
    case kolumny::wodny:
    case kolumny::strona:
    case kolumny::format:
    case kolumny::segr:
    case kolumny::gr:
    case kolumny::nrPliku:
        return true;
    default:
        return false;
    }
}

// Meta counts as Ctrl here. _przesun and keyPressEvent apply the same rule on their own, so a
// change has to reach them too.
TkmShellState::Modyfikatory modyfikatory(Qt::KeyboardModifiers klawisze)
{
    return {klawisze.testFlag(Qt::ShiftModifier),
            klawisze.testFlag(Qt::ControlModifier) || klawisze.testFlag(Qt::MetaModifier)};
}

} // namespace

WidokTabeli::WidokTabeli(TkmShellState &stan, QWidget *rodzic)
    : QAbstractItemView(rodzic)
    , stan(stan)
{
    malarzKomorek = new DelegatTabeli(this);
    setItemDelegate(malarzKomorek);
    malarzKomorek->ustawWyglad(font(), Motyw::z(palette()));
    setSelectionMode(NoSelection);
    setEditTriggers(NoEditTriggers);
    // The table is driven from the keyboard too: it takes the focus on a click or Tab.
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollMode(ScrollPerPixel);
    setHorizontalScrollMode(ScrollPerPixel);
    // The table's own strips show the scroll positions (the pinned vertical one at the window's
    // edge, the horizontal one under the rows); these scrollbars only hold them.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setMouseTracking(true);
    // An edge of −1 marks a column that is not shown. Filling the list here lets prostokatKomorki
    // index it before the first ustawUklad.
    lewe = QList<double>(kolumny::liczbaKolumn, -1.0);

    // A renamed row stays the current row under its new name.
    connect(&stan, &TkmShellState::przemianowano, this, [this](const QHash<QString, QString> &nowe) {
        if (const auto it = nowe.constFind(biezacaSciezka); it != nowe.cend())
            biezacaSciezka = *it;
    });

    dlugie.setSingleShot(true);
    dlugie.setInterval(QGuiApplication::styleHints()->mousePressAndHoldInterval());
    connect(&dlugie, &QTimer::timeout, this, &WidokTabeli::_dlugieNacisniecie);
    oczekujacy.setSingleShot(true);
    oczekujacy.setInterval(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    // No second click came in time, so the stored one is delivered with the modifiers held at its
    // release.
    connect(&oczekujacy, &QTimer::timeout, this,
            [this] { _klikniecie(oczekujacyWiersz, oczekujaceModyfikatory); });

    // Describes the cell under the pointer; a point off the cells gives back an untouched Miejsce.
    // The key joins path and column, so another row arriving under an unmoved pointer counts as
    // another place.
    new Podpowiedzi(viewport(), [this](const QPoint &punkt, bool zTekstem) {
        Podpowiedzi::Miejsce miejsce;
        const auto [wiersz, kolumna] = komorkaW(punkt);
        if (wiersz < 0 || kolumna < 0 || !model())
            return miejsce;
        const QModelIndex indeks = model()->index(wiersz, kolumna);
        miejsce.klucz =
            indeks.data(ModelTabeli::SciezkaRola).toString() + QLatin1Char('|') + QString::number(kolumna);
        miejsce.obszar = prostokatKomorki(wiersz, kolumna);
        miejsce.opoznienieMs = kolumna == kolumny::nazwa ? 600 : 700;
        miejsce.szerokoscMax = kolumna == kolumny::nazwa ? 460 : 0;
        if (zTekstem) {
            miejsce.tekst = indeks.data(Qt::ToolTipRole).toString();
            // A cell that shows its text cut says it whole first.
            if (const std::optional<QString> pelny = malarzKomorek->pelnyTekst(miejsce.obszar, indeks))
                miejsce.tekst =
                    miejsce.tekst.isEmpty() ? *pelny : *pelny + QStringLiteral("\n\n") + miejsce.tekst;
        }
        return miejsce;
    });
}

int WidokTabeli::wysokoscWiersza() const
{
    return malarzKomorek->wysokoscWiersza();
}

// Lays the shown columns side by side from the left padding. With widths 30, 200 and 80 the edges
// become 8, 38 and 238, and columns left out stay at −1. The edges do not include scrolling;
// readers subtract horizontalOffset() for the columns that move.
void WidokTabeli::ustawUklad(const TkmShellState::UkladTabeli &uklad)
{
    biezacyUklad = uklad;
    lewe = QList<double>(kolumny::liczbaKolumn, -1.0);
    double x = lewyOdstep;
    for (int k : std::as_const(uklad.widoczne)) {
        lewe[k] = x;
        x += uklad.szerokosci.value(k);
    }
    updateGeometries();
    viewport()->update();
}

// The fixed columns are the first two shown, judged by position and not by column number, so the
// layout has to list icon and name first. The size checks keep the lookup in range when fewer are
// shown.
bool WidokTabeli::_stala(int kolumna) const
{
    const QList<int> &w = biezacyUklad.widoczne;
    return (w.size() > 0 && w[0] == kolumna) || (w.size() > 1 && w[1] == kolumna);
}

double WidokTabeli::_xKolumny(int kolumna) const
{
    return lewe.value(kolumna, -1.0);
}

// Gives the content area of a cell, without the vertical padding and the one-pixel divider. With
// rows 40 high, row 2 and an offset of 10, the row starts at 70 and the rectangle at 76 with
// height 27. A hidden column gives an empty rectangle.
QRect WidokTabeli::prostokatKomorki(int wiersz, int kolumna) const
{
    if (kolumna < 0 || kolumna >= kolumny::liczbaKolumn || lewe[kolumna] < 0)
        return {};
    const double x = lewe[kolumna] - (_stala(kolumna) ? 0 : horizontalOffset());
    const int h = wysokoscWiersza();
    const int y = wiersz * h - verticalOffset();
    return QRectF(x, y + odstepPionowy, biezacyUklad.szerokosci.value(kolumna), h - 1 - 2 * odstepPionowy)
        .toAlignedRect();
}

// The row comes from dividing the scrolled y by the row height: y 35 with offset 50 and rows of 40
// gives 85 / 40, row 2. A point beside the columns keeps its row and gets column −1, so callers
// must check both numbers before building an index.
std::pair<int, int> WidokTabeli::komorkaW(const QPoint &punkt) const
{
    if (!model())
        return {-1, -1};
    const int h = wysokoscWiersza();
    const int y = punkt.y() + verticalOffset();
    // The point's own y is tested too, because in a scrolled table a point above the viewport
    // could still add up to a valid row.
    if (punkt.y() < 0 || y < 0 || y >= model()->rowCount() * h)
        return {-1, -1};
    const int wiersz = y / h;
    const double x = punkt.x();
    const double granica = lewyOdstep + biezacyUklad.stale;
    for (int k : std::as_const(biezacyUklad.widoczne)) {
        const bool stala = _stala(k);
        // A scrolled cell may lie under the fixed columns, where it is not painted, so it must not
        // catch the pointer there.
        if (!stala && x < granica)
            continue;
        const double lewo = lewe[k] - (stala ? 0 : horizontalOffset());
        if (x >= lewo && x < lewo + biezacyUklad.szerokosci.value(k))
            return {wiersz, k};
    }
    return {wiersz, -1};
}

QRect WidokTabeli::visualRect(const QModelIndex &indeks) const
{
    if (!indeks.isValid())
        return {};
    return prostokatKomorki(indeks.row(), indeks.column());
}

// Scrolls by the least distance that shows the whole row and ignores the hint. With rows of 40 and
// a 600 pixel viewport at offset 0, row 15 ends at 640, so the offset becomes 40. The sideways
// position is left alone.
void WidokTabeli::scrollTo(const QModelIndex &indeks, ScrollHint)
{
    if (!indeks.isValid())
        return;
    const int h = wysokoscWiersza();
    const int gora = indeks.row() * h;
    if (gora < verticalOffset())
        verticalScrollBar()->setValue(gora);
    else if (gora + h > verticalOffset() + viewport()->height())
        verticalScrollBar()->setValue(gora + h - viewport()->height());
}

QModelIndex WidokTabeli::indexAt(const QPoint &punkt) const
{
    const auto [wiersz, kolumna] = komorkaW(punkt);
    if (wiersz < 0 || kolumna < 0)
        return {};
    return model()->index(wiersz, kolumna);
}

int WidokTabeli::horizontalOffset() const
{
    return horizontalScrollBar()->value();
}

int WidokTabeli::verticalOffset() const
{
    return verticalScrollBar()->value();
}

bool WidokTabeli::isIndexHidden(const QModelIndex &indeks) const
{
    return !stan._widac(indeks.column());
}

void WidokTabeli::ustawZapasDolny(int piksele)
{
    if (piksele == zapas)
        return;
    zapas = std::max(0, piksele);
    updateGeometries();
}

// A hundred rows of 40, 50 pixels of spare room and a 600 pixel viewport give a vertical maximum
// of 3450. setRange also clamps the current value, so a list that got shorter cannot stay scrolled
// past its end.
void WidokTabeli::updateGeometries()
{
    const int h = wysokoscWiersza();
    const int wiersze = model() ? model()->rowCount() : 0;
    verticalScrollBar()->setSingleStep(std::max(1, h / 2));
    verticalScrollBar()->setPageStep(std::max(1, viewport()->height()));
    verticalScrollBar()->setRange(0, std::max(0, wiersze * h + zapas - viewport()->height()));
    const double zakres = biezacyUklad.razem - biezacyUklad.w;
    horizontalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setPageStep(std::max(1, static_cast<int>(biezacyUklad.w - biezacyUklad.stale)));
    // An excess of half a pixel or less gives no scrolling. Above that it is rounded up, so 200.4
    // becomes 201 and the edge of the last column can be reached.
    horizontalScrollBar()->setRange(0, zakres > 0.5 ? static_cast<int>(std::ceil(zakres)) : 0);
    QAbstractItemView::updateGeometries();
}

void WidokTabeli::scrollContentsBy(int, int)
{
    // The fixed columns must not move with the content: repaint instead of scrolling pixels.
    viewport()->update();
}

void WidokTabeli::paintEvent(QPaintEvent *)
{
    QPainter malarz(viewport());
    if (!model())
        return;
    const Motyw &motyw = malarzKomorek->motyw();
    const int h = wysokoscWiersza();
    const int wiersze = model()->rowCount();
    const int szerokosc = viewport()->width();
    const int pierwszy = std::max(0, verticalOffset() / h);
    const int ostatni = std::min(wiersze - 1, (verticalOffset() + viewport()->height()) / h);
    const double granica = lewyOdstep + biezacyUklad.stale;
    QColor tloZaznaczenia = motyw.podstawowy;
    tloZaznaczenia.setAlphaF(0.10f);

    QStyleOptionViewItem opcje;
    initViewItemOption(&opcje);
    for (int r = pierwszy; r <= ostatni; ++r) {
        const int y = r * h - verticalOffset();
        const QModelIndex poczatek = model()->index(r, 0);
        const OpisWiersza opis = poczatek.data(ModelTabeli::WierszRola).value<OpisWiersza>();
        if (opis.zaznaczony)
            malarz.fillRect(QRect(0, y, szerokosc, h - 1), tloZaznaczenia);
        // Set after the selection tint, so an excluded row fades its cells but keeps the tint at
        // full strength.
        malarz.setOpacity(opis.wykluczony ? 0.55 : 1.0);
        for (int k : std::as_const(biezacyUklad.widoczne)) {
            const bool stala = _stala(k);
            const QRect komorka = prostokatKomorki(r, k);
            if (komorka.right() < (stala ? 0 : granica) || komorka.left() > szerokosc)
                continue;
            malarz.save();
            // Moving cells are clipped at the end of the fixed block, otherwise a half-scrolled
            // cell would draw over the name. The save and restore around the cell drop this clip
            // again but keep the row's opacity.
            if (!stala)
                malarz.setClipRect(QRectF(granica, y, szerokosc - granica, h));
            opcje.rect = komorka;
            malarzKomorek->paint(&malarz, opcje, model()->index(r, k));
            malarz.restore();
        }
        malarz.setOpacity(1.0);
        malarz.fillRect(QRect(0, y + h - 1, szerokosc, 1), motyw.dzielnik);
    }
    // The focus frame: where the keyboard acts, while the table has the focus.
    const int biezacy = _biezacyWiersz();
    if (hasFocus() && biezacy >= pierwszy && biezacy <= ostatni) {
        QPen pioro(motyw.podstawowy, 2);
        malarz.setPen(pioro);
        malarz.setBrush(Qt::NoBrush);
        malarz.drawRect(QRectF(1, biezacy * h - verticalOffset() + 1, szerokosc - 2, h - 3));
    }
}

// The right button asks for the menu at once; the left one arms the long-press timer and leaves
// the decision to the release. A press outside the rows stores row −1, which makes the move and
// release handlers ignore it.
void WidokTabeli::mousePressEvent(QMouseEvent *zdarzenie)
{
    if (oczekujacy.isActive()) {
        // A click still waiting for a possible double click happened first.
        oczekujacy.stop();
        // Delivered before xNacisniecia is overwritten below, since _klikniecie tests the arrow
        // with the position of the old press.
        _klikniecie(oczekujacyWiersz, oczekujaceModyfikatory);
    }
    nacisniecie = zdarzenie->position().toPoint();
    komorkaNacisniecia = komorkaW(nacisniecie);
    przeciaganie = false;
    zuzyte = false;
    ostatnieX = nacisniecie.x();
    if (komorkaNacisniecia.first < 0 || komorkaNacisniecia.first >= stan.widoczne().size())
        return;
    xNacisniecia = zdarzenie->position().x();
    if (zdarzenie->button() == Qt::RightButton) {
        zuzyte = true;
        const drzewo::PozycjaListy wiersz = stan.widoczne()[komorkaNacisniecia.first];
        stan.menuKomorki(wiersz, komorkaNacisniecia.second, zdarzenie->globalPosition().toPoint());
    } else if (zdarzenie->button() == Qt::LeftButton) {
        dlugie.start();
    }
}

void WidokTabeli::mouseMoveEvent(QMouseEvent *zdarzenie)
{
    const QPoint punkt = zdarzenie->position().toPoint();
    if (!(zdarzenie->buttons() & Qt::LeftButton)) {
        const int kolumna = komorkaW(punkt).second;
        viewport()->setCursor(zReka(kolumna) ? Qt::PointingHandCursor : Qt::ArrowCursor);
        return;
    }
    if (zuzyte || komorkaNacisniecia.first < 0)
        return;
    const QPoint ruch = punkt - nacisniecie;
    const int prog = QApplication::startDragDistance();
    if (!przeciaganie) {
        // With a threshold of 10, a move of (12, 5) becomes a drag, while (12, 15) just stops the
        // long press and (5, 3) changes nothing. Once it is a drag it stays one until the release,
        // whatever direction follows.
        if (std::abs(ruch.x()) >= prog && std::abs(ruch.x()) > std::abs(ruch.y())) {
            przeciaganie = true;
            dlugie.stop();
        } else if (std::abs(ruch.y()) >= prog) {
            dlugie.stop();
        }
    }
    if (przeciaganie) {
        // A sideways drag over the rows scrolls the table; the content follows the pointer.
        if (const auto nowe = przewijanie::przewinPoziomo(horizontalOffset(), punkt.x() - ostatnieX,
                                                          biezacyUklad.razem, biezacyUklad.w))
            horizontalScrollBar()->setValue(static_cast<int>(std::lround(*nowe)));
        // Until the drag begins this still holds the x of the press, so the first step covers the
        // whole way from there and the content does not lag behind the pointer by the threshold.
        ostatnieX = punkt.x();
    }
}

// Decides whether the gesture was a click. The flags and the cell are copied and reset first, so
// the early return below leaves no stale press behind. A release over a different row is no click.
void WidokTabeli::mouseReleaseEvent(QMouseEvent *zdarzenie)
{
    dlugie.stop();
    if (zdarzenie->button() != Qt::LeftButton)
        return;
    const bool gest = zuzyte || przeciaganie;
    const int wiersz = komorkaNacisniecia.first;
    const int kolumna = komorkaNacisniecia.second;
    zuzyte = false;
    przeciaganie = false;
    komorkaNacisniecia = {-1, -1};
    if (gest || wiersz < 0 || wiersz >= stan.widoczne().size() ||
        komorkaW(zdarzenie->position().toPoint()).first != wiersz)
        return;
    const drzewo::PozycjaListy pozycja = stan.widoczne()[wiersz];
    const TkmShellState::Modyfikatory klawisze = modyfikatory(zdarzenie->modifiers());
    // At the first release it is unknown whether a second click follows, so a cell with a
    // double-click action has to wait; others react at once. The row is stored as a copy.
    if (stan.maDwuklik(pozycja, kolumna)) {
        oczekujacyWiersz = pozycja;
        oczekujaceModyfikatory = klawisze;
        oczekujacy.start();
    } else {
        _klikniecie(pozycja, klawisze);
    }
}

// Qt sends this event in place of the second press, so the press fields have to be filled here
// too. zuzyte makes the release that follows end without another click.
void WidokTabeli::mouseDoubleClickEvent(QMouseEvent *zdarzenie)
{
    if (zdarzenie->button() != Qt::LeftButton)
        return;
    const auto [wiersz, kolumna] = komorkaW(zdarzenie->position().toPoint());
    if (wiersz < 0 || wiersz >= stan.widoczne().size())
        return;
    const drzewo::PozycjaListy pozycja = stan.widoczne()[wiersz];
    if (!stan.maDwuklik(pozycja, kolumna)) {
        // Here a second click is just another click.
        mousePressEvent(zdarzenie);
        return;
    }
    // One gesture: the waiting single click is dropped.
    oczekujacy.stop();
    dlugie.stop();
    zuzyte = true;
    komorkaNacisniecia = {wiersz, kolumna};
    xNacisniecia = zdarzenie->position().x();
    stan.dwuklikKomorki(pozycja, kolumna, _naStrzalce());
}

void WidokTabeli::_klikniecie(const drzewo::PozycjaListy &wiersz, TkmShellState::Modyfikatory klawisze)
{
    biezacaSciezka = wiersz.sciezka;
    stan._kliknijWiersz(wiersz, _naStrzalce(), klawisze);
}

// False until the first press inside a row. The press x needs no scroll correction, because the
// icon column is one of the fixed ones.
bool WidokTabeli::_naStrzalce() const
{
    return xNacisniecia &&
           komorki::trafilWStrzalke(*xNacisniecia, biezacyUklad.szerokosci.value(kolumny::ikona));
}

// zuzyte is set before the menu is requested, so releasing the held button does not also count as
// a click on the row.
void WidokTabeli::_dlugieNacisniecie()
{
    const auto [wiersz, kolumna] = komorkaNacisniecia;
    if (przeciaganie || wiersz < 0 || wiersz >= stan.widoczne().size())
        return;
    zuzyte = true;
    const drzewo::PozycjaListy pozycja = stan.widoczne()[wiersz];
    stan.menuKomorki(pozycja, kolumna, viewport()->mapToGlobal(nacisniecie));
}

void WidokTabeli::changeEvent(QEvent *zdarzenie)
{
    if (zdarzenie->type() == QEvent::PaletteChange || zdarzenie->type() == QEvent::FontChange)
        malarzKomorek->ustawWyglad(font(), Motyw::z(palette()));
    QAbstractItemView::changeEvent(zdarzenie);
}

int WidokTabeli::_biezacyWiersz() const
{
    if (biezacaSciezka.isEmpty())
        return -1;
    const QList<drzewo::PozycjaListy> &widoczne = stan.widoczne();
    for (qsizetype i = 0; i < widoczne.size(); ++i)
        if (widoczne[i].sciezka == biezacaSciezka)
            return static_cast<int>(i);
    return -1;
}

void WidokTabeli::ustawBiezacy(const QString &sciezka)
{
    const QList<drzewo::PozycjaListy> &widoczne = stan.widoczne();
    for (qsizetype i = 0; i < widoczne.size(); ++i)
        if (widoczne[i].sciezka == sciezka) {
            _ustawBiezacy(static_cast<int>(i));
            return;
        }
}

void WidokTabeli::_ustawBiezacy(int wiersz)
{
    if (wiersz < 0 || wiersz >= stan.widoczne().size())
        return;
    biezacaSciezka = stan.widoczne()[wiersz].sciezka;
    scrollTo(model()->index(wiersz, kolumny::nazwa));
    viewport()->update();
}

void WidokTabeli::_przesun(int cel, Qt::KeyboardModifiers klawisze)
{
    if (cel < 0)
        return;
    const bool shift = klawisze & Qt::ShiftModifier;
    const bool ctrl = klawisze & (Qt::ControlModifier | Qt::MetaModifier);
    _ustawBiezacy(cel);
    stan.przesunBiezacy(cel, {shift, ctrl});
}

// A key without a meaning here goes on to the base class, so `return` and `break` in the switch
// are not interchangeable: `return` consumes the key.
void WidokTabeli::keyPressEvent(QKeyEvent *zdarzenie)
{
    if (!model() || stan.widoczne().isEmpty()) {
        QAbstractItemView::keyPressEvent(zdarzenie);
        return;
    }
    const Qt::KeyboardModifiers klawisze = zdarzenie->modifiers();
    const bool ctrl = klawisze & (Qt::ControlModifier | Qt::MetaModifier);
    const int liczba = static_cast<int>(stan.widoczne().size());
    const int wiersz = _biezacyWiersz();
    // A page is one row less than fits, so neighbouring pages share a row: 600 pixels and rows of
    // 40 give 15 − 1 = 14. The max calls cover a very low viewport and a zero row height.
    const int naStronie = std::max(1, viewport()->height() / std::max(1, wysokoscWiersza()) - 1);
    const auto ruch = [&](klawiatura::Ruch r) {
        _przesun(klawiatura::cel(r, wiersz, liczba, naStronie), klawisze);
    };
    // The row the command keys act on: the current one, else the first shown.
    const drzewo::PozycjaListy pozycja = stan.widoczne()[wiersz >= 0 ? wiersz : 0];
    switch (zdarzenie->key()) {
    case Qt::Key_Up:
        ruch(klawiatura::Ruch::gora);
        return;
    case Qt::Key_Down:
        ruch(klawiatura::Ruch::dol);
        return;
    case Qt::Key_PageUp:
        ruch(klawiatura::Ruch::stronaWyzej);
        return;
    case Qt::Key_PageDown:
        ruch(klawiatura::Ruch::stronaNizej);
        return;
    case Qt::Key_Home:
        ruch(klawiatura::Ruch::poczatek);
        return;
    case Qt::Key_End:
        ruch(klawiatura::Ruch::koniec);
        return;
    case Qt::Key_Space:
        _ustawBiezacy(wiersz >= 0 ? wiersz : 0);
        stan.przelaczWiersz(pozycja.sciezka);
        return;
    case Qt::Key_A:
        if (ctrl) {
            // The current row stays where it was; with none yet it is the first row.
            if (wiersz < 0)
                _ustawBiezacy(0);
            stan.zaznaczWszystkiePliki();
            viewport()->update();
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        _ustawBiezacy(wiersz >= 0 ? wiersz : 0);
        if (pozycja.czyFolder)
            stan._przelaczFolder(pozycja);
        else
            stan._otworzPozycje(pozycja);
        return;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        // Left folds an open folder, Right unfolds a folded one.
        const bool zwiniety = stan.projekt().zwinniete().contains(pozycja.sciezka);
        // The comparison lets two cases through: folded with Right, and open with Left. The other
        // two, a folder without children and a file do nothing, but the key is still consumed.
        if (pozycja.czyFolder && pozycja.maDzieci && zwiniety == (zdarzenie->key() == Qt::Key_Right)) {
            _ustawBiezacy(wiersz >= 0 ? wiersz : 0);
            stan._przelaczFolder(pozycja);
        }
        return;
    }
    case Qt::Key_F2:
        stan._zmienNazwePozycji(pozycja);
        return;
    case Qt::Key_Delete:
        stan._usunPozycje(pozycja);
        return;
    case Qt::Key_Menu:
    case Qt::Key_F10:
        if (zdarzenie->key() == Qt::Key_Menu || (klawisze & Qt::ShiftModifier)) {
            const int r = wiersz >= 0 ? wiersz : 0;
            _ustawBiezacy(r);
            const QRect komorka = prostokatKomorki(r, kolumny::nazwa);
            stan._menuNazwy(pozycja, viewport()->mapToGlobal(komorka.bottomLeft() + QPoint(16, 0)));
            return;
        }
        break;
    default:
        break;
    }
    QAbstractItemView::keyPressEvent(zdarzenie);
}

void WidokTabeli::focusInEvent(QFocusEvent *zdarzenie)
{
    QAbstractItemView::focusInEvent(zdarzenie);
    viewport()->update();
}

void WidokTabeli::focusOutEvent(QFocusEvent *zdarzenie)
{
    QAbstractItemView::focusOutEvent(zdarzenie);
    viewport()->update();
}

} // namespace tkm::widzety
