/*
 * Resolves the libzip functions once per process and hands out one shared table of pointers. With
 * TKM_ZIP_NA_ZADANIE defined, they are looked up by name in that library at run time; otherwise
 * the table takes the addresses of the linked functions.
 */
#include "app/exports/biblioteka_zip.h"

#include <optional>
#include <string>

#ifdef TKM_ZIP_NA_ZADANIE
#include <dlfcn.h>
#endif

namespace tkm::eksport_xlsx {

namespace {

struct Wczytane
{
    std::optional<FunkcjeZip> funkcje;
    std::string blad;
};

Wczytane wczytaj()
{
    Wczytane w;
#ifdef TKM_ZIP_NA_ZADANIE
    // Kept open for the rest of the process: the functions are handed out for good.
    void *uchwyt = dlopen(TKM_ZIP_NA_ZADANIE, RTLD_NOW | RTLD_LOCAL);
    if (!uchwyt) {
        const char *opis = dlerror();
        w.blad = opis ? opis : TKM_ZIP_NA_ZADANIE;
        return w;
    }
    FunkcjeZip f;
// One missing symbol fails the whole load, so a table that is handed out has every pointer set.
#define TKM_WEZ_ZIP(nazwa)                                                                                   \
    f.nazwa = reinterpret_cast<decltype(&::nazwa)>(dlsym(uchwyt, #nazwa));                                   \
    if (!f.nazwa) {                                                                                          \
        w.blad = std::string(TKM_ZIP_NA_ZADANIE) + ": brak " #nazwa;                                         \
        return w;                                                                                            \
    }
    TKM_FUNKCJE_ZIP(TKM_WEZ_ZIP)
#undef TKM_WEZ_ZIP
    w.funkcje = f;
#else
    FunkcjeZip f;
#define TKM_WEZ_ZIP(nazwa) f.nazwa = &::nazwa;
    TKM_FUNKCJE_ZIP(TKM_WEZ_ZIP)
#undef TKM_WEZ_ZIP
    w.funkcje = f;
#endif
    return w;
}

} // namespace

const FunkcjeZip *funkcjeZip(const char **blad)
{
    // Initialised by the first call, thread-safely; a failed load is remembered too and not
    // retried. The text behind `blad` therefore stays valid afterwards, and is empty on success.
    static const Wczytane wczytane = wczytaj();
    if (blad)
        *blad = wczytane.blad.c_str();
    return wczytane.funkcje ? &*wczytane.funkcje : nullptr;
}

} // namespace tkm::eksport_xlsx
