#pragma once

#include "app/shell/stan/tkm_shell_state.h"

#include <QAbstractItemView>
#include <QElapsedTimer>
#include <QTimer>

#include <optional>

namespace tkm::widzety {

class DelegatTabeli;
class ModelTabeli;

// The row list of the project table, painted by hand over the model: the icon and name
// columns stay at the left, every other column moves sideways as one block with the
// horizontal offset (clipped where the name column ends). Only the rows in view are painted
// (and so built); sideways scrolling only repaints. Selection and clicks follow the main
// screen's own rules, so Qt's selection model is not used.
class WidokTabeli : public QAbstractItemView
{
    Q_OBJECT
public:
    WidokTabeli(TkmShellState &stan, QWidget *rodzic = nullptr);

    void ustawUklad(const TkmShellState::UkladTabeli &uklad);
    const TkmShellState::UkladTabeli &uklad() const { return biezacyUklad; }
    DelegatTabeli *delegat() const { return malarzKomorek; }
    int wysokoscWiersza() const;

    // The cell rectangle in viewport coordinates, as drawn (a scrolled cell may lie partly
    // under the fixed columns).
    QRect prostokatKomorki(int wiersz, int kolumna) const;
    // The cell under a viewport point: (row, column), row −1 when none.
    std::pair<int, int> komorkaW(const QPoint &punkt) const;

    // Room below the last row, in pixels, that the list may scroll into: what a message box
    // lying over the bottom of the table covers.
    void ustawZapasDolny(int piksele);
    int zapasDolny() const { return zapas; }

    // The row the keyboard acts on (its path), empty before the first click or key.
    const QString &biezacy() const { return biezacaSciezka; }
    // Makes the row of `sciezka` the current one and scrolls it into view (when it is shown).
    void ustawBiezacy(const QString &sciezka);

    QRect visualRect(const QModelIndex &indeks) const override;
    void scrollTo(const QModelIndex &indeks, ScrollHint podpowiedz = EnsureVisible) override;
    QModelIndex indexAt(const QPoint &punkt) const override;
    void keyboardSearch(const QString &) override {}

protected:
    QModelIndex moveCursor(CursorAction, Qt::KeyboardModifiers) override { return {}; }
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex &indeks) const override;
    void setSelection(const QRect &, QItemSelectionModel::SelectionFlags) override {}
    QRegion visualRegionForSelection(const QItemSelection &) const override { return {}; }
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;

    void paintEvent(QPaintEvent *zdarzenie) override;
    void mousePressEvent(QMouseEvent *zdarzenie) override;
    void mouseMoveEvent(QMouseEvent *zdarzenie) override;
    void mouseReleaseEvent(QMouseEvent *zdarzenie) override;
    void mouseDoubleClickEvent(QMouseEvent *zdarzenie) override;
    void changeEvent(QEvent *zdarzenie) override;
    void keyPressEvent(QKeyEvent *zdarzenie) override;
    void focusInEvent(QFocusEvent *zdarzenie) override;
    void focusOutEvent(QFocusEvent *zdarzenie) override;

private:
    double _xKolumny(int kolumna) const; // left edge in viewport coordinates, before scrolling
    bool _stala(int kolumna) const;
    void _klikniecie(const drzewo::PozycjaListy &wiersz, TkmShellState::Modyfikatory modyfikatory);
    void _dlugieNacisniecie();
    // Whether the last press inside a row hit a folder's expand arrow.
    bool _naStrzalce() const;
    // The current row's index in the shown rows, −1 when it is not shown.
    int _biezacyWiersz() const;
    void _ustawBiezacy(int wiersz);
    // Moves the current row (Shift extends, Ctrl moves without selecting).
    void _przesun(int cel, Qt::KeyboardModifiers klawisze);

    TkmShellState &stan;
    QString biezacaSciezka;
    int zapas = 0;
    DelegatTabeli *malarzKomorek = nullptr;
    TkmShellState::UkladTabeli biezacyUklad;
    QList<double> lewe; // left edge of each column (17), scrolled ones without the offset

    // One press: where, on which cell, and what it turned into.
    QPoint nacisniecie;
    std::pair<int, int> komorkaNacisniecia{-1, -1};
    bool przeciaganie = false;
    bool zuzyte = false; // a long press or a double click took the gesture
    double ostatnieX = 0;
    std::optional<double> xNacisniecia; // the last press inside a row, from its left
    QTimer dlugie;
    // A click on a cell that also knows a double click waits for the double-click interval.
    QTimer oczekujacy;
    drzewo::PozycjaListy oczekujacyWiersz;
    TkmShellState::Modyfikatory oczekujaceModyfikatory;
};

} // namespace tkm::widzety
