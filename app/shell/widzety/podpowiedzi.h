#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTimer>

#include <functional>

class QWidget;

namespace tkm::widzety {

// Tooltips with a delay of their own per spot of a widget (the name cell waits 600 ms, the
// other cells 700 ms). `zrodlo` tells what lies under the pointer; the toolkit's own tooltip
// events of the widget are swallowed.
class Podpowiedzi : public QObject
{
    Q_OBJECT
public:
    struct Miejsce
    {
        QString klucz; // the spot under the pointer; a new spot restarts the delay
        QString tekst; // empty: no tooltip here
        QRect obszar;  // the tooltip hides when the pointer leaves it
        int opoznienieMs = 700;
        int szerokoscMax = 0; // px; 0 for no limit
    };
    // `zTekstem` false: only the spot is asked for (on every pointer movement), not the text.
    using Zrodlo = std::function<Miejsce(const QPoint &, bool zTekstem)>;

    Podpowiedzi(QWidget *cel, Zrodlo zrodlo);

    // Lines longer than `szerokosc` pixels in the tooltip's font are wrapped at spaces.
    static QString zawin(const QString &tekst, int szerokosc);

protected:
    bool eventFilter(QObject *obiekt, QEvent *zdarzenie) override;

private:
    void _pokaz();

    QWidget *cel;
    Zrodlo zrodlo;
    QTimer czas;
    QPoint pozycja;
    QString biezacy;
};

} // namespace tkm::widzety
