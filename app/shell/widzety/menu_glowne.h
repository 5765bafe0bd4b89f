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

    // Rebuilds the entries from the state (titles, subtitles and enabled flags change).
    void odbuduj();

private:
    TkmShellState &stan;
};

} // namespace tkm::widzety
