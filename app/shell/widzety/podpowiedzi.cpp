/*
 * Watches a widget's events and shows a tooltip once the pointer has stayed in one spot long
 * enough. A move asks the source for the spot's key, a new key restarts the one-shot timer, and
 * its timeout asks again, now for the text.
 */
#include "app/shell/widzety/podpowiedzi.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QToolTip>
#include <QWidget>

namespace tkm::widzety {

Podpowiedzi::Podpowiedzi(QWidget *cel, Zrodlo zrodlo)
    : QObject(cel)
    , cel(cel)
    , zrodlo(std::move(zrodlo))
{
    // Without tracking, Qt reports moves only while a button is held.
    cel->setMouseTracking(true);
    cel->installEventFilter(this);
    czas.setSingleShot(true);
    connect(&czas, &QTimer::timeout, this, &Podpowiedzi::_pokaz);
}

QString Podpowiedzi::zawin(const QString &tekst, int szerokosc)
{
    if (szerokosc <= 0)
        return tekst;
    const QFontMetrics miary(QToolTip::font());
    QStringList wynik;
    for (const QString &akapit : tekst.split(QLatin1Char('\n'))) {
        QString linia;
        for (const QString &slowo : akapit.split(QLatin1Char(' '))) {
            const QString dluzsza = linia.isEmpty() ? slowo : linia + QLatin1Char(' ') + slowo;
            // Only a line that already has a word is broken, so a single word wider than the limit
            // stays whole on its own line.
            if (!linia.isEmpty() && miary.horizontalAdvance(dluzsza) > szerokosc) {
                wynik << linia;
                linia = slowo;
            } else {
                linia = dluzsza;
            }
        }
        wynik << linia;
    }
    return wynik.join(QLatin1Char('\n'));
}

bool Podpowiedzi::eventFilter(QObject *obiekt, QEvent *zdarzenie)
{
    if (obiekt != cel)
        return false;
    switch (zdarzenie->type()) {
    case QEvent::ToolTip:
        return true;
    case QEvent::MouseMove: {
        pozycja = static_cast<QMouseEvent *>(zdarzenie)->position().toPoint();
        const Miejsce miejsce = zrodlo(pozycja, false);
        // Moves within one spot leave the timer alone, so the delay counts from entering the spot.
        if (miejsce.klucz != biezacy) {
            biezacy = miejsce.klucz;
            QToolTip::hideText();
            czas.stop();
            if (!miejsce.klucz.isEmpty())
                czas.start(miejsce.opoznienieMs);
        }
        break;
    }
    case QEvent::Leave:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
        czas.stop();
        // Forgetting the key lets the next move start the delay again, even in the same spot.
        biezacy.clear();
        break;
    default:
        break;
    }
    return false;
}

void Podpowiedzi::_pokaz()
{
    const Miejsce miejsce = zrodlo(pozycja, true);
    // The content under a resting pointer can change during the delay; a tooltip for another spot
    // is not shown.
    if (miejsce.klucz != biezacy || miejsce.tekst.isEmpty())
        return;
    QToolTip::showText(cel->mapToGlobal(pozycja), zawin(miejsce.tekst, miejsce.szerokoscMax), cel,
                       miejsce.obszar);
}

} // namespace tkm::widzety
