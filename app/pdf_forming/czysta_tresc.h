#pragma once

#include <cstddef>

namespace tkm::pdf {

// True only when every token of this page content is one that qpdf's content parser takes
// without a warning. It knows a strict subset of the syntax: anything else (inline images,
// names with #, bytes outside printable ASCII, unbalanced brackets, unfinished strings,
// dictionaries with odd entries or repeated keys, very long integers) answers false and
// qpdf's own parser decides. Scanning is many times faster than that parser, which builds
// an object for every token, and page content is most of what a large document holds.
bool czystaTresc(const unsigned char *p, std::size_t n);

} // namespace tkm::pdf
