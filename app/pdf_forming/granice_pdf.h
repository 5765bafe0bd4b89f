#pragma once

#include "app/pdf_info/budzet_pdf.h"

#include <qpdf/QPDF.hh>

#include <cstddef>
#include <set>

// The writers' and the check's walks over a PDF, under the budget every reader of a PDF keeps
// to (budzet_pdf.h).
namespace tkm::pdf {

using GranicePdf = Budzet;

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
