#pragma once

#include "app/shell/stan/tkm_shell_state.h"
#include "app/shell/widzety/motyw.h"

#include <QWidget>

namespace tkm::widzety {

// The column header: one title per visible column, the icon and name titles fixed, the rest
// moving sideways with the rows; a drag handle at each column's right edge (drag: the
// column's width; double click: the default layout).
class NaglowekKolumn : public QWidget
{
    Q_OBJECT
public:
    NaglowekKolumn(TkmShellState &stan, QWidget *rodzic = nullptr);

    void ustawUklad(const TkmShellState::UkladTabeli &uklad);
    void ustawPrzesuniecie(int przesuniecie);
    // The drag handle under a point: the position of its column among the visible ones, or −1.
    int uchwytW(double x) const;
    // The handle of the visible column at `pozycja`, in widget coordinates as drawn.
    QRectF prostokatUchwytu(int pozycja) const;
    // The column (its index in the table) whose header lies under `x`, −1 when none; hovering
    // it shows what the column counts.
    int kolumnaW(double x) const;
    // How wide a column must be for its header text to show whole, padding included.
    double szerokoscTytulu(const QString &tytul) const;

    QSize sizeHint() const override;

protected:
    bool event(QEvent *zdarzenie) override;
    void paintEvent(QPaintEvent *zdarzenie) override;
    void mousePressEvent(QMouseEvent *zdarzenie) override;
    void mouseMoveEvent(QMouseEvent *zdarzenie) override;
    void mouseReleaseEvent(QMouseEvent *zdarzenie) override;
    void mouseDoubleClickEvent(QMouseEvent *zdarzenie) override;

private:
    QRectF _komorka(int pozycja) const;
    bool _stala(int pozycja) const { return pozycja < 2; }

    TkmShellState &stan;
    TkmShellState::UkladTabeli uklad;
    int przesuniecie = 0;
    int przeciagany = -1;
    double ostatnieX = 0;
};

// The bar above the column header: "Zawartość folderu", the row count and, over the "STRON"
// and "NR" columns, the sheets to print and the last page number of the whole volume.
class NaglowekListy : public QWidget
{
    Q_OBJECT
public:
    NaglowekListy(const TkmShellState &stan, QWidget *rodzic = nullptr);

    void ustawPrzesuniecie(int przesuniecie);
    // The state changed: the totals are computed again (once, not at every repaint).
    void odswiez();
    QString tekstLiczby() const;
    // A counter as drawn: its text, tooltip and rectangle; none while it is not shown.
    struct Licznik
    {
        QString tekst;
        QString podpowiedz;
        QRectF obszar;
    };
    QList<Licznik> liczniki() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *zdarzenie) override;

private:
    double _granicaLewa() const;
    double _granicaPrawa() const;

    const TkmShellState &stan;
    int przesuniecie = 0;
    numeracja::PodsumowanieStron podsumowanie;
    QString podpowiedzKartek;
};

} // namespace tkm::widzety
