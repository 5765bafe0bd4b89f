#pragma once

// The reader behind czytajPdf, exposed for its tests: the token level (leksyka.h), the
// stream decoders (filtry.h) and the document with its object lookups (dokument.h).

#include "app/pdf_info/dokument.h"
#include "app/pdf_info/filtry.h"
#include "app/pdf_info/leksyka.h"
