// The electronic signatures of a document: read from the form's signature fields and the
// catalog's permissions, without touching anything else of the file.
#include "app/pdf_info/pdf_info_detail.h"

#include <openssl/pkcs7.h>
#include <openssl/x509.h>

#include <memory>
#include <unordered_set>

namespace tkm::pdf_info::detail {

namespace {

// Signature fields sit at the top of /Fields or a level or two below; a form nested deeper
// than the reader searches anyway is not searched for them either.
struct SzukaniePodpisow
{
    const Dokument &dok;
    std::vector<const Slownik *> wartosci; // the /V dictionaries with a /ByteRange
    std::unordered_set<std::int64_t> odwiedzone;
    static constexpr int maksWezlow = 200'000;
    int wezlow = 0;

    void szukaj(const Wartosc &wezel, bool podpisRodzica, int glebokosc)
    {
        if (glebokosc > maksGlebokoscPol || ++wezlow > maksWezlow)
            return;
        if (const auto *ref = wezel.jako<Ref>(); ref && !odwiedzone.insert(ref->numer).second)
            return;
        const Slownik *s = dok.slownik(wezel);
        if (!s)
            return;
        bool podpis = podpisRodzica;
        if (const Wartosc *typ = s->znajdz("FT"))
            podpis = dok.nazwa(*typ) == std::string_view("Sig");
        if (podpis)
            if (const Wartosc *v = s->znajdz("V"))
                if (const Slownik *wartosc = dok.slownik(*v); wartosc && wartosc->znajdz("ByteRange"))
                    wartosci.push_back(wartosc);
        if (const Wartosc *dzieci = s->znajdz("Kids"))
            if (const auto *t = dok.rozw(*dzieci).jako<Tablica>())
                for (const Wartosc &e : t->elementy)
                    szukaj(e, podpis, glebokosc + 1);
    }
};

// Where the signed bytes end: the end of the last range of /ByteRange, none when it is no
// list of non-negative offsets.
std::optional<std::uint64_t> koniecZakresu(const Dokument &dok, const Slownik &podpis)
{
    const auto *t = dok.rozw(*podpis.znajdz("ByteRange")).jako<Tablica>();
    if (!t || t->elementy.size() < 2 || t->elementy.size() % 2 != 0)
        return std::nullopt;
    std::uint64_t koniec = 0;
    for (std::size_t i = 0; i < t->elementy.size(); i += 2) {
        const auto *od = dok.rozw(t->elementy[i]).jako<std::int64_t>();
        const auto *ile = dok.rozw(t->elementy[i + 1]).jako<std::int64_t>();
        if (!od || !ile || *od < 0 || *ile < 0)
            return std::nullopt;
        koniec = std::max(koniec, static_cast<std::uint64_t>(*od) + static_cast<std::uint64_t>(*ile));
    }
    return koniec;
}

// Whether everything from `od` to the end of the file is whitespace (the end-of-line a
// writer leaves after "%%EOF").
bool tylkoBialeDoKonca(Zrodlo &zrodlo, std::uint64_t od)
{
    const std::uint64_t rozmiar = zrodlo.rozmiar();
    if (od > rozmiar)
        return false;
    // Anything longer than a few line ends is an appended revision, not padding.
    if (rozmiar - od > 64)
        return false;
    const std::string_view reszta = zrodlo.zakres(od, static_cast<std::size_t>(rozmiar - od));
    for (char c : reszta.substr(0, static_cast<std::size_t>(rozmiar - od)))
        if (!bialy(c))
            return false;
    return true;
}

// The common name of the certificate that made a CMS signature, empty when it cannot tell.
QString nazwaZCertyfikatu(const std::string &der)
{
    const auto *p = reinterpret_cast<const unsigned char *>(der.data());
    std::unique_ptr<PKCS7, decltype(&PKCS7_free)> p7(d2i_PKCS7(nullptr, &p, static_cast<long>(der.size())),
                                                     &PKCS7_free);
    if (!p7 || !PKCS7_type_is_signed(p7.get()))
        return {};
    STACK_OF(X509) *podpisujacy = PKCS7_get0_signers(p7.get(), nullptr, 0);
    QString nazwa;
    if (podpisujacy && sk_X509_num(podpisujacy) > 0) {
        char bufor[256] = {};
        const int n = X509_NAME_get_text_by_NID(X509_get_subject_name(sk_X509_value(podpisujacy, 0)),
                                                NID_commonName, bufor, sizeof bufor);
        if (n > 0)
            nazwa = QString::fromUtf8(bufor, n);
    }
    sk_X509_free(podpisujacy);
    return nazwa;
}

// The signature's bytes as the file holds them: the gap its byte range leaves between the
// first two ranges is the /Contents string, in hex. None when the ranges do not point at one.
std::optional<std::string> podpisZLuki(const Dokument &dok, const Slownik &podpis, Zrodlo &zrodlo)
{
    const auto *t = dok.rozw(*podpis.znajdz("ByteRange")).jako<Tablica>();
    if (!t || t->elementy.size() < 4)
        return std::nullopt;
    const auto *od = dok.rozw(t->elementy[0]).jako<std::int64_t>();
    const auto *ile = dok.rozw(t->elementy[1]).jako<std::int64_t>();
    const auto *dalej = dok.rozw(t->elementy[2]).jako<std::int64_t>();
    if (!od || !ile || !dalej || *od < 0 || *ile < 0 || *dalej < *od + *ile)
        return std::nullopt;
    const auto poczatek = static_cast<std::uint64_t>(*od + *ile);
    const auto dlugosc = static_cast<std::size_t>(*dalej - (*od + *ile));
    // A signature is a few kilobytes; a gap of megabytes is no signature of this kind.
    if (dlugosc < 2 || dlugosc > (std::size_t(1) << 20) || poczatek + dlugosc > zrodlo.rozmiar())
        return std::nullopt;
    const std::string_view luka = zrodlo.zakres(poczatek, dlugosc).substr(0, dlugosc);
    if (luka.size() != dlugosc || luka.front() != '<' || luka.back() != '>')
        return std::nullopt;
    std::string der;
    der.reserve(dlugosc / 2);
    int starsza = -1;
    for (const char z : luka.substr(1, dlugosc - 2)) {
        const char m = static_cast<char>(z | 0x20);
        int cyfra = 0;
        if (z >= '0' && z <= '9')
            cyfra = z - '0';
        else if (m >= 'a' && m <= 'f')
            cyfra = m - 'a' + 10;
        else if (bialy(z))
            continue;
        else
            return std::nullopt;
        if (starsza < 0) {
            starsza = cyfra;
        } else {
            der.push_back(static_cast<char>(starsza << 4 | cyfra));
            starsza = -1;
        }
    }
    return der;
}

QString podpisujacy(const Dokument &dok, const Slownik &podpis, Zrodlo &zrodlo)
{
    if (const Wartosc *n = podpis.znajdz("Name"))
        if (const auto *s = dok.rozw(*n).jako<Napis>()) {
            const QString nazwa = dekodujNapis(s->bajty).trimmed();
            if (!nazwa.isEmpty())
                return nazwa;
        }
    // The signature's bytes are never enciphered, but the reader deciphers every string of an
    // encrypted file: the certificate is taken from the file's bytes, where the byte range
    // leaves them out.
    if (const std::optional<std::string> der = podpisZLuki(dok, podpis, zrodlo))
        if (QString nazwa = nazwaZCertyfikatu(*der); !nazwa.isEmpty())
            return nazwa;
    if (dok.zaszyfrowany())
        return {};
    if (const Wartosc *c = podpis.znajdz("Contents"))
        if (const auto *s = dok.rozw(*c).jako<Napis>())
            return nazwaZCertyfikatu(s->bajty);
    return {};
}

// The access the certifying signature allows: /P of its DocMDP transform, 2 when not given or
// out of range.
int uprawnieniaDocMdp(const Dokument &dok, const Slownik &podpis)
{
    const Wartosc *r = podpis.znajdz("Reference");
    const auto *t = r ? dok.rozw(*r).jako<Tablica>() : nullptr;
    if (!t)
        return 2;
    for (const Wartosc &e : t->elementy) {
        const Slownik *ref = dok.slownik(e);
        const Wartosc *metoda = ref ? ref->znajdz("TransformMethod") : nullptr;
        if (!metoda || dok.nazwa(*metoda) != std::string_view("DocMDP"))
            continue;
        const Wartosc *parametry = ref->znajdz("TransformParams");
        const Slownik *p = parametry ? dok.slownik(*parametry) : nullptr;
        const Wartosc *wartosc = p ? p->znajdz("P") : nullptr;
        if (const auto *n = wartosc ? dok.rozw(*wartosc).jako<std::int64_t>() : nullptr;
            n && *n >= 1 && *n <= 3)
            return static_cast<int>(*n);
        return 2;
    }
    return 2;
}

} // namespace

PodpisyPdf podpisyDokumentu(const Dokument &dok, Zrodlo &zrodlo)
{
    PodpisyPdf wynik;
    const Slownik *kat = dok.katalog();
    const Wartosc *af = kat ? kat->znajdz("AcroForm") : nullptr;
    const Slownik *acro = af ? dok.slownik(*af) : nullptr;
    const Wartosc *pola = acro ? acro->znajdz("Fields") : nullptr;
    const auto *t = pola ? dok.rozw(*pola).jako<Tablica>() : nullptr;
    if (!t)
        return wynik;
    SzukaniePodpisow szukanie{dok, {}, {}};
    for (const Wartosc &e : t->elementy)
        szukanie.szukaj(e, false, 0);
    if (szukanie.wartosci.empty())
        return wynik;
    wynik.liczba = static_cast<int>(szukanie.wartosci.size());
    const Slownik *ostatni = nullptr;
    std::uint64_t najdalej = 0;
    for (const Slownik *p : szukanie.wartosci)
        if (const auto koniec = koniecZakresu(dok, *p); koniec && (!ostatni || *koniec > najdalej)) {
            ostatni = p;
            najdalej = *koniec;
        }
    const Wartosc *perms = kat->znajdz("Perms");
    const Slownik *uprawnienia = perms ? dok.slownik(*perms) : nullptr;
    const Wartosc *mdp = uprawnienia ? uprawnienia->znajdz("DocMDP") : nullptr;
    const Slownik *certyfikat = mdp ? dok.slownik(*mdp) : nullptr;
    if (certyfikat) {
        wynik.certyfikujacy = true;
        wynik.uprawnieniaCertyfikatu = uprawnieniaDocMdp(dok, *certyfikat);
        wynik.zakazZmian = wynik.uprawnieniaCertyfikatu == 1;
    }
    const Slownik *kto = certyfikat ? certyfikat : ostatni;
    if (kto)
        wynik.podpisujacy = podpisujacy(dok, *kto, zrodlo);
    // Last: a view of the source holds only until the document reads from it again.
    wynik.obejmujeCalosc = ostatni && tylkoBialeDoKonca(zrodlo, najdalej);
    return wynik;
}

} // namespace tkm::pdf_info::detail
