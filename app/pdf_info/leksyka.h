#pragma once

// The token level of the reader: PDF values and the token reader that parses them out of a
// text. The file's bytes are the "text": one char per byte, so a position is a byte offset.
// Nothing here throws on malformed input except where noted; every structure that does not
// close ends at the end of the text.

#include "app/pdf_info/budzet_pdf.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace tkm::pdf_info::detail {

// Arrays and dictionaries nested deeper than this end the object being parsed: it is
// skipped like any object that fails to parse (the bound keeps the call stack small).
inline constexpr int maksZagniezdzenie = tkm::pdf::budzet.glebokosc;

// Thrown for input the reader refuses to walk any further (too deep, too much work).
struct BladStruktury : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

struct Wartosc;

struct Nazwa
{
    std::string nazwa; // without the slash, #xx escapes decoded
    bool operator==(const Nazwa &) const = default;
};
struct Napis
{
    std::string bajty; // escapes decoded, text decoding left to the consumer
    bool operator==(const Napis &) const = default;
};
struct Ref
{
    std::int64_t numer; // the generation number is not kept
    bool operator==(const Ref &) const = default;
};
// Any other bare token (an operator, a stray keyword).
struct Slowo
{
    bool operator==(const Slowo &) const = default;
};
struct Tablica
{
    std::vector<Wartosc> elementy;
};

// Keys in insertion order; a repeated key keeps its place and takes the later value.
class Slownik
{
public:
    const Wartosc *znajdz(std::string_view klucz) const;
    bool ma(std::string_view klucz) const { return indeksKlucza(klucz) != brak; }
    void ustaw(std::string klucz, Wartosc wartosc);
    std::size_t rozmiar() const { return klucze.size(); }
    const std::string &klucz(std::size_t i) const { return klucze[i]; }
    const Wartosc &wartosc(std::size_t i) const;
    // For deciphering the strings of an encrypted file in place.
    Wartosc &wartoscDoZmiany(std::size_t i);

private:
    static constexpr std::size_t brak = std::size_t(-1);
    std::size_t indeksKlucza(std::string_view klucz) const;

    std::vector<std::string> klucze;
    std::vector<Wartosc> wartosci;
    // Built once a dictionary grows past a handful of keys, so that a hostile dictionary
    // with millions of keys does not make every insertion a linear search.
    std::unordered_map<std::string, std::size_t> indeks;
};

// Stream data stays encoded and is a view into the file's bytes.
struct Strumien
{
    Slownik slownik;
    std::string_view dane;
};

struct Wartosc
{
    std::variant<std::monostate, bool, std::int64_t, double, Nazwa, Napis, Ref, Slowo, Tablica, Slownik,
                 Strumien>
        v;

    template <class T> const T *jako() const { return std::get_if<T>(&v); }
    bool pusta() const { return std::holds_alternative<std::monostate>(v); }
    // An integer or a real, as a double.
    std::optional<double> liczba() const;
};

inline const Wartosc &Slownik::wartosc(std::size_t i) const
{
    return wartosci[i];
}
inline Wartosc &Slownik::wartoscDoZmiany(std::size_t i)
{
    return wartosci[i];
}

// Token reader over a text from a position; `poz` ends behind what was consumed.
class Czytnik
{
public:
    explicit Czytnik(std::string_view tekst, std::size_t poz = 0)
        : tekst(tekst)
        , poz(poz)
    {
    }

    void pomin();
    std::optional<std::string_view> slowo();
    // Throws BladStruktury when arrays and dictionaries nest too deeply.
    Wartosc wartosc();

    std::string_view tekst;
    std::size_t poz;

private:
    Wartosc wartoscNa(int glebokosc);
    bool zaGleboko = false;
    Slownik slownik(int glebokosc);
    Tablica tablica(int glebokosc);
    Napis napisOkragly();
    Napis napisSzesnastkowy();
};

std::string odkodujNazwe(std::string_view nazwa);
bool bialy(char c);
inline bool cyfra(char c)
{
    return c >= '0' && c <= '9';
}
// The value of a hexadecimal digit, or -1.
int hex(char c);
// A whole token as a 64-bit integer with an optional sign, or none.
std::optional<std::int64_t> calkowita(std::string_view s);
// A number value (integer or real) as an object number: reals truncated and clamped.
std::int64_t naCalkowita(const Wartosc &w);

// First position of `wzorzec` in `tekst` at or after `od`, or npos.
std::size_t znajdz(std::string_view tekst, std::string_view wzorzec, std::size_t od = 0);

} // namespace tkm::pdf_info::detail
