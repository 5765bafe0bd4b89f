/*
 * Finds the cross-reference index from the tail of the file, follows its chain of sections newest
 * first, and returns it only when its offsets lead to the headers of the objects they are listed
 * for. CzytanieOdsylaczy::czytaj drives this: sekcja picks the table or the stream reader for a
 * position, both put their entries into one shared IndeksOdsylaczy through dodaj, and
 * sprawdzPozycje runs last. Since the first entry of a number wins, the order in which sections
 * are visited decides which revision is seen. A section that cannot be read drops the whole index
 * instead of leaving a partial one. czytajObiektNa reads a single object through a growing window
 * and also serves the xref stream reader.
 */
#include "app/pdf_info/odsylacze.h"

#include "app/pdf_info/filtry.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string>
#include <unordered_set>

namespace tkm::pdf_info::detail {

namespace {

// The tail searched for "startxref": the keyword belongs in the last 1024 bytes, but files
// often carry a little garbage after %%EOF.
constexpr std::size_t ogon = 4096;
// Index sections followed along /Prev and /XRefStm; real files have a handful.
constexpr int maksSekcji = 1000;
// An object or an index section larger than this is no longer worth reading by ranges; the
// tolerant search takes over.
constexpr std::size_t maksOkno = std::size_t(256) << 20;

// Takes only a token made wholly of digits: from_chars accepts no sign for an unsigned type, and
// the check of the end pointer refuses leftovers. "12" gives 12, while "+12", "12a", an empty
// token and a value beyond 64 bits give none.
std::optional<std::uint64_t> liczbaNaturalna(std::string_view s)
{
    std::uint64_t n = 0;
    const auto [koniec, blad] = std::from_chars(s.data(), s.data() + s.size(), n);
    if (s.empty() || blad != std::errc() || koniec != s.data() + s.size())
        return std::nullopt;
    return n;
}

// Lets the result of Czytnik::slowo be passed straight in; a missing token and a malformed number
// both come out as none.
std::optional<std::uint64_t> liczbaNaturalna(std::optional<std::string_view> s)
{
    return s ? liczbaNaturalna(*s) : std::nullopt;
}

// Only a direct integer counts. A real, a reference and an absent key all give none, so callers
// cannot tell them apart.
std::optional<std::int64_t> calkowitaZ(const Slownik &s, std::string_view klucz)
{
    const Wartosc *w = s.znajdz(klucz);
    const auto *n = w ? w->jako<std::int64_t>() : nullptr;
    return n ? std::optional(*n) : std::nullopt;
}

// What the chain walk still needs from a section; its entries are in the shared index by the time
// this is returned.
struct Sekcja
{
    Slownik trailer;
    // Set for an xref stream, whose dictionary is not searched for /XRefStm.
    bool strumien = false;
};

// Good for one call of czytaj, which moves the index out at the end; the work counters run over
// the whole chain without a reset.
class CzytanieOdsylaczy
{
public:
    explicit CzytanieOdsylaczy(Zrodlo &zrodlo)
        : zrodlo(zrodlo)
    {
    }

    std::optional<IndeksOdsylaczy> czytaj();

private:
    std::optional<Sekcja> sekcja(std::uint64_t pozycja);
    std::optional<Sekcja> tablica(std::uint64_t pozycja);
    std::optional<Sekcja> strumienOdsylaczy(std::uint64_t pozycja);
    void dodaj(std::int64_t numer, WpisOdsylacza wpis);
    bool sprawdzPozycje();

    // Sections may share bytes (a hostile /Prev chain can name one large table at many
    // offsets): the tokens read and the bytes inflated over the whole chain are bounded.
    bool policz(std::size_t bajtow)
    {
        // The limit is four times the file size plus 1 MiB, so a 10 MiB file allows 41 MiB.
        // Capping the size at 2^40 before multiplying keeps the product within a 64-bit size_t.
        praca += bajtow;
        return praca <= 4 * static_cast<std::size_t>(
                                std::min<std::uint64_t>(zrodlo.rozmiar(), std::uint64_t(1) << 40)) +
                            (std::size_t(1) << 20);
    }

    Zrodlo &zrodlo;
    IndeksOdsylaczy indeks;
    std::size_t praca = 0;
    // Bytes inflated so far; each further xref stream may inflate only to what is left of
    // maksZdekodowane.
    std::size_t zdekodowane = 0;
};

// Relies on emplace leaving a number that is already present untouched, so an older section fills
// gaps but replaces nothing.
void CzytanieOdsylaczy::dodaj(std::int64_t numer, WpisOdsylacza wpis)
{
    // Sections are read newest first: the first entry of a number is the current one.
    indeks.wpisy.emplace(numer, wpis);
}

std::optional<Sekcja> CzytanieOdsylaczy::sekcja(std::uint64_t pozycja)
{
    if (pozycja >= zrodlo.rozmiar())
        return std::nullopt;
    std::string_view v = zrodlo.zakres(pozycja, 64);
    std::size_t i = 0;
    while (i < v.size() && bialy(v[i]))
        ++i;
    if (v.substr(i).starts_with("xref"))
        return tablica(pozycja + i);
    // The position goes on without the white space skipped above, because naglowekNa skips it by
    // itself.
    return strumienOdsylaczy(pozycja);
}

// "xref", subsections of "{first} {count}" and count entries "{offset} {generation} n|f",
// then "trailer" and its dictionary. Read by tokens, so that entries with a one-byte EOL
// (a common writer's slip) read as well.
std::optional<Sekcja> CzytanieOdsylaczy::tablica(std::uint64_t pozycja)
{
    // The length of a table is not known ahead, so the window grows fourfold from 256 KiB up to
    // 256 MiB and the parse starts over each time. Entries wait in a local list and reach the
    // index only once the section is complete, so a repeated pass leaves nothing behind.
    for (std::size_t okno = std::size_t(256) << 10;; okno *= 4) {
        const std::string_view v = zrodlo.zakres(pozycja, okno);
        const bool caly = pozycja + v.size() >= zrodlo.rozmiar();
        Czytnik c(v, 4);
        std::vector<std::pair<std::int64_t, WpisOdsylacza>> wpisy;
        // "urwany" means the tokens ran out at the edge of the window, where a larger one may
        // help; "zly" means a wrong token with more text behind it, which no larger window mends.
        bool urwany = false;
        bool zly = false;
        for (;;) {
            const auto slowo = c.slowo();
            if (!slowo) {
                urwany = c.poz >= v.size();
                zly = !urwany;
                break;
            }
            if (*slowo == "trailer")
                break;
            const auto pierwszy = liczbaNaturalna(*slowo);
            const auto ile = liczbaNaturalna(c.slowo());
            if (!pierwszy || !ile) {
                urwany = c.poz >= v.size();
                zly = !urwany;
                break;
            }
            for (std::uint64_t k = 0; k < *ile && !urwany && !zly; ++k) {
                const auto przesuniecie = liczbaNaturalna(c.slowo());
                const auto generacja = liczbaNaturalna(c.slowo());
                const auto typ = c.slowo();
                if (!przesuniecie || !generacja || !typ || (*typ != "n" && *typ != "f")) {
                    // A number cut in two by the edge parses as a shorter one, but the tokens
                    // missing behind it then mark the pass as cut, and its entries are discarded.
                    urwany = c.poz >= v.size();
                    zly = !urwany;
                    break;
                }
                // Entry k of a subsection belongs to object first + k: "5 2" lists objects 5 and
                // 6. An "n" entry at offset 0 is passed over like a free one, so it does not reach
                // sprawdzPozycje, where one bad offset rejects the whole index.
                if (*typ == "n" && *przesuniecie > 0)
                    wpisy.emplace_back(static_cast<std::int64_t>(*pierwszy + k),
                                       WpisOdsylacza{*przesuniecie, false,
                                                     static_cast<std::uint16_t>(
                                                         std::min<std::uint64_t>(*generacja, 65535))});
            }
            if (urwany || zly)
                break;
        }
        Sekcja wynik;
        if (!urwany && !zly) {
            c.pomin();
            if (c.poz + 2 <= v.size() && v.substr(c.poz, 2) == "<<") {
                Wartosc trailer;
                try {
                    trailer = c.wartosc();
                } catch (const BladStruktury &) {
                    // More text cannot undo nesting that is already too deep, so there is no retry
                    // with a larger window.
                    return std::nullopt;
                }
                // The reader ends an unclosed dictionary at the end of its text, so one that
                // reaches the edge of the window may lack its last keys and is read again.
                if (c.poz >= v.size() && !caly)
                    urwany = true;
                else if (auto *s = trailer.jako<Slownik>())
                    wynik.trailer = std::move(*s);
                else
                    return std::nullopt;
            } else {
                // With fewer than two characters left, "<<" itself may be cut by the edge.
                urwany = c.poz + 2 > v.size() && !caly;
                if (!urwany)
                    return std::nullopt;
            }
        }
        if (zly || (urwany && caly))
            return std::nullopt;
        if (urwany) {
            if (okno >= maksOkno)
                return std::nullopt;
            continue;
        }
        // Only the pass that succeeded is charged, by the bytes up to the end of its trailer
        // dictionary.
        if (!policz(c.poz))
            return std::nullopt;
        for (const auto &[numer, wpis] : wpisy)
            dodaj(numer, wpis);
        indeks.granice.push_back(pozycja);
        return wynik;
    }
}

// An xref stream: "/Type /XRef", entries of /W byte widths for the numbers in /Index,
// usually deflated with a PNG predictor. Its dictionary is the section's trailer.
std::optional<Sekcja> CzytanieOdsylaczy::strumienOdsylaczy(std::uint64_t pozycja)
{
    // An xref stream is an indirect object like others, so the common object reader serves here.
    // Its exception becomes none, which makes czytaj give up the index.
    ObiektZPliku obiekt;
    try {
        obiekt = czytajObiektNa(zrodlo, pozycja);
    } catch (const PotrzebnePrzeszukanie &) {
        return std::nullopt;
    }
    const auto *s = obiekt.wartosc.jako<Strumien>();
    if (!s)
        return std::nullopt;
    const Slownik &d = s->slownik;
    const Wartosc *typ = d.znajdz("Type");
    if (!typ || !typ->jako<Nazwa>() || typ->jako<Nazwa>()->nazwa != "XRef")
        return std::nullopt;

    // The data by a direct /Length, confirmed by "endstream" behind it.
    const auto dlugosc = calkowitaZ(d, "Length");
    // Compared with the bytes left behind the data start, so that the sum below stays within the
    // file. A /Length given as a reference is refused too, as there is no finished index yet to
    // resolve it by.
    if (!dlugosc || *dlugosc < 0 ||
        static_cast<std::uint64_t>(*dlugosc) > zrodlo.rozmiar() - obiekt.poczatekDanych)
        return std::nullopt;
    const std::uint64_t koniec = obiekt.poczatekDanych + static_cast<std::uint64_t>(*dlugosc);
    {
        // Of the 32 bytes "endstream" takes 9, so up to 23 bytes of white space may stand before
        // it. The view is cut to the length asked for, so the outcome does not depend on how much
        // zakres hands over.
        std::string_view za = zrodlo.zakres(koniec, 32).substr(0, 32);
        while (!za.empty() && bialy(za.front()))
            za.remove_prefix(1);
        if (!za.starts_with("endstream"))
            return std::nullopt;
    }
    std::string dane(zrodlo.zakres(obiekt.poczatekDanych, static_cast<std::size_t>(*dlugosc))
                         .substr(0, static_cast<std::size_t>(*dlugosc)));
    if (dane.size() != static_cast<std::size_t>(*dlugosc))
        return std::nullopt;

    // These views point into names held by obiekt, which must outlive them.
    std::vector<std::string_view> filtry;
    if (const Wartosc *f = d.znajdz("Filter")) {
        if (const auto *n = f->jako<Nazwa>()) {
            filtry.push_back(n->nazwa);
        } else if (const auto *t = f->jako<Tablica>()) {
            for (const Wartosc &e : t->elementy) {
                const auto *en = e.jako<Nazwa>();
                if (!en)
                    return std::nullopt;
                filtry.push_back(en->nazwa);
            }
        } else {
            return std::nullopt;
        }
    }
    // No filter or a single Flate one; a lone name and an array of one name are treated alike.
    if (filtry.size() > 1 || (filtry.size() == 1 && filtry[0] != "FlateDecode" && filtry[0] != "Fl"))
        return std::nullopt;
    if (!filtry.empty()) {
        // The inner min keeps the subtraction from wrapping around should the count ever exceed
        // the bound.
        auto rozpakowane = inflate(dane, maksZdekodowane - std::min(zdekodowane, maksZdekodowane));
        if (!rozpakowane)
            return std::nullopt;
        dane = std::move(*rozpakowane);
        zdekodowane += dane.size();
    }
    // Charges the bytes parsed for the dictionary together with the data after inflating, since a
    // small stream can unpack into a large one.
    if (!policz(obiekt.przeczytane + dane.size()))
        return std::nullopt;

    const auto *w = d.znajdz("W") ? d.znajdz("W")->jako<Tablica>() : nullptr;
    if (!w || w->elementy.size() != 3)
        return std::nullopt;
    // Widths of the three fields of an entry: [1 2 1] makes rows of 4 bytes. More than 8 bytes
    // would not fit the 64-bit value that "pole" builds.
    std::size_t szerokosci[3];
    std::size_t wiersz = 0;
    for (int k = 0; k < 3; ++k) {
        const auto *n = w->elementy[static_cast<std::size_t>(k)].jako<std::int64_t>();
        if (!n || *n < 0 || *n > 8)
            return std::nullopt;
        szerokosci[k] = static_cast<std::size_t>(*n);
        wiersz += szerokosci[k];
    }
    // With empty rows the size check in the entry loop would not fail, and a huge count in /Index
    // would keep it running without using up any data.
    if (wiersz == 0)
        return std::nullopt;

    // Parameters come as a dictionary or as an array of one, matching the single filter; a null
    // counts as absent.
    if (const Wartosc *parametry = d.znajdz("DecodeParms")) {
        const Slownik *p = parametry->jako<Slownik>();
        if (const auto *t = parametry->jako<Tablica>(); t && t->elementy.size() == 1)
            p = t->elementy[0].jako<Slownik>();
        if (!p && !parametry->pusta())
            return std::nullopt;
        const std::int64_t predyktor = p ? calkowitaZ(*p, "Predictor").value_or(1) : 1;
        // Predictors from 10 up are handled alike, because the tag byte of each row names the
        // filter in use. /Columns must equal the entry width, so that one predictor row is one
        // entry. p is not null here: without it the predictor is 1.
        if (predyktor >= 10) {
            const std::int64_t kolumny = calkowitaZ(*p, "Columns").value_or(1);
            if (kolumny != static_cast<std::int64_t>(wiersz) || calkowitaZ(*p, "Colors").value_or(1) != 1 ||
                calkowitaZ(*p, "BitsPerComponent").value_or(8) != 8)
                return std::nullopt;
            auto odwrocone = odwrocPredyktorPng(dane, wiersz);
            if (!odwrocone)
                return std::nullopt;
            dane = std::move(*odwrocone);
        } else if (predyktor != 1) {
            return std::nullopt;
        }
    }

    // Pairs of first number and count: /Index [0 3 10 2] covers objects 0, 1, 2, 10 and 11.
    // Without /Index the range runs from 0 to /Size - 1.
    std::vector<std::pair<std::int64_t, std::int64_t>> zakresy;
    if (const Wartosc *ind = d.znajdz("Index")) {
        const auto *t = ind->jako<Tablica>();
        if (!t || t->elementy.size() % 2 != 0)
            return std::nullopt;
        for (std::size_t k = 0; k < t->elementy.size(); k += 2) {
            const auto *a = t->elementy[k].jako<std::int64_t>();
            const auto *b = t->elementy[k + 1].jako<std::int64_t>();
            if (!a || !b || *a < 0 || *b < 0)
                return std::nullopt;
            zakresy.emplace_back(*a, *b);
        }
    } else {
        const auto rozmiar = calkowitaZ(d, "Size");
        if (!rozmiar || *rozmiar < 0)
            return std::nullopt;
        zakresy.emplace_back(0, *rozmiar);
    }

    // Reads a big-endian number and moves p behind it: bytes 01 02 give 258. A width of 0 gives 0
    // and leaves p in place. The caller has to make sure that a whole row is left.
    const auto pole = [&](std::size_t &p, std::size_t szerokosc) {
        std::uint64_t v = 0;
        for (std::size_t k = 0; k < szerokosc; ++k)
            v = v << 8 | static_cast<unsigned char>(dane[p++]);
        return v;
    };
    std::size_t p = 0;
    for (const auto &[pierwszy, ile] : zakresy) {
        for (std::int64_t k = 0; k < ile; ++k) {
            // p moves by whole rows, so it stays within the data and the subtraction cannot wrap.
            // This check also stops a count far larger than the data. Entries added before the
            // return do no harm, since czytaj then drops the index.
            if (dane.size() - p < wiersz)
                return std::nullopt;
            // A type field of width 0 stands for type 1, an object at a byte offset.
            const std::uint64_t rodzaj = szerokosci[0] == 0 ? 1 : pole(p, szerokosci[0]);
            const std::uint64_t drugie = pole(p, szerokosci[1]);
            const std::uint64_t trzecie = pole(p, szerokosci[2]);
            // With widths [1 2 1] the row 01 01 00 00 puts the object at offset 256 with
            // generation 0, and 02 00 05 03 places it in object stream 5, where the last field is
            // not kept. Rows of other types are passed over.
            if (rodzaj == 1 && drugie > 0)
                dodaj(pierwszy + k,
                      WpisOdsylacza{drugie, false,
                                    static_cast<std::uint16_t>(std::min<std::uint64_t>(trzecie, 65535))});
            else if (rodzaj == 2)
                dodaj(pierwszy + k, WpisOdsylacza{drugie, true, 0});
        }
    }
    indeks.granice.push_back(pozycja);
    return Sekcja{d, true};
}

// Every offset must lead to the header of the object it is listed for, and every object
// stream named must itself lie at an offset.
bool CzytanieOdsylaczy::sprawdzPozycje()
{
    std::vector<std::pair<std::uint64_t, std::int64_t>> pozycje;
    pozycje.reserve(indeks.wpisy.size());
    for (const auto &[numer, wpis] : indeks.wpisy) {
        if (wpis.wStrumieniu) {
            // One level only: the stream has to be listed itself and must not lie in another
            // object stream.
            const auto it = indeks.wpisy.find(static_cast<std::int64_t>(wpis.pole));
            if (it == indeks.wpisy.end() || it->second.wStrumieniu)
                return false;
        } else {
            pozycje.emplace_back(wpis.pole, numer);
        }
    }
    // In file order, so that a file read by ranges is read forwards.
    std::sort(pozycje.begin(), pozycje.end());
    for (const auto &[pozycja, numer] : pozycje) {
        if (pozycja >= zrodlo.rozmiar())
            return false;
        // The object number has to match; the generation is not compared.
        const auto naglowek = naglowekNa(zrodlo.zakres(pozycja, 64).substr(0, 64));
        if (!naglowek || naglowek->numer != numer)
            return false;
        // Joins the section starts that the readers have already put in, so the list can be sorted
        // only after this loop.
        indeks.granice.push_back(pozycja);
    }
    std::sort(indeks.granice.begin(), indeks.granice.end());
    return true;
}

std::optional<IndeksOdsylaczy> CzytanieOdsylaczy::czytaj()
{
    const std::uint64_t n = zrodlo.rozmiar();
    // A file shorter than the tail is searched whole, which also keeps n - dlugoscOgona from
    // wrapping.
    const std::size_t dlugoscOgona = static_cast<std::size_t>(std::min<std::uint64_t>(n, ogon));
    std::uint64_t start = 0;
    {
        const std::string_view koncowka =
            zrodlo.zakres(n - dlugoscOgona, dlugoscOgona).substr(0, dlugoscOgona);
        // The last match counts, as each appended revision may bring its own "startxref"; the 9
        // added below is the length of that keyword.
        const std::size_t traf = koncowka.rfind("startxref");
        if (traf == std::string_view::npos)
            return std::nullopt;
        Czytnik c(koncowka, traf + 9);
        const auto liczba = liczbaNaturalna(c.slowo());
        if (!liczba)
            return std::nullopt;
        start = *liczba;
        // Objects or a trailer written after the last index (an update saved without one)
        // are objects the index does not know.
        const std::string_view reszta = koncowka.substr(c.poz);
        if (reszta.find("obj") != std::string_view::npos || reszta.find("trailer") != std::string_view::npos)
            return std::nullopt;
    }

    // Newest first: the section startxref names, then the hybrid's xref stream (/XRefStm),
    // then the older revisions along /Prev.
    std::vector<std::uint64_t> doPrzejrzenia{start};
    std::unordered_set<std::uint64_t> przejrzane;
    bool pierwsza = true;
    int sekcji = 0;
    while (!doPrzejrzenia.empty()) {
        const std::uint64_t pozycja = doPrzejrzenia.back();
        doPrzejrzenia.pop_back();
        if (!przejrzane.insert(pozycja).second)
            return std::nullopt; // a /Prev loop: the index is not what it claims
        if (++sekcji > maksSekcji)
            return std::nullopt;
        std::optional<Sekcja> s = sekcja(pozycja);
        if (!s)
            return std::nullopt;
        indeks.zaszyfrowany = indeks.zaszyfrowany || s->trailer.ma("Encrypt");
        // /Prev goes on the stack before /XRefStm, so that the latter comes off first: with /Prev
        // 100 and /XRefStm 900, the section at 900 is read before the one at 100. Swapping the
        // pushes would let older entries win.
        if (const auto prev = calkowitaZ(s->trailer, "Prev")) {
            if (*prev < 0)
                return std::nullopt;
            doPrzejrzenia.push_back(static_cast<std::uint64_t>(*prev));
        }
        if (!s->strumien) {
            if (const auto xrefStm = calkowitaZ(s->trailer, "XRefStm"); xrefStm && *xrefStm >= 0)
                doPrzejrzenia.push_back(static_cast<std::uint64_t>(*xrefStm));
        }
        // Has to stay behind the lookups above, because the trailer is moved away here.
        if (pierwsza) {
            indeks.trailer = std::move(s->trailer);
            pierwsza = false;
        }
    }
    if (indeks.wpisy.empty() || !sprawdzPozycje())
        return std::nullopt;
    // A member is not moved implicitly on return, so without the explicit move the whole index
    // would be copied.
    return std::move(indeks);
}

} // namespace

std::optional<IndeksOdsylaczy> czytajOdsylacze(Zrodlo &zrodlo)
{
    return CzytanieOdsylaczy(zrodlo).czytaj();
}

// "12 0 obj<<" gives number 12 and position 8. The white space required behind each number shows
// that it was not cut by the end of the text; the digits of the generation are checked but not
// converted.
std::optional<NaglowekObiektu> naglowekNa(std::string_view t)
{
    std::size_t i = 0;
    while (i < t.size() && bialy(t[i]))
        ++i;
    const std::size_t poczatekNumeru = i;
    while (i < t.size() && cyfra(t[i]))
        ++i;
    if (i == poczatekNumeru || i >= t.size() || !bialy(t[i]))
        return std::nullopt;
    std::int64_t numer = 0;
    const auto [koniec, blad] = std::from_chars(t.data() + poczatekNumeru, t.data() + i, numer);
    if (blad != std::errc() || koniec != t.data() + i)
        return std::nullopt;
    while (i < t.size() && bialy(t[i]))
        ++i;
    const std::size_t poczatekGeneracji = i;
    while (i < t.size() && cyfra(t[i]))
        ++i;
    if (i == poczatekGeneracji || i >= t.size() || !bialy(t[i]))
        return std::nullopt;
    while (i < t.size() && bialy(t[i]))
        ++i;
    if (!t.substr(i).starts_with("obj"))
        return std::nullopt;
    return NaglowekObiektu{numer, i + 3};
}

ObiektZPliku czytajObiektNa(Zrodlo &zrodlo, std::uint64_t pozycja)
{
    const std::uint64_t n = zrodlo.rozmiar();
    // Most of the work is one pass over 4 KiB; a value that does not fit is parsed again from its
    // header in a window at least four times as large.
    for (std::size_t okno = std::size_t(4) << 10;; okno *= 4) {
        const std::string_view v = zrodlo.zakres(pozycja, okno);
        const auto naglowek = naglowekNa(v.substr(0, 64));
        if (!naglowek)
            throw PotrzebnePrzeszukanie{};
        const bool doKonca = pozycja + v.size() >= n;
        Czytnik c(v, naglowek->za);
        ObiektZPliku wynik;
        bool blad = false;
        try {
            wynik.wartosc = c.wartosc();
        } catch (const BladStruktury &) {
            // Not final yet: near the edge of the window the object is still read again, and only
            // then is the failure accepted.
            blad = true;
        }
        if (!blad)
            c.pomin();
        // The value, and the "stream" keyword that may follow, must end inside the window:
        // a value cut at its end would read differently.
        if (!doKonca && c.poz + 16 > v.size()) {
            if (okno >= maksOkno)
                throw PotrzebnePrzeszukanie{};
            // zakres may hand over more than was asked for; starting from the larger size makes
            // the next window reach beyond what has been seen.
            okno = std::max(okno, v.size());
            continue;
        }
        wynik.przeczytane = c.poz;
        // Nesting that is too deep yields an empty value with its bytes still counted, not an
        // exception, so one such object does not send the whole file to the tolerant search.
        if (blad) {
            wynik.wartosc = {};
            return wynik;
        }
        // substr throws for a start beyond the end, hence the min.
        if (wynik.wartosc.jako<Slownik>() && v.substr(std::min(c.poz, v.size())).starts_with("stream")) {
            // Accepts CR LF, a lone LF or a lone CR behind the 6 letters of the keyword; the data
            // begin right after.
            std::size_t p = c.poz + 6;
            if (p < v.size() && v[p] == '\r')
                ++p;
            if (p < v.size() && v[p] == '\n')
                ++p;
            wynik.poczatekDanych = pozycja + p;
            // The temporary takes the dictionary out before the assignment replaces the value that
            // held it. The data view stays empty, and the caller reads the bytes from
            // poczatekDanych.
            wynik.wartosc = Wartosc{Strumien{std::move(*wynik.wartosc.jako<Slownik>()), {}}};
        }
        return wynik;
    }
}

std::optional<std::string> odwrocPredyktorPng(std::string_view dane, std::size_t kolumny)
{
    // Each row is one tag byte and "kolumny" data bytes: 10 bytes with 4 columns are 2 rows and
    // give 8 bytes back.
    const std::size_t wiersz = kolumny + 1;
    if (kolumny == 0 || dane.size() % wiersz != 0)
        return std::nullopt;
    std::string wynik;
    wynik.reserve(dane.size() / wiersz * kolumny);
    // The row above the first one counts as zeros.
    std::string poprzedni(kolumny, '\0');
    std::string biezacy(kolumny, '\0');
    for (std::size_t p = 0; p < dane.size(); p += wiersz) {
        const auto tag = static_cast<unsigned char>(dane[p]);
        for (std::size_t k = 0; k < kolumny; ++k) {
            const auto x = static_cast<unsigned char>(dane[p + 1 + k]);
            // One byte per pixel: the left neighbour is the previous byte of the row.
            const int a = k > 0 ? static_cast<unsigned char>(biezacy[k - 1]) : 0;
            const int b = static_cast<unsigned char>(poprzedni[k]);
            const int c = k > 0 ? static_cast<unsigned char>(poprzedni[k - 1]) : 0;
            int wartosc = 0;
            switch (tag) {
            case 0:
                wartosc = x;
                break;
            case 1:
                wartosc = x + a;
                break;
            case 2:
                wartosc = x + b;
                break;
            case 3:
                // The sum is formed in int, so 200 and 100 average to 150 instead of wrapping at
                // 256 first.
                wartosc = x + (a + b) / 2;
                break;
            // The Paeth filter takes the neighbour closest to a + b - c, with ties going to a,
            // then b. For a = 10, b = 20, c = 12 the distances are 8, 2 and 6, so b is added.
            case 4: {
                const int pa = std::abs(b - c);
                const int pb = std::abs(a - c);
                const int pc = std::abs(a + b - 2 * c);
                wartosc = x + (pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
                break;
            }
            default:
                return std::nullopt;
            }
            // Sums wrap modulo 256: 250 + 10 is stored as 4.
            biezacy[k] = static_cast<char>(wartosc & 0xFF);
        }
        wynik += biezacy;
        // Reuses both buffers. The old bytes left in biezacy do not matter, as a row is written
        // from the left and looks back only at bytes already replaced.
        std::swap(poprzedni, biezacy);
    }
    return wynik;
}

} // namespace tkm::pdf_info::detail
