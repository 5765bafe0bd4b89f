#pragma once

// Building the benchmarks' source documents by hand, the way producers write them: Flate
// content streams and a classic cross-reference table.
#include <QByteArray>

#include <zlib.h>

#include <vector>

namespace pomiar {

inline QByteArray deflate(const QByteArray &dane)
{
    uLongf dlugosc = compressBound(static_cast<uLong>(dane.size()));
    QByteArray wynik(static_cast<qsizetype>(dlugosc), '\0');
    compress2(reinterpret_cast<Bytef *>(wynik.data()), &dlugosc,
              reinterpret_cast<const Bytef *>(dane.constData()), static_cast<uLong>(dane.size()), 6);
    wynik.resize(static_cast<qsizetype>(dlugosc));
    return wynik;
}

// A Flate content stream object for `tresc`.
inline QByteArray strumien(const QByteArray &tresc)
{
    const QByteArray spakowane = deflate(tresc);
    return "<< /Length " + QByteArray::number(spakowane.size()) + " /Filter /FlateDecode >>\nstream\n" +
           spakowane + "\nendstream";
}

// The file of objects numbered from 1 in the given order; object 1 is the catalog.
inline QByteArray zlozPdf(const std::vector<QByteArray> &obiekty)
{
    QByteArray pdf = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
    std::vector<qsizetype> przesuniecia;
    for (std::size_t i = 0; i < obiekty.size(); ++i) {
        przesuniecia.push_back(pdf.size());
        pdf += QByteArray::number(static_cast<int>(i + 1)) + " 0 obj\n" + obiekty[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(static_cast<int>(obiekty.size() + 1)) + "\n0000000000 65535 f \n";
    for (qsizetype p : przesuniecia)
        pdf += QByteArray::number(p).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(static_cast<int>(obiekty.size() + 1)) +
           " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

} // namespace pomiar
