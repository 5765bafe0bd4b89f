// Gestures on table cells and the commands they start: opening a file or folder, the name
// cell's row menu, the page-range entry, the PDF menus and the manual-entry menu.
#include "app/shell/stan/tkm_shell_state.h"

namespace tkm::stan {

using drzewo::PozycjaListy;

// Double click on a file's name cell, or on a folder row away from its arrow.
void TkmShellState::_gestOtworz(const PozycjaListy &wiersz)
{
    _otworzPozycje(wiersz);
}

// Secondary click or long press on the name cell.
void TkmShellState::_gestMenuNazwy(const PozycjaListy &wiersz, const QPoint &pozycja)
{
    _menuNazwy(wiersz, pozycja);
}

// Double click, secondary click or long press on a file's "NR" cell.
void TkmShellState::_gestNr(const PozycjaListy &wiersz)
{
    _edytujNr(wiersz);
}

// Secondary click or long press on the "WODNY" cell.
void TkmShellState::_gestMenuWodny(const PozycjaListy &wiersz, const QPoint &pozycja)
{
    _menuWodny(wiersz, pozycja);
}

// Secondary click or long press on the "STRONA" cell.
void TkmShellState::_gestMenuStrona(const PozycjaListy &wiersz, const QPoint &pozycja)
{
    _menuStrona(wiersz, pozycja);
}

// Secondary click or long press on the "FORMAT" cell.
void TkmShellState::_gestMenuFormat(const PozycjaListy &wiersz, const QPoint &pozycja)
{
    _menuFormat(wiersz, pozycja);
}

// Secondary click or long press on a "SEGR", "GR" or "NR PLIKU" cell.
void TkmShellState::_gestMenuWpisu(const PozycjaListy &wiersz, const QPoint &pozycja)
{
    _menuWpisu(wiersz, pozycja);
}

} // namespace tkm::stan
