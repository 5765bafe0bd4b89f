/*
 * Gives callers the icon font's path in Qt's resource system.
 */
#include "app/assets/zasoby.h"

namespace tkm::zasoby {

QString sciezkaFontuIkon()
{
    return QStringLiteral(":/ikony/MaterialIcons-Regular.ttf");
}

} // namespace tkm::zasoby
