#pragma once

#include "app/pdf_info/budzet_pdf.h"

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
    // Levels of arrays, dictionaries and streams inside one another, references followed,
    // counted as the writers count them before copying a page; deeper objects are refused.
    static constexpr int maksGlebokosc = budzet.glebokosc;

    // The digest of the object and everything it reaches. Objects already digested by this
    // instance are taken from memory, so the pages of one document that share fonts and images
    // pay for them once. Throws BladPdf for an object nested deeper than `maksGlebokosc`.
    QByteArray skrot(QPDFObjectHandle obiekt);

private:
    // `glebokosc`: the levels around the object. Throws BladPdf when it would be one too many.
    static void wejdz(int glebokosc);
    void dopisz(QByteArray &wynik, QPDFObjectHandle obiekt, int glebokosc);
    void dopiszWartosc(QByteArray &wynik, QPDFObjectHandle obiekt, int glebokosc);
    QByteArray skrotPosredniego(QPDFObjectHandle obiekt, int glebokosc);
    static QByteArray skrotDanych(QPDFObjectHandle strumien, bool &zdekodowane);

    std::map<QPDFObjGen, QByteArray> znane;
    std::map<QPDFObjGen, int> naSciezce; // indirect objects being digested, with their depth
};

} // namespace tkm::pdf
