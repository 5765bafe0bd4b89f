#pragma once

// The stream decoders of the reader. Only object streams are ever decoded: page content is
// never looked at.

#include "app/pdf_info/budzet_pdf.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tkm::pdf_info::detail {

// A decoded stream larger than this counts as undecodable: a few kilobytes of deflate data
// could otherwise expand to gigabytes. All streams of one document together may decode this
// much plus `czytnikNaBajtPliku` times the file's size.
inline constexpr std::size_t maksZdekodowane = tkm::pdf::budzet.czytnikNaStrumien;

// The stream decoders; none when the data cannot be decoded.
// `limit`: the most output accepted; more makes the data undecodable. `podpowiedz`: the
// decoded size the stream declares (0: unknown), used only to size the output buffer.
std::optional<std::string> inflate(std::string_view dane, std::size_t limit = maksZdekodowane,
                                   std::size_t podpowiedz = 0);
std::string asciiHex(std::string_view dane);
std::string ascii85(std::string_view dane);
// Stops once the output passes `limit`.
std::string runLength(std::string_view dane, std::size_t limit = maksZdekodowane);

} // namespace tkm::pdf_info::detail
