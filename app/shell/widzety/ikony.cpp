/*
 * Turns code points of the icon font into sized fonts and ready icons. The font is registered on
 * first use and its family name kept; font() builds a QFont from that name, and ikona() draws the
 * glyph with it into pixmaps of four sizes, each with a faded copy for the disabled state.
 */
#include "app/shell/widzety/ikony.h"

#include "app/assets/zasoby.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

namespace tkm::ikony {

namespace {

QString rodzinaFontu()
{
    // Runs once; a failed registration yields no families, and the empty name is kept too.
    static const QString rodzina = [] {
        const int id = QFontDatabase::addApplicationFont(zasoby::sciezkaFontuIkon());
        const QStringList rodziny = QFontDatabase::applicationFontFamilies(id);
        return rodziny.isEmpty() ? QString() : rodziny.first();
    }();
    return rodzina;
}

} // namespace

QFont font(int pikseli)
{
    QFont f(rodzinaFontu());
    f.setPixelSize(pikseli);
    // Keeps Qt from borrowing a missing glyph from another font.
    f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}

QIcon ikona(char16_t kod, const QColor &kolor)
{
    QIcon wynik;
    const QColor barwa = kolor.isValid() ? kolor : QGuiApplication::palette().color(QPalette::WindowText);
    for (int rozmiar : {16, 24, 32, 48}) {
        QPixmap obraz(rozmiar, rozmiar);
        obraz.fill(Qt::transparent);
        QPainter malarz(&obraz);
        malarz.setRenderHint(QPainter::TextAntialiasing);
        malarz.setFont(font(rozmiar));
        malarz.setPen(barwa);
        malarz.drawText(QRect(0, 0, rozmiar, rozmiar), Qt::AlignCenter, QString(QChar(kod)));
        // Painting must end before the pixmap is copied and read below.
        malarz.end();
        wynik.addPixmap(obraz, QIcon::Normal);
        QPixmap wygaszony(obraz.size());
        wygaszony.fill(Qt::transparent);
        QPainter p(&wygaszony);
        p.setOpacity(0.38);
        p.drawPixmap(0, 0, obraz);
        p.end();
        wynik.addPixmap(wygaszony, QIcon::Disabled);
    }
    return wynik;
}

} // namespace tkm::ikony
