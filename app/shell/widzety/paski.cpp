/*
 * Two scrollbars that sit outside the list they control and take range and position from the
 * list's own QScrollBars. The vertical strip draws its thumb itself: each paint asks for the
 * list's position and the viewport's place, and a drag goes back as a new value on the list's bar,
 * whose signal repaints the strip. The horizontal one wraps a real QScrollBar that copies the
 * list's range and steps and exchanges values with it in both directions.
 */
#include "app/shell/widzety/paski.h"

#include "app/shell/widzety/motyw.h"

#include <QAbstractScrollArea>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <cmath>

namespace tkm::widzety {

PasekPionowyPrzypiety::PasekPionowyPrzypiety(QAbstractScrollArea *lista, QWidget *rodzic)
    : QWidget(rodzic)
    , lista(lista)
{
    setObjectName(QStringLiteral("pasek-pionowy"));
    setFixedWidth(12);
    QScrollBar *pasek = lista->verticalScrollBar();
    // The strip keeps no thumb geometry, so a scroll by wheel, keys or code only has to trigger a
    // repaint.
    connect(pasek, &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
    connect(pasek, &QScrollBar::rangeChanged, this, qOverload<>(&QWidget::update));
}

przewijanie::Polozenie PasekPionowyPrzypiety::polozenie() const
{
    if (!lista)
        return {};
    const QScrollBar *pasek = lista->verticalScrollBar();
    return {static_cast<double>(pasek->value()), static_cast<double>(pasek->minimum()),
            static_cast<double>(pasek->maximum()), static_cast<double>(lista->viewport()->height())};
}

std::optional<std::pair<double, double>> PasekPionowyPrzypiety::_prostokatListy() const
{
    if (!lista || !lista->isVisible() || !isVisible())
        return std::nullopt;
    const QWidget *widok = lista->viewport();
    // Both origins are mapped to the common window, so their difference is the viewport's top in
    // this strip's coordinates: 130 and 90 give 40.
    const QPoint gora = widok->mapTo(window(), QPoint(0, 0)) - mapTo(window(), QPoint(0, 0));
    return std::pair<double, double>(gora.y(), widok->height());
}

std::optional<przewijanie::Uchwyt> PasekPionowyPrzypiety::uchwyt() const
{
    const auto prostokat = _prostokatListy();
    if (!prostokat)
        return std::nullopt;
    return przewijanie::uchwyt(polozenie(), prostokat->first, prostokat->second);
}

void PasekPionowyPrzypiety::paintEvent(QPaintEvent *)
{
    const auto u = uchwyt();
    if (!u)
        return;
    QPainter malarz(this);
    malarz.setRenderHint(QPainter::Antialiasing);
    QColor kolor = Motyw::z(palette()).wyciszony;
    kolor.setAlphaF(0.55f);
    malarz.setPen(Qt::NoPen);
    malarz.setBrush(kolor);
    // In the 12-pixel strip the 6-pixel thumb starts at x = 3, which leaves 3 pixels on either
    // side.
    malarz.drawRoundedRect(QRectF(width() - 9, u->gora, 6, u->dlugosc), 3, 3);
}

void PasekPionowyPrzypiety::mousePressEvent(QMouseEvent *zdarzenie)
{
    // A press of another button during a drag ends the drag.
    ciagnie = zdarzenie->button() == Qt::LeftButton;
    ostatnieY = zdarzenie->position().y();
    polozenieUlamkowe = polozenie().wartosc;
}

void PasekPionowyPrzypiety::mouseMoveEvent(QMouseEvent *zdarzenie)
{
    if (!ciagnie)
        return;
    const double y = zdarzenie->position().y();
    _przeciagnij(y - ostatnieY);
    ostatnieY = y;
}

void PasekPionowyPrzypiety::mouseReleaseEvent(QMouseEvent *)
{
    ciagnie = false;
}

void PasekPionowyPrzypiety::_przeciagnij(double dy)
{
    const auto prostokat = _prostokatListy();
    if (!prostokat)
        return;
    przewijanie::Polozenie p = polozenie();
    // The list's bar holds whole numbers, so the drag continues from its own unrounded position.
    // With moves worth 0.4 each from 0, it reaches 0.4, 0.8 and 1.2 and the bar gets 0, 1 and 1;
    // starting each time from the bar's rounded value would leave it at 0.
    p.wartosc = polozenieUlamkowe;
    if (const auto nowe = przewijanie::poPrzeciagnieciu(p, prostokat->second, dy)) {
        polozenieUlamkowe = *nowe;
        lista->verticalScrollBar()->setValue(static_cast<int>(std::lround(*nowe)));
    }
}

PasekPoziomy::PasekPoziomy(QAbstractScrollArea *lista, QWidget *rodzic)
    : QWidget(rodzic)
    , lista(lista)
{
    setObjectName(QStringLiteral("pasek-poziomy"));
    setFixedHeight(10);
    suwak = new QScrollBar(Qt::Horizontal, this);
    suwak->setObjectName(QStringLiteral("poziome"));
    suwak->setStyleSheet(QStringLiteral(
        "QScrollBar:horizontal { height: 10px; background: transparent; margin: 0; border: none; }"
        "QScrollBar::handle:horizontal { background: rgba(120, 120, 120, 140); border-radius: 3px;"
        " min-width: 24px; margin: 2px 0; }"
        "QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal { width: 0; border: none; }"
        "QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal { background: none; }"));
    QScrollBar *wlasny = lista->horizontalScrollBar();
    const auto zakres = [this, wlasny] {
        suwak->setRange(wlasny->minimum(), wlasny->maximum());
        suwak->setPageStep(wlasny->pageStep());
        suwak->setSingleStep(wlasny->singleStep());
        // Shown when there is anything to scroll.
        suwak->setVisible(wlasny->maximum() > wlasny->minimum());
    };
    connect(wlasny, &QScrollBar::rangeChanged, this, zakres);
    connect(wlasny, &QScrollBar::valueChanged, suwak, &QScrollBar::setValue);
    // The two connections do not loop for ever, because setValue emits valueChanged only when the
    // value really changes.
    connect(suwak, &QScrollBar::valueChanged, wlasny, &QScrollBar::setValue);
    // The list may have had its range before the connection was made, so it is copied once here.
    zakres();
}

void PasekPoziomy::ustawStale(double nowe)
{
    stale = nowe;
    _uloz();
}

void PasekPoziomy::resizeEvent(QResizeEvent *)
{
    _uloz();
}

void PasekPoziomy::_uloz()
{
    // Under the fixed columns and the rows' left padding nothing; 12 pixels free at the right.
    const int lewo = static_cast<int>(std::lround(stale + 8));
    // With fixed columns of 200 pixels and a width of 800 the bar starts at 208 and is 580 wide; a
    // strip too narrow for it gives width 0, not a negative one.
    suwak->setGeometry(lewo, 0, std::max(0, width() - lewo - 12), 10);
}

} // namespace tkm::widzety
