#pragma once

class QMenu;

// One look for every pop-up menu of the program (the main menu, the name menu, the PDF
// menus): entries 48 pixels high with the same padding, the chosen entry in the highlight
// colour, disabled entries in the palette's disabled text colour, dividers 16 pixels high
// with a visible line.
namespace tkm::styl_menu {

inline constexpr int wysokoscPozycji = 48;
inline constexpr int wysokoscPrzerywnika = 16;
inline constexpr int odstepLewy = 16;
inline constexpr int odstepPrawy = 24;

void ustaw(QMenu &menu);

} // namespace tkm::styl_menu
