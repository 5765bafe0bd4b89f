#pragma once

// The program's own settings, kept per user apart from any project: choices about the window
// itself, such as whether the preview pane is shown. An INI file in the user's configuration
// folder (on Windows under APPDATA), never the registry.
namespace tkm::ustawienia_programu {

bool podgladWidoczny();
void ustawPodgladWidoczny(bool widoczny);

} // namespace tkm::ustawienia_programu
