#pragma once

// Building the benchmarks' source documents by hand, the way producers write them: Flate
// content streams, assembled with a classic cross-reference table by the tests' builder.
#include "tests/pdf_testowy.h"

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

} // namespace pomiar
