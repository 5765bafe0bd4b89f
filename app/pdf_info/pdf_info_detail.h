#pragma once

// The reader behind czytajPdf, exposed for its tests. The file's bytes are the "text": one
// char per byte, so a position is a byte offset. Nothing here throws on malformed input
// except where noted; every structure that does not close ends at the end of the text.

#include <QString>
#include <QStringList>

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
inline constexpr int maksZagniezdzenie = 256;
// References followed in a chain before giving up (a cycle ends in none).
inline constexpr int maksLancuchOdwolan = 32;
// Page-tree levels walked before the file is reported unreadable.
inline constexpr int maksGlebokoscStron = 256;
// Form-field nesting searched (deeper nodes are not looked at).
inline constexpr int maksGlebokoscPol = 8;
// A decoded stream larger than this counts as undecodable: a few kilobytes of deflate data
// could otherwise expand to gigabytes. All streams of one document together may decode this
// much plus four times the file's size.
inline constexpr std::size_t maksZdekodowane = std::size_t(128) << 20;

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

// The stream decoders; none when the data cannot be decoded.
// `limit`: the most output accepted; more makes the data undecodable.
std::optional<std::string> inflate(std::string_view dane, std::size_t limit = maksZdekodowane);
std::string asciiHex(std::string_view dane);
std::string ascii85(std::string_view dane);
// Stops once the output passes `limit`.
std::string runLength(std::string_view dane, std::size_t limit = maksZdekodowane);

// First position of `wzorzec` in `tekst` at or after `od`, or npos.
std::size_t znajdz(std::string_view tekst, std::string_view wzorzec, std::size_t od = 0);

// Text strings: UTF-16 with or without a byte-order mark, else PDFDocEncoding.
QString dekodujNapis(std::string_view bajty);

struct Rozmiar
{
    double szerokosc; // mm
    double wysokosc;  // mm
};

struct StronyDokumentu
{
    int liczba = 0;
    int obrot = 0; // of the first page met
    std::vector<Rozmiar> rozmiary;
};

class Dokument
{
public:
    // The text must outlive the document: stream data are views into it.
    explicit Dokument(std::string_view tekst);

    // Both throw BladStruktury once the parsing allowance (six times the text plus 1 MiB,
    // plus six times every decoded object stream) is spent; loading calls it a damaged file.
    void wczytajObiekty();
    void rozwiazStrumienieObiektow();

    std::optional<std::string> odkoduj(const Strumien &strumien) const;
    const Wartosc &rozw(const Wartosc &wartosc) const;
    const Slownik *slownik(const Wartosc &wartosc) const;
    std::optional<std::string_view> nazwa(const Wartosc &wartosc) const;
    // Looked up once and kept; may throw BladStruktury like loading.
    const Slownik *katalog() const;

    // Throw BladStruktury when the page tree is too deep or too tangled to walk, or the
    // field tree too large to search.
    StronyDokumentu strony() const;
    QStringList nazwyWarstw() const;
    std::optional<QString> numerStrony() const;
    std::optional<QString> tekstPola(const QString &nazwa) const;

    bool zaszyfrowany() const { return szyfr; }
    std::size_t liczbaObiektow() const { return obiekty.size(); }
    const Wartosc *obiekt(std::int64_t numer) const;
    // Object numbers in their order of first appearance.
    std::vector<std::int64_t> numery() const;

private:
    void wczytajNaglowek(std::size_t pozycjaObj);
    std::optional<Strumien> strumien(const Wartosc &slownik, std::size_t poz) const;
    std::size_t szukajEndstream(std::size_t od) const;
    void wstaw(std::int64_t numer, Wartosc wartosc);
    void policzPrace(std::size_t znakow) const;
    std::optional<QString> pole(const QString &nazwa, bool dokladnie) const;

    std::string_view tekst;
    std::vector<std::pair<std::int64_t, Wartosc>> obiekty;
    std::unordered_map<std::int64_t, std::size_t> indeks;
    bool szyfr = false;
    std::vector<std::size_t> trailery; // positions of the keyword "trailer", found while loading

    // A hostile file can make every object header start a parse that runs to the end of
    // the text; the total parsed is bounded by a multiple of the file size.
    mutable std::size_t praca = 0;
    mutable std::size_t limitPracy = 0;

    mutable std::size_t zdekodowane = 0;
    std::size_t limitZdekodowanych = 0;

    mutable std::size_t endstreamOd = std::string_view::npos;
    mutable std::size_t endstreamPoz = std::string_view::npos;

    mutable bool katalogSzukany = false;
    mutable const Slownik *katalogWynik = nullptr;
    mutable Wartosc trailerKatalogu;
};

} // namespace tkm::pdf_info::detail
