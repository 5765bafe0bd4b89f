#pragma once

#include <QString>

namespace tkm::zasoby {

// Resource path of the icon font drawn in the title bar, menu and table.
QString sciezkaFontuIkon();

} // namespace tkm::zasoby
