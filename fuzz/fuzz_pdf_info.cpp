// libFuzzer entry: any bytes through the whole PDF facts reading, as the folder scan does.
#include "app/pdf_info/pdf_info.h"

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
    return 0;
}
