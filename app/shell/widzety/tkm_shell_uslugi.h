#pragma once

#include <QIcon>

#include <functional>

class QToolButton;
class QWidget;

// What the main window adds for the desktop services: the update button's icon and the
// silent update check once the window has been drawn.
namespace tkm::uslugi_okna {

// The update button's icon: a 20-pixel spinner while a check runs (animated by a timer the
// button owns), otherwise the update icon, which carries a red dot when a newer release is
// known.
void ustawIkoneAktualizacji(QToolButton *przycisk, bool sprawdzam, bool jestNowsza);
QIcon ikonaAktualizacji(bool jestNowsza);

// Runs `akcja` once, on the event loop's next turn after the widget's first frame was drawn.
void poPierwszejKlatce(QWidget *okno, std::function<void()> akcja);

} // namespace tkm::uslugi_okna
