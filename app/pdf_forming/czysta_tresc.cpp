// A scanner of page content that vouches for the content qpdf's parser would take silently.
#include "app/pdf_forming/czysta_tresc.h"

#include <array>
#include <string_view>
#include <vector>

namespace tkm::pdf {

namespace {

// Everything not listed in the table stays obcy, the null byte included, although PDF counts it as
// white space. Such bytes pass only inside a literal string or a comment, where the scanner does
// not look at the class.
enum class RodzajZnaku : unsigned char { bialy, ogranicznik, zwykly, obcy };

constexpr std::array<RodzajZnaku, 256> rodzajeZnakow = [] {
    std::array<RodzajZnaku, 256> t{};
    for (auto &r : t)
        r = RodzajZnaku::obcy;
    // This range also covers the delimiters, so the loop that marks them has to run after it; in
    // the other order "(" or "/" would end up as zwykly.
    for (int c = 0x21; c <= 0x7E; ++c)
        t[static_cast<std::size_t>(c)] = RodzajZnaku::zwykly;
    for (unsigned char c : {' ', '\t', '\n', '\r', '\f'})
        t[c] = RodzajZnaku::bialy;
    for (unsigned char c : {'(', ')', '<', '>', '[', ']', '{', '}', '/', '%'})
        t[c] = RodzajZnaku::ogranicznik;
    return t;
}();

bool cyfra(unsigned char c)
{
    return c >= '0' && c <= '9';
}

bool cyfraSzesnastkowa(unsigned char c)
{
    return cyfra(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

enum class Slowo { calkowita, rzeczywista, stala, operator_ };

// Sorted the way qpdf's tokenizer sorts a run of regular characters.
Slowo rodzajSlowa(std::string_view s)
{
    if (s == "true" || s == "false" || s == "null")
        return Slowo::stala;
    std::size_t i = 0;
    // Reading the first character needs a non-empty word; the caller passes a run of at least one
    // regular character.
    if (s[0] == '+' || s[0] == '-')
        ++i;
    const std::size_t cyfryOd = i;
    while (i < s.size() && cyfra(static_cast<unsigned char>(s[i])))
        ++i;
    const std::size_t przedKropka = i - cyfryOd;
    if (i == s.size())
        return przedKropka > 0 ? Slowo::calkowita : Slowo::operator_;
    if (s[i] != '.')
        return Slowo::operator_;
    ++i;
    const std::size_t poKropceOd = i;
    while (i < s.size() && cyfra(static_cast<unsigned char>(s[i])))
        ++i;
    // Digits on one side of the dot are enough: "5." and "-.5" are reals, while ".", "1.2.3" and
    // "1e5" fall to operator_.
    if (i != s.size() || (przedKropka == 0 && i == poKropceOd))
        return Slowo::operator_;
    return Slowo::rzeczywista;
}

} // namespace

// One pass from left to right, holding nothing but a stack of the open arrays and dictionaries.
// Operator names and operand counts are not examined, only tokens and nesting.
bool czystaTresc(const unsigned char *p, std::size_t n)
{
    struct Poziom
    {
        bool slownik = false;
        std::size_t elementy = 0;
        // Views into the caller's buffer, not copies, so the buffer must stay unchanged during the
        // scan.
        std::vector<std::string_view> klucze;
    };
    std::vector<Poziom> stos;
    // Counts a finished object as an element of the array or dictionary it is in.
    auto element = [&](bool nazwa, std::string_view tekst) {
        if (stos.empty())
            return true;
        Poziom &poziom = stos.back();
        // Keys and values are counted together, so an even count means a key comes next: after "/A
        // 1" the count is 2 and the next object must be a name.
        if (poziom.slownik && poziom.elementy % 2 == 0) {
            // The limit keeps the linear search for repeated keys short: a 66th key in one
            // dictionary gives false.
            if (!nazwa || poziom.klucze.size() > 64)
                return false;
            // Comparing raw bytes is enough, because names with # are refused and so a name has a
            // single spelling here.
            for (std::string_view k : poziom.klucze)
                if (k == tekst)
                    return false;
            poziom.klucze.push_back(tekst);
        }
        ++poziom.elementy;
        return true;
    };
    auto rodzaj = [](unsigned char c) { return rodzajeZnakow[c]; };

    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        switch (rodzaj(c)) {
        case RodzajZnaku::bialy:
            ++i;
            continue;
        case RodzajZnaku::obcy:
            return false;
        case RodzajZnaku::zwykly: {
            const std::size_t od = i;
            while (i < n && rodzaj(p[i]) == RodzajZnaku::zwykly)
                ++i;
            const std::string_view s(reinterpret_cast<const char *>(p + od), i - od);
            switch (rodzajSlowa(s)) {
            case Slowo::calkowita:
                // The length includes the sign and leading zeros; 18 digits reach at most
                // 999999999999999999, below the 64-bit limit of about 9.22e18.
                if (s.size() > 18) // beyond what qpdf reads as a 64-bit integer
                    return false;
                [[fallthrough]];
            case Slowo::rzeczywista:
            case Slowo::stala:
                if (!element(false, s))
                    return false;
                break;
            case Slowo::operator_:
                // Operators stand between operands only; an inline image's data follows ID.
                if (!stos.empty() || s == "ID")
                    return false;
                break;
            }
            continue;
        }
        case RodzajZnaku::ogranicznik:
            // Only delimiters get past this switch; the other classes have already continued the
            // loop or returned.
            break;
        }
        switch (c) {
        case '%':
            // The line end is left for the next turn as white space, and a comment cut off by the
            // end of the content is accepted.
            while (i < n && p[i] != '\n' && p[i] != '\r')
                ++i;
            continue;
        case '/': {
            const std::size_t od = i++;
            while (i < n && rodzaj(p[i]) == RodzajZnaku::zwykly) {
                if (p[i] == '#')
                    return false;
                ++i;
            }
            if (!element(true, std::string_view(reinterpret_cast<const char *>(p + od), i - od)))
                return false;
            continue;
        }
        case '(': {
            int glebokosc = 1;
            ++i;
            while (glebokosc > 0) {
                if (i >= n)
                    return false;
                const unsigned char z = p[i++];
                // The byte after a backslash is skipped, so in "(a\)b)" only the last parenthesis
                // closes. A backslash as the final byte moves i to n + 1, which the check at the
                // top of the loop turns into false.
                if (z == '\\')
                    ++i;
                else if (z == '(')
                    ++glebokosc;
                else if (z == ')')
                    --glebokosc;
            }
            if (i > n || !element(false, {}))
                return false;
            continue;
        }
        case '<':
            if (i + 1 < n && p[i + 1] == '<') {
                // Arrays and dictionaries share this limit: 101 may be open at once, and opening
                // another gives false.
                if (stos.size() > 100)
                    return false;
                stos.push_back({true, 0, {}});
                i += 2;
                continue;
            }
            for (++i;; ++i) {
                if (i >= n)
                    return false;
                if (p[i] == '>')
                    break;
                if (!cyfraSzesnastkowa(p[i]) && rodzaj(p[i]) != RodzajZnaku::bialy)
                    return false;
            }
            ++i;
            if (!element(false, {}))
                return false;
            continue;
        case '>':
            // An odd count means a key without its value: "<</A 1 /B>>" has three elements and is
            // refused.
            if (i + 1 >= n || p[i + 1] != '>' || stos.empty() || !stos.back().slownik ||
                stos.back().elementy % 2 != 0)
                return false;
            // The level is removed first, so that the finished dictionary counts as one element of
            // its parent; where the parent expects a key, it is refused.
            stos.pop_back();
            i += 2;
            if (!element(false, {}))
                return false;
            continue;
        case '[':
            if (stos.size() > 100)
                return false;
            stos.push_back({false, 0, {}});
            ++i;
            continue;
        case ']':
            if (stos.empty() || stos.back().slownik)
                return false;
            stos.pop_back();
            ++i;
            if (!element(false, {}))
                return false;
            continue;
        default: // ) { }
            return false;
        }
    }
    // A bracket still open at the end gives false; empty content gives true without p being read.
    return stos.empty();
}

} // namespace tkm::pdf
