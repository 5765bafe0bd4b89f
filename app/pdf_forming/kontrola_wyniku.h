#pragma once

#include "app/pdf_forming/dokument_pdf.h"

#include <QByteArray>
#include <QString>

#include <optional>

// What a PDF writer's result must pass before it is handed out: no page of the source lost,
// and no problem the source did not have. Both run under the bounds of granice_pdf.h.
namespace tkm::formowanie_pdf {

// The first problem the checks of `qpdf --check` report for `bajty` (structure, every stream
// decoded, every page's content parsed) that the same checks do not report for `zrodlo`, the
// file they were written from: what the source already had (a name with a stray "#", a
// stream that does not decode) is not the writer's doing. An empty `zrodlo` lets every
// problem count. A file over the bounds throws pdf::BladPdf.
std::optional<QString> nowyProblem(const QByteArray &bajty, const QByteArray &zrodlo);

// Refuses (pdf::BladPdf) a result that keeps fewer pages than its source has. The PDF library
// may see fewer pages of a damaged file than the program's own reader finds in it (a page
// tree that points at something else, pages found only by recovery, a broken cross-reference
// table); a result written from that view would silently drop pages, and over the source
// destroy them. `stronyWyniku`: the source pages the result carries.
void pilnujStron(const QByteArray &zrodlo, int stronyWyniku);

// Refuses (pdf::BladPdf) a written result with no page, or with fewer pages than its source
// has in the view of the program's reader or of the PDF library, whichever finds more. Pages
// are counted by walking the page trees, never by /Count. A source with no page at all is
// refused as such: there is nothing to write.
void pilnujStronWyniku(const QByteArray &wynik, const QByteArray &zrodlo);

// `zapiszDokument`, refusing only problems that `zrodlo` did not have.
QByteArray zapiszDokument(pdf::DokumentPdf &dokument, const QByteArray &zrodlo);

// Throws the writers' refusal when `wynik` has a problem `zrodlo` did not have, or lost pages
// (pilnujStronWyniku).
void odrzucUszkodzony(const QByteArray &wynik, const QByteArray &zrodlo);

} // namespace tkm::formowanie_pdf
