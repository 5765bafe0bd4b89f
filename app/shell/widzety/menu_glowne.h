#pragma once

#include "app/shell/stan/tkm_shell_state.h"

#include <QMenu>

namespace tkm::widzety {

// The main menu: 48-pixel entries with an icon, a title and a subtitle, 16-pixel dividers.
// Each entry's action carries its key as object name; choosing one calls the state.
class MenuGlowne : public QMenu
{
    Q_OBJECT
public:
    MenuGlowne(TkmShellState &stan, QWidget *rodzic = nullptr);

    // Rebuilds the entries from the state (titles, subtitles and enabled flags change), no
    // higher than `najwyzej` pixels when given.
    void odbuduj(int najwyzej = 0);
    // Where the menu opens for the button `przycisk` (global coordinates): under it, right
    // edges aligned, when it fits on the screen below; otherwise beside it on the left, as
    // high as the screen allows (the menu scrolls in one column), never over the button.
    QPoint miejsceObok(const QWidget *przycisk);

private:
    TkmShellState &stan;
};

} // namespace tkm::widzety
