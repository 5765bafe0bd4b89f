#pragma once

#include "app/pdf_forming/dokument_pdf.h"
#include "app/pdf_info/pdf_info.h"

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

// `zapiszDokument`, refusing only problems that `zrodlo` did not have. The document is taken
// over and released before the result is read back.
QByteArray zapiszDokument(pdf::DokumentPdf &&dokument, const QByteArray &zrodlo);

// Throws the writers' refusal when `wynik` has a problem `zrodlo` did not have, or lost pages
// (pilnujStronWyniku).
void odrzucUszkodzony(const QByteArray &wynik, const QByteArray &zrodlo);

// What a writer that only added or filled form fields in a document read from its source
// expects to find in its result.
struct DopisanePola
{
    int strony = 0;                     // pages of the written document
    std::optional<QString> numerStrony; // the page-number field of page 1, when written
    std::optional<QString> polePliku;   // the footer field of page 1, when written
};

// Whether `wynik`, written without encryption from a document that was read from its source
// and only gained fields, is vouched for by a check of what changed: qpdf opens it without a
// warning, its page tree has exactly `dopisane.strony` pages within the bounds, every page's
// annotations and the appearance streams, fonts and resources they reach decode without a
// warning, the form's field tree reads cleanly, and the program's own reader reads the file
// with all its pages and the page-1 fields as written. False means "not vouched for", not
// "damaged": the caller runs the whole check then.
bool dopisaneCale(const QByteArray &wynik, const DopisanePola &dopisane);

// Whether the source `zrodlo` followed by the incremental update `dopisek` (read as one file,
// never joined in memory) is vouched for by a check of what the update carries: qpdf opens it without a
// warning, its page tree has exactly `dopisane.strony` pages, every stream of the update decodes and the
// content of every page the update rewrote parses (under the bounds), and the program's own
// reader reads the file with all its pages and the page-1 fields as written. False means "not
// vouched for": the caller runs the whole check then.
bool przyrostCaly(const QByteArray &zrodlo, const QByteArray &dopisek, const DopisanePola &dopisane);

// How a writer that only changed form fields of a document read from its source saves it:
// appended to the source as an incremental update when it can be, else written anew (a signed
// source is refused then: pdf::BladPdf). The whole check runs only when the check of what
// changed does not vouch for the result. Sets `bajty`, `dlugoscZrodla`, `powodPrzepisania`; with
// `samDopisek` an appended result's `bajty` are only what follows the source. The document is
// taken over and released before the result is read back.
struct WynikFormatu;
void zapiszZmiany(pdf::DokumentPdf &&dokument, const QByteArray &zrodlo, const DopisanePola &dopisane,
                  const pdf_info::PodpisyPdf &podpisy, WynikFormatu &wynik, bool samDopisek = false);

} // namespace tkm::formowanie_pdf
