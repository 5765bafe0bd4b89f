/*
 * Paints the cells of the table and tells when a cell's text did not fit. The column decides the
 * path: the icon column draws glyphs and a selection number, while names and ordinary cells
 * prepare their text, font and colour and hand them to rysujTekst(). That method keeps shortened
 * strings and wrapped layouts in two caches, which ustawWyglad() empties whenever it sets the
 * fonts and colours. _tekstKomorki() repeats the geometry and font choice of the painting methods,
 * so pelnyTekst() judges the same text that was drawn; a change to one side has to be made on the
 * other.
 */
#include "app/shell/widzety/delegat_tabeli.h"

#include "app/shell/widzety/ikony.h"
#include "app/shell/widzety/model_tabeli.h"
#include "app/tom/kolumny.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace tkm::widzety {

namespace {

constexpr double odstepPoziomy = 4; // a text cell's horizontal padding
// Multiplied by the row's depth: a name at level 2 starts 32 px further right.
constexpr double wciecieNaPoziom = 16;
constexpr double wolneZaNazwa = 6;

// Stands in for an empty value when a cell is painted; _tekstKomorki() leaves such text empty, so
// the dash is never reported as cut.
const QString &kreska()
{
    static const QString k = QStringLiteral("—");
    return k;
}

} // namespace

// A wrapped text laid out in a rectangle: the lines that fit whole; when the text goes on
// beyond them, the last of them ends with an ellipsis instead of being cut off silently.
DelegatTabeli::Uklad *DelegatTabeli::_uklad(const QRectF &obszar, const QString &tekst, const QFont &czcionka,
                                            Qt::Alignment poziomo,
                                            const QList<QTextLayout::FormatRange> *formaty,
                                            const QString &kluczFormatow) const
{
    // The key must hold everything that affects the layout. Formats are represented only by
    // kluczFormatow, so different formats need different keys. The size counts in whole pixels,
    // and the text comes last so that a separator character inside it cannot be confused with the
    // fields.
    const QString klucz = QString::number(static_cast<int>(obszar.width())) + QLatin1Char('x') +
                          QString::number(static_cast<int>(obszar.height())) + QLatin1Char('|') +
                          czcionka.key() + QLatin1Char('|') + QString::number(static_cast<int>(poziomo)) +
                          u'z' + kluczFormatow + QLatin1Char('|') + tekst;
    // The cache owns the object, so the pointer is meant for immediate use: a later insertion or
    // clearing may delete it.
    if (Uklad *gotowy = uklady.object(klucz))
        return gotowy;
    auto *uklad = new Uklad;
    uklad->tekst.setText(tekst);
    uklad->tekst.setFont(czcionka);
    QTextOption opcja(poziomo);
    opcja.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    uklad->tekst.setTextOption(opcja);
    if (formaty)
        uklad->tekst.setFormats(*formaty);
    // Keeps the shaped glyphs after endLayout(); these layouts are drawn many times, and without
    // it each drawing would shape the text again.
    uklad->tekst.setCacheEnabled(true);
    uklad->tekst.beginLayout();
    double y = 0;
    int ostatniKoniec = 0;
    for (;;) {
        QTextLine linia = uklad->tekst.createLine();
        if (!linia.isValid())
            break;
        linia.setLineWidth(obszar.width());
        linia.setPosition(QPointF(0, y));
        // A line that does not fit whole is not shown; one line is always shown.
        if (uklad->linie > 0 && y + linia.height() > obszar.height() + 0.5) {
            uklad->uciety = true;
            break;
        }
        y += linia.height();
        ++uklad->linie;
        ostatniKoniec = linia.textStart() + linia.textLength();
    }
    uklad->tekst.endLayout();
    uklad->wysokosc = y;
    if (uklad->uciety || ostatniKoniec < tekst.size()) {
        uklad->uciety = true;
        const QTextLine ostatnia = uklad->tekst.lineAt(uklad->linie - 1);
        // The last line is rebuilt from its own start with all the text that follows, so it fills
        // the width. If it held "ab" because "longword" had wrapped, it can now read "ab longw…".
        // simplified() turns line breaks into spaces, as the result has to stay on one line.
        const QString reszta = tekst.mid(ostatnia.textStart()).simplified();
        uklad->ostatnia =
            QFontMetricsF(czcionka).elidedText(reszta + QStringLiteral(" …"), Qt::ElideRight, obszar.width());
        // "x …" would read as a word of its own: the ellipsis is kept only when something was cut.
        if (uklad->ostatnia == reszta + QStringLiteral(" …"))
            uklad->ostatnia = reszta + QStringLiteral("…");
        uklad->pozycjaOstatniej = ostatnia.position();
        // rysujTekst() draws the shortened line separately, so it leaves the count, which may drop
        // to 0. Its height remains in wysokosc, otherwise the block would be centred too low.
        --uklad->linie;
    }
    // Ownership passes to the cache. The entry has the default cost of 1, well under the limit, so
    // the new object survives the insertion and can be returned.
    uklady.insert(klucz, uklad);
    return uklad;
}

// Text in a rectangle: on one line cut with an ellipsis, or wrapped (at word boundaries, long
// words anywhere) with an ellipsis ending the last line that fits. A block shorter than the
// rectangle is centred vertically. Laying text out is the costly part of painting, so
// finished layouts are kept by text, size and font: scrolling and repainting reuse them.
void DelegatTabeli::rysujTekst(QPainter *malarz, const QRectF &obszar, const QString &tekst,
                               const QFont &czcionka, const QColor &kolor, Qt::Alignment wyrownanie,
                               bool zawijaj, const QList<QTextLayout::FormatRange> *formaty,
                               const QString &kluczFormatow) const
{
    if (obszar.width() <= 0)
        return;
    malarz->setFont(czcionka);
    // Colour is not part of either cache key: the pen is applied at drawing time, so one entry
    // serves the same text in any colour.
    malarz->setPen(kolor);
    const Qt::Alignment poziomo = wyrownanie & Qt::AlignHorizontal_Mask;
    if (!zawijaj) {
        // Only width, font and text decide where a single line is cut, so height and alignment are
        // left out and more cells share an entry.
        const QString klucz = QString::number(static_cast<int>(obszar.width())) + QLatin1Char('|') +
                              czcionka.key() + QLatin1Char('|') + tekst;
        const QString *skrot = skroty.object(klucz);
        if (!skrot) {
            auto *nowy =
                new QString(QFontMetricsF(czcionka).elidedText(tekst, Qt::ElideRight, obszar.width()));
            skroty.insert(klucz, nowy);
            skrot = nowy;
        }
        malarz->drawText(obszar, static_cast<int>(poziomo | Qt::AlignVCenter | Qt::TextSingleLine), *skrot);
        return;
    }
    const Uklad *uklad = _uklad(obszar, tekst, czcionka, poziomo, formaty, kluczFormatow);
    // Two lines of 15 px in a 43 px cell start 6.5 px below its top. A block taller than the cell,
    // possible because one line is always laid out, starts at the top so that its beginning stays
    // visible.
    const double gora = uklad->wysokosc <= obszar.height()
                            ? obszar.top() + (obszar.height() - uklad->wysokosc) / 2
                            : obszar.top();
    malarz->save();
    // Intersecting keeps the clip the view has already set; replacing it could let text spill over
    // neighbouring parts of the table.
    malarz->setClipRect(obszar, Qt::IntersectClip);
    for (int i = 0; i < uklad->linie; ++i)
        uklad->tekst.lineAt(i).draw(malarz, QPointF(obszar.left(), gora));
    if (uklad->uciety) {
        // The shortened line takes the position of the line it replaces. It is drawn as plain
        // text, without the formats.
        const QRectF linia(obszar.left(), gora + uklad->pozycjaOstatniej.y(), obszar.width(),
                           QFontMetricsF(czcionka).height());
        malarz->drawText(linia, static_cast<int>(poziomo | Qt::AlignTop | Qt::TextSingleLine),
                         uklad->ostatnia);
    }
    malarz->restore();
}

DelegatTabeli::Tekst DelegatTabeli::_tekstKomorki(const QRectF &komorka, const QModelIndex &indeks) const
{
    Tekst t;
    if (indeks.column() == kolumny::nazwa) {
        const OpisWiersza opis = indeks.data(ModelTabeli::WierszRola).value<OpisWiersza>();
        t.obszar = komorka.adjusted(opis.poziom * wciecieNaPoziom, 0, -wolneZaNazwa, 0);
        for (const nazwy_plikow::FragmentNazwy &f : opis.fragmenty)
            t.tekst += f.tekst;
        // Points at a font member of the delegate, so the result must not outlive it or be kept
        // across ustawWyglad().
        t.czcionka = opis.czyFolder ? &malyPogrubiony : &maly;
        t.zawijaj = true;
        return t;
    }
    const komorki::Komorka k = indeks.data(ModelTabeli::KomorkaRola).value<komorki::Komorka>();
    t.obszar = komorka.adjusted(odstepPoziomy, 0, -odstepPoziomy, 0);
    t.tekst = k.tekst;
    // A valid colour of its own also makes the text semi-bold, the same rule as in _komorka(); the
    // wider font matters for deciding whether the text fits.
    t.czcionka = barwy.kolor(k.kolor).isValid() ? &malyPolgruby : &maly;
    t.zawijaj = k.zawijaj;
    return t;
}

bool DelegatTabeli::_uciety(const Tekst &t) const
{
    if (t.tekst.isEmpty() || t.obszar.width() <= 0)
        return false;
    if (!t.zawijaj)
        return QFontMetricsF(*t.czcionka).horizontalAdvance(t.tekst) > t.obszar.width();
    // Highlights change only colours, never line breaks, so the layout without formats gives the
    // right answer. For a name without highlights it is the very entry that painting uses.
    return _uklad(t.obszar, t.tekst, *t.czcionka, Qt::AlignLeft, nullptr, QString())->uciety;
}

// Returns the text only when the cell shows it shortened; the icon column and text that fits give
// no value.
std::optional<QString> DelegatTabeli::pelnyTekst(const QRectF &komorka, const QModelIndex &indeks) const
{
    if (indeks.column() == kolumny::ikona)
        return std::nullopt;
    const Tekst t = _tekstKomorki(komorka, indeks);
    if (!_uciety(t))
        return std::nullopt;
    return t.tekst;
}

// The two limits count entries, since everything is inserted with the default cost of 1. The look
// is set here so that fonts exist before the first measurement or painting.
DelegatTabeli::DelegatTabeli(QObject *rodzic)
    : QStyledItemDelegate(rodzic)
    , skroty(20000)
    , uklady(4000)
{
    ustawWyglad(QFont(), Motyw::z(QPalette()));
}

void DelegatTabeli::ustawWyglad(const QFont &baza, const Motyw &motyw)
{
    barwy = motyw;
    // Keys contain the font, so after a font change the old entries would no longer be found and
    // would only take up room.
    skroty.clear();
    uklady.clear();
    maly = baza;
    maly.setPixelSize(12);
    // The heavier variants are copied after the pixel size is set, so all three share it; the
    // order of these lines matters.
    malyPolgruby = maly;
    malyPolgruby.setWeight(QFont::DemiBold);
    malyPogrubiony = maly;
    malyPogrubiony.setBold(true);
    ikonaStrzalki = ikony::font(16);
    ikonaWiersza = ikony::font(18);
    znakKolejnosci = baza;
    znakKolejnosci.setPixelSize(10);
    znakKolejnosci.setBold(true);
}

double DelegatTabeli::szerokoscTekstu(const QString &tekst) const
{
    // The weight depends on the cell's colour, which is not known here, so the wider of the two is
    // taken. A text 40.3 px wide gives 41 + 8 + 4 = 53.
    const double szerokosc = std::max(QFontMetricsF(maly).horizontalAdvance(tekst),
                                      QFontMetricsF(malyPolgruby).horizontalAdvance(tekst));
    // A little air beyond the padding, so that a value never touches the next column's text.
    return std::ceil(szerokosc) + 2 * odstepPoziomy + 4;
}

// One height for all rows, with room for two lines of text: a line spacing of 15 gives 6 + 30 + 6
// + 1 = 43.
int DelegatTabeli::wysokoscWiersza() const
{
    return 6 + 2 * QFontMetrics(maly).lineSpacing() + 6 + 1;
}

QSize DelegatTabeli::sizeHint(const QStyleOptionViewItem &, const QModelIndex &indeks) const
{
    // An invalid index has column -1; clamping keeps the lookup below within the table.
    const int kolumna = std::clamp(indeks.column(), 0, kolumny::liczbaKolumn - 1);
    return {static_cast<int>(kolumny::kolumnyTabeli()[kolumna].szerokoscBazowa), wysokoscWiersza()};
}

// The arrow (14) and the icon (18) form one block of 32, centred in the cell: in a 48 px cell the
// arrow starts at 8 and the icon at 22. A cell narrower than 32 starts the block at its left edge.
// Clicks are tested by komorki::trafilWStrzalke(), which has to agree with this place.
QRectF DelegatTabeli::prostokatStrzalki(const QRectF &komorka)
{
    const double lewo = komorka.left() + std::max(0.0, (komorka.width() - 32) / 2);
    return {lewo, komorka.center().y() - 8, 14, 16};
}

// The 14 px of the arrow are reserved even on rows without one, so icons line up in all rows.
QRectF DelegatTabeli::prostokatIkony(const QRectF &komorka)
{
    const double lewo = komorka.left() + std::max(0.0, (komorka.width() - 32) / 2) + 14;
    return {lewo, komorka.center().y() - 9, 18, 18};
}

// The base class is not called, so only the content is drawn here; a background for selected rows
// has to come from elsewhere.
void DelegatTabeli::paint(QPainter *malarz, const QStyleOptionViewItem &opcje,
                          const QModelIndex &indeks) const
{
    const QRectF obszar = opcje.rect;
    switch (indeks.column()) {
    case kolumny::ikona:
        _ikona(malarz, obszar, indeks);
        break;
    case kolumny::nazwa:
        _nazwa(malarz, obszar, indeks);
        break;
    default:
        _komorka(malarz, obszar, indeks);
        break;
    }
}

void DelegatTabeli::_ikona(QPainter *malarz, const QRectF &obszar, const QModelIndex &indeks) const
{
    const OpisWiersza opis = indeks.data(ModelTabeli::WierszRola).value<OpisWiersza>();
    if (opis.czyFolder && opis.maDzieci) {
        malarz->setFont(ikonaStrzalki);
        malarz->setPen(barwy.wyciszony);
        malarz->drawText(prostokatStrzalki(obszar), Qt::AlignCenter,
                         QString(QChar(opis.zwiniety ? 0xe5cc : 0xe5cf))); // chevron_right, expand_more
    }
    const QRectF ikona = prostokatIkony(obszar);
    malarz->setFont(ikonaWiersza);
    const QColor kolor = barwy.kolor(opis.ikona.kolor);
    // An invalid colour means the row sets none of its own, and the icon takes the muted one.
    malarz->setPen(kolor.isValid() ? kolor : barwy.wyciszony);
    malarz->drawText(ikona, Qt::AlignCenter, QString(QChar(komorki::kodIkony(opis.ikona.ikona))));

    if (opis.kolej) {
        const QString numer = QString::number(*opis.kolej);
        // At least 15 px, so a single digit gets a nearly round badge; a number 12 px wide
        // stretches it to 18.
        const double szerokosc = std::max(15.0, QFontMetricsF(znakKolejnosci).horizontalAdvance(numer) + 6);
        const QRectF znak(ikona.left() - 7, ikona.top() - 5, szerokosc, 15);
        // Rounded by 7 except the bottom-left corner, which points at the icon.
        QPainterPath ksztalt;
        const double r = 7;
        const double rl = 1.5;
        ksztalt.moveTo(znak.left() + r, znak.top());
        ksztalt.lineTo(znak.right() - r, znak.top());
        // Qt measures angles counter-clockwise from three o'clock, so a sweep of -90 turns
        // clockwise. The outline runs clockwise from the top edge, and each arc begins where the
        // preceding line ended.
        ksztalt.arcTo(QRectF(znak.right() - 2 * r, znak.top(), 2 * r, 2 * r), 90, -90);
        ksztalt.lineTo(znak.right(), znak.bottom() - r);
        ksztalt.arcTo(QRectF(znak.right() - 2 * r, znak.bottom() - 2 * r, 2 * r, 2 * r), 0, -90);
        ksztalt.lineTo(znak.left() + rl, znak.bottom());
        ksztalt.arcTo(QRectF(znak.left(), znak.bottom() - 2 * rl, 2 * rl, 2 * rl), 270, -90);
        ksztalt.lineTo(znak.left(), znak.top() + r);
        ksztalt.arcTo(QRectF(znak.left(), znak.top(), 2 * r, 2 * r), 180, -90);
        ksztalt.closeSubpath();
        // The antialiasing and the brush set for the badge must not carry over to the cells
        // painted next with the same painter.
        malarz->save();
        malarz->setRenderHint(QPainter::Antialiasing);
        malarz->setPen(QPen(barwy.powierzchnia, 1.5));
        malarz->setBrush(barwy.podstawowy);
        malarz->drawPath(ksztalt);
        malarz->setFont(znakKolejnosci);
        malarz->setPen(barwy.naPodstawowym);
        malarz->drawText(znak, Qt::AlignCenter, numer);
        malarz->restore();
    }
}

void DelegatTabeli::_nazwa(QPainter *malarz, const QRectF &obszar, const QModelIndex &indeks) const
{
    const OpisWiersza opis = indeks.data(ModelTabeli::WierszRola).value<OpisWiersza>();
    // The same rectangle as in _tekstKomorki(); if they differ, the check for cut text no longer
    // matches what is shown.
    const QRectF tekst = obszar.adjusted(opis.poziom * wciecieNaPoziom, 0, -wolneZaNazwa, 0);
    const QFont &czcionka = opis.czyFolder ? malyPogrubiony : maly;
    QString nazwa;
    QString kluczFormatow;
    QList<QTextLayout::FormatRange> formaty;
    for (const nazwy_plikow::FragmentNazwy &f : opis.fragmenty) {
        if (f.wyrozniony) {
            QTextCharFormat format;
            QColor tlo = f.rodzaj == nazwy_plikow::RodzajZnacznika::informacja ? QColor(0x90, 0xCA, 0xF9)
                                                                               : QColor(0xFF, 0xEB, 0x3B);
            tlo.setAlphaF(0.85f);
            format.setBackground(tlo);
            // The highlight backgrounds are fixed light colours, so the text on them is fixed dark
            // instead of following the theme.
            format.setForeground(QColor(0x1A, 0x1A, 0x1A));
            // The range starts at the length gathered so far, so it must be added before the
            // fragment's text. After a plain "ab", a marked "cd" gives start 2, length 2 and the
            // key part "2,2,0;" or, for the informacja kind, "2,2,1;".
            formaty.append({static_cast<int>(nazwa.size()), static_cast<int>(f.tekst.size()), format});
            kluczFormatow += QStringLiteral("%1,%2,%3;")
                                 .arg(nazwa.size())
                                 .arg(f.tekst.size())
                                 .arg(f.rodzaj == nazwy_plikow::RodzajZnacznika::informacja ? 1 : 0);
        }
        nazwa += f.tekst;
    }
    rysujTekst(malarz, tekst, nazwa, czcionka, barwy.tekst, Qt::AlignLeft, true,
               formaty.isEmpty() ? nullptr : &formaty, kluczFormatow);
}

void DelegatTabeli::_komorka(QPainter *malarz, const QRectF &obszar, const QModelIndex &indeks) const
{
    const komorki::Komorka k = indeks.data(ModelTabeli::KomorkaRola).value<komorki::Komorka>();
    const QColor kolor = barwy.kolor(k.kolor);
    const bool pusty = k.tekst.isEmpty();
    // The cell's own colour comes first; without one, empty and deliberately muted cells use the
    // muted colour and the rest the normal text colour.
    const QColor pioro = kolor.isValid() ? kolor : (pusty || k.wycisz ? barwy.wyciszony : barwy.tekst);
    const Qt::Alignment wyrownanie = kolumny::kolumnyTabeli()[indeks.column()].wyrownanie;
    rysujTekst(malarz, obszar.adjusted(odstepPoziomy, 0, -odstepPoziomy, 0), pusty ? kreska() : k.tekst,
               kolor.isValid() ? malyPolgruby : maly, pioro, wyrownanie, k.zawijaj);
}

} // namespace tkm::widzety
