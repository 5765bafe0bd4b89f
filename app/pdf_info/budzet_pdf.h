#pragma once

#include <cstddef>

// The work one PDF may cause in the program, in one place for all that read it: the program's
// own reader (the scan and the footer check), the writers over the PDF library and the check
// of what they wrote, and the print volume. A hostile or broken file (a page whose content
// inflates to gigabytes, filters nested on filters, objects nested in objects deeper than any
// stack, a page tree that lists one page a million times) ends in seconds with a Polish
// refusal instead of running for minutes, filling the memory or crashing; a real document,
// however large, stays far below every bound.
namespace tkm::pdf {

struct Budzet
{
    // Levels of objects inside objects (arrays, dictionaries, streams, references followed),
    // the one limit of every walk over them: the reader's parser, the writers' copy of a page
    // into another document and their incremental writer, the volume's digests. A real page's
    // resources stay within a few dozen levels; this many still fit in a 1 MB thread stack in
    // each of those walks (the PDF library's copy recurses once per level).
    int glebokosc = 400;

    // Levels of the page tree, and its nodes visited (a page listed twice counting twice).
    int glebokoscStron = 256;
    int wezlowStron = 100000;

    // Decoded bytes in the writers and the volume, which decode into counters or one stream
    // at a time: of one stream that is not an image (page content, forms, appearances), of
    // one image (a scanned A0 sheet at 600 dpi in colour still fits), and of all streams of
    // one document (`naDokument` plus `naBajtPliku` per byte of the file).
    std::size_t naStrumien = std::size_t(512) << 20;
    std::size_t naObraz = std::size_t(2) << 30;
    std::size_t naDokument = std::size_t(1) << 30;
    std::size_t naBajtPliku = 64;
    // Filters applied one after another to one stream.
    int filtrow = 16;

    // Decoded bytes in the reader, which decodes only object streams, each into memory: of
    // one stream, and of all of one document (`czytnikNaStrumien` plus `czytnikNaBajtPliku`
    // per byte of the file).
    std::size_t czytnikNaStrumien = std::size_t(128) << 20;
    std::size_t czytnikNaBajtPliku = 4;
};

// The budget every reader of a PDF keeps to.
inline constexpr Budzet budzet{};

} // namespace tkm::pdf
