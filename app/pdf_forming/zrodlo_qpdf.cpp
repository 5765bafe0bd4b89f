/*
 * Feeds qpdf from a file on disk, keeping one aligned block of it in memory. pozycja is the
 * logical position that seeks and reads move, independent of the position of plik, which is set
 * anew before each physical read. Small reads and the end-of-line search go through wczytajBlok,
 * while long reads bypass it. The block and the position are shared by the methods without
 * locking, so one object cannot serve two threads at once.
 */
#include "app/pdf_forming/zrodlo_qpdf.h"

#include "app/pdf_forming/dokument_pdf.h"
#include "app/platforma/tozsamosc_pliku.h"

#include <qpdf/QPDFExc.hh>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace tkm::pdf {

namespace {

// Large enough that a file of a few dozen kilobytes is one read, small enough to stay in cache.
constexpr qpdf_offset_t wielkoscBloku = 64 * 1024;

} // namespace

ZrodloPlikuQpdf::ZrodloPlikuQpdf(const QString &sciezka)
    : nazwa(sciezka.toStdString())
{
    if (const std::optional<QString> blad = platforma::otworzDoOdczytu(plik, sciezka))
        throw BladPdf(*blad);
    // Taken once on opening; it bounds later reads and is the base for seeks from the end.
    rozmiar = plik.size();
}

// Makes the block holding gdzie current and tells whether that byte exists. Offset 70000 lies in
// the block that starts at 65536, at index 4464.
bool ZrodloPlikuQpdf::wczytajBlok(qpdf_offset_t gdzie)
{
    if (gdzie < 0 || gdzie >= rozmiar)
        return false;
    const qpdf_offset_t poczatek = gdzie - gdzie % wielkoscBloku;
    // Even a cached block may end before gdzie, when the file turned out shorter than its size at
    // opening.
    if (poczatek == poczatekBloku)
        return gdzie - poczatekBloku < static_cast<qpdf_offset_t>(blok.size());
    blok.resize(static_cast<std::size_t>(std::min(wielkoscBloku, rozmiar - poczatek)));
    if (!plik.seek(poczatek))
        throw QPDFExc(qpdf_e_system, nazwa, "", gdzie, "seek failed");
    const qint64 przeczytane = plik.read(blok.data(), static_cast<qint64>(blok.size()));
    if (przeczytane < 0)
        throw QPDFExc(qpdf_e_system, nazwa, "", gdzie, plik.errorString().toStdString());
    // A file cut short while it is read ends where its bytes end.
    blok.resize(static_cast<std::size_t>(przeczytane));
    poczatekBloku = poczatek;
    return gdzie - poczatekBloku < static_cast<qpdf_offset_t>(blok.size());
}

size_t ZrodloPlikuQpdf::read(char *buffer, size_t length)
{
    last_offset = pozycja;
    size_t ile = 0;
    // One request can mix both ways: if a direct read for 70000 bytes brings 65536, the remaining
    // 4464 are fewer than a block and come through the cache.
    while (ile < length) {
        // A long stream goes straight into the caller's buffer, not through the cache.
        if (length - ile >= static_cast<size_t>(wielkoscBloku) && pozycja < rozmiar) {
            if (!plik.seek(pozycja))
                throw QPDFExc(qpdf_e_system, nazwa, "", pozycja, "seek failed");
            const qint64 przeczytane = plik.read(buffer + ile, static_cast<qint64>(length - ile));
            if (przeczytane < 0)
                throw QPDFExc(qpdf_e_system, nazwa, "", pozycja, plik.errorString().toStdString());
            if (przeczytane == 0)
                break;
            ile += static_cast<size_t>(przeczytane);
            pozycja += przeczytane;
            continue;
        }
        if (!wczytajBlok(pozycja))
            break;
        const std::size_t od = static_cast<std::size_t>(pozycja - poczatekBloku);
        const std::size_t kawalek = std::min(length - ile, blok.size() - od);
        std::memcpy(buffer + ile, blok.data() + od, kawalek);
        ile += kawalek;
        pozycja += static_cast<qpdf_offset_t>(kawalek);
    }
    // A read that got nothing reports the end of the file, even if the position was moved far
    // beyond it.
    if (ile == 0 && length > 0)
        last_offset = std::min(pozycja, rozmiar);
    return ile;
}

// Returns the offset of the first end-of-line character and leaves the position after the whole
// run. For "ab\r\n\ncd" read from 0 it returns 2 and stops at 5. Without an end of line it returns
// the end of the data.
qpdf_offset_t ZrodloPlikuQpdf::findAndSkipNextEOL()
{
    for (;;) {
        if (!wczytajBlok(pozycja))
            return pozycja;
        const std::size_t od = static_cast<std::size_t>(pozycja - poczatekBloku);
        const char *p = blok.data() + od;
        const char *koniec = blok.data() + blok.size();
        const char *eol = std::find_if(p, koniec, [](char c) { return c == '\r' || c == '\n'; });
        pozycja += static_cast<qpdf_offset_t>(eol - p);
        // Nothing found in this block; the position now stands at its end, so the next pass loads
        // the following one.
        if (eol == koniec)
            continue;
        const qpdf_offset_t wynik = pozycja;
        // Past the end-of-line characters that follow, wherever the blocks split them.
        while (wczytajBlok(pozycja)) {
            const char c = blok[static_cast<std::size_t>(pozycja - poczatekBloku)];
            if (c != '\r' && c != '\n')
                break;
            ++pozycja;
        }
        return wynik;
    }
}

const std::string &ZrodloPlikuQpdf::getName() const
{
    return nazwa;
}

qpdf_offset_t ZrodloPlikuQpdf::tell()
{
    return pozycja;
}

void ZrodloPlikuQpdf::seek(qpdf_offset_t offset, int whence)
{
    qpdf_offset_t cel = offset;
    if (whence == SEEK_END)
        cel = rozmiar + offset;
    else if (whence == SEEK_CUR)
        cel = pozycja + offset;
    // Checked before pozycja changes, so a refused seek leaves it alone. Going past the end is
    // allowed; reads there return 0.
    if (cel < 0)
        throw std::runtime_error(nazwa + ": seek before beginning of file");
    pozycja = cel;
}

void ZrodloPlikuQpdf::rewind()
{
    pozycja = 0;
}

// The character itself is not needed, since the file still holds it; stepping back is enough.
void ZrodloPlikuQpdf::unreadCh(char)
{
    if (pozycja > 0)
        --pozycja;
}

} // namespace tkm::pdf
