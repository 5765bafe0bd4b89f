#pragma once

// Damaged and hostile PDFs built in code: what real-world files and attackers hand the writers.
// Every builder stays small and fast; the bombs are made from their compressed form.
#include "pdf_forming/wzorce_pdf.h"

#include <QByteArray>

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace wrogie {

// A zlib stream of 1 + 258·k zero bytes, written directly (one fixed-Huffman block: a zero,
// then k copies of "258 bytes from distance 1"): 13 bits per 258 bytes, with no compressor
// run over the gigabytes it stands for.
inline QByteArray zeraFlate(std::size_t k)
{
    QByteArray wynik("\x78\x01", 2);
    std::uint32_t bufor = 0;
    int bitow = 0;
    auto zapisz = [&](std::uint32_t wartosc, int n) { // LSB first
        bufor |= wartosc << bitow;
        bitow += n;
        while (bitow >= 8) {
            wynik += static_cast<char>(bufor & 0xFF);
            bufor >>= 8;
            bitow -= 8;
        }
    };
    auto kod = [&](std::uint32_t k, int n) { // Huffman codes go MSB first
        std::uint32_t r = 0;
        for (int i = 0; i < n; ++i)
            r |= ((k >> i) & 1u) << (n - 1 - i);
        zapisz(r, n);
    };
    zapisz(1, 1); // last block
    zapisz(1, 2); // fixed Huffman codes
    kod(0x30, 8); // literal 0
    for (std::size_t i = 0; i < k; ++i) {
        kod(0xC5, 8); // length 258 (symbol 285)
        kod(0, 5);    // distance 1
    }
    kod(0, 7); // end of block
    if (bitow > 0)
        zapisz(0, 8 - bitow);
    const std::uint64_t n = 1 + 258 * static_cast<std::uint64_t>(k);
    const std::uint32_t adler = (static_cast<std::uint32_t>(n % 65521) << 16) | 1u;
    for (int s = 24; s >= 0; s -= 8)
        wynik += static_cast<char>((adler >> s) & 0xFF);
    return wynik;
}

inline QByteArray deflate(const QByteArray &dane)
{
    uLongf dlugosc = compressBound(static_cast<uLong>(dane.size()));
    QByteArray wynik(static_cast<qsizetype>(dlugosc), '\0');
    compress2(reinterpret_cast<Bytef *>(wynik.data()), &dlugosc,
              reinterpret_cast<const Bytef *>(dane.constData()), static_cast<uLong>(dane.size()), 9);
    wynik.resize(static_cast<qsizetype>(dlugosc));
    return wynik;
}

inline QByteArray strumienZFiltrem(const QByteArray &dane, int warstw)
{
    QByteArray filtry;
    for (int i = 0; i < warstw; ++i)
        filtry += "/FlateDecode ";
    return "<< /Length " + QByteArray::number(dane.size()) + " /Filter [" + filtry + "] >>\nstream\n" + dane +
           "\nendstream";
}

// One A4 page whose content is the given stream object.
inline QByteArray stronaZTrescia(const QByteArray &strumien)
{
    return testy::pdfZObiektow(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R >>", strumien});
}

// A page whose content inflates to about 1 GB from about 6 MB.
inline QByteArray bombaTresci()
{
    return stronaZTrescia(strumienZFiltrem(zeraFlate(std::size_t(1) << 22), 1));
}

// Three Flate layers in a few hundred bytes that inflate to about 1 GB.
inline QByteArray bombaWarstw()
{
    return stronaZTrescia(strumienZFiltrem(deflate(deflate(zeraFlate(std::size_t(1) << 22))), 3));
}

// RunLength encoding in literal runs only (each 128 bytes take one more), ended by EOD.
inline QByteArray runLength(const QByteArray &dane)
{
    QByteArray wynik;
    wynik.reserve(dane.size() + dane.size() / 128 + 2);
    for (qsizetype i = 0; i < dane.size(); i += 128) {
        const qsizetype n = std::min<qsizetype>(128, dane.size() - i);
        wynik += static_cast<char>(n - 1);
        wynik += dane.mid(i, n);
    }
    wynik += static_cast<char>(128);
    return wynik;
}

// A page whose content is a 1 GB Flate bomb behind five RunLength layers: the filters a
// decoder of Flate alone cannot get past.
inline QByteArray bombaRunLength()
{
    QByteArray dane = zeraFlate(std::size_t(1) << 22);
    for (int i = 0; i < 5; ++i)
        dane = runLength(dane);
    return stronaZTrescia("<< /Length " + QByteArray::number(dane.size()) +
                          " /Filter [/RunLengthDecode /RunLengthDecode /RunLengthDecode /RunLengthDecode "
                          "/RunLengthDecode /FlateDecode] >>\nstream\n" +
                          dane + "\nendstream");
}

// Two pages under a root whose /Count says `licznik`.
inline QByteArray licznikKlamie(const QByteArray &licznik)
{
    return testy::pdfZObiektow({"<< /Type /Catalog /Pages 2 0 R >>",
                                "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count " + licznik + " >>",
                                "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R >>",
                                wzorce::strumien("0 0 m 10 10 l S"),
                                "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R >>"});
}

// A page tree that lists the same page `razy` times.
inline QByteArray bombaStron(int razy)
{
    QByteArray kidy;
    kidy.reserve(razy * 6);
    for (int i = 0; i < razy; ++i)
        kidy += "3 0 R ";
    return testy::pdfZObiektow(
        {"<< /Type /Catalog /Pages 2 0 R >>",
         "<< /Type /Pages /Kids [" + kidy + "] /Count " + QByteArray::number(razy) + " >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R >>",
         wzorce::strumien("0 0 m 10 10 l S")});
}

// The catalog's /Pages points at a font; the real page tree (two pages) is reachable only by
// recovery, which the program's reader does and the PDF library does not.
inline QByteArray pagesNieStrona()
{
    return testy::pdfZObiektow(
        {"<< /Type /Catalog /Pages 3 0 R >>", "<< /Type /Pages /Kids [4 0 R 6 0 R] /Count 2 >>",
         "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R >> >> "
         "/Contents 5 0 R >>",
         wzorce::strumien("BT /F1 24 Tf 100 400 Td (Tresc) Tj ET"),
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R >> >> "
         "/Contents 5 0 R >>"});
}

// One page with `n` annotations: link rectangles in a grid, every one its own object.
inline QByteArray stronaZAdnotacjami(int n)
{
    std::vector<QByteArray> obiekty{"<< /Type /Catalog /Pages 2 0 R >>",
                                    "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", QByteArray(),
                                    wzorce::strumien("0 0 m 10 10 l S")};
    QByteArray adnotacje;
    adnotacje.reserve(n * 8);
    for (int i = 0; i < n; ++i) {
        const int x = 10 + (i % 180) * 3;
        const int y = 10 + (i / 180) * 4;
        obiekty.push_back("<< /Type /Annot /Subtype /Link /Rect [" + QByteArray::number(x) + " " +
                          QByteArray::number(y) + " " + QByteArray::number(x + 2) + " " +
                          QByteArray::number(y + 3) + "] /Border [0 0 0] >>");
        adnotacje += QByteArray::number(5 + i) + " 0 R ";
    }
    obiekty[2] =
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Annots [" + adnotacje + "] >>";
    return testy::pdfZObiektow(obiekty);
}

inline QByteArray strumienZ(const QByteArray &slownik, const QByteArray &tresc)
{
    return "<< " + slownik + " /Length " + QByteArray::number(tresc.size()) + " >>\nstream\n" + tresc +
           "\nendstream";
}

// Names spelt with "#23" escapes, as browsers' editors write their stamps: a form and a
// graphics state of the page, and a stamp whose appearance draws a form of its own.
inline QByteArray nazwyZKrzyzykiem()
{
    const QByteArray forma = "/Type /XObject /Subtype /Form /BBox [0 0 100 100]";
    return testy::pdfZObiektow(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Annots [6 0 R] "
         "/Resources << /XObject << /Fm#230 5 0 R >> /ExtGState << /G#23s << /CA 1 >> >> >> >>",
         wzorce::strumien("q /G#23s gs /Fm#230 Do Q"), strumienZ(forma, "0 0 m 50 50 l S"),
         "<< /Type /Annot /Subtype /Stamp /Rect [100 100 200 200] /F 4 /P 3 0 R /Name /Szkic#23A "
         "/AP << /N 7 0 R >> >>",
         strumienZ(forma + " /Resources << /XObject << /Img#231 5 0 R >> >>", "/Img#231 Do")});
}

// One page whose resources lead into a chain of `n` arrays, each holding a reference to the
// next: a valid file whose graph is `n` levels deep.
inline QByteArray lancuchTablic(int n)
{
    std::vector<QByteArray> obiekty{"<< /Type /Catalog /Pages 2 0 R >>",
                                    "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R "
                                    "/Resources << /Properties << /P0 5 0 R >> >> >>",
                                    wzorce::strumien("0 0 m 10 10 l S")};
    obiekty.reserve(static_cast<std::size_t>(n) + 4);
    for (int i = 0; i < n; ++i)
        obiekty.push_back(i + 1 < n ? "[" + QByteArray::number(6 + i) + " 0 R]" : QByteArray("[1]"));
    return testy::pdfZObiektow(obiekty);
}

// One page that draws a form XObject that draws the next one, `n` forms deep.
inline QByteArray lancuchForm(int n)
{
    std::vector<QByteArray> obiekty{"<< /Type /Catalog /Pages 2 0 R >>",
                                    "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R "
                                    "/Resources << /XObject << /F 5 0 R >> >> >>",
                                    wzorce::strumien("/F Do")};
    obiekty.reserve(static_cast<std::size_t>(n) + 4);
    const QByteArray forma = "/Type /XObject /Subtype /Form /BBox [0 0 595 842]";
    for (int i = 0; i < n; ++i) {
        if (i + 1 < n)
            obiekty.push_back(
                strumienZ(forma + " /Resources << /XObject << /F " + QByteArray::number(6 + i) + " 0 R >> >>",
                          "/F Do"));
        else
            obiekty.push_back(strumienZ(forma, "0 0 m 10 10 l S"));
    }
    return testy::pdfZObiektow(obiekty);
}

// One page whose content is about `bajtow` bytes of path operators (a short line drawn and
// stroked, again and again), Flate-compressed as it is streamed: a drawing's operators, only
// very many of them. 420 MB of them take about 1 MB.
inline QByteArray stronaZOperatorami(qsizetype bajtow)
{
    const QByteArray linia = "10 10 m 20 20 l S\n";
    const QByteArray kawalek = linia.repeated(65536 / linia.size());
    z_stream z{};
    deflateInit(&z, 9);
    QByteArray dane;
    char bufor[65536];
    for (qsizetype zostalo = bajtow;;) {
        const qsizetype teraz = std::min<qsizetype>(zostalo, kawalek.size());
        zostalo -= teraz;
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(kawalek.constData()));
        z.avail_in = static_cast<uInt>(teraz);
        const int tryb = zostalo > 0 ? Z_NO_FLUSH : Z_FINISH;
        int wynik = Z_OK;
        do {
            z.next_out = reinterpret_cast<Bytef *>(bufor);
            z.avail_out = sizeof bufor;
            wynik = deflate(&z, tryb);
            dane.append(bufor, static_cast<qsizetype>(sizeof bufor - z.avail_out));
        } while (z.avail_out == 0);
        if (tryb == Z_FINISH && wynik == Z_STREAM_END)
            break;
    }
    deflateEnd(&z);
    return stronaZTrescia(strumienZFiltrem(dane, 1));
}

// `n` pages that all draw one content stream (a page tree as some generators write a long
// report of blank forms): about a hundred bytes of file per page.
inline QByteArray stronyJednejTresci(int n)
{
    std::vector<QByteArray> obiekty;
    obiekty.reserve(static_cast<std::size_t>(n) + 4);
    QByteArray kidy;
    kidy.reserve(n * 9);
    for (int i = 0; i < n; ++i)
        kidy += QByteArray::number(5 + i) + " 0 R ";
    obiekty.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    obiekty.push_back("<< /Type /Pages /Kids [" + kidy + "] /Count " + QByteArray::number(n) + " >>");
    obiekty.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    obiekty.push_back(wzorce::strumien("0 0 m 100 100 l S BT /F1 12 Tf 72 720 Td (Formularz) Tj ET"));
    for (int i = 0; i < n; ++i)
        obiekty.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R "
                          "/Resources << /Font << /F1 3 0 R >> >> >>");
    return testy::pdfZObiektow(obiekty);
}

// A form as office suites export it and browsers fill it: /NeedAppearances true and a text
// field whose value has an empty appearance; beside it a hidden field that must not reach
// paper, and a widget no field of /AcroForm owns, whose appearance shows a value. Objects
// 6-11 follow the page (4) and its content (5).
inline QByteArray formularzBezWygladow(bool potrzebneWyglady = true)
{
    const QByteArray forma =
        "/Type /XObject /Subtype /Form /BBox [0 0 300 20] /Resources << /Font << /Helv 3 0 R >> >>";
    return wzorce::zeStronami(
        {wzorce::Strona{"0 0 595.28 841.89", "/Annots [6 0 R 8 0 R 10 0 R]"}},
        "/AcroForm << /Fields [6 0 R 8 0 R] " + QByteArray(potrzebneWyglady ? "/NeedAppearances true " : "") +
            "/DA (/Helv 12 Tf 0 g) /DR << /Font << /Helv 3 0 R >> >> >> ",
        {"<< /Type /Annot /Subtype /Widget /FT /Tx /T (Nazwisko) /V (Kowalski Wpisany) /DA (/Helv 12 Tf 0 g) "
         "/Rect [100 700 400 720] /F 4 /P 4 0 R /AP << /N 7 0 R >> >>",
         strumienZ(forma, ""),
         "<< /Type /Annot /Subtype /Widget /FT /Tx /T (Ukryte) /V (UKRYTEPOLE) /DA (/Helv 12 Tf 0 g) "
         "/Rect [100 600 400 620] /F 6 /P 4 0 R /AP << /N 9 0 R >> >>",
         strumienZ(forma, "BT /Helv 12 Tf 2 5 Td (UKRYTEPOLE) Tj ET"),
         "<< /Type /Annot /Subtype /Widget /FT /Tx /T (Poza) /Rect [100 500 400 520] /F 4 /P 4 0 R "
         "/AP << /N 11 0 R >> >>",
         strumienZ(forma, "BT /Helv 12 Tf 2 5 Td (POZAFORMA) Tj ET")});
}

} // namespace wrogie
