#pragma once

#include "app/pdf_info/kontrola_pliku.h"
#include "app/pdf_info/pdf_info.h"

#include <QString>

// The PDF block that ends a file's name tooltip.
namespace tkm::opis_pliku {

// `zakres` is the file's automatic range as the NR column shows it ("012" or "012 do 014"),
// or "" when the file is outside the numbering.
QString opisPdf(const pdf_info::InfoPdf &info, const kontrola_pliku::KontrolaPliku &kontrola,
                const QString &zakres);

} // namespace tkm::opis_pliku
