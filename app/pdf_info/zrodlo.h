#pragma once

// Where the reader takes a file's bytes from: bytes already in memory, or a file read by
// ranges. A document read through its cross-reference index asks only for the ranges it
// needs (the tail, the index, the objects reached from the catalog), so a 1 GB drawing costs
// a few reads instead of a gigabyte of memory. The tolerant search needs the whole text and
// asks for all of it.

#include <QFile>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tkm::pdf_info::detail {

class Zrodlo
{
public:
    virtual ~Zrodlo() = default;
    virtual std::uint64_t rozmiar() const = 0;
    // The bytes from `od` on, at least `ile` of them where the file has them (fewer at its
    // end, none past it). The view holds until the next call. Throws std::runtime_error with
    // the system's text when the file cannot be read.
    virtual std::string_view zakres(std::uint64_t od, std::size_t ile) = 0;
    // The whole file; the view holds as long as the source.
    virtual std::string_view calosc() = 0;
};

class ZrodloPamiec final : public Zrodlo
{
public:
    explicit ZrodloPamiec(std::string_view bajty)
        : bajty(bajty)
    {
    }
    std::uint64_t rozmiar() const override { return bajty.size(); }
    std::string_view zakres(std::uint64_t od, std::size_t ile) override;
    std::string_view calosc() override { return bajty; }

private:
    std::string_view bajty;
};

// A file in memory in two parts: a source and what was appended to it, read as one file
// without joining them (only a range across the seam, or the whole file, is copied).
class ZrodloDwuczesciowe final : public Zrodlo
{
public:
    ZrodloDwuczesciowe(std::string_view poczatek, std::string_view koniec)
        : poczatek(poczatek)
        , koniec(koniec)
    {
    }
    std::uint64_t rozmiar() const override { return poczatek.size() + koniec.size(); }
    std::string_view zakres(std::uint64_t od, std::size_t ile) override;
    std::string_view calosc() override;

private:
    std::string_view poczatek;
    std::string_view koniec;
    std::string szew;
    std::string cala;
};

// Reads an open file by ranges into a few windows, whose buffers belong to the calling thread
// and are kept from file to file: the scan reads thousands of files, and a fresh whole-file
// buffer each time cost as much as the parsing (half of it the first touch of new memory).
// Several windows, because a document read through its index goes back and forth between its
// beginning (catalog, page tree) and its end (pages written after the images, the index). The
// file is read, not mapped: a mapping kills the process when the file is truncated meanwhile
// or a network share drops while a page is read in; a read reports either as an error.
class ZrodloPlik final : public Zrodlo
{
public:
    explicit ZrodloPlik(QFile &plik);
    ~ZrodloPlik() override;
    std::uint64_t rozmiar() const override { return dlugosc; }
    std::string_view zakres(std::uint64_t od, std::size_t ile) override;
    std::string_view calosc() override;

    // Files up to this size are read whole at the first request: one read is cheaper than
    // several, and most project files are this small.
    static constexpr std::size_t progCalosci = std::size_t(128) << 10;
    // The least read at once when the file is larger: an object and its neighbours.
    static constexpr std::size_t minimalnyOdczyt = std::size_t(16) << 10;
    static constexpr int liczbaOkien = 4;

private:
    struct Okno
    {
        std::uint64_t od = 0;
        std::size_t dlugosc = 0;
        std::uint64_t uzyte = 0; // when last used, for giving the least used one back
    };

    std::string_view czytajDoOkna(int ktore, std::uint64_t start, std::size_t czytaj, std::uint64_t od);

    QFile &plik;
    std::uint64_t dlugosc;
    Okno okna[liczbaOkien];
    std::uint64_t zegar = 0;
    bool calyPlik = false; // window 0 holds the whole file and no other is needed
};

} // namespace tkm::pdf_info::detail
