#pragma once

// Assembles small PDFs byte by byte for the reader's tests: objects, streams, object streams,
// incremental updates. With `xref` the file gets a correct cross-reference table, so that
// real tools (qpdf) accept it as well.
#include <QByteArray>
#include <QString>

#include <zlib.h>

#include <map>
#include <string>
#include <vector>

class BudowaPdf
{
public:
    // Adds "n 0 obj ... endobj" with the given body; returns the object number.
    int obiekt(const std::string &tresc)
    {
        ++ostatni;
        obiekty.push_back({ostatni, tresc});
        return ostatni;
    }
    void obiekt(int numer, const std::string &tresc) { obiekty.push_back({numer, tresc}); }

    // Raw text appended between objects (comments, garbage, a second revision...).
    void dopisz(const std::string &tekst) { obiekty.push_back({0, tekst}); }

    std::string bajty(const std::string &trailer, bool xref = true) const
    {
        std::string pdf = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
        std::map<int, std::size_t> pozycje;
        int najwiekszy = 0;
        for (const auto &[numer, tresc] : obiekty) {
            if (numer == 0) {
                pdf += tresc;
                continue;
            }
            pozycje[numer] = pdf.size();
            najwiekszy = std::max(najwiekszy, numer);
            pdf += std::to_string(numer) + " 0 obj\n" + tresc + "\nendobj\n";
        }
        if (!xref)
            return pdf + "trailer\n" + trailer + "\n%%EOF\n";
        const std::size_t start = pdf.size();
        pdf += "xref\n0 " + std::to_string(najwiekszy + 1) + "\n0000000000 65535 f \n";
        for (int i = 1; i <= najwiekszy; ++i) {
            char linia[32];
            if (pozycje.count(i))
                std::snprintf(linia, sizeof linia, "%010zu 00000 n \n", pozycje.at(i));
            else
                std::snprintf(linia, sizeof linia, "0000000000 65535 f \n");
            pdf += linia;
        }
        pdf += "trailer\n" + trailer + "\nstartxref\n" + std::to_string(start) + "\n%%EOF\n";
        return pdf;
    }

    int ostatni = 0;

private:
    struct Obiekt
    {
        int numer;
        std::string tresc;
    };
    std::vector<Obiekt> obiekty;
};

// "<< dict /Length n >> stream ... endstream" with a correct length.
inline std::string strumien(const std::string &slownik, const std::string &dane)
{
    return "<< " + slownik + " /Length " + std::to_string(dane.size()) + " >>\nstream\n" + dane +
           "\nendstream";
}

inline std::string zlib(const std::string &dane, int poziom = Z_DEFAULT_COMPRESSION)
{
    uLongf rozmiar = compressBound(static_cast<uLong>(dane.size()));
    std::string wynik(rozmiar, '\0');
    compress2(reinterpret_cast<Bytef *>(wynik.data()), &rozmiar, reinterpret_cast<const Bytef *>(dane.data()),
              static_cast<uLong>(dane.size()), poziom);
    wynik.resize(rozmiar);
    return wynik;
}

// Raw deflate data (no zlib header or checksum).
inline std::string deflateSurowy(const std::string &dane)
{
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    std::string wynik(deflateBound(&z, static_cast<uLong>(dane.size())), '\0');
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(dane.data()));
    z.avail_in = static_cast<uInt>(dane.size());
    z.next_out = reinterpret_cast<Bytef *>(wynik.data());
    z.avail_out = static_cast<uInt>(wynik.size());
    deflate(&z, Z_FINISH);
    wynik.resize(z.total_out);
    deflateEnd(&z);
    return wynik;
}

// An object stream holding the given (number, value) pairs, Flate-compressed.
inline std::string strumienObiektow(const std::vector<std::pair<int, std::string>> &obiekty)
{
    std::string naglowek;
    std::string cialo;
    for (const auto &[numer, tresc] : obiekty) {
        naglowek += std::to_string(numer) + " " + std::to_string(cialo.size()) + " ";
        cialo += tresc + "\n";
    }
    const std::string dane = zlib(naglowek + cialo);
    return strumien("/Type /ObjStm /N " + std::to_string(obiekty.size()) + " /First " +
                        std::to_string(naglowek.size()) + " /Filter /FlateDecode",
                    dane);
}

// A catalog and a page tree with one page per box, as "[0 0 w h]" texts; returns the catalog.
inline int stronyA4(BudowaPdf &pdf, int ile = 1, const std::string &pudlo = "[0 0 595.276 841.89]")
{
    const int katalog = pdf.obiekt("<< /Type /Catalog /Pages 2 0 R >>");
    std::string kids;
    for (int i = 0; i < ile; ++i)
        kids += std::to_string(3 + i) + " 0 R ";
    pdf.obiekt("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(ile) + " >>");
    for (int i = 0; i < ile; ++i)
        pdf.obiekt("<< /Type /Page /Parent 2 0 R /MediaBox " + pudlo + " >>");
    return katalog;
}

inline QByteArray qb(const std::string &s)
{
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}
