#include "app/services/platforma_uslugi.h"

#include <QFile>

#include <openssl/evp.h>

#include <memory>

namespace tkm::platforma {

namespace {

constexpr int dlugoscKlucza = 32;  // raw Ed25519 public key (RFC 8032)
constexpr int dlugoscPodpisu = 64; // raw Ed25519 signature

struct ZwolnijKlucz
{
    void operator()(EVP_PKEY *k) const { EVP_PKEY_free(k); }
};
struct ZwolnijKontekst
{
    void operator()(EVP_MD_CTX *k) const { EVP_MD_CTX_free(k); }
};

} // namespace

bool podpisEd25519Poprawny(const QString &sciezka, const QByteArray &podpis, const QByteArray &kluczHex)
{
    const QByteArray klucz = QByteArray::fromHex(kluczHex.trimmed());
    // fromHex skips what is not hexadecimal, so the length alone would not catch a typo.
    if (klucz.size() != dlugoscKlucza || klucz.toHex() != kluczHex.trimmed().toLower())
        return false;
    if (podpis.size() != dlugoscPodpisu)
        return false;

    QFile plik(sciezka);
    if (!plik.open(QIODevice::ReadOnly))
        return false;
    // Ed25519 signs the whole message in one pass (no streaming digest), so the installer is
    // mapped rather than copied into memory.
    const qint64 rozmiar = plik.size();
    const uchar *dane = rozmiar > 0 ? plik.map(0, rozmiar) : nullptr;
    QByteArray kopia;
    if (rozmiar > 0 && !dane) {
        kopia = plik.readAll();
        if (kopia.size() != rozmiar)
            return false;
        dane = reinterpret_cast<const uchar *>(kopia.constData());
    }
    static const uchar pusty = 0;
    if (!dane)
        dane = &pusty;

    std::unique_ptr<EVP_PKEY, ZwolnijKlucz> kluczPubliczny(EVP_PKEY_new_raw_public_key(
        EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char *>(klucz.constData()),
        dlugoscKlucza));
    if (!kluczPubliczny)
        return false;
    std::unique_ptr<EVP_MD_CTX, ZwolnijKontekst> kontekst(EVP_MD_CTX_new());
    if (!kontekst ||
        EVP_DigestVerifyInit(kontekst.get(), nullptr, nullptr, nullptr, kluczPubliczny.get()) != 1)
        return false;
    return EVP_DigestVerify(kontekst.get(), reinterpret_cast<const unsigned char *>(podpis.constData()),
                            dlugoscPodpisu, dane, static_cast<size_t>(rozmiar)) == 1;
}

} // namespace tkm::platforma
