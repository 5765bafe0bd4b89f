#include "app/pdf_info/dokument.h"

#include "app/pdf_info/dokument_indeks.h"
#include "app/pdf_info/szyfr.h"

#include <algorithm>
#include <charconv>

namespace tkm::pdf_info::detail {

namespace {

const Wartosc brakWartosci{};

// White space as a regular expression's \s sees it in a one-char-per-byte text.
bool bialyRegex(unsigned char c)
{
    return (c >= 9 && c <= 13) || c == ' ' || c == 0xA0;
}

} // namespace

Dokument::Dokument(std::string_view tekst)
    : tekst(tekst)
{
    // Generous for any real file (each byte is parsed about once, damaged files seen in the
    // wild stay under three times, object streams count in addition),
    // small enough that a file of repeated unterminated objects cannot take hours.
    limitPracy = 6 * tekst.size() + (std::size_t(1) << 20);
    limitZdekodowanych = maksZdekodowane + tkm::pdf::budzet.czytnikNaBajtPliku * tekst.size();
}

void Dokument::policzPrace(std::size_t znakow) const
{
    praca += znakow;
    if (praca > limitPracy)
        throw BladStruktury("zbyt wiele nachodzących na siebie lub niedomkniętych obiektów");
}

const Wartosc *Dokument::obiekt(std::int64_t numer) const
{
    if (zIndeksem)
        return obiektZIndeksu(numer);
    const auto it = indeks.find(numer);
    return it == indeks.end() ? nullptr : &obiekty[it->second].second;
}

std::vector<std::int64_t> Dokument::numery() const
{
    std::vector<std::int64_t> wynik;
    wynik.reserve(obiekty.size());
    for (const auto &[numer, wartosc] : obiekty)
        wynik.push_back(numer);
    return wynik;
}

void Dokument::wstaw(std::int64_t numer, Wartosc wartosc, int generacja)
{
    const auto [it, nowy] = indeks.emplace(numer, obiekty.size());
    if (nowy)
        obiekty.emplace_back(numer, std::move(wartosc));
    else
        obiekty[it->second].second = std::move(wartosc);
    if (generacja != 0)
        generacje[numer] = generacja;
    else if (!generacje.empty())
        generacje.erase(numer);
}

void Dokument::wczytajObiekty()
{
    // One sweep over the file in blocks that stay in the cache: the object headers, the
    // encryption marker and the trailer keywords are searched while a block is hot.
    const std::size_t n = tekst.size();
    constexpr std::size_t blok = std::size_t(1) << 20;
    std::size_t od = 0;
    for (std::size_t b = 0; b < n; b += blok) {
        const std::size_t e = std::min(n, b + blok);
        // A window a little past the block catches a pattern that starts in it but ends after.
        const auto okno = [&](std::size_t dlugosc) { return tekst.substr(0, std::min(n, e + dlugosc - 1)); };
        while (od < e) {
            const std::size_t traf = znajdz(okno(3), "obj", od);
            if (traf == std::string_view::npos)
                break;
            od = traf + 3;
            wczytajNaglowek(traf);
        }
        od = std::max(od, e);
        if (!szyfr)
            szyfr = znajdz(okno(8), "/Encrypt", b) != std::string_view::npos;
        for (std::size_t t = b; (t = znajdz(okno(7), "trailer", t)) != std::string_view::npos; t += 7)
            trailery.push_back(t);
    }
}

void Dokument::wczytajNaglowek(std::size_t traf)
{
    const std::size_t n = tekst.size();
    // "{numer} {generacja} obj", each part separated by white space; "endobj" and digits
    // glued to letters are no header.
    if (traf == 0 || !bialy(tekst[traf - 1]))
        return;
    std::size_t i = traf;
    while (i > 0 && bialy(tekst[i - 1]))
        --i;
    const std::size_t koniecGeneracji = i;
    while (i > 0 && cyfra(tekst[i - 1]))
        --i;
    if (i == koniecGeneracji || i == 0 || !bialy(tekst[i - 1]))
        return;
    // Only an encrypted file's object keys use it; a number too long for one reads as 0.
    std::int64_t generacja = 0;
    std::from_chars(tekst.data() + i, tekst.data() + koniecGeneracji, generacja);
    while (i > 0 && bialy(tekst[i - 1]))
        --i;
    const std::size_t koniecNumeru = i;
    while (i > 0 && cyfra(tekst[i - 1]))
        --i;
    if (i == koniecNumeru || (i > 0 && !bialy(tekst[i - 1])))
        return;
    std::int64_t numer = 0;
    const auto [koniec, blad] = std::from_chars(tekst.data() + i, tekst.data() + koniecNumeru, numer);
    if (blad != std::errc() || koniec != tekst.data() + koniecNumeru)
        return;

    Czytnik czytnik(tekst, traf + 3);
    Wartosc wartosc;
    try {
        wartosc = czytnik.wartosc();
    } catch (const BladStruktury &) {
        policzPrace(czytnik.poz - traf);
        return;
    }
    policzPrace(czytnik.poz - traf);
    czytnik.pomin();
    if (tekst.substr(std::min(czytnik.poz, n)).starts_with("stream")) {
        if (auto s = strumien(wartosc, czytnik.poz + 6))
            wartosc = Wartosc{std::move(*s)};
    }
    wstaw(numer, std::move(wartosc), static_cast<int>(generacja & 0xFFFF));
}

std::size_t Dokument::szukajEndstream(std::size_t od) const
{
    // Scans move forward through the file: the last answer holds for every start between the
    // last start and that answer, so a file of streams without "endstream" stays linear.
    if (endstreamOd != std::string_view::npos && od >= endstreamOd && od <= endstreamPoz)
        return endstreamPoz;
    endstreamOd = od;
    endstreamPoz = znajdz(tekst, "endstream", od);
    return endstreamPoz;
}

std::optional<Strumien> Dokument::strumien(const Wartosc &slownik, std::size_t poz) const
{
    const auto *s = slownik.jako<Slownik>();
    if (!s)
        return std::nullopt;
    const std::size_t n = tekst.size();
    if (poz < n && tekst[poz] == '\r')
        ++poz;
    if (poz < n && tekst[poz] == '\n')
        ++poz;
    poz = std::min(poz, n);

    const Wartosc *dlugosc = s->znajdz("Length");
    const std::int64_t *d = dlugosc ? dlugosc->jako<std::int64_t>() : nullptr;
    if (d && *d >= 0 && static_cast<std::uint64_t>(*d) <= n - poz) {
        const std::size_t koniec = poz + static_cast<std::size_t>(*d);
        std::string_view za = tekst.substr(koniec, 12);
        while (!za.empty() && bialy(za.front()))
            za.remove_prefix(1);
        if (za.starts_with("endstream"))
            return Strumien{*s, tekst.substr(poz, static_cast<std::size_t>(*d))};
    }
    const std::size_t koniec = szukajEndstream(poz);
    if (koniec == std::string_view::npos)
        return Strumien{*s, {}};
    std::string_view dane = tekst.substr(poz, koniec - poz);
    if (!dane.empty() && dane.back() == '\n')
        dane.remove_suffix(1);
    if (!dane.empty() && dane.back() == '\r')
        dane.remove_suffix(1);
    return Strumien{*s, dane};
}

const Wartosc &Dokument::rozw(const Wartosc &wartosc) const
{
    const Wartosc *w = &wartosc;
    for (int glebokosc = 0;; ++glebokosc) {
        if (glebokosc > maksLancuchOdwolan)
            return brakWartosci;
        const auto *ref = w->jako<Ref>();
        if (!ref)
            return *w;
        w = obiekt(ref->numer);
        if (!w)
            return brakWartosci;
    }
}

const Slownik *Dokument::slownik(const Wartosc &wartosc) const
{
    return rozw(wartosc).jako<Slownik>();
}

std::optional<std::string_view> Dokument::nazwa(const Wartosc &wartosc) const
{
    if (const auto *n = rozw(wartosc).jako<Nazwa>())
        return std::string_view(n->nazwa);
    return std::nullopt;
}

void Dokument::odszyfruj()
{
    if (!szyfr)
        return;
    // The encryption and the file's identifier are named by a trailer, or by the dictionary
    // of a cross-reference stream when there is no trailer keyword; the newest that names
    // /Encrypt counts. Neither is enciphered itself.
    Wartosc trailer;
    for (auto t = trailery.rbegin(); t != trailery.rend() && trailer.pusta(); ++t) {
        std::size_t p = *t + 7;
        while (p < tekst.size() && bialyRegex(static_cast<unsigned char>(tekst[p])))
            ++p;
        if (!tekst.substr(p).starts_with("<<"))
            continue;
        Czytnik czytnik(tekst, p);
        Wartosc w;
        try {
            w = czytnik.wartosc();
        } catch (const BladStruktury &) {
        }
        policzPrace(czytnik.poz - p);
        if (const auto *s = w.jako<Slownik>(); s && s->ma("Encrypt"))
            trailer = std::move(w);
    }
    const auto strumienOdsylaczy = [&](const Wartosc &w) {
        const auto *s = w.jako<Strumien>();
        const Wartosc *typ = s ? s->slownik.znajdz("Type") : nullptr;
        return typ && nazwa(*typ) == std::string_view("XRef") ? &s->slownik : nullptr;
    };
    if (trailer.pusta()) {
        for (auto o = obiekty.rbegin(); o != obiekty.rend(); ++o) {
            const Slownik *s = strumienOdsylaczy(o->second);
            if (s && s->ma("Encrypt")) {
                trailer = Wartosc{*s};
                break;
            }
        }
    }
    const auto *t = trailer.jako<Slownik>();
    if (!t)
        return;
    const Wartosc *encrypt = t->znajdz("Encrypt");
    const Slownik *slownikSzyfru = slownik(*encrypt);
    if (!slownikSzyfru)
        return;
    const Szyfr::Rozwiaz rozwiaz = [this](const Wartosc &w) -> const Wartosc & { return rozw(w); };
    std::string id;
    if (const Wartosc *ids = t->znajdz("ID"))
        if (const auto *tab = rozw(*ids).jako<Tablica>(); tab && !tab->elementy.empty())
            if (const auto *n = rozw(tab->elementy.front()).jako<Napis>())
                id = n->bajty;
    std::optional<Szyfr> otwarty = Szyfr::otworz(*slownikSzyfru, id, rozwiaz);
    if (!otwarty)
        return;
    const Ref *refSzyfru = encrypt->jako<Ref>();
    for (auto &[numer, wartosc] : obiekty) {
        if ((refSzyfru && numer == refSzyfru->numer) || strumienOdsylaczy(wartosc))
            continue;
        const auto g = generacje.find(numer);
        otwarty->odszyfrujNapisy(wartosc, numer, g == generacje.end() ? 0 : g->second);
    }
    odszyfrowanie = std::make_unique<Szyfr>(std::move(*otwarty));
}

std::string Dokument::jawneDane(const Strumien &strumien, std::int64_t numer, int generacja) const
{
    if (!odszyfrowanie)
        return std::string(strumien.dane);
    return odszyfrowanie->strumien(strumien.dane, strumien.slownik, numer, generacja,
                                   [this](const Wartosc &w) -> const Wartosc & { return rozw(w); });
}

const Slownik *Dokument::katalog() const
{
    if (katalogSzukany)
        return katalogWynik;
    katalogSzukany = true;
    if (zIndeksem) {
        katalogWynik = katalogZIndeksu();
        return katalogWynik;
    }
    // The last trailer of an incrementally updated file may lack /Root or name a missing
    // object; the first trailer that names a usable catalog wins.
    for (const std::size_t traf : trailery) {
        std::size_t p = traf + 7;
        while (p < tekst.size() && bialyRegex(static_cast<unsigned char>(tekst[p])))
            ++p;
        if (!tekst.substr(p).starts_with("<<"))
            continue;
        Czytnik czytnik(tekst, p);
        Wartosc trailer;
        try {
            trailer = czytnik.wartosc();
        } catch (const BladStruktury &) {
            policzPrace(czytnik.poz - p);
            continue;
        }
        policzPrace(czytnik.poz - p);
        const auto *s = trailer.jako<Slownik>();
        const Wartosc *root = s ? s->znajdz("Root") : nullptr;
        if (!root || !slownik(*root))
            continue;
        if (root->jako<Ref>()) {
            katalogWynik = slownik(*root);
        } else {
            // A catalog written directly into the trailer lives as long as the document.
            trailerKatalogu = std::move(trailer);
            katalogWynik = slownik(*trailerKatalogu.jako<Slownik>()->znajdz("Root"));
        }
        return katalogWynik;
    }
    for (const auto &[numer, wartosc] : obiekty) {
        const auto *s = wartosc.jako<Slownik>();
        const Wartosc *typ = s ? s->znajdz("Type") : nullptr;
        if (typ && nazwa(*typ) == std::string_view("Catalog")) {
            katalogWynik = s;
            break;
        }
    }
    return katalogWynik;
}

} // namespace tkm::pdf_info::detail
