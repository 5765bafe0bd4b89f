#pragma once

// The cross-reference index of a file: where each object lies, read from the xref tables and
// xref streams that `startxref` and the `/Prev` chain lead to. It is believed only when every
// offset in it leads to the header of the object it names; a file whose index does not hold
// is read by the tolerant search instead.

#include "app/pdf_info/leksyka.h"
#include "app/pdf_info/zrodlo.h"

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace tkm::pdf_info::detail {

struct WpisOdsylacza
{
    std::uint64_t pole = 0;   // byte offset of the object, or the number of its object stream
    bool wStrumieniu = false; // held in an object stream
    std::uint16_t generacja = 0;
};

struct IndeksOdsylaczy
{
    // The newest entry of every object in use; a free entry does not hide an older one, so
    // that an object deleted by an update still reads as the tolerant search reads it.
    std::unordered_map<std::int64_t, WpisOdsylacza> wpisy;
    Slownik trailer;           // of the newest section
    bool zaszyfrowany = false; // a trailer of the chain names /Encrypt
    // Offsets of every object and every index section in the file, sorted: an object's bytes
    // end at the next of them at the latest.
    std::vector<std::uint64_t> granice;
};

// None when the file has no index, or one that does not lead to its objects.
std::optional<IndeksOdsylaczy> czytajOdsylacze(Zrodlo &zrodlo);

// "{numer} {generacja} obj" at the start of a text (white space before it allowed): the
// object number and the position right behind "obj".
struct NaglowekObiektu
{
    std::int64_t numer;
    std::size_t za;
};
std::optional<NaglowekObiektu> naglowekNa(std::string_view tekst);

// One object read from its offset, as the tolerant search would parse it from its header.
struct ObiektZPliku
{
    Wartosc wartosc;                  // none when the value could not be parsed
    std::uint64_t poczatekDanych = 0; // a stream's data start (behind "stream" and its EOL)
    std::size_t przeczytane = 0;      // bytes parsed, for the document's work bound
};
// Throws PotrzebnePrzeszukanie when the object is no object or does not end within reach.
ObiektZPliku czytajObiektNa(Zrodlo &zrodlo, std::uint64_t pozycja);

// The file must be read by the tolerant search after all: its index or an object it leads to
// is not what it claims to be.
struct PotrzebnePrzeszukanie
{
};

// PNG predictor rows (Predictor 10 to 15: a tag byte before every row of `kolumny` bytes)
// turned back into the data; none when the data are not whole rows or a tag is unknown.
std::optional<std::string> odwrocPredyktorPng(std::string_view dane, std::size_t kolumny);

} // namespace tkm::pdf_info::detail
