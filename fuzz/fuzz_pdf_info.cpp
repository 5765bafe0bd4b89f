// libFuzzer entry: any bytes through the whole PDF facts reading, as the folder scan does, and
// through the tolerant search alone (which the scan reaches only when a file's index fails).
#include "app/pdf_info/pdf_info.h"
#include "app/pdf_info/pdf_info_detail.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *dane, std::size_t rozmiar)
{
    const std::string_view bajty(reinterpret_cast<const char *>(dane), rozmiar);
    try {
        if (const auto info = tkm::pdf_info::czytajPdf(bajty))
            (void)info->format();
    } catch (const std::runtime_error &) {
        // a page tree too deep to walk: reported by the caller as an unreadable file
    }
    try {
        if (tkm::pdf_info::wygladaNaPdf(bajty))
            (void)tkm::pdf_info::detail::czytajPrzeszukaniem(bajty).format();
    } catch (const std::runtime_error &) {
    }
    return 0;
}
