#include "runner/platforma.h"

namespace tkm::runner {

// Elsewhere the process needs no set-up, and the window system draws the frame in its own theme.
Proces::Proces() = default;
Proces::~Proces() = default;

void przygotujOknoPlatformy(QWidget &) {}

} // namespace tkm::runner
