#pragma once

#include <zip.h>

namespace tkm::eksport_xlsx {

// The part of libzip the sheet export uses.
#define TKM_FUNKCJE_ZIP(X)                                                                                   \
    X(zip_error_init)                                                                                        \
    X(zip_error_fini)                                                                                        \
    X(zip_source_buffer_create)                                                                              \
    X(zip_open_from_source)                                                                                  \
    X(zip_source_keep)                                                                                       \
    X(zip_source_buffer)                                                                                     \
    X(zip_file_add)                                                                                          \
    X(zip_set_file_compression)                                                                              \
    X(zip_close)                                                                                             \
    X(zip_discard)                                                                                           \
    X(zip_source_free)                                                                                       \
    X(zip_stat_init)                                                                                         \
    X(zip_source_is_deleted)                                                                                 \
    X(zip_source_stat)                                                                                       \
    X(zip_source_open)                                                                                       \
    X(zip_source_read)                                                                                       \
    X(zip_source_close)

struct FunkcjeZip
{
#define TKM_POLE_ZIP(nazwa) decltype(&::nazwa) nazwa = nullptr;
    TKM_FUNKCJE_ZIP(TKM_POLE_ZIP)
#undef TKM_POLE_ZIP
};

// libzip's functions, or nullptr with `blad` set when the library cannot be opened. On Linux the
// library is opened by the first export, not at start: it brings the shared libcrypto with it,
// and the dynamic loader's work on that was a third of every `tkm` call's start-up.
const FunkcjeZip *funkcjeZip(const char **blad = nullptr);

} // namespace tkm::eksport_xlsx
