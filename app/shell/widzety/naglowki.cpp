/*
 * Paints two header strips and handles the mouse on the column titles. Both lay columns out alike:
 * widths are summed from a shared left margin, and scrolled columns are shifted by the sideways
 * offset and clipped at the right edge of the fixed ones. The column header draws the layout last
 * handed to it and passes border drags on to the state. The list header asks the state for a
 * layout when it needs one, and its counters come from a page summary that changes only through
 * odswiez().
 */
#include "app/shell/widzety/naglowki.h"

#include "app/shell/widzety/ikony.h"
#include "app/shell/widzety/podpowiedzi.h"
#include "app/tom/kolumny.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <cmath>

namespace tkm::widzety {

namespace {

// Shared by both headers, so that their columns start at the same x.
constexpr double lewyOdstep = 8;
constexpr int odstepPionowy = 6;

QFont czcionkaTytulow(QFont baza)
{
    baza.setPixelSize(11);
    baza.setBold(true);
    baza.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
    return baza;
}

} // namespace

// --- Column header -------------------------------------------------------------------------

NaglowekKolumn::NaglowekKolumn(TkmShellState &stan, QWidget *rodzic)
    : QWidget(rodzic)
    , stan(stan)
{
    setObjectName(QStringLiteral("naglowek-kolumn"));
    setMouseTracking(true);
    setFont(czcionkaTytulow(font()));
}

// The advance is rounded up: a title 50.3 pixels wide asks for 51 + 8 + 4 = 63.
double NaglowekKolumn::szerokoscTytulu(const QString &tytul) const
{
    // The text is drawn 4 pixels in from each edge; a little air keeps it off the handle's line.
    return std::ceil(QFontMetricsF(font()).horizontalAdvance(tytul)) + 2 * 4 + 4;
}

QSize NaglowekKolumn::sizeHint() const
{
    // The last pixel is the divider line painted along the bottom.
    return {400, fontMetrics().height() + 2 * odstepPionowy + 1};
}

void NaglowekKolumn::ustawUklad(const TkmShellState::UkladTabeli &nowy)
{
    uklad = nowy;
    update();
}

void NaglowekKolumn::ustawPrzesuniecie(int nowe)
{
    if (nowe == przesuniecie)
        return;
    przesuniecie = nowe;
    update();
}

// Takes a position in `uklad.widoczne`, not a column number. With widths 40, 200 and 60 and an
// offset of 30, a scrolled position 2 starts at 8 + 240 - 30 = 218; a fixed column ignores the
// offset.
QRectF NaglowekKolumn::_komorka(int pozycja) const
{
    double x = lewyOdstep;
    for (int p = 0; p < pozycja; ++p)
        x += uklad.szerokosci.value(uklad.widoczne[p]);
    if (!_stala(pozycja))
        x -= przesuniecie;
    return {x, 0, uklad.szerokosci.value(uklad.widoczne[pozycja]), static_cast<double>(height() - 1)};
}

// The grip is 9 pixels wide. For a cell ending at 100 it spans 95 to 104, reaching into the next
// column, and its line is drawn from 99 to 100. The last column has no neighbour, so its grip
// stays inside the cell, 91 to 100.
QRectF NaglowekKolumn::prostokatUchwytu(int pozycja) const
{
    const QRectF komorka = _komorka(pozycja);
    const bool ostatni = pozycja == uklad.widoczne.size() - 1;
    const double prawo = ostatni ? komorka.right() : komorka.right() + 4;
    return {prawo - 9, 0, 9, static_cast<double>(height())};
}

// Gives the position of the column whose right border is gripped, or -1. A single column has no
// border to move, so it has no handle.
int NaglowekKolumn::uchwytW(double x) const
{
    if (uklad.widoczne.size() < 2)
        return -1;
    const double granica = lewyOdstep + uklad.stale;
    // The fixed columns' handles lie over the scrolled ones.
    for (int p = 0; p < 2 && p < uklad.widoczne.size(); ++p) {
        const QRectF u = prostokatUchwytu(p);
        if (x >= u.left() && x <= u.right())
            return p;
    }
    // Left of this edge the scrolled columns lie hidden under the fixed ones, and their handles
    // must not react.
    if (x < granica)
        return -1;
    for (int p = 2; p < uklad.widoczne.size(); ++p) {
        const QRectF u = prostokatUchwytu(p);
        if (x >= u.left() && x <= u.right())
            return p;
    }
    return -1;
}

// Gives a column number, unlike uchwytW(), or -1 outside the columns. The right edge is excluded,
// so a point on a border belongs to the column on its right.
int NaglowekKolumn::kolumnaW(double x) const
{
    const double granica = lewyOdstep + uklad.stale;
    for (int p = 0; p < uklad.widoczne.size(); ++p) {
        if (!_stala(p) && x < granica)
            continue; // a scrolled column under the fixed ones
        const QRectF k = _komorka(p);
        if (x >= k.left() && x < k.right())
            return uklad.widoczne[p];
    }
    return -1;
}

bool NaglowekKolumn::event(QEvent *zdarzenie)
{
    if (zdarzenie->type() == QEvent::ToolTip) {
        const auto *pomoc = static_cast<QHelpEvent *>(zdarzenie);
        const QString tekst = kolumny::podpowiedzNaglowka(kolumnaW(pomoc->pos().x()));
        // An empty text takes down a tooltip left from another column.
        if (tekst.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(pomoc->globalPos(), tekst, this);
        return true;
    }
    return QWidget::event(zdarzenie);
}

void NaglowekKolumn::paintEvent(QPaintEvent *)
{
    QPainter malarz(this);
    const Motyw motyw = Motyw::z(palette());
    malarz.fillRect(rect(), motyw.powierzchnia);
    QColor tlo = motyw.powierzchniaNajwyzsza;
    tlo.setAlphaF(0.25f);
    // A translucent tint, so the opaque surface has to be painted first.
    malarz.fillRect(rect(), tlo);
    malarz.fillRect(QRect(0, height() - 1, width(), 1), motyw.dzielnik);
    const double granica = lewyOdstep + uklad.stale;
    malarz.setFont(font());
    for (int p = 0; p < uklad.widoczne.size(); ++p) {
        const QRectF komorka = _komorka(p);
        malarz.save();
        // Keeps scrolled titles from painting over the fixed ones; the restore at the end of each
        // turn lifts the clip again.
        if (!_stala(p))
            malarz.setClipRect(QRectF(granica, 0, width() - granica, height()));
        malarz.setPen(motyw.wyciszony);
        const QString tytul = kolumny::kolumnyTabeli()[uklad.widoczne[p]].tytul;
        malarz.drawText(komorka.adjusted(4, 0, -4, 0), Qt::AlignCenter | Qt::TextSingleLine, tytul);
        if (uklad.widoczne.size() > 1) {
            const QRectF u = prostokatUchwytu(p);
            malarz.fillRect(QRectF(u.center().x() - 0.5, 0, 1, height() - 1), motyw.dzielnik);
        }
        malarz.restore();
    }
}

void NaglowekKolumn::mousePressEvent(QMouseEvent *zdarzenie)
{
    // Any other button leaves -1, so moving the mouse then only updates the cursor shape.
    przeciagany = zdarzenie->button() == Qt::LeftButton ? uchwytW(zdarzenie->position().x()) : -1;
    ostatnieX = zdarzenie->position().x();
}

void NaglowekKolumn::mouseMoveEvent(QMouseEvent *zdarzenie)
{
    const double x = zdarzenie->position().x();
    if (przeciagany < 0) {
        setCursor(uchwytW(x) >= 0 ? Qt::SplitHCursor : Qt::ArrowCursor);
        return;
    }
    // Sends the step since the previous move, not the distance from the press, so `ostatnieX` must
    // advance each time or the steps would add up twice.
    stan._przesunGranice(przeciagany, x - ostatnieX, uklad.w);
    ostatnieX = x;
}

void NaglowekKolumn::mouseReleaseEvent(QMouseEvent *)
{
    // Widths are saved once, when the drag ends, instead of at each move.
    if (przeciagany >= 0)
        stan._zapiszKolumny();
    przeciagany = -1;
}

void NaglowekKolumn::mouseDoubleClickEvent(QMouseEvent *zdarzenie)
{
    if (zdarzenie->button() == Qt::LeftButton && uchwytW(zdarzenie->position().x()) >= 0) {
        // Ends any drag, so the release that follows the double click does not save the widths.
        przeciagany = -1;
        stan._przywrocSzerokosci();
    }
}

// --- List header ---------------------------------------------------------------------------

NaglowekListy::NaglowekListy(const TkmShellState &stan, QWidget *rodzic)
    : QWidget(rodzic)
    , stan(stan)
{
    setObjectName(QStringLiteral("naglowek-listy"));
    new Podpowiedzi(this, [this](const QPoint &punkt, bool) {
        Podpowiedzi::Miejsce miejsce;
        // The counters are worked out anew for each query, so their areas follow scrolling and
        // width changes.
        for (const Licznik &l : liczniki()) {
            if (l.obszar.contains(punkt)) {
                miejsce.klucz = l.podpowiedz;
                miejsce.tekst = l.podpowiedz;
                miejsce.obszar = l.obszar.toAlignedRect();
                miejsce.opoznienieMs = 600;
            }
        }
        return miejsce;
    });
}

QSize NaglowekListy::sizeHint() const
{
    return {400, std::max(fontMetrics().height(), 18) + 2 * odstepPionowy + 1};
}

void NaglowekListy::ustawPrzesuniecie(int nowe)
{
    if (nowe == przesuniecie)
        return;
    przesuniecie = nowe;
    update();
}

void NaglowekListy::odswiez()
{
    // Kept for painting and tooltips; a change in the project's pages shows only after the next
    // call.
    podsumowanie = stan.projekt().podsumowanieStron();
    // With no project data the sheets are described as not printed double-sided.
    podpowiedzKartek = numeracja::podpowiedzKartek(podsumowanie, stan.projekt().dane() &&
                                                                     stan.projekt().dane()->drukDwustronny);
    update();
}

QString NaglowekListy::tekstLiczby() const
{
    // With a filter on, 3 visible of 10 reads "3 z 10 poz."; otherwise just the visible count is
    // shown.
    if (stan.filtrAktywny())
        return QStringLiteral("%1 z %2 poz.")
            .arg(stan.widoczne().size())
            .arg(stan.projekt().pozycje().size());
    return QStringLiteral("%1 poz.").arg(stan.widoczne().size());
}

double NaglowekListy::_granicaPrawa() const
{
    // Where the count text begins, less an 8-pixel gap: at width 400 with a 60-pixel text, 400 -
    // 12 - 60 - 8 = 320.
    return width() - 12 - fontMetrics().horizontalAdvance(tekstLiczby()) - 8;
}

QList<NaglowekListy::Licznik> NaglowekListy::liczniki() const
{
    const int stron = stan._indeksKolumny(QStringLiteral("STRON"));
    const int nr = stan._indeksKolumny(QStringLiteral("NR"));
    // Both columns must be visible; hiding either one removes both counters.
    if (!stan._widac(stron) || !stan._widac(nr))
        return {};
    if (podsumowanie.ostatniaStrona <= 0)
        return {};
    const TkmShellState::UkladTabeli uklad = stan.ukladKolumn(width());
    const double granica = lewyOdstep + uklad.stale;
    const auto obszar = [&](int kolumna) -> std::optional<QRectF> {
        double x = lewyOdstep;
        for (int k : uklad.widoczne) {
            if (k == kolumna)
                break;
            x += uklad.szerokosci[k];
        }
        // Both counters are treated as standing in scrolled columns, so the offset applies without
        // a check.
        x -= przesuniecie;
        const double w = uklad.szerokosci[kolumna];
        // With the fixed edge at 250, a column at 180 that is 70 wide ends exactly there and is
        // dropped; at 200 it is kept whole and the clip in paintEvent() cuts it.
        if (x + w <= granica)
            return std::nullopt; // scrolled completely out of view to the left
        return QRectF(x, 0, w, height() - 1);
    };
    QList<Licznik> wynik;
    if (const auto o = obszar(stron))
        wynik.append({QString::number(podsumowanie.kartkiRazem), podpowiedzKartek, *o});
    if (const auto o = obszar(nr))
        wynik.append(
            {numeracja::numerStrony(podsumowanie.ostatniaStrona),
             QStringLiteral("Numer ostatniej strony w numeracji: %1").arg(podsumowanie.ostatniaStrona), *o});
    return wynik;
}

void NaglowekListy::paintEvent(QPaintEvent *)
{
    QPainter malarz(this);
    const Motyw motyw = Motyw::z(palette());
    malarz.fillRect(rect(), motyw.powierzchnia);
    QColor tlo = motyw.powierzchniaNajwyzsza;
    tlo.setAlphaF(0.40f);
    malarz.fillRect(rect(), tlo);
    malarz.fillRect(QRect(0, height() - 1, width(), 1), motyw.dzielnik);

    const QRectF tresc(12, 0, width() - 24, height() - 1);
    malarz.setFont(ikony::font(18));
    malarz.setPen(motyw.podstawowy);
    malarz.drawText(QRectF(tresc.left(), 0, 18, tresc.height()), Qt::AlignCenter, QString(QChar(0xe896)));

    const QString liczba = tekstLiczby();
    // Back from the icon font, so the texts below are drawn in the font that fontMetrics()
    // measures.
    malarz.setFont(font());
    malarz.setPen(motyw.tekst);
    malarz.drawText(tresc, Qt::AlignRight | Qt::AlignVCenter, liczba);

    const TkmShellState::UkladTabeli uklad = stan.ukladKolumn(width());
    const double granica = lewyOdstep + uklad.stale;
    const double tekstLewo = tresc.left() + 18 + 8;
    // The title stops at the fixed columns' edge or before the count, whichever comes first. On a
    // narrow widget the difference can go negative, hence the floor of 0 below.
    const double tekstPrawo = std::min(granica, _granicaPrawa());
    malarz.drawText(QRectF(tekstLewo, 0, std::max(0.0, tekstPrawo - tekstLewo), tresc.height()),
                    Qt::AlignLeft | Qt::AlignVCenter,
                    fontMetrics().elidedText(QStringLiteral("Zawartość folderu"), Qt::ElideRight,
                                             static_cast<int>(std::max(0.0, tekstPrawo - tekstLewo))));

    const QList<Licznik> lista = liczniki();
    if (lista.isEmpty())
        return;
    QFont gruba = font();
    gruba.setBold(true);
    malarz.setFont(gruba);
    malarz.setPen(motyw.podstawowy);
    // Set last, because it would also cut the title and the count; counters sliding sideways stay
    // between those two.
    malarz.setClipRect(QRectF(granica, 0, std::max(0.0, _granicaPrawa() - granica), height()));
    for (const Licznik &l : lista)
        malarz.drawText(l.obszar, Qt::AlignCenter | Qt::TextSingleLine, l.tekst);
}

} // namespace tkm::widzety
