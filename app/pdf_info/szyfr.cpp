// The standard security handler's algorithms as the PDF standard defines them: the file key
// from a password (revisions 2 to 4: MD5 over the padded password, /O, /P and the first /ID;
// revisions 5 and 6: SHA-2 over the password and the salts in /U or /O, the key itself
// deciphered from /UE or /OE), the check of the password against /U or /O, and each object's
// key (revisions 2 to 4: MD5 of the file key with the object and generation numbers).
#include "app/pdf_info/szyfr.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <mutex>

namespace tkm::pdf_info::detail {

namespace {

constexpr unsigned char wypelnienie[32] = {0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E,
                                           0x56, 0xFF, 0xFA, 0x01, 0x08, 0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68,
                                           0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};

std::string_view dopelnienie()
{
    return {reinterpret_cast<const char *>(wypelnienie), sizeof wypelnienie};
}

std::string skrot(const EVP_MD *rodzaj, std::string_view dane)
{
    unsigned char wynik[EVP_MAX_MD_SIZE];
    unsigned int dlugosc = 0;
    if (EVP_Digest(dane.data(), dane.size(), wynik, &dlugosc, rodzaj, nullptr) != 1)
        return {};
    return std::string(reinterpret_cast<const char *>(wynik), dlugosc);
}

std::string sha256(std::string_view dane)
{
    return skrot(EVP_sha256(), dane);
}

// The password hash of revision 6 (`uzytkownik`: the 48 bytes of /U when the owner password
// is checked, empty for the user password), or of revision 5, which is one SHA-256.
std::string skrotV5(std::string_view haslo, std::string_view sol, std::string_view uzytkownik, int rewizja)
{
    std::string k = sha256(std::string(haslo) + std::string(sol) + std::string(uzytkownik));
    if (rewizja < 6 || k.size() != 32)
        return k;
    // The rounds are many and short: one cipher and one digest context serve them all, the
    // algorithms fetched once per process, the buffers reused.
    struct Algorytmy
    {
        EVP_CIPHER *aes = EVP_CIPHER_fetch(nullptr, "AES-128-CBC", nullptr);
        EVP_MD *sha[3] = {EVP_MD_fetch(nullptr, "SHA256", nullptr), EVP_MD_fetch(nullptr, "SHA384", nullptr),
                          EVP_MD_fetch(nullptr, "SHA512", nullptr)};
    };
    static const Algorytmy algorytmy;
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> szyfr(EVP_CIPHER_CTX_new(),
                                                                                EVP_CIPHER_CTX_free);
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> skrotRundy(EVP_MD_CTX_new(),
                                                                             EVP_MD_CTX_free);
    if (!algorytmy.aes || !algorytmy.sha[0] || !algorytmy.sha[1] || !algorytmy.sha[2] || !szyfr ||
        !skrotRundy)
        return {};
    std::string k1;
    std::string e;
    for (int runda = 0;; ++runda) {
        // 64 copies of password, key and /U: always a whole number of AES blocks.
        const std::string kawalek = std::string(haslo) + k + std::string(uzytkownik);
        k1.resize(64 * kawalek.size());
        for (std::size_t i = 0; i < 64; ++i)
            std::copy(kawalek.begin(), kawalek.end(),
                      k1.begin() + static_cast<std::ptrdiff_t>(i * kawalek.size()));
        e.resize(k1.size());
        const auto *klucz = reinterpret_cast<const unsigned char *>(k.data());
        int zaszyfrowane = 0;
        int reszta = 0;
        if (EVP_EncryptInit_ex(szyfr.get(), algorytmy.aes, nullptr, klucz, klucz + 16) != 1 ||
            EVP_CIPHER_CTX_set_padding(szyfr.get(), 0) != 1 ||
            EVP_EncryptUpdate(szyfr.get(), reinterpret_cast<unsigned char *>(e.data()), &zaszyfrowane,
                              reinterpret_cast<const unsigned char *>(k1.data()),
                              static_cast<int>(k1.size())) != 1 ||
            EVP_EncryptFinal_ex(szyfr.get(), reinterpret_cast<unsigned char *>(e.data()) + zaszyfrowane,
                                &reszta) != 1 ||
            static_cast<std::size_t>(zaszyfrowane + reszta) != e.size() || e.size() < 16)
            return {};
        int suma = 0;
        for (int i = 0; i < 16; ++i)
            suma += static_cast<unsigned char>(e[static_cast<std::size_t>(i)]);
        unsigned char skrotE[EVP_MAX_MD_SIZE];
        unsigned int dlugosc = 0;
        if (EVP_DigestInit_ex(skrotRundy.get(), algorytmy.sha[suma % 3], nullptr) != 1 ||
            EVP_DigestUpdate(skrotRundy.get(), e.data(), e.size()) != 1 ||
            EVP_DigestFinal_ex(skrotRundy.get(), skrotE, &dlugosc) != 1)
            return {};
        k.assign(reinterpret_cast<const char *>(skrotE), dlugosc);
        if (runda + 1 >= 64 && static_cast<unsigned char>(e.back()) <= runda + 1 - 32)
            break;
    }
    return k.substr(0, 32);
}

std::optional<std::string> napisZ(const Slownik &s, std::string_view klucz, const Szyfr::Rozwiaz &rozw)
{
    const Wartosc *w = s.znajdz(klucz);
    const auto *n = w ? rozw(*w).jako<Napis>() : nullptr;
    if (!n)
        return std::nullopt;
    return n->bajty;
}

std::optional<std::int64_t> liczbaZ(const Slownik &s, std::string_view klucz, const Szyfr::Rozwiaz &rozw)
{
    const Wartosc *w = s.znajdz(klucz);
    if (!w)
        return std::nullopt;
    const Wartosc &r = rozw(*w);
    if (!r.liczba())
        return std::nullopt;
    return naCalkowita(r);
}

std::optional<std::string> nazwaZ(const Slownik &s, std::string_view klucz, const Szyfr::Rozwiaz &rozw)
{
    const Wartosc *w = s.znajdz(klucz);
    const auto *n = w ? rozw(*w).jako<Nazwa>() : nullptr;
    if (!n)
        return std::nullopt;
    return n->nazwa;
}

std::string xorKlucza(std::string_view klucz, unsigned char i)
{
    std::string wynik(klucz);
    for (char &c : wynik)
        c = static_cast<char>(static_cast<unsigned char>(c) ^ i);
    return wynik;
}

struct ParametryRc4
{
    int rewizja;
    std::size_t dlugoscKlucza; // bytes
    std::string o;
    std::string u;
    std::uint32_t p;
    std::string id;
    bool szyfrujMetadane;
};

// The file key for a padded password (algorithm 2).
std::string kluczPliku(const ParametryRc4 &p, std::string_view hasloDopelnione)
{
    std::string wejscie(hasloDopelnione);
    wejscie += p.o.substr(0, 32);
    for (int i = 0; i < 4; ++i)
        wejscie += static_cast<char>((p.p >> (8 * i)) & 0xFF);
    wejscie += p.id;
    if (p.rewizja >= 4 && !p.szyfrujMetadane)
        wejscie += std::string(4, '\xFF');
    std::string h = md5(wejscie);
    if (p.rewizja >= 3)
        for (int i = 0; i < 50; ++i)
            h = md5(std::string_view(h).substr(0, p.dlugoscKlucza));
    return h.substr(0, p.dlugoscKlucza);
}

// Whether the key opens the file: /U recomputed from it (algorithms 4 and 5).
bool kluczPasuje(const ParametryRc4 &p, const std::string &klucz)
{
    if (p.rewizja == 2)
        return rc4(klucz, dopelnienie()) == p.u.substr(0, 32);
    std::string x = rc4(klucz, md5(std::string(dopelnienie()) + p.id));
    for (unsigned char i = 1; i <= 19; ++i)
        x = rc4(xorKlucza(klucz, i), x);
    return p.u.size() >= 16 && x == p.u.substr(0, 16);
}

std::string dopelnij(std::string_view haslo)
{
    std::string wynik(haslo.substr(0, 32));
    wynik += dopelnienie().substr(0, 32 - wynik.size());
    return wynik;
}

// The file key of revisions 2 to 4 when the empty user password, or the empty owner
// password, opens the file.
std::optional<std::string> kluczRc4(const ParametryRc4 &p)
{
    const std::string puste = dopelnij("");
    std::string klucz = kluczPliku(p, puste);
    if (kluczPasuje(p, klucz))
        return klucz;
    // The owner password deciphers /O into the user password (algorithm 7).
    std::string h = md5(puste);
    if (p.rewizja >= 3)
        for (int i = 0; i < 50; ++i)
            h = md5(h);
    const std::string kluczWlasciciela = h.substr(0, p.dlugoscKlucza);
    std::string haslo = p.o.substr(0, 32);
    if (p.rewizja == 2) {
        haslo = rc4(kluczWlasciciela, haslo);
    } else {
        for (int i = 19; i >= 0; --i)
            haslo = rc4(xorKlucza(kluczWlasciciela, static_cast<unsigned char>(i)), haslo);
    }
    klucz = kluczPliku(p, haslo);
    if (kluczPasuje(p, klucz))
        return klucz;
    return std::nullopt;
}

// The file key of revisions 5 and 6 when the empty user or owner password opens the file.
std::optional<std::string> liczKluczAes256(std::string_view uv, std::string_view ov,
                                           const std::optional<std::string> &ue,
                                           const std::optional<std::string> &oe, int rewizja)
{
    const std::string zero(16, '\0');
    if (ue && ue->size() >= 32 && skrotV5("", uv.substr(32, 8), "", rewizja) == uv.substr(0, 32)) {
        const std::string posredni = skrotV5("", uv.substr(40, 8), "", rewizja);
        return aesCbc(posredni, zero, std::string_view(*ue).substr(0, 32), false);
    }
    const std::string_view u48 = uv.substr(0, 48);
    if (oe && oe->size() >= 32 && skrotV5("", ov.substr(32, 8), u48, rewizja) == ov.substr(0, 32)) {
        const std::string posredni = skrotV5("", ov.substr(40, 8), u48, rewizja);
        return aesCbc(posredni, zero, std::string_view(*oe).substr(0, 32), false);
    }
    return std::nullopt;
}

// The file key of revisions 5 and 6 from the strings of the /Encrypt dictionary.
std::optional<std::string> kluczAes256(int rewizja, const std::optional<std::string> &o,
                                       const std::optional<std::string> &u,
                                       const std::optional<std::string> &oe,
                                       const std::optional<std::string> &ue)
{
    if (!o || !u || o->size() < 48 || u->size() < 48)
        return std::nullopt;
    // A revision 6 hash is 64 or more rounds of SHA-2 over kilobytes, and a file is opened
    // more than once (its index, the tolerant search, every later read of the same file, the
    // writers' probe of the folder scan). The key follows from these strings alone (their
    // salts make them one file's), so it is worked out once per file and process.
    std::string tozsamosc = std::to_string(rewizja);
    for (const std::optional<std::string> *n : {&o, &u, &oe, &ue}) {
        tozsamosc += '|';
        if (*n)
            tozsamosc += std::to_string((*n)->size()) + ':' + **n;
    }
    static std::mutex mutex;
    static std::map<std::string, std::optional<std::string>> pamiec;
    {
        std::lock_guard blokada(mutex);
        if (const auto it = pamiec.find(tozsamosc); it != pamiec.end())
            return it->second;
    }
    std::optional<std::string> klucz = liczKluczAes256(*u, *o, ue, oe, rewizja);
    std::lock_guard blokada(mutex);
    if (pamiec.size() >= 4096) // a long-running program reads many projects; the memory stays small
        pamiec.clear();
    pamiec.emplace(std::move(tozsamosc), klucz);
    return klucz;
}

std::optional<std::string> kluczAes256(const Slownik &s, int rewizja, const Szyfr::Rozwiaz &rozw)
{
    return kluczAes256(rewizja, napisZ(s, "O", rozw), napisZ(s, "U", rozw), napisZ(s, "OE", rozw),
                       napisZ(s, "UE", rozw));
}

std::optional<Szyfr::Metoda> metodaFiltra(const Slownik &s, std::string_view nazwa, int v,
                                          const Szyfr::Rozwiaz &rozw)
{
    if (nazwa == "Identity")
        return Szyfr::Metoda::brak;
    const Wartosc *cf = s.znajdz("CF");
    const auto *filtry = cf ? rozw(*cf).jako<Slownik>() : nullptr;
    const Wartosc *f = filtry ? filtry->znajdz(nazwa) : nullptr;
    const auto *filtr = f ? rozw(*f).jako<Slownik>() : nullptr;
    if (!filtr)
        return std::nullopt;
    const std::string cfm = nazwaZ(*filtr, "CFM", rozw).value_or("None");
    if (cfm == "None")
        return Szyfr::Metoda::brak;
    if (cfm == "V2")
        return Szyfr::Metoda::rc4;
    if (cfm == "AESV2")
        return Szyfr::Metoda::aes128;
    if (cfm == "AESV3" && v == 5)
        return Szyfr::Metoda::aes256;
    return std::nullopt;
}

} // namespace

std::string rc4(std::string_view klucz, std::string_view dane)
{
    std::array<unsigned char, 256> s;
    for (int i = 0; i < 256; ++i)
        s[static_cast<std::size_t>(i)] = static_cast<unsigned char>(i);
    if (klucz.empty())
        return std::string(dane);
    unsigned char j = 0;
    for (std::size_t i = 0; i < 256; ++i) {
        j = static_cast<unsigned char>(j + s[i] + static_cast<unsigned char>(klucz[i % klucz.size()]));
        std::swap(s[i], s[j]);
    }
    std::string wynik(dane);
    unsigned char a = 0;
    unsigned char b = 0;
    for (char &c : wynik) {
        ++a;
        b = static_cast<unsigned char>(b + s[a]);
        std::swap(s[a], s[b]);
        c = static_cast<char>(static_cast<unsigned char>(c) ^ s[static_cast<unsigned char>(s[a] + s[b])]);
    }
    return wynik;
}

std::string md5(std::string_view dane)
{
    return skrot(EVP_md5(), dane);
}

std::string aesCbc(std::string_view klucz, std::string_view iv, std::string_view dane, bool szyfruj)
{
    const EVP_CIPHER *rodzaj = klucz.size() == 32   ? EVP_aes_256_cbc()
                               : klucz.size() == 16 ? EVP_aes_128_cbc()
                                                    : nullptr;
    if (!rodzaj || iv.size() != 16)
        return {};
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                              EVP_CIPHER_CTX_free);
    const auto *k = reinterpret_cast<const unsigned char *>(klucz.data());
    const auto *w = reinterpret_cast<const unsigned char *>(iv.data());
    if (!ctx || EVP_CipherInit_ex(ctx.get(), rodzaj, nullptr, k, w, szyfruj ? 1 : 0) != 1)
        return {};
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    const std::size_t bloki = dane.size() / 16 * 16;
    std::string wynik(bloki + 16, '\0');
    int dlugosc = 0;
    int reszta = 0;
    // Whole gigabytes never reach here (the callers' data are bounded by the file), yet the
    // length is passed in pieces the int parameter holds.
    std::size_t zapisane = 0;
    for (std::size_t od = 0; od < bloki;) {
        const std::size_t ile = std::min<std::size_t>(bloki - od, std::size_t(1) << 30);
        if (EVP_CipherUpdate(ctx.get(), reinterpret_cast<unsigned char *>(wynik.data() + zapisane), &dlugosc,
                             reinterpret_cast<const unsigned char *>(dane.data() + od),
                             static_cast<int>(ile)) != 1)
            return {};
        zapisane += static_cast<std::size_t>(dlugosc);
        od += ile;
    }
    if (EVP_CipherFinal_ex(ctx.get(), reinterpret_cast<unsigned char *>(wynik.data() + zapisane), &reszta) !=
        1)
        return {};
    wynik.resize(zapisane + static_cast<std::size_t>(reszta));
    return wynik;
}

std::optional<Szyfr> Szyfr::otworz(const Slownik &s, std::string_view pierwszeId, const Rozwiaz &rozw)
{
    if (nazwaZ(s, "Filter", rozw) != std::string("Standard"))
        return std::nullopt;
    const std::int64_t v = liczbaZ(s, "V", rozw).value_or(0);
    const std::int64_t r = liczbaZ(s, "R", rozw).value_or(0);
    if (v < 1 || v > 5 || r < 2 || r > 6)
        return std::nullopt;

    Szyfr szyfr;
    if (v == 4 || v == 5) {
        const auto metoda = [&](std::string_view klucz) {
            return metodaFiltra(s, nazwaZ(s, klucz, rozw).value_or("Identity"), static_cast<int>(v), rozw);
        };
        const auto napisy = metoda("StrF");
        const auto strumienie = metoda("StmF");
        if (!napisy || !strumienie)
            return std::nullopt;
        szyfr.metodaNapisow = *napisy;
        szyfr.metodaStrumieni = *strumienie;
        if (const Wartosc *cf = s.znajdz("CF"))
            if (const auto *filtry = rozw(*cf).jako<Slownik>())
                for (std::size_t i = 0; i < filtry->rozmiar(); ++i)
                    if (auto m = metodaFiltra(s, filtry->klucz(i), static_cast<int>(v), rozw))
                        szyfr.filtry.emplace_back(filtry->klucz(i), *m);
    } else {
        szyfr.metodaNapisow = szyfr.metodaStrumieni = Metoda::rc4;
    }

    if (v == 5) {
        if (r < 5)
            return std::nullopt;
        auto klucz = kluczAes256(s, static_cast<int>(r), rozw);
        if (!klucz || klucz->size() != 32)
            return std::nullopt;
        szyfr.klucz = std::move(*klucz);
        return szyfr;
    }
    if (r > 4)
        return std::nullopt;
    ParametryRc4 p;
    p.rewizja = static_cast<int>(r);
    std::int64_t bity = liczbaZ(s, "Length", rozw).value_or(40);
    if (v == 4)
        bity = 128; // crypt filters of revision 4 always use a 16-byte key
    if (r == 2)
        bity = 40;
    if (bity < 40 || bity > 128 || bity % 8 != 0)
        return std::nullopt;
    p.dlugoscKlucza = static_cast<std::size_t>(bity / 8);
    const auto o = napisZ(s, "O", rozw);
    const auto u = napisZ(s, "U", rozw);
    const auto pp = liczbaZ(s, "P", rozw);
    if (!o || !u || !pp || o->size() < 32 || u->size() < 32)
        return std::nullopt;
    p.o = *o;
    p.u = *u;
    p.p = static_cast<std::uint32_t>(static_cast<std::uint64_t>(*pp) & 0xFFFFFFFFu);
    p.id = std::string(pierwszeId);
    const Wartosc *metadane = s.znajdz("EncryptMetadata");
    const bool *m = metadane ? rozw(*metadane).jako<bool>() : nullptr;
    p.szyfrujMetadane = !m || *m;
    auto klucz = kluczRc4(p);
    if (!klucz)
        return std::nullopt;
    szyfr.klucz = std::move(*klucz);
    return szyfr;
}

std::string Szyfr::odszyfruj(Metoda metoda, std::string_view dane, std::int64_t numer, int generacja) const
{
    if (metoda == Metoda::brak)
        return std::string(dane);
    std::string kluczObiektu = klucz;
    if (metoda != Metoda::aes256) {
        std::string wejscie = klucz;
        for (int i = 0; i < 3; ++i)
            wejscie += static_cast<char>((static_cast<std::uint64_t>(numer) >> (8 * i)) & 0xFF);
        for (int i = 0; i < 2; ++i)
            wejscie += static_cast<char>((static_cast<unsigned>(generacja) >> (8 * i)) & 0xFF);
        if (metoda == Metoda::aes128)
            wejscie += "sAlT";
        kluczObiektu = md5(wejscie).substr(0, std::min<std::size_t>(klucz.size() + 5, 16));
    }
    if (metoda == Metoda::rc4)
        return rc4(kluczObiektu, dane);
    // AES: the first block is the initialisation vector; the padding of the last block is
    // dropped when it is well-formed (a damaged tail keeps its bytes, as viewers keep them).
    if (dane.size() < 32)
        return {};
    std::string wynik = aesCbc(kluczObiektu, dane.substr(0, 16), dane.substr(16), false);
    if (!wynik.empty()) {
        const auto dopelnienieBloku = static_cast<unsigned char>(wynik.back());
        if (dopelnienieBloku >= 1 && dopelnienieBloku <= 16 &&
            std::all_of(wynik.end() - dopelnienieBloku, wynik.end(),
                        [&](char c) { return static_cast<unsigned char>(c) == dopelnienieBloku; }))
            wynik.resize(wynik.size() - dopelnienieBloku);
    }
    return wynik;
}

std::string Szyfr::napis(std::string_view dane, std::int64_t numer, int generacja) const
{
    return odszyfruj(metodaNapisow, dane, numer, generacja);
}

std::string Szyfr::strumien(std::string_view dane, const Slownik &slownik, std::int64_t numer, int generacja,
                            const Rozwiaz &rozw) const
{
    // A stream whose own filters begin with /Crypt names its crypt filter in the matching
    // /DecodeParms (/Identity when it does not).
    const Wartosc *f = slownik.znajdz("Filter");
    const Wartosc *filtr = f ? &rozw(*f) : nullptr;
    const Wartosc *pierwszy = filtr;
    if (const auto *t = filtr ? filtr->jako<Tablica>() : nullptr)
        pierwszy = t->elementy.empty() ? nullptr : &rozw(t->elementy.front());
    const auto *nazwaFiltra = pierwszy ? pierwszy->jako<Nazwa>() : nullptr;
    if (nazwaFiltra && nazwaFiltra->nazwa == "Crypt") {
        const Wartosc *dp = slownik.znajdz("DecodeParms");
        const Wartosc *parametry = dp ? &rozw(*dp) : nullptr;
        if (const auto *t = parametry ? parametry->jako<Tablica>() : nullptr)
            parametry = t->elementy.empty() ? nullptr : &rozw(t->elementy.front());
        const auto *p = parametry ? parametry->jako<Slownik>() : nullptr;
        const std::string nazwa = p ? nazwaZ(*p, "Name", rozw).value_or("Identity") : "Identity";
        Metoda metoda = Metoda::brak;
        for (const auto &[n, m] : filtry)
            if (n == nazwa)
                metoda = m;
        return odszyfruj(metoda, dane, numer, generacja);
    }
    return odszyfruj(metodaStrumieni, dane, numer, generacja);
}

void Szyfr::odszyfrujNapisy(Wartosc &wartosc, std::int64_t numer, int generacja) const
{
    if (metodaNapisow == Metoda::brak)
        return;
    std::visit(
        [&](auto &w) {
            using T = std::decay_t<decltype(w)>;
            if constexpr (std::is_same_v<T, Napis>) {
                w.bajty = napis(w.bajty, numer, generacja);
            } else if constexpr (std::is_same_v<T, Tablica>) {
                for (Wartosc &e : w.elementy)
                    odszyfrujNapisy(e, numer, generacja);
            } else if constexpr (std::is_same_v<T, Slownik>) {
                for (std::size_t i = 0; i < w.rozmiar(); ++i)
                    odszyfrujNapisy(w.wartoscDoZmiany(i), numer, generacja);
            } else if constexpr (std::is_same_v<T, Strumien>) {
                for (std::size_t i = 0; i < w.slownik.rozmiar(); ++i)
                    odszyfrujNapisy(w.slownik.wartoscDoZmiany(i), numer, generacja);
            }
        },
        wartosc.v);
}

} // namespace tkm::pdf_info::detail

namespace tkm::pdf_info {

std::optional<std::string> kluczAes256BezHasla(int rewizja, const std::string &o, const std::string &u,
                                               const std::string &oe, const std::string &ue)
{
    using namespace detail;
    if ((rewizja != 5 && rewizja != 6) || o.size() < 48 || u.size() < 48)
        return std::nullopt;
    const std::string_view u48 = std::string_view(u).substr(0, 48);
    std::string_view ov(o);
    if (oe.size() >= 32 && skrotV5("", ov.substr(32, 8), u48, rewizja) == ov.substr(0, 32))
        return aesCbc(skrotV5("", ov.substr(40, 8), u48, rewizja), std::string(16, '\0'),
                      std::string_view(oe).substr(0, 32), false);
    // The owner password is not the empty one: the user password's key, the one the reader
    // uses (and has most likely worked out already).
    return kluczAes256(rewizja, o, u, oe.empty() ? std::nullopt : std::optional(oe),
                       ue.empty() ? std::nullopt : std::optional(ue));
}

} // namespace tkm::pdf_info
