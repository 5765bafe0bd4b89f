#pragma once

#include "app/shell/stan/przewijanie.h"

#include <QPointer>
#include <QWidget>

class QAbstractScrollArea;
class QScrollBar;

namespace tkm::widzety {

// The thin vertical scrollbar pinned in a 12-pixel strip at the window's right edge: it
// measures where the row list lies and draws its thumb over exactly that span (the strip
// also runs past the column header). A vertical drag anywhere on the strip scrolls; a click
// on the track neither pages nor jumps.
class PasekPionowyPrzypiety : public QWidget
{
    Q_OBJECT
public:
    PasekPionowyPrzypiety(QAbstractScrollArea *lista, QWidget *rodzic = nullptr);

    przewijanie::Polozenie polozenie() const;
    // (top, height) of the row list relative to this strip; none while it is not laid out.
    std::optional<std::pair<double, double>> _prostokatListy() const;
    // The thumb as drawn, none when none is drawn.
    std::optional<przewijanie::Uchwyt> uchwyt() const;

    QSize sizeHint() const override { return {12, 100}; }

protected:
    void paintEvent(QPaintEvent *zdarzenie) override;
    void mousePressEvent(QMouseEvent *zdarzenie) override;
    void mouseMoveEvent(QMouseEvent *zdarzenie) override;
    void mouseReleaseEvent(QMouseEvent *zdarzenie) override;

private:
    void _przeciagnij(double dy);

    QPointer<QAbstractScrollArea> lista;
    double ostatnieY = 0;
    bool ciagnie = false;
    double polozenieUlamkowe = 0; // the drag's position between whole pixels
};

// The 10-pixel strip under the rows: a gap under the fixed columns, then the horizontal
// scrollbar of the scrolled columns, bound both ways to the list's horizontal position.
class PasekPoziomy : public QWidget
{
    Q_OBJECT
public:
    PasekPoziomy(QAbstractScrollArea *lista, QWidget *rodzic = nullptr);

    // `stale`: width of the fixed columns.
    void ustawStale(double stale);
    QScrollBar *pasek() const { return suwak; }

    QSize sizeHint() const override { return {100, 10}; }

protected:
    void resizeEvent(QResizeEvent *zdarzenie) override;

private:
    void _uloz();

    QScrollBar *suwak = nullptr;
    QPointer<QAbstractScrollArea> lista;
    double stale = 0;
};

} // namespace tkm::widzety
