#pragma once

#include <QByteArray>

#include <qpdf/QPDFObjectHandle.hh>

#include <map>
#include <vector>

// Digests of what a PDF object draws, so that a page copied into another document can be
// compared with its source after the copy was written and read back. How a file stores the
// object does not count: object numbers, key order, the spelling of numbers and names, a
// stream's filters and compression. The objects it refers to count, as far as they reach.
namespace tkm::pdf {

class SkrotyObiektow
{
public:
    // Nesting of arrays, dictionaries and references followed; deeper objects are refused.
    static constexpr int maksGlebokosc = 400;

    // The digest of the object and everything it reaches. Objects already digested by this
    // instance are taken from memory, so the pages of one document that share fonts and images
    // pay for them once. Throws BladPdf for an object nested deeper than `maksGlebokosc`.
    QByteArray skrot(QPDFObjectHandle obiekt);

private:
    void dopisz(QByteArray &wynik, QPDFObjectHandle obiekt, int glebokosc);
    void dopiszWartosc(QByteArray &wynik, QPDFObjectHandle obiekt, int glebokosc);
    QByteArray skrotPosredniego(QPDFObjectHandle obiekt, int glebokosc);
    static QByteArray skrotDanych(QPDFObjectHandle strumien, bool &zdekodowane);

    std::map<QPDFObjGen, QByteArray> znane;
    std::map<QPDFObjGen, int> naSciezce; // indirect objects being digested, with their depth
};

} // namespace tkm::pdf
