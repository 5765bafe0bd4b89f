#pragma once

// The document of the reader and the lookups the facts are built from. Its objects come one
// of two ways: through the file's cross-reference index, each parsed when a lookup first
// reaches it (dokument_z_indeksu.cpp), or, when the index does not hold, by the tolerant
// search that finds every object header in the text (dokument.cpp).

#include "app/pdf_info/filtry.h"
#include "app/pdf_info/leksyka.h"
#include "app/pdf_info/zrodlo.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace tkm::pdf_info::detail {

class Szyfr;

// References followed in a chain before giving up (a cycle ends in none).
inline constexpr int maksLancuchOdwolan = 32;
// Page-tree levels walked before the file is reported unreadable.
inline constexpr int maksGlebokoscStron = tkm::pdf::budzet.glebokoscStron;
// Form-field nesting searched (deeper nodes are not looked at).
inline constexpr int maksGlebokoscPol = 8;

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
    std::vector<int> wtopioneStopki; // pages (from 1) with a flattened footer field of ours
};

class Dokument
{
public:
    // The tolerant search over the whole text (wczytajObiekty, rozwiazStrumienieObiektow).
    // The text must outlive the document: stream data are views into it.
    explicit Dokument(std::string_view tekst);
    // The document through the file's cross-reference index, or none when the file has no
    // index that leads to its objects. Lookups throw PotrzebnePrzeszukanie when the file turns
    // out to need the tolerant search after all. The source must outlive the document. Stream
    // data are not kept in its values: only object streams are ever decoded, and those are
    // read from where they lie.
    static std::unique_ptr<Dokument> zIndeksu(Zrodlo &zrodlo);
    ~Dokument();
    Dokument(Dokument &&) noexcept;

    // Both throw BladStruktury once the parsing allowance (six times the text plus 1 MiB,
    // plus six times every decoded object stream) is spent; loading calls it a damaged file.
    void wczytajObiekty();
    // Between the two: an encrypted file that opens without a password has the strings of
    // its objects deciphered, and its object streams are deciphered as they are opened.
    void odszyfruj();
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
    // Whether the file is encrypted and deciphered (it opens without a password).
    bool odszyfrowany() const { return odszyfrowanie != nullptr; }
    std::size_t liczbaObiektow() const;
    const Wartosc *obiekt(std::int64_t numer) const;
    // Objects parsed and object streams opened so far: all of them after the search, only
    // those a lookup reached through the index.
    std::size_t wczytaneObiekty() const;
    std::size_t otwarteStrumienieObiektow() const;
    // Object numbers in their order of first appearance.
    std::vector<std::int64_t> numery() const;

private:
    struct Indeks;
    const Wartosc *obiektZIndeksu(std::int64_t numer) const;
    Wartosc zeStrumieniaObiektow(std::int64_t strumien, std::int64_t numer) const;
    std::string daneStrumienia(const Slownik &slownik, std::uint64_t poczatek,
                               std::uint64_t pozycjaObiektu) const;
    const Slownik *katalogZIndeksu() const;
    void policzPraceIndeksu(std::size_t znakow) const;

    void wczytajNaglowek(std::size_t pozycjaObj);
    std::optional<Strumien> strumien(const Wartosc &slownik, std::size_t poz) const;
    std::size_t szukajEndstream(std::size_t od) const;
    void wstaw(std::int64_t numer, Wartosc wartosc, int generacja = 0);
    std::string jawneDane(const Strumien &strumien, std::int64_t numer, int generacja) const;
    void policzPrace(std::size_t znakow) const;
    std::optional<QString> pole(const QString &nazwa, bool dokladnie) const;

    std::string_view tekst;
    std::vector<std::pair<std::int64_t, Wartosc>> obiekty;
    std::unordered_map<std::int64_t, std::size_t> indeks;
    bool szyfr = false;
    std::unique_ptr<Szyfr> odszyfrowanie;
    // Generation numbers other than 0 of the objects found by the search: the key of each
    // object of an encrypted file depends on it.
    std::unordered_map<std::int64_t, int> generacje;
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

    std::unique_ptr<Indeks> zIndeksem; // set: objects come through the index
};

} // namespace tkm::pdf_info::detail
