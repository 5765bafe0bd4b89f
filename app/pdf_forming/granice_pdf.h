#pragma once

#include <qpdf/QPDF.hh>

#include <cstddef>
#include <set>

// Bounds on the work one PDF may cause in the writers and in the check of what they wrote.
// A hostile or broken file (a page whose content inflates to gigabytes, filters nested on
// filters, a page tree that lists one page a million times) ends in seconds with
// "Plik ma uszkodzone dane…" instead of running for minutes or filling the memory; a real
// document, however large, stays far below every bound.
namespace tkm::pdf {

struct GranicePdf
{
    // Decoded bytes of one stream that is not an image (page content, forms, appearances).
    std::size_t naStrumien = std::size_t(512) << 20;
    // Decoded bytes of one image: a scanned A0 sheet at 600 dpi in colour still fits.
    std::size_t naObraz = std::size_t(2) << 30;
    // Decoded bytes of all streams of one document: this much plus `naBajtPliku` per byte.
    std::size_t naDokument = std::size_t(1) << 30;
    std::size_t naBajtPliku = 64;
    // Filters applied one after another to one stream.
    int filtrow = 16;
    // Nodes of the page tree visited, a page listed twice counting twice.
    int wezlowStron = 100000;
    // Levels of the page tree.
    int glebokoscStron = 256;
    // Levels of objects inside objects, references followed, below what is copied into
    // another document. The PDF library's copy recurses once per level; a real page's
    // resources stay within a few dozen, and this many still fit in a 1 MB thread stack.
    int glebokoscObiektow = 1000;
};

// Walks the page tree from the catalog the way the PDF library will, before it does: more
// nodes or levels than the bounds allow throw BladPdf. Cycles are not followed.
void sprawdzDrzewoStron(QPDF &q, const GranicePdf &granice = {});

// Walks what the PDF library's copyForeignObject of `obiekt` will walk, in its order and
// without recursion: other pages and page-tree nodes are not entered, an object is entered
// once. More levels than the bound allow throw BladPdf before the library's own recursion
// could exhaust the stack. `znane`: the objects of the same source an earlier copy into the
// same document already took (the library does not enter them again); the walk adds its own.
void sprawdzGlebokoscKopii(QPDFObjectHandle obiekt, std::set<QPDFObjGen> &znane,
                           const GranicePdf &granice = {});

// Decodes every stream as far as `poziom` reaches, into nothing, counting the bytes: a stream
// or a document over its bound, or a stream with too many filters, throws BladPdf. Images are
// decoded only when `obrazy` is set (the writers never decode them, the check does). With
// `ostrzezenia` a stream that fails to decode leaves qpdf's warning with `q`.
void sprawdzStrumienie(QPDF &q, std::size_t rozmiarPliku, qpdf_stream_decode_level_e poziom, bool obrazy,
                       bool ostrzezenia, const GranicePdf &granice = {});

// One stream of `sprawdzStrumienie`: `dokumentu` carries the bytes decoded so far against
// `limitDokumentu` (a non-stream object passes).
void sprawdzStrumien(QPDFObjectHandle obiekt, std::size_t limitDokumentu, std::size_t &dokumentu,
                     qpdf_stream_decode_level_e poziom, bool obrazy, bool ostrzezenia,
                     const GranicePdf &granice = {});

} // namespace tkm::pdf
