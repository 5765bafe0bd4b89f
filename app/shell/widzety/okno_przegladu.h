#pragma once

#include "app/shell/stan/przeglad_wydruku.h"

#include <optional>

class QWidget;

namespace tkm::widzety {

// The report of "Sprawdź przed wydrukiem": the summary on top, then one line per problem
// (file, what is wrong) with a "Pokaż" button that closes the report and jumps to the row.
// Returns the index of the problem chosen, none when the report was closed.
std::optional<int> pokazPrzeglad(QWidget *rodzic, const przeglad_wydruku::Przeglad &przeglad);

} // namespace tkm::widzety
