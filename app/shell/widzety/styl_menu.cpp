#include "app/shell/widzety/styl_menu.h"

#include <QMenu>
#include <QPalette>

namespace tkm::styl_menu {

void ustaw(QMenu &menu)
{
    const QPalette &p = menu.palette();
    // The divider: a one-pixel line in the middle of its 16 pixels.
    const int nad = (wysokoscPrzerywnika - 1) / 2;
    const int pod = wysokoscPrzerywnika - 1 - nad;
    menu.setStyleSheet(
        // Once an item is styled the highlight of the chosen one must be styled too.
        QStringLiteral(
            "QMenu::item { min-height: %1px; max-height: %1px; padding: 0 %2px 0 %3px; }"
            "QMenu::item:selected { background: palette(highlight); color: palette(highlighted-text); }"
            "QMenu::item:disabled { color: %4; background: transparent; }"
            "QMenu::separator { height: 1px; background: %5; margin: %6px 0 %7px 0; }")
            .arg(wysokoscPozycji)
            .arg(odstepPrawy)
            .arg(odstepLewy)
            .arg(p.color(QPalette::Disabled, QPalette::Text).name(), p.color(QPalette::Mid).name())
            .arg(nad)
            .arg(pod));
}

} // namespace tkm::styl_menu
