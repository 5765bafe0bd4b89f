#pragma once

#include <windows.h>

#include <optional>

// The title bar in the system's light or dark app mode, free of Qt so that it also builds on
// its own.
namespace tkm::runner {

// The user's "AppsUseLightTheme" setting: true for light apps, false for dark, none when it
// cannot be read (older systems, a policy).
std::optional<bool> jasnyMotywAplikacji();

// Switches the window's title bar to dark or light after that setting; without it the title
// bar stays as the system draws it.
void zastosujMotywPaskaTytulu(HWND okno);

// Re-applies the theme when `komunikat` tells that the system's colours changed; true then.
bool obsluzKomunikatMotywu(HWND okno, UINT komunikat);

} // namespace tkm::runner
