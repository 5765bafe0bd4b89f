/*
 * Reads the object structure of a PDF straight from its bytes, without using the cross-reference
 * table. Czytnik turns text into values token by token, and Dokument sweeps the file for object
 * headers, parses what follows each one and stores the result by object number. Objects packed in
 * object streams are decoded and added in a second pass, which needs the directly written objects
 * to be stored already; katalog remembers its first answer, so it belongs after both. Broken input
 * mostly yields empty values or skipped objects, while shared counters of parsed and decoded bytes
 * bound the total work.
 */
#include "app/pdf_info/pdf_info_detail.h"

#include <zlib.h>

#if defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64)
#include <emmintrin.h>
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

// rozw returns a reference, so a missing object needs a value with static lifetime to refer to;
// callers get this empty value instead of a null pointer.
const Wartosc brakWartosci{};

// A name ends at these as well as at white space.
// Character classes of the tokenizer, one table lookup per character.
enum : std::uint8_t { klasaBialy = 1, klasaKoniecNazwy = 2, klasaKoniecSlowa = 4 };

// Built at compile time. The braces end a word but not a name, so "/a{b" is one name, while "a{b"
// stops after "a".
constexpr std::array<std::uint8_t, 256> klasyZnakow = [] {
    std::array<std::uint8_t, 256> k{};
    for (const unsigned char c : {' ', '\n', '\r', '\t', '\f', '\0'})
        k[c] = klasaBialy | klasaKoniecNazwy | klasaKoniecSlowa;
    for (const unsigned char c : {'/', '(', '[', ']', '<', '>'})
        k[c] = klasaKoniecNazwy | klasaKoniecSlowa;
    for (const unsigned char c : {'{', '}'})
        k[c] = klasaKoniecSlowa;
    return k;
}();

inline bool klasa(char c, std::uint8_t k)
{
    // The cast matters where char is signed: a byte such as 0xE9 would otherwise become a negative
    // index.
    return (klasyZnakow[static_cast<unsigned char>(c)] & k) != 0;
}

bool cyfra(char c)
{
    return c >= '0' && c <= '9';
}

// Value of one hex digit in either case, or -1 for any other character, which the callers use as
// their validity test.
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

// White space as a regular expression's \s sees it in a one-char-per-byte text.
bool bialyRegex(unsigned char c)
{
    return (c >= 9 && c <= 13) || c == ' ' || c == 0xA0;
}

// Accepts only text that is an integer from end to end: "12a", an empty text and a number beyond
// 64 bits all give nullopt.
std::optional<std::int64_t> calkowita(std::string_view s)
{
    // One optional sign: from_chars takes a minus but no plus.
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        // With the plus removed, from_chars would still accept a minus, so "+-5" would read as -5
        // without this test.
        if (s.empty() || s.front() == '-' || s.front() == '+')
            return std::nullopt;
    }
    std::int64_t n = 0;
    const auto [koniec, blad] = std::from_chars(s.data(), s.data() + s.size(), n);
    if (blad != std::errc() || koniec != s.data() + s.size())
        return std::nullopt;
    return n;
}

// Integers first, then reals with an optional sign and at most one decimal point (which may
// lead or trail). Exponent forms are not numbers in PDF syntax and stay words.
std::optional<Wartosc> liczba(std::string_view s)
{
    // An integer too long for 64 bits fails here and goes on below, where it becomes a real.
    if (const auto n = calkowita(s))
        return Wartosc{*n};
    bool ujemna = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        ujemna = s.front() == '-';
        // The sign is taken off first, so the loop can insist on digits and points alone: "-.5" is
        // parsed as ".5" and negated at the end, while "--5" is refused.
        s.remove_prefix(1);
    }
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
    // A lone "." or "-" has no digit and stays a word, as does "1.2.3".
    if (cyfr == 0 || kropki > 1)
        return std::nullopt;
    double d = 0;
    const auto [koniec, blad] = std::from_chars(s.data(), s.data() + s.size(), d, std::chars_format::fixed);
    if (blad != std::errc() || koniec != s.data() + s.size() || !std::isfinite(d))
        return std::nullopt;
    return Wartosc{ujemna ? -d : d};
}

// A real converted to an object number: truncated, clamped to the 64-bit range.
std::int64_t naCalkowita(const Wartosc &w)
{
    if (const auto *n = w.jako<std::int64_t>())
        return *n;
    // The value must already be known to hold a number: anything but an integer or a real gives a
    // null pointer here. Callers make sure of it through liczba.
    const double d = *w.jako<double>();
    // Casting a double outside the target range is undefined, so the bound sits a little under
    // 2^63 (about 9.223e18). Ordinary values are cut towards zero: 12.7 gives 12.
    if (d >= 9.2e18)
        return std::numeric_limits<std::int64_t>::max();
    if (d <= -9.2e18)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(d);
}

// Collects output up to a fixed size. A piece that does not fit is refused whole, leaving the text
// as it was.
class Wyjscie
{
public:
    explicit Wyjscie(std::size_t limit)
        : limit(limit)
    {
    }
    bool dopisz(const char *dane, std::size_t ile)
    {
        // The text never grows past the limit, so the subtraction cannot wrap, whereas adding the
        // two sizes could.
        if (ile > limit - tekst.size())
            return false;
        tekst.append(dane, ile);
        return true;
    }
    std::string tekst;

private:
    std::size_t limit;
};

// Inflates one deflate stream; as zlib defines it, 15 window bits expect a zlib header and -15 raw
// deflate data. Output above the limit fails the whole call instead of returning a shortened text.
std::optional<std::string> inflateZ(std::string_view dane, int bityOkna, std::size_t limit)
{
    z_stream z{};
    if (inflateInit2(&z, bityOkna) != Z_OK)
        return std::nullopt;
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(dane.data()));
    Wyjscie wyjscie(limit);
    char bufor[65536];
    std::size_t zostalo = dane.size();
    bool dobrze = true;
    for (;;) {
        // avail_in is a 32-bit count on common platforms, so longer input is handed over in pieces
        // of at most 1 GiB. zlib moves next_in forward itself, so only the count is refilled.
        if (z.avail_in == 0 && zostalo > 0) {
            const auto porcja = static_cast<uInt>(std::min<std::size_t>(zostalo, 1u << 30));
            z.avail_in = porcja;
            zostalo -= porcja;
        }
        z.next_out = reinterpret_cast<Bytef *>(bufor);
        z.avail_out = sizeof bufor;
        const int wynik = ::inflate(&z, Z_NO_FLUSH);
        const std::size_t mam = sizeof bufor - z.avail_out;
        if (mam > 0 && !wyjscie.dopisz(bufor, mam)) {
            dobrze = false;
            break;
        }
        if (wynik == Z_STREAM_END)
            break;
        if (wynik == Z_OK)
            continue;
        // Data that simply stops (a truncated stream) keeps what was inflated so far;
        // corrupt data is a failure.
        dobrze = wynik == Z_BUF_ERROR && z.avail_in == 0 && zostalo == 0;
        break;
    }
    // Every way out of the loop passes through here, so zlib's internal state is released on
    // failure too.
    inflateEnd(&z);
    if (!dobrze)
        return std::nullopt;
    return std::move(wyjscie.tekst);
}

} // namespace

bool bialy(char c)
{
    return klasa(c, klasaBialy);
}

// Position of the first match at or after `od`, or npos. An empty pattern is never found, and `od`
// past the end is allowed.
std::size_t znajdz(std::string_view tekst, std::string_view wzorzec, std::size_t od)
{
    const std::size_t k = wzorzec.size();
    const std::size_t n = tekst.size();
    // The order of the tests matters: n - od is computed only once od is known not to exceed n.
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
        // The second load starts k - 1 bytes further on and reads 16 bytes, so this many must
        // remain. For "obj" that is 18; a shorter tail is left to the memchr loop below.
        while (n - i >= k - 1 + 16) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i + k - 1));
            auto maska = static_cast<unsigned>(
                _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, pierwszy), _mm_cmpeq_epi8(b, ostatni))));
            while (maska != 0) {
                // The lowest set bit is the earliest candidate, so matches are tried in text order
                // and the first one returned is the leftmost.
                const std::size_t p = i + static_cast<std::size_t>(std::countr_zero(maska));
                // Both end characters are known to match already, which leaves the k - 2 between
                // them; for a two-character pattern that is zero bytes and an immediate hit.
                if (std::memcmp(s + p + 1, wzorzec.data() + 1, k - 2) == 0)
                    return p;
                maska &= maska - 1;
            }
            i += 16;
        }
    }
#endif
    // memchr on the last character runs at memory speed; the rest of the pattern is
    // compared only at its candidates.
    const std::size_t ostatni = k - 1;
    // Starts on the last character of the first candidate, so stepping back by `ostatni` from a
    // hit never goes before i.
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
    if (const auto *n = jako<std::int64_t>())
        return static_cast<double>(*n);
    if (const auto *d = jako<double>())
        return *d;
    return std::nullopt;
}

// Up to 16 keys are compared one by one; above that the hash index exists and answers alone, so
// ustaw must enter every later key into it.
std::size_t Slownik::indeksKlucza(std::string_view klucz) const
{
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
    return i == brak ? nullptr : &wartosci[i];
}

// A repeated key overwrites the earlier value and keeps its place, so the last one written in the
// PDF wins. The keys and values are parallel lists and must grow together.
void Slownik::ustaw(std::string klucz, Wartosc wartosc)
{
    const std::size_t i = indeksKlucza(klucz);
    if (i != brak) {
        wartosci[i] = std::move(wartosc);
        return;
    }
    klucze.push_back(std::move(klucz));
    wartosci.push_back(std::move(wartosc));
    constexpr std::size_t progIndeksu = 16;
    // The 17th key triggers the index and enters all the keys so far; from the 18th on only the
    // new key is added. Small dictionaries never pay for a hash table.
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
            // Stops on the line end without consuming it; the outer loop then skips it as white
            // space.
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
    // When this ends in a throw, poz still marks how far the reading got, and Dokument charges
    // that distance as work.
    Wartosc w = wartoscNa(0);
    if (zaGleboko)
        throw BladStruktury("zbyt głęboko zagnieżdżone tablice lub słowniki");
    return w;
}

// Skips white space and comments, then takes everything up to the next delimiter. It gives nullopt
// at the end of the text or when a delimiter comes at once, and poz then rests on that delimiter.
std::optional<std::string_view> Czytnik::slowo()
{
    pomin();
    const std::size_t start = poz;
    while (poz < tekst.size() && !klasa(tekst[poz], klasaKoniecSlowa))
        ++poz;
    if (poz == start)
        return std::nullopt;
    return tekst.substr(start, poz - start);
}

// Parses one value at poz. The end of the text, "null" and a stray delimiter all give an empty
// value. Unless the text is exhausted, each call moves poz forward by at least one character,
// which is what lets the loops in tablica and slownik end on broken input.
Wartosc Czytnik::wartoscNa(int glebokosc)
{
    pomin();
    const std::size_t n = tekst.size();
    if (poz >= n)
        return {};
    const char c = tekst[poz];
    if (c == '<') {
        if (poz + 1 < n && tekst[poz + 1] == '<') {
            poz += 2;
            // Only containers raise the depth, and they check it themselves on entry, so strings
            // and numbers at the deepest level are still read.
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
        return Wartosc{Nazwa{odkodujNazwe(tekst.substr(start, poz - start))}};
    }
    if (c == '(')
        return Wartosc{napisOkragly()};

    const std::optional<std::string_view> s = slowo();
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
    // Any other word, such as "endobj", becomes a Slowo without its text, so that it differs from
    // an empty value.
    if (!numer)
        return Wartosc{Slowo{}};

    // "12 0 R" is a reference; anything else leaves the reader right behind the number.
    const std::size_t za = poz;
    // Looks at most two words ahead. In "[12 0 5]" the third word is not R, so poz returns to just
    // behind 12, and 0 and 5 are read as elements of their own. The generation must be an integer
    // but is not kept.
    if (const auto generacja = slowo(); generacja && calkowita(*generacja)) {
        if (const auto r = slowo(); r && *r == "R")
            return Wartosc{Ref{naCalkowita(*numer)}};
    }
    poz = za;
    return std::move(*numer);
}

// Expects poz on the opening bracket. An array that is never closed keeps the elements read up to
// the end of the text.
Tablica Czytnik::tablica(int glebokosc)
{
    ++poz;
    Tablica t;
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
        // Once the flag is set every level returns without reading on; continuing would parse the
        // rest of the text from each open level in turn.
        if (zaGleboko)
            return t;
    }
}

// Expects poz already behind the "<<", unlike tablica, which steps over its own bracket. A
// dictionary cut off by the end of the text keeps the entries read so far.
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
        // A value of null is stored as an empty value under its key, so znajdz may return a
        // pointer to an empty value as well as a null pointer.
        if (auto *nazwa = std::get_if<Nazwa>(&klucz.v)) {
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

// Expects poz on the opening parenthesis. Balanced inner parentheses belong to the string:
// "(a(b)c)" gives "a(b)c". A string without its end runs to the end of the text.
Napis Czytnik::napisOkragly()
{
    const std::size_t n = tekst.size();
    ++poz;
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
            case '\n':
                // A backslash before a line end joins the two lines, so nothing is added; CR LF
                // counts as one line end.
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
                    // One to three octal digits: "\101" gives 64 + 0 + 1 = 65, the letter A. Three
                    // digits can exceed a byte, and only the low eight bits are kept, so "\777"
                    // (511) gives 255.
                    for (int i = 0; i < 2 && poz < n && tekst[poz] >= '0' && tekst[poz] <= '7'; ++i)
                        wartosc = wartosc * 8 + (tekst[poz++] - '0');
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
    // Without a closing ">" the rest of the text is the string, and poz then stops at the end
    // instead of one past it.
    const std::size_t koniec = std::min(tekst.find('>', poz), tekst.size());
    Napis napis{asciiHex(tekst.substr(poz, koniec - poz))};
    poz = koniec < tekst.size() ? koniec + 1 : koniec;
    return napis;
}

// Replaces each "#" followed by two hex digits with that byte, so "A#20B" becomes "A B". A "#"
// without two digits behind it stays as it is, and decoded bytes are not decoded again.
std::string odkodujNazwe(std::string_view nazwa)
{
    if (nazwa.find('#') == std::string_view::npos)
        return std::string(nazwa);
    std::string wynik;
    wynik.reserve(nazwa.size());
    for (std::size_t i = 0; i < nazwa.size(); ++i) {
        if (nazwa[i] == '#' && i + 2 < nazwa.size() && hex(nazwa[i + 1]) >= 0 && hex(nazwa[i + 2]) >= 0) {
            wynik += static_cast<char>(hex(nazwa[i + 1]) * 16 + hex(nazwa[i + 2]));
            i += 2;
        } else {
            wynik += nazwa[i];
        }
    }
    return wynik;
}

// --- Decoders -----------------------------------------------------------------------------

std::optional<std::string> inflate(std::string_view dane, std::size_t limit)
{
    // Tries the data with a zlib header first, then as raw deflate for streams written without
    // one. Any failure of the first attempt leads to the second, including output over the limit;
    // a merely truncated stream counts as success.
    if (auto wynik = inflateZ(dane, 15, limit))
        return wynik;
    return inflateZ(dane, -15, limit);
}

// Serves both hex strings and the hex filter. Characters that are not hex digits are skipped, and
// ">" ends the data.
std::string asciiHex(std::string_view dane)
{
    std::string wynik;
    wynik.reserve(dane.size() / 2);
    int gorna = -1;
    for (const char c : dane) {
        if (c == '>')
            break;
        const int h = hex(c);
        if (h < 0)
            continue;
        if (gorna < 0) {
            gorna = h;
        } else {
            wynik += static_cast<char>(gorna * 16 + h);
            gorna = -1;
        }
    }
    // An odd last digit counts as the high half of a byte: "ABC" gives the bytes AB and C0.
    if (gorna >= 0)
        wynik += static_cast<char>(gorna * 16);
    return wynik;
}

// Turns each five characters into four bytes, most significant first: "87cUR" gives 1214606444,
// which is 48 65 6C 6C in hex, or "Hell". Characters outside the alphabet are skipped, and "~"
// ends the data.
std::string ascii85(std::string_view dane)
{
    std::string wynik;
    std::uint32_t grupa[5];
    int ile = 0;
    const auto wypisz = [&](int bajtow) {
        // Five digits can reach 85^5 - 1, which is above 2^32, so the sum needs 64 bits; the mask
        // below drops what exceeds four bytes.
        std::uint64_t w = 0;
        for (const std::uint32_t g : grupa)
            w = w * 85 + g;
        for (int i = 0; i < bajtow; ++i)
            wynik += static_cast<char>((w >> (24 - 8 * i)) & 0xFF);
    };
    for (const char znak : dane) {
        const auto c = static_cast<unsigned char>(znak);
        if (c == '~')
            break;
        if (c == 'z') {
            // "z" stands for four zero bytes only between groups; inside a group it is ignored.
            if (ile == 0)
                wynik.append(4, '\0');
            continue;
        }
        if (c < '!' || c > 'u')
            continue;
        grupa[ile++] = c - '!';
        if (ile == 5) {
            wypisz(4);
            ile = 0;
        }
    }
    // A last group of n characters gives n - 1 bytes and is filled up with the highest digit,
    // because the missing digits were cut off: "5l" filled this way gives 65 as its first byte,
    // the letter A. A single leftover character carries no whole byte and is dropped.
    if (ile >= 2) {
        for (int i = ile; i < 5; ++i)
            grupa[i] = 'u' - '!';
        wypisz(ile - 1);
    }
    return wynik;
}

std::string runLength(std::string_view dane, std::size_t limit)
{
    std::string wynik;
    std::size_t i = 0;
    // The loop ends only after the limit is passed, by at most one run of 128 bytes. The caller
    // recognises the excess by the size of the result.
    while (i < dane.size() && wynik.size() <= limit) {
        const auto dlugosc = static_cast<unsigned char>(dane[i++]);
        if (dlugosc == 128)
            break;
        // Below 128 the next length + 1 bytes are copied, fewer if the data ends early; above it
        // one byte is repeated 257 - length times, so 254 followed by "x" gives "xxx".
        if (dlugosc < 128) {
            const std::size_t ile = std::min<std::size_t>(dlugosc + 1u, dane.size() - i);
            wynik.append(dane.substr(i, ile));
            i += ile;
        } else {
            if (i >= dane.size())
                break;
            wynik.append(257u - dlugosc, dane[i++]);
        }
    }
    return wynik;
}

// --- Document -----------------------------------------------------------------------------

Dokument::Dokument(std::string_view tekst)
    : tekst(tekst)
{
    // Generous for any real file (each byte is parsed about once, damaged files seen in the
    // wild stay under three times, object streams count in addition),
    // small enough that a file of repeated unterminated objects cannot take hours.
    limitPracy = 6 * tekst.size() + (std::size_t(1) << 20);
    // One allowance for all the streams of the document together; odkoduj also caps each decoding
    // stage at maksZdekodowane.
    limitZdekodowanych = maksZdekodowane + 4 * tekst.size();
}

// Throws once the total passes the bound. Callers invoke it outside their try blocks, so this
// error ends the whole reading, while a nesting error skips just one object.
void Dokument::policzPrace(std::size_t znakow) const
{
    praca += znakow;
    if (praca > limitPracy)
        throw BladStruktury("zbyt wiele nachodzących na siebie lub niedomkniętych obiektów");
}

const Wartosc *Dokument::obiekt(std::int64_t numer) const
{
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

// A number seen again replaces the value but keeps its place in the list, so the last definition
// in an incrementally updated file wins and the numbers stay in order of first appearance.
void Dokument::wstaw(std::int64_t numer, Wartosc wartosc)
{
    const auto [it, nowy] = indeks.emplace(numer, obiekty.size());
    if (nowy)
        obiekty.emplace_back(numer, std::move(wartosc));
    else
        obiekty[it->second].second = std::move(wartosc);
}

void Dokument::wczytajObiekty()
{
    // One sweep over the file in blocks that stay in the cache: the object headers, the
    // encryption marker and the trailer keywords are searched while a block is hot.
    const std::size_t n = tekst.size();
    constexpr std::size_t blok = std::size_t(1) << 20;
    std::size_t od = 0;
    for (std::size_t b = 0; b < n; b += blok) {
        // For "obj" the window reaches two bytes past the block: a match starting on its last byte
        // is found, while one starting in the next block does not fit and is left to that block.
        const std::size_t e = std::min(n, b + blok);
        // A window a little past the block catches a pattern that starts in it but ends after.
        const auto okno = [&](std::size_t dlugosc) { return tekst.substr(0, std::min(n, e + dlugosc - 1)); };
        while (od < e) {
            const std::size_t traf = znajdz(okno(3), "obj", od);
            if (traf == std::string_view::npos)
                break;
            // The search goes on right behind the keyword, not behind the parsed object, so
            // headers inside an unclosed object are still found. The same bytes may therefore be
            // parsed more than once, which policzPrace bounds.
            od = traf + 3;
            wczytajNaglowek(traf);
        }
        // A keyword across the block's edge leaves `od` past e, and it must not move back, or part
        // of the text would be searched again.
        od = std::max(od, e);
        if (!szyfr)
            szyfr = znajdz(okno(8), "/Encrypt", b) != std::string_view::npos;
        for (std::size_t t = b; (t = znajdz(okno(7), "trailer", t)) != std::string_view::npos; t += 7)
            trailery.push_back(t);
    }
}

// Works backwards from "obj": white space, the digits of the generation, white space, the digits
// of the number. In "12 0 obj" this finds 0 and then 12.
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
    while (i > 0 && bialy(tekst[i - 1]))
        --i;
    const std::size_t koniecNumeru = i;
    while (i > 0 && cyfra(tekst[i - 1]))
        --i;
    // The number may stand at the very start of the text; anything else before it must be white
    // space, so "x12 0 obj" is refused.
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
        // An object nested too deeply is dropped, but the text read for it still counts; otherwise
        // a file full of such objects would cost nothing against the bound.
        policzPrace(czytnik.poz - traf);
        return;
    }
    policzPrace(czytnik.poz - traf);
    czytnik.pomin();
    if (tekst.substr(std::min(czytnik.poz, n)).starts_with("stream")) {
        // If the value before "stream" is not a dictionary, strumien gives nothing and the value
        // is stored as it was parsed.
        if (auto s = strumien(wartosc, czytnik.poz + 6))
            wartosc = Wartosc{std::move(*s)};
    }
    wstaw(numer, std::move(wartosc));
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

// Finds the data of a stream whose "stream" keyword ends at `poz`. One line end after the keyword
// (CR LF, LF or a lone CR) is not part of the data.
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
    // Only a Length written directly as an integer is used. A reference is not followed, since the
    // object it names may lie further on in the file and not be read yet; such streams are cut at
    // "endstream" instead.
    const std::int64_t *d = dlugosc ? dlugosc->jako<std::int64_t>() : nullptr;
    if (d && *d >= 0 && static_cast<std::uint64_t>(*d) <= n - poz) {
        const std::size_t koniec = poz + static_cast<std::size_t>(*d);
        // The Length is accepted only if "endstream" follows it. The keyword has nine letters, so
        // twelve characters leave room for up to three of white space before it.
        std::string_view za = tekst.substr(koniec, 12);
        while (!za.empty() && bialy(za.front()))
            za.remove_prefix(1);
        if (za.starts_with("endstream"))
            return Strumien{*s, tekst.substr(poz, static_cast<std::size_t>(*d))};
    }
    const std::size_t koniec = szukajEndstream(poz);
    // Without any "endstream" the dictionary is still kept, with empty data.
    if (koniec == std::string_view::npos)
        return Strumien{*s, {}};
    std::string_view dane = tekst.substr(poz, koniec - poz);
    // Removes the one line end before "endstream", which does not belong to the data: LF, CR LF or
    // a lone CR.
    if (!dane.empty() && dane.back() == '\n')
        dane.remove_suffix(1);
    if (!dane.empty() && dane.back() == '\r')
        dane.remove_suffix(1);
    return Strumien{*s, dane};
}

// Follows references until something else turns up. A value that is no reference comes back as the
// very argument, so the argument must outlive the result.
const Wartosc &Dokument::rozw(const Wartosc &wartosc) const
{
    const Wartosc *w = &wartosc;
    for (int glebokosc = 0;; ++glebokosc) {
        // Ends circular references, such as an object that refers to itself, with an empty value.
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
    // The view points into the stored name and is valid only as long as that value is.
    if (const auto *n = rozw(wartosc).jako<Nazwa>())
        return std::string_view(n->nazwa);
    return std::nullopt;
}

// Applies the filters in the order listed. With no filter the data comes back unchanged; an
// unknown filter, too long a chain or too much output gives nullopt.
std::optional<std::string> Dokument::odkoduj(const Strumien &strumien) const
{
    std::vector<std::string_view> filtry;
    if (const Wartosc *f = strumien.slownik.znajdz("Filter")) {
        const Wartosc &filtr = rozw(*f);
        if (const auto *n = filtr.jako<Nazwa>()) {
            filtry.push_back(n->nazwa);
        } else if (const auto *t = filtr.jako<Tablica>()) {
            for (const Wartosc &e : t->elementy)
                if (const auto *en = rozw(e).jako<Nazwa>())
                    filtry.push_back(en->nazwa);
        }
    }
    // Real streams carry one to three filters; a longer chain only multiplies work.
    constexpr std::size_t maksFiltrow = 16;
    if (filtry.size() > maksFiltrow)
        return std::nullopt;
    std::string dane(strumien.dane);
    for (const std::string_view f : filtry) {
        // Each stage's input and output count towards the document's decoding allowance,
        // so that many small bombs cannot add up to minutes of inflating.
        zdekodowane += dane.size();
        // The inner min keeps the subtraction from wrapping: with an allowance of 100 and 130
        // already counted it gives 0, and any further output is refused.
        const std::size_t limit =
            std::min(maksZdekodowane, limitZdekodowanych - std::min(zdekodowane, limitZdekodowanych));
        if (f == "FlateDecode" || f == "Fl") {
            auto wynik = inflate(dane, limit);
            if (!wynik)
                return std::nullopt;
            dane = std::move(*wynik);
        } else if (f == "ASCIIHexDecode" || f == "AHx") {
            dane = asciiHex(dane);
        } else if (f == "ASCII85Decode" || f == "A85") {
            dane = ascii85(dane);
        } else if (f == "RunLengthDecode" || f == "RL") {
            dane = runLength(dane, limit);
        } else if (f != "Crypt") {
            return std::nullopt;
        }
        // asciiHex and ascii85 take no limit and runLength may overshoot it, so their results are
        // measured here. At most four bytes come out per character in ascii85, so the excess stays
        // bounded by the input.
        if (dane.size() > limit)
            return std::nullopt;
        zdekodowane += dane.size();
    }
    return dane;
}

// Results wait in `wyniki` until every stream is read. obiekty thus stays unchanged while `s`
// points into it, and `indeks` still tells directly written objects from packed ones, which lets a
// later object stream replace an earlier one's entry.
void Dokument::rozwiazStrumienieObiektow()
{
    std::vector<std::pair<std::int64_t, Wartosc>> wyniki;
    std::unordered_map<std::int64_t, std::size_t> indeksWynikow;
    const std::size_t ile = obiekty.size();
    for (std::size_t k = 0; k < ile; ++k) {
        const auto *s = obiekty[k].second.jako<Strumien>();
        if (!s)
            continue;
        const Wartosc *typ = s->slownik.znajdz("Type");
        if (!typ || nazwa(*typ) != std::string_view("ObjStm"))
            continue;
        const std::optional<std::string> tekstStrumienia = odkoduj(*s);
        if (!tekstStrumienia)
            continue;
        const Wartosc *wN = s->slownik.znajdz("N");
        const Wartosc *wFirst = s->slownik.znajdz("First");
        if (!wN || !wFirst)
            continue;
        const Wartosc &n = rozw(*wN);
        const Wartosc &first = rozw(*wFirst);
        if (!n.liczba() || !first.liczba())
            continue;
        const std::int64_t par = naCalkowita(n);
        const std::int64_t pierwszy = naCalkowita(first);
        const std::string_view t(*tekstStrumienia);
        // The decoded text is parsed like the file: it counts towards the same work bound.
        limitPracy += 6 * t.size();

        std::vector<std::pair<std::int64_t, std::int64_t>> pary;
        Czytnik naglowek(t);
        try {
            // N comes from the file and may be absurdly large; at the end of the text the reader
            // returns empty values, which ends the loop.
            for (std::int64_t i = 0; i < par; ++i) {
                const Wartosc numer = naglowek.wartosc();
                const Wartosc przesuniecie = naglowek.wartosc();
                if (!numer.liczba() || !przesuniecie.liczba())
                    break;
                pary.emplace_back(naCalkowita(numer), naCalkowita(przesuniecie));
            }
        } catch (const BladStruktury &) {
            // the pairs read so far stand
        }
        policzPrace(naglowek.poz);

        for (const auto &[numer, przesuniecie] : pary) {
            if (indeks.contains(numer))
                continue; // an object written directly in the file wins
            // A position before the text cannot be read; one past its end reads as none.
            if ((przesuniecie < 0 && pierwszy < std::numeric_limits<std::int64_t>::min() - przesuniecie) ||
                (przesuniecie > 0 && pierwszy > std::numeric_limits<std::int64_t>::max() - przesuniecie))
                continue;
            // The pairs give offsets relative to First: with First 10 and the header "7 0 8 15",
            // object 7 is read at 10 and object 8 at 25.
            const std::int64_t poz = pierwszy + przesuniecie;
            if (poz < 0)
                continue;
            Czytnik czytnik(t, static_cast<std::size_t>(std::min<std::uint64_t>(poz, t.size())));
            const std::size_t start = czytnik.poz;
            Wartosc wartosc;
            try {
                wartosc = czytnik.wartosc();
            } catch (const BladStruktury &) {
                policzPrace(czytnik.poz - start);
                continue;
            }
            policzPrace(czytnik.poz - start);
            const auto [it, nowy] = indeksWynikow.emplace(numer, wyniki.size());
            if (nowy)
                wyniki.emplace_back(numer, std::move(wartosc));
            else
                wyniki[it->second].second = std::move(wartosc);
        }
    }
    for (auto &[numer, wartosc] : wyniki)
        if (!indeks.contains(numer))
            wstaw(numer, std::move(wartosc));
}

const Slownik *Dokument::katalog() const
{
    if (katalogSzukany)
        return katalogWynik;
    // Set before the search, so a result of "no catalog" is remembered too and the trailers are
    // not parsed again at each call.
    katalogSzukany = true;
    // The last trailer of an incrementally updated file may lack /Root or name a missing
    // object; the first trailer that names a usable catalog wins.
    for (const std::size_t traf : trailery) {
        std::size_t p = traf + 7;
        // Not the same set as the tokenizer's white space: a vertical tab and 0xA0 are skipped
        // here, while a zero byte or a comment is not.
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
            // The dictionary belongs to a stored object, so it outlives the local trailer.
            katalogWynik = slownik(*root);
        } else {
            // A catalog written directly into the trailer lives as long as the document.
            trailerKatalogu = std::move(trailer);
            // Looked up again because `root` pointed into the trailer before it was moved.
            katalogWynik = slownik(*trailerKatalogu.jako<Slownik>()->znajdz("Root"));
        }
        return katalogWynik;
    }
    // Reached when no trailer names a usable catalog, for instance in a file whose cross-reference
    // is a stream and which has no trailer keyword. The first dictionary of type Catalog in stored
    // order is taken.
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
