#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>

namespace tkm::ikony {

// The icon font, registered with the application on first use.
QFont font(int pikseli);

// An icon drawn from one code point of the icon font. An invalid colour draws in the
// palette's text colour.
QIcon ikona(char16_t kod, const QColor &kolor = {});

} // namespace tkm::ikony
