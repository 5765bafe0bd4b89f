// A document read through its cross-reference index: an object is parsed the first time a
// lookup reaches it (from the catalog: pages, form fields, optional content), and an object
// stream is opened only when it holds such an object. Anything that does not hold up (an
// object the index does not list, an object stream that cannot be read, a catalog that is
// not there) throws PotrzebnePrzeszukanie, and the file is read by the tolerant search.
//
// Objects are fetched in one place (`obiektZIndeksu`), knowing their number and where they
// lie: the place where strings and streams of an encrypted file would be deciphered.
#include "app/pdf_info/dokument.h"

#include "app/pdf_info/dokument_indeks.h"
#include "app/pdf_info/szyfr.h"

#include <algorithm>
#include <limits>

namespace tkm::pdf_info::detail {

Dokument::~Dokument() = default;
Dokument::Dokument(Dokument &&) noexcept = default;

std::unique_ptr<Dokument> Dokument::zIndeksu(Zrodlo &zrodlo)
{
    std::optional<IndeksOdsylaczy> odsylacze = czytajOdsylacze(zrodlo);
    if (!odsylacze)
        return nullptr;
    auto dok = std::unique_ptr<Dokument>(new Dokument(std::string_view()));
    const std::uint64_t rozmiar = std::min<std::uint64_t>(zrodlo.rozmiar(), std::size_t(1) << 40);
    dok->limitZdekodowanych =
        maksZdekodowane + tkm::pdf::budzet.czytnikNaBajtPliku * static_cast<std::size_t>(rozmiar);
    dok->szyfr = odsylacze->zaszyfrowany;
    // The same bound on parsing as the search's: a file of overlapping unterminated objects
    // reached from the catalog must not be parsed to its end once per object.
    dok->limitPracy = 6 * static_cast<std::size_t>(rozmiar) + (std::size_t(1) << 20);
    dok->zIndeksem.reset(new Indeks{zrodlo, std::move(*odsylacze), {}, {}, {}});
    if (dok->szyfr) {
        // The encryption dictionary is fetched before the cipher is set, so it stays as
        // written (it is never enciphered); the identifier lies in the trailer itself.
        const Slownik &trailer = dok->zIndeksem->odsylacze.trailer;
        const Wartosc *encrypt = trailer.znajdz("Encrypt");
        const Slownik *slownikSzyfru = encrypt ? dok->slownik(*encrypt) : nullptr;
        std::string id;
        if (const Wartosc *ids = trailer.znajdz("ID"))
            if (const auto *tab = dok->rozw(*ids).jako<Tablica>(); tab && !tab->elementy.empty())
                if (const auto *n = dok->rozw(tab->elementy.front()).jako<Napis>())
                    id = n->bajty;
        const Dokument &d = *dok;
        std::optional<Szyfr> otwarty =
            slownikSzyfru ? Szyfr::otworz(*slownikSzyfru, id,
                                          [&d](const Wartosc &w) -> const Wartosc & { return d.rozw(w); })
                          : std::nullopt;
        if (otwarty)
            dok->odszyfrowanie = std::make_unique<Szyfr>(std::move(*otwarty));
    }
    return dok;
}

std::size_t Dokument::liczbaObiektow() const
{
    return zIndeksem ? zIndeksem->odsylacze.wpisy.size() : obiekty.size();
}

std::size_t Dokument::wczytaneObiekty() const
{
    return zIndeksem ? zIndeksem->wartosci.size() : obiekty.size();
}

std::size_t Dokument::otwarteStrumienieObiektow() const
{
    return zIndeksem ? zIndeksem->strumienie.size() : 0;
}

const Wartosc *Dokument::obiektZIndeksu(std::int64_t numer) const
{
    Indeks &ix = *zIndeksem;
    if (const auto it = ix.wartosci.find(numer); it != ix.wartosci.end())
        return it->second.get();
    const auto wpis = ix.odsylacze.wpisy.find(numer);
    if (wpis == ix.odsylacze.wpisy.end())
        throw PotrzebnePrzeszukanie{};
    Wartosc wartosc;
    if (wpis->second.wStrumieniu) {
        wartosc = zeStrumieniaObiektow(static_cast<std::int64_t>(wpis->second.pole), numer);
    } else {
        ObiektZPliku obiekt = czytajObiektNa(ix.zrodlo, wpis->second.pole);
        policzPraceIndeksu(obiekt.przeczytane);
        wartosc = std::move(obiekt.wartosc);
        // Cross-reference streams are never enciphered; objects of object streams come
        // deciphered with their stream.
        const auto *s = wartosc.jako<Strumien>();
        const Wartosc *typ = s ? s->slownik.znajdz("Type") : nullptr;
        if (odszyfrowanie && !(typ && nazwa(*typ) == std::string_view("XRef")))
            odszyfrowanie->odszyfrujNapisy(wartosc, numer, wpis->second.generacja);
    }
    auto &miejsce = ix.wartosci[numer];
    miejsce = std::make_unique<Wartosc>(std::move(wartosc));
    return miejsce.get();
}

// The raw data of a stream whose dictionary lies at `pozycjaObiektu`, cut as the tolerant
// search cuts it: by a direct /Length confirmed by "endstream" behind it, else up to the
// first "endstream" (before the next object at the latest).
std::string Dokument::daneStrumienia(const Slownik &slownik, std::uint64_t poczatek,
                                     std::uint64_t pozycjaObiektu) const
{
    Indeks &ix = *zIndeksem;
    const std::uint64_t n = ix.zrodlo.rozmiar();
    const Wartosc *dlugosc = slownik.znajdz("Length");
    const std::int64_t *d = dlugosc ? dlugosc->jako<std::int64_t>() : nullptr;
    if (d && *d >= 0 && poczatek <= n && static_cast<std::uint64_t>(*d) <= n - poczatek) {
        const std::uint64_t koniec = poczatek + static_cast<std::uint64_t>(*d);
        std::string_view za = ix.zrodlo.zakres(koniec, 12).substr(0, 12);
        while (!za.empty() && bialy(za.front()))
            za.remove_prefix(1);
        if (za.starts_with("endstream")) {
            const auto ile = static_cast<std::size_t>(*d);
            std::string dane(ix.zrodlo.zakres(poczatek, ile).substr(0, ile));
            if (dane.size() == ile)
                return dane;
        }
    }
    const auto &granice = ix.odsylacze.granice;
    const auto nastepna = std::upper_bound(granice.begin(), granice.end(), pozycjaObiektu);
    const std::uint64_t granica = nastepna == granice.end() ? n : *nastepna;
    if (granica <= poczatek)
        throw PotrzebnePrzeszukanie{};
    // "endstream" may start right before the next object and end behind it.
    const std::uint64_t zasieg = std::min<std::uint64_t>(n - poczatek, granica - poczatek + 9);
    if (zasieg > (std::uint64_t(256) << 20))
        throw PotrzebnePrzeszukanie{};
    const std::string_view v = ix.zrodlo.zakres(poczatek, static_cast<std::size_t>(zasieg))
                                   .substr(0, static_cast<std::size_t>(zasieg));
    const std::size_t koniec = znajdz(v, "endstream");
    if (koniec == std::string_view::npos)
        throw PotrzebnePrzeszukanie{};
    std::string_view dane = v.substr(0, koniec);
    if (!dane.empty() && dane.back() == '\n')
        dane.remove_suffix(1);
    if (!dane.empty() && dane.back() == '\r')
        dane.remove_suffix(1);
    return std::string(dane);
}

// An object of an object stream, read the way the tolerant search reads object streams.
Wartosc Dokument::zeStrumieniaObiektow(std::int64_t strumien, std::int64_t numer) const
{
    Indeks &ix = *zIndeksem;
    auto it = ix.strumienie.find(strumien);
    if (it == ix.strumienie.end()) {
        if (!ix.otwierane.insert(strumien).second)
            throw PotrzebnePrzeszukanie{};
        struct Zakoncz
        {
            Indeks &ix;
            std::int64_t strumien;
            ~Zakoncz() { ix.otwierane.erase(strumien); }
        } zakoncz{ix, strumien};

        const WpisOdsylacza &wpis = ix.odsylacze.wpisy.at(strumien); // checked with the index
        ObiektZPliku obiekt = czytajObiektNa(ix.zrodlo, wpis.pole);
        const auto *s = obiekt.wartosc.jako<Strumien>();
        if (!s)
            throw PotrzebnePrzeszukanie{};
        const Wartosc *typ = s->slownik.znajdz("Type");
        if (!typ || nazwa(*typ) != std::string_view("ObjStm"))
            throw PotrzebnePrzeszukanie{};
        std::string dane = daneStrumienia(s->slownik, obiekt.poczatekDanych, wpis.pole);
        if (odszyfrowanie)
            dane = jawneDane(Strumien{s->slownik, dane}, strumien, wpis.generacja);
        const std::optional<std::string> tekst = odkoduj(Strumien{s->slownik, dane});
        const Wartosc *wN = s->slownik.znajdz("N");
        const Wartosc *wFirst = s->slownik.znajdz("First");
        if (!tekst || !wN || !wFirst)
            throw PotrzebnePrzeszukanie{};
        const Wartosc &wartoscN = rozw(*wN);
        const Wartosc &wartoscFirst = rozw(*wFirst);
        if (!wartoscN.liczba() || !wartoscFirst.liczba())
            throw PotrzebnePrzeszukanie{};
        const std::int64_t par = naCalkowita(wartoscN);
        const std::int64_t pierwszy = naCalkowita(wartoscFirst);

        auto nowy = std::make_unique<Indeks::StrumienObiektow>();
        nowy->tekst = std::move(*tekst);
        const std::string_view t(nowy->tekst);
        limitPracy += 6 * t.size();
        Czytnik naglowek(t);
        try {
            for (std::int64_t i = 0; i < par; ++i) {
                const Wartosc numerPary = naglowek.wartosc();
                const Wartosc przesuniecie = naglowek.wartosc();
                if (!numerPary.liczba() || !przesuniecie.liczba())
                    break;
                const std::int64_t p = naCalkowita(przesuniecie);
                if ((p < 0 && pierwszy < std::numeric_limits<std::int64_t>::min() - p) ||
                    (p > 0 && pierwszy > std::numeric_limits<std::int64_t>::max() - p) || pierwszy + p < 0)
                    continue;
                // A later pair for the same number replaces an earlier one.
                nowy->pozycje[naCalkowita(numerPary)] =
                    static_cast<std::size_t>(std::min<std::uint64_t>(pierwszy + p, t.size()));
            }
        } catch (const BladStruktury &) {
            // the pairs read so far stand
        }
        policzPraceIndeksu(naglowek.poz);
        it = ix.strumienie.emplace(strumien, std::move(nowy)).first;
    }
    const Indeks::StrumienObiektow &so = *it->second;
    const auto p = so.pozycje.find(numer);
    if (p == so.pozycje.end())
        throw PotrzebnePrzeszukanie{};
    Czytnik czytnik(so.tekst, p->second);
    Wartosc wartosc;
    try {
        wartosc = czytnik.wartosc();
    } catch (const BladStruktury &) {
    }
    policzPraceIndeksu(czytnik.poz - p->second);
    return wartosc;
}

void Dokument::policzPraceIndeksu(std::size_t znakow) const
{
    praca += znakow;
    if (praca > limitPracy)
        throw PotrzebnePrzeszukanie{};
}

const Slownik *Dokument::katalogZIndeksu() const
{
    const Wartosc *root = zIndeksem->odsylacze.trailer.znajdz("Root");
    const Slownik *kat = root ? slownik(*root) : nullptr;
    if (!kat)
        throw PotrzebnePrzeszukanie{};
    return kat;
}

} // namespace tkm::pdf_info::detail
