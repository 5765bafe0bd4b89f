// The PDF library, linked from its static archive, reaches its cipher and digest provider
// through these ten functions. They open that library the first time one of them is called
// (an encrypted file, or a written file's /ID), so that a `tkm` call that never gets there
// does not pay the dynamic loader for it and the nine libraries it brings, which were half of
// every call's start-up.
#include <gnutls/crypto.h>
#include <gnutls/gnutls.h>

#include <dlfcn.h>

namespace {

void *biblioteka()
{
    // Kept open for the rest of the process; RTLD_LOCAL keeps its symbols from binding ours.
    static void *const uchwyt = dlopen(TKM_SZYFRY_NA_ZADANIE, RTLD_NOW | RTLD_LOCAL);
    return uchwyt;
}

template <class Wskaznik> Wskaznik funkcja(const char *nazwa)
{
    void *uchwyt = biblioteka();
    return uchwyt ? reinterpret_cast<Wskaznik>(dlsym(uchwyt, nazwa)) : nullptr;
}

#define TKM_FUNKCJA_SZYFROW(nazwa) static const auto f = funkcja<decltype(&::nazwa)>(#nazwa)

} // namespace

// Hidden: only the archive's references inside our own executable bind to them.
#define TKM_UKRYTA __attribute__((visibility("hidden")))

extern "C" {

TKM_UKRYTA int gnutls_cipher_init(gnutls_cipher_hd_t *uchwyt, gnutls_cipher_algorithm_t szyfr,
                                  const gnutls_datum_t *klucz, const gnutls_datum_t *wektor)
{
    TKM_FUNKCJA_SZYFROW(gnutls_cipher_init);
    return f ? f(uchwyt, szyfr, klucz, wektor) : GNUTLS_E_CRYPTO_INIT_FAILED;
}

TKM_UKRYTA int gnutls_cipher_encrypt2(gnutls_cipher_hd_t uchwyt, const void *jawny, size_t dlugoscJawnego,
                                      void *tajny, size_t dlugoscTajnego)
{
    TKM_FUNKCJA_SZYFROW(gnutls_cipher_encrypt2);
    return f ? f(uchwyt, jawny, dlugoscJawnego, tajny, dlugoscTajnego) : GNUTLS_E_CRYPTO_INIT_FAILED;
}

TKM_UKRYTA int gnutls_cipher_decrypt2(gnutls_cipher_hd_t uchwyt, const void *tajny, size_t dlugoscTajnego,
                                      void *jawny, size_t dlugoscJawnego)
{
    TKM_FUNKCJA_SZYFROW(gnutls_cipher_decrypt2);
    return f ? f(uchwyt, tajny, dlugoscTajnego, jawny, dlugoscJawnego) : GNUTLS_E_CRYPTO_INIT_FAILED;
}

TKM_UKRYTA void gnutls_cipher_deinit(gnutls_cipher_hd_t uchwyt)
{
    TKM_FUNKCJA_SZYFROW(gnutls_cipher_deinit);
    if (f)
        f(uchwyt);
}

TKM_UKRYTA size_t gnutls_cipher_get_key_size(gnutls_cipher_algorithm_t szyfr)
{
    TKM_FUNKCJA_SZYFROW(gnutls_cipher_get_key_size);
    return f ? f(szyfr) : 0;
}

TKM_UKRYTA int gnutls_hash_init(gnutls_hash_hd_t *uchwyt, gnutls_digest_algorithm_t skrot)
{
    TKM_FUNKCJA_SZYFROW(gnutls_hash_init);
    return f ? f(uchwyt, skrot) : GNUTLS_E_CRYPTO_INIT_FAILED;
}

TKM_UKRYTA int gnutls_hash(gnutls_hash_hd_t uchwyt, const void *tekst, size_t dlugosc)
{
    TKM_FUNKCJA_SZYFROW(gnutls_hash);
    return f ? f(uchwyt, tekst, dlugosc) : GNUTLS_E_CRYPTO_INIT_FAILED;
}

TKM_UKRYTA void gnutls_hash_deinit(gnutls_hash_hd_t uchwyt, void *skrot)
{
    TKM_FUNKCJA_SZYFROW(gnutls_hash_deinit);
    if (f)
        f(uchwyt, skrot);
}

TKM_UKRYTA int gnutls_rnd(gnutls_rnd_level_t poziom, void *dane, size_t dlugosc)
{
    TKM_FUNKCJA_SZYFROW(gnutls_rnd);
    return f ? f(poziom, dane, dlugosc) : GNUTLS_E_CRYPTO_INIT_FAILED;
}

TKM_UKRYTA const char *gnutls_strerror(int blad)
{
    TKM_FUNKCJA_SZYFROW(gnutls_strerror);
    return f ? f(blad) : "the cipher library " TKM_SZYFRY_NA_ZADANIE " could not be opened";
}

} // extern "C"
