#pragma once

// The reader behind czytajPdf, exposed for its tests: the token level (leksyka.h), the
// stream decoders (filtry.h), the sources of bytes (zrodlo.h), the cross-reference index
// (odsylacze.h) and the document with its object lookups (dokument.h).

#include "app/pdf_info/dokument.h"
#include "app/pdf_info/filtry.h"
#include "app/pdf_info/leksyka.h"
#include "app/pdf_info/odsylacze.h"
#include "app/pdf_info/pdf_info.h"
#include "app/pdf_info/zrodlo.h"

namespace tkm::pdf_info::detail {

// The two ways czytajPdf reads a PDF, for the test that holds them against each other.
// Through the cross-reference index: none when the file needs the tolerant search.
std::optional<InfoPdf> czytajZIndeksu(Zrodlo &zrodlo);
// By the tolerant search over the whole text (the bytes must look like a PDF).
InfoPdf czytajPrzeszukaniem(std::string_view bajty);

// The document's signatures (signature fields with a value, the certifying one's permissions);
// `zrodlo` is the file, for what follows the last signed byte.
PodpisyPdf podpisyDokumentu(const Dokument &dok, Zrodlo &zrodlo);

} // namespace tkm::pdf_info::detail
