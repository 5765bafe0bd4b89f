/*
 * Turns PDF syntax into Wartosc values, with helpers for numbers, names, hex digits, substring
 * search and dictionary lookup. Czytnik walks `tekst` with a single position, `poz`: wartosc
 * starts a recursive descent in which wartoscNa picks the kind of value by its first character,
 * and tablica and slownik call it back for their contents. Input that stops in the middle of a
 * value is not an error; what was read up to the end is returned. Nesting past the limit sets
 * `zaGleboko`, which each level checks in order to return early, and wartosc then throws.
 */
#include "app/pdf_info/leksyka.h"

#include "app/pdf_info/filtry.h"

#if defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64)
#include <emmintrin.h>
// Without this define znajdz uses its memchr loop alone, with the same results.
#define TKM_SSE2 1
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace tkm::pdf_info::detail {

namespace {

// A name ends at these as well as at white space.
// Character classes of the tokenizer, one table lookup per character.
enum : std::uint8_t { klasaBialy = 1, klasaKoniecNazwy = 2, klasaKoniecSlowa = 4 };

// A character can carry several classes: white space ends names and words as well, so the scanning
// loops need just one test per character.
constexpr std::array<std::uint8_t, 256> klasyZnakow = [] {
    std::array<std::uint8_t, 256> k{};
    for (const unsigned char c : {' ', '\n', '\r', '\t', '\f', '\0'})
        k[c] = klasaBialy | klasaKoniecNazwy | klasaKoniecSlowa;
    for (const unsigned char c : {'/', '(', '[', ']', '<', '>'})
        k[c] = klasaKoniecNazwy | klasaKoniecSlowa;
    // Braces end a word but not a name: "/a{b" is one name.
    for (const unsigned char c : {'{', '}'})
        k[c] = klasaKoniecSlowa;
    return k;
}();

inline bool klasa(char c, std::uint8_t k)
{
    // The cast matters where char is signed: a byte of 0x80 or more would otherwise become a
    // negative index.
    return (klasyZnakow[static_cast<unsigned char>(c)] & k) != 0;
}

// Integers first, then reals with an optional sign and at most one decimal point (which may
// lead or trail). Exponent forms are not numbers in PDF syntax and stay words.
std::optional<Wartosc> liczba(std::string_view s)
{
    // Digits that overflow 64 bits fail here and go on as a real: "99999999999999999999" becomes
    // 1e20.
    if (const auto n = calkowita(s))
        return Wartosc{*n};
    bool ujemna = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        ujemna = s.front() == '-';
        s.remove_prefix(1);
    }
    // Counting by hand also keeps out "inf" and "nan", which from_chars would accept, and a second
    // sign as in "--5". A lone "." or "+" fails for want of a digit.
    int kropki = 0;
    int cyfr = 0;
    for (const char c : s) {
        if (c == '.')
            ++kropki;
        else if (cyfra(c))
            ++cyfr;
        else
            return std::nullopt;
    }
    if (cyfr == 0 || kropki > 1)
        return std::nullopt;
    double d = 0;
    const auto [koniec, blad] = std::from_chars(s.data(), s.data() + s.size(), d, std::chars_format::fixed);
    if (blad != std::errc() || koniec != s.data() + s.size() || !std::isfinite(d))
        return std::nullopt;
    return Wartosc{ujemna ? -d : d};
}

} // namespace

int hex(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<std::int64_t> calkowita(std::string_view s)
{
    // One optional sign: from_chars takes a minus but no plus.
    if (!s.empty() && s.front() == '+') {
        // Once the plus is gone, "+-5" would pass as -5, so a second sign is refused here.
        s.remove_prefix(1);
        if (s.empty() || s.front() == '-' || s.front() == '+')
            return std::nullopt;
    }
    std::int64_t n = 0;
    const auto [koniec, blad] = std::from_chars(s.data(), s.data() + s.size(), n);
    // The whole text must be used up: "12a" and "1.5" give none, as do empty text and a value
    // outside 64 bits.
    if (blad != std::errc() || koniec != s.data() + s.size())
        return std::nullopt;
    return n;
}

// A real converted to an object number: truncated, clamped to the 64-bit range.
std::int64_t naCalkowita(const Wartosc &w)
{
    if (const auto *n = w.jako<std::int64_t>())
        return *n;
    // The value must hold an integer or a real; any other kind has no double to dereference here.
    const double d = *w.jako<double>();
    // Converting a double outside the target range is undefined in C++, so the bounds sit just
    // inside ±2^63 (about 9.223e18).
    if (d >= 9.2e18)
        return std::numeric_limits<std::int64_t>::max();
    if (d <= -9.2e18)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(d);
}

bool bialy(char c)
{
    return klasa(c, klasaBialy);
}

std::size_t znajdz(std::string_view tekst, std::string_view wzorzec, std::size_t od)
{
    const std::size_t k = wzorzec.size();
    const std::size_t n = tekst.size();
    // `od > n` is tested before the subtraction, which is unsigned and would wrap. An empty
    // pattern is never found.
    if (k == 0 || od > n || n - od < k)
        return std::string_view::npos;
    const char *s = tekst.data();
    std::size_t i = od;
#ifdef TKM_SSE2
    // 16 candidate positions at a time: the first and the last character of the pattern
    // must both match, which rules out almost every position of binary stream data; only
    // the survivors are compared in full.
    if (k >= 2) {
        const __m128i pierwszy = _mm_set1_epi8(wzorzec.front());
        const __m128i ostatni = _mm_set1_epi8(wzorzec.back());
        // The second load ends at byte i + k - 1 + 15, so this condition keeps both loads inside
        // the text; the positions left over go to the loop below.
        while (n - i >= k - 1 + 16) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i + k - 1));
            auto maska = static_cast<unsigned>(
                _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, pierwszy), _mm_cmpeq_epi8(b, ostatni))));
            while (maska != 0) {
                // The lowest set bit is the earliest position, so the first occurrence is the one
                // returned: bit 3 means i + 3.
                const std::size_t p = i + static_cast<std::size_t>(std::countr_zero(maska));
                // Both end characters have already matched, which leaves k - 2 in between; for a
                // pattern of two this compares nothing and succeeds.
                if (std::memcmp(s + p + 1, wzorzec.data() + 1, k - 2) == 0)
                    return p;
                // Clears the lowest set bit, moving on to the next candidate.
                maska &= maska - 1;
            }
            i += 16;
        }
    }
#endif
    // memchr on the last character runs at memory speed; the rest of the pattern is
    // compared only at its candidates.
    const std::size_t ostatni = k - 1;
    // Starting at the last character of the first candidate keeps `q - ostatni` from falling
    // before `i`. For "obj" in "endobj" the search starts at index 2, finds "j" at 5, compares
    // "ob" at 3 and returns 3.
    const char *p = s + i + ostatni;
    const char *koniec = s + n;
    while (p < koniec) {
        const void *traf = std::memchr(p, wzorzec[ostatni], static_cast<std::size_t>(koniec - p));
        if (!traf)
            return std::string_view::npos;
        const char *q = static_cast<const char *>(traf);
        if (std::memcmp(q - ostatni, wzorzec.data(), ostatni) == 0)
            return static_cast<std::size_t>(q - ostatni - s);
        p = q + 1;
    }
    return std::string_view::npos;
}

// --- Values ----------------------------------------------------------------------------

std::optional<double> Wartosc::liczba() const
{
    // Integers beyond 2^53 may lose their low digits in the conversion.
    if (const auto *n = jako<std::int64_t>())
        return static_cast<double>(*n);
    if (const auto *d = jako<double>())
        return *d;
    return std::nullopt;
}

std::size_t Slownik::indeksKlucza(std::string_view klucz) const
{
    // Once `indeks` has entries it must list every key, because the linear scan below is then
    // skipped.
    if (!indeks.empty()) {
        const auto it = indeks.find(std::string(klucz));
        return it == indeks.end() ? brak : it->second;
    }
    for (std::size_t i = 0; i < klucze.size(); ++i)
        if (klucze[i] == klucz)
            return i;
    return brak;
}

const Wartosc *Slownik::znajdz(std::string_view klucz) const
{
    const std::size_t i = indeksKlucza(klucz);
    // Points at the stored value itself, which a later ustaw of the same key overwrites.
    return i == brak ? nullptr : &wartosci[i];
}

void Slownik::ustaw(std::string klucz, Wartosc wartosc)
{
    const std::size_t i = indeksKlucza(klucz);
    // A repeated key keeps its place and takes the newer value.
    if (i != brak) {
        wartosci[i] = std::move(wartosc);
        return;
    }
    klucze.push_back(std::move(klucz));
    wartosci.push_back(std::move(wartosc));
    constexpr std::size_t progIndeksu = 16;
    // Small dictionaries do without the index. The 17th key enters all keys so far, and each later
    // one adds just itself.
    if (klucze.size() == progIndeksu + 1) {
        for (std::size_t k = 0; k < klucze.size(); ++k)
            indeks.emplace(klucze[k], k);
    } else if (klucze.size() > progIndeksu + 1) {
        indeks.emplace(klucze.back(), klucze.size() - 1);
    }
}

// --- Token reader ------------------------------------------------------------------------

void Czytnik::pomin()
{
    const std::size_t n = tekst.size();
    while (poz < n) {
        const char c = tekst[poz];
        if (klasa(c, klasaBialy)) {
            ++poz;
        } else if (c == '%') {
            // Stops on the line end, which the next round skips as white space.
            while (poz < n && tekst[poz] != '\r' && tekst[poz] != '\n')
                ++poz;
        } else {
            break;
        }
    }
}

Wartosc Czytnik::wartosc()
{
    // Too deep a nesting unwinds by returning (an exception through hundreds of frames per
    // object is slow enough to matter on hostile files) and is reported once here.
    zaGleboko = false;
    Wartosc w = wartoscNa(0);
    if (zaGleboko)
        throw BladStruktury("zbyt głęboko zagnieżdżone tablice lub słowniki");
    return w;
}

std::optional<std::string_view> Czytnik::slowo()
{
    // None means the end of the text or a delimiter, with `poz` left standing on it.
    pomin();
    const std::size_t start = poz;
    while (poz < tekst.size() && !klasa(tekst[poz], klasaKoniecSlowa))
        ++poz;
    if (poz == start)
        return std::nullopt;
    return tekst.substr(start, poz - start);
}

Wartosc Czytnik::wartoscNa(int glebokosc)
{
    pomin();
    const std::size_t n = tekst.size();
    // The empty value stands for end of text, for null and for a stray delimiter alike, so tablica
    // and slownik test for the end themselves.
    if (poz >= n)
        return {};
    const char c = tekst[poz];
    if (c == '<') {
        if (poz + 1 < n && tekst[poz + 1] == '<') {
            // slownik expects `poz` already behind "<<", whereas tablica and both string readers
            // step over their opening character themselves.
            poz += 2;
            return Wartosc{slownik(glebokosc + 1)};
        }
        return Wartosc{napisSzesnastkowy()};
    }
    if (c == '[')
        return Wartosc{tablica(glebokosc + 1)};
    if (c == '/') {
        const std::size_t start = ++poz;
        while (poz < n && !klasa(tekst[poz], klasaKoniecNazwy))
            ++poz;
        // The end is found in the raw text before decoding, so "#20" can put a space into a name.
        return Wartosc{Nazwa{odkodujNazwe(tekst.substr(start, poz - start))}};
    }
    if (c == '(')
        return Wartosc{napisOkragly()};

    const std::optional<std::string_view> s = slowo();
    // The delimiter has to be consumed, or the loops in tablica and slownik would meet it again
    // forever.
    if (!s) {
        ++poz; // a lone > ] { or }
        return {};
    }
    if (*s == "true")
        return Wartosc{true};
    if (*s == "false")
        return Wartosc{false};
    if (*s == "null")
        return {};
    std::optional<Wartosc> numer = liczba(*s);
    // The text of an unknown word, such as "obj", is not kept.
    if (!numer)
        return Wartosc{Slowo{}};

    // "12 0 R" is a reference; anything else leaves the reader right behind the number.
    const std::size_t za = poz;
    // Looks two words ahead. For "12 0 obj" the third word is not "R", so `poz` goes back to right
    // behind 12 and the 0 is read again as a value of its own. In a reference the generation must
    // be an integer, but its value is dropped.
    if (const auto generacja = slowo(); generacja && calkowita(*generacja)) {
        if (const auto r = slowo(); r && *r == "R")
            return Wartosc{Ref{naCalkowita(*numer)}};
    }
    poz = za;
    return std::move(*numer);
}

Tablica Czytnik::tablica(int glebokosc)
{
    ++poz;
    Tablica t;
    // `zaGleboko` has to be set before returning, since the empty array alone looks like a valid
    // one.
    if (glebokosc > maksZagniezdzenie) {
        zaGleboko = true;
        return t;
    }
    for (;;) {
        pomin();
        if (poz >= tekst.size())
            return t;
        if (tekst[poz] == ']') {
            ++poz;
            return t;
        }
        t.elementy.push_back(wartoscNa(glebokosc));
        if (zaGleboko)
            return t;
    }
}

Slownik Czytnik::slownik(int glebokosc)
{
    Slownik s;
    if (glebokosc > maksZagniezdzenie) {
        zaGleboko = true;
        return s;
    }
    const std::size_t n = tekst.size();
    for (;;) {
        pomin();
        if (poz >= n)
            return s;
        if (tekst[poz] == '>' && poz + 1 < n && tekst[poz + 1] == '>') {
            poz += 2;
            return s;
        }
        Wartosc klucz = wartoscNa(glebokosc);
        if (zaGleboko)
            return s;
        if (auto *nazwa = std::get_if<Nazwa>(&klucz.v)) {
            // A null value is stored too, so znajdz then returns a pointer to an empty value and
            // not nullptr.
            s.ustaw(std::move(nazwa->nazwa), wartoscNa(glebokosc));
            if (zaGleboko)
                return s;
        } else if (klucz.pusta()) {
            if (poz < n)
                ++poz;
        }
        // A key of any other kind is dropped; the next token is read as a key.
    }
}

Napis Czytnik::napisOkragly()
{
    const std::size_t n = tekst.size();
    ++poz;
    // Balanced inner parentheses belong to the string: "(a(b)c)" gives "a(b)c". Escaped ones are
    // consumed in the backslash branch and do not count.
    int glebokosc = 1;
    std::string bajty;
    while (poz < n) {
        const char c = tekst[poz++];
        if (c == '(') {
            ++glebokosc;
            bajty += c;
        } else if (c == ')') {
            if (--glebokosc == 0)
                break;
            bajty += c;
        } else if (c == '\\') {
            if (poz >= n)
                break;
            const char e = tekst[poz++];
            switch (e) {
            // A backslash before a line end continues the string on the next line and adds
            // nothing; CR LF counts as one line end.
            case '\n':
                break;
            case '\r':
                if (poz < n && tekst[poz] == '\n')
                    ++poz;
                break;
            case 'n':
                bajty += '\n';
                break;
            case 'r':
                bajty += '\r';
                break;
            case 't':
                bajty += '\t';
                break;
            case 'b':
                bajty += '\b';
                break;
            case 'f':
                bajty += '\f';
                break;
            default:
                if (e >= '0' && e <= '7') {
                    int wartosc = e - '0';
                    // Takes at most three octal digits in all: "\0534" is 053, a "+", followed by
                    // the character "4".
                    for (int i = 0; i < 2 && poz < n && tekst[poz] >= '0' && tekst[poz] <= '7'; ++i)
                        wartosc = wartosc * 8 + (tekst[poz++] - '0');
                    // Three digits can exceed a byte: "\777" is 511 and is cut to 255.
                    bajty += static_cast<char>(wartosc & 0xFF);
                } else {
                    bajty += e; // \( \) \\ and any other escaped character stand for themselves
                }
            }
        } else {
            bajty += c;
        }
    }
    return Napis{std::move(bajty)};
}

Napis Czytnik::napisSzesnastkowy()
{
    ++poz;
    // Without a closing ">" the string runs to the end of the text.
    const std::size_t koniec = std::min(tekst.find('>', poz), tekst.size());
    // asciiHex skips characters that are not hex digits and completes an odd last digit with 0:
    // "48656" gives the bytes 48 65 60.
    Napis napis{asciiHex(tekst.substr(poz, koniec - poz))};
    poz = koniec < tekst.size() ? koniec + 1 : koniec;
    return napis;
}

std::string odkodujNazwe(std::string_view nazwa)
{
    if (nazwa.find('#') == std::string_view::npos)
        return std::string(nazwa);
    std::string wynik;
    wynik.reserve(nazwa.size());
    for (std::size_t i = 0; i < nazwa.size(); ++i) {
        // A "#" without two hex digits after it stays as it is. "A#42" gives "AB", and decoded
        // output is not scanned again: "#2342" gives "#42".
        if (nazwa[i] == '#' && i + 2 < nazwa.size() && hex(nazwa[i + 1]) >= 0 && hex(nazwa[i + 2]) >= 0) {
            wynik += static_cast<char>(hex(nazwa[i + 1]) * 16 + hex(nazwa[i + 2]));
            i += 2;
        } else {
            wynik += nazwa[i];
        }
    }
    return wynik;
}

} // namespace tkm::pdf_info::detail
