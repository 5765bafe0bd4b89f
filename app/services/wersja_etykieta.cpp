/*
 * Paints the version on a faint rounded backdrop, in a widget just large enough for it. rozmiarTla
 * measures the text with its margins, and both sizeHint and _tlo build on it, so the reserved and
 * the painted area agree. The constructor must set the font before it resizes, since the
 * measurement depends on it.
 */
#include "app/services/wersja_etykieta.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tkm {

namespace {

// Place of the backdrop inside the widget's own rectangle, in pixels.
constexpr double odLewej = 6;
constexpr double odDolu = 4;
constexpr double marginesPoziomy = 5;
constexpr double marginesPionowy = 1;
constexpr double wysokoscLinii = 1.2; // times the font's size

QSizeF rozmiarTla(const QFont &font, const QString &tekst)
{
    const double szerokosc = QFontMetricsF(font).horizontalAdvance(tekst) + 2 * marginesPoziomy;
    // QFontInfo gives a pixel size even for a font set in points, where QFont::pixelSize() is -1.
    // A 12 pixel font gives ceil(14.4) + 2 = 17.
    const double wysokosc = std::ceil(wysokoscLinii * QFontInfo(font).pixelSize()) + 2 * marginesPionowy;
    return {szerokosc, wysokosc};
}

} // namespace

WersjaEtykieta::WersjaEtykieta(const QString &wersja, QWidget *rodzic)
    : QWidget(rodzic)
    , wersjaProgramu(wersja)
{
    setObjectName(QStringLiteral("wersja"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    QFont maly = font();
    maly.setPointSizeF(9.5);
    maly.setLetterSpacing(QFont::AbsoluteSpacing, 0.2);
    setFont(maly);
    setToolTip(QString());
    resize(sizeHint());
}

QString WersjaEtykieta::tekstDla(const QString &wersja)
{
    // The emptiness test must come first, as front() needs at least one character.
    if (!wersja.isEmpty() && wersja.front().isDigit())
        return QStringLiteral("wersja ") + wersja;
    return wersja;
}

QRectF WersjaEtykieta::_tlo() const
{
    const QSizeF rozmiar = rozmiarTla(font(), tekst());
    // Measured up from the bottom edge, so in a taller widget the backdrop stays at the bottom.
    return {{odLewej, height() - odDolu - rozmiar.height()}, rozmiar};
}

QSize WersjaEtykieta::sizeHint() const
{
    const QSizeF rozmiar = rozmiarTla(font(), tekst());
    // Rounded up, so a fractional text width does not lose its last pixel column.
    return {static_cast<int>(std::ceil(odLewej + rozmiar.width())),
            static_cast<int>(std::ceil(rozmiar.height() + odDolu))};
}

void WersjaEtykieta::paintEvent(QPaintEvent *)
{
    QPainter malarz(this);
    malarz.setRenderHint(QPainter::Antialiasing);
    const QRectF tlo = _tlo();
    QPainterPath obrys;
    obrys.addRoundedRect(tlo, 3, 3);
    // Opacity is given as a share of 255: 6 % is 15 for the backdrop, 55 % is 140 for the text.
    malarz.fillPath(obrys, QColor(0, 0, 0, qRound(255 * 0.06)));
    malarz.setPen(QColor(0, 0, 0, qRound(255 * 0.55)));
    malarz.setFont(font());
    malarz.drawText(tlo, Qt::AlignCenter, tekst());
}

} // namespace tkm
