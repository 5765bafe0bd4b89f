#pragma once

// An Ed25519 key pair made for one test run, and detached signatures made with it, so the
// installer check is tested against real signatures and never against a key in the repo.
#include <QByteArray>

#include <openssl/evp.h>

#include <memory>

namespace testy {

class KluczEd25519
{
public:
    KluczEd25519()
    {
        std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> kontekst(
            EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr), EVP_PKEY_CTX_free);
        EVP_PKEY *nowy = nullptr;
        if (kontekst && EVP_PKEY_keygen_init(kontekst.get()) == 1)
            EVP_PKEY_keygen(kontekst.get(), &nowy);
        klucz.reset(nowy);
    }

    // The raw 32-byte public key in hexadecimal, as the build setting holds it.
    QByteArray publicznyHex() const
    {
        unsigned char surowy[32];
        size_t dlugosc = sizeof surowy;
        if (!klucz || EVP_PKEY_get_raw_public_key(klucz.get(), surowy, &dlugosc) != 1)
            return {};
        return QByteArray(reinterpret_cast<const char *>(surowy), static_cast<qsizetype>(dlugosc)).toHex();
    }

    // The 64-byte detached signature of `dane`.
    QByteArray podpisz(const QByteArray &dane) const
    {
        std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> kontekst(EVP_MD_CTX_new(), EVP_MD_CTX_free);
        unsigned char podpis[64];
        size_t dlugosc = sizeof podpis;
        if (!klucz || EVP_DigestSignInit(kontekst.get(), nullptr, nullptr, nullptr, klucz.get()) != 1 ||
            EVP_DigestSign(kontekst.get(), podpis, &dlugosc,
                           reinterpret_cast<const unsigned char *>(dane.constData()),
                           static_cast<size_t>(dane.size())) != 1)
            return {};
        return QByteArray(reinterpret_cast<const char *>(podpis), static_cast<qsizetype>(dlugosc));
    }

private:
    struct Zwolnij
    {
        void operator()(EVP_PKEY *k) const { EVP_PKEY_free(k); }
    };
    std::unique_ptr<EVP_PKEY, Zwolnij> klucz;
};

} // namespace testy
