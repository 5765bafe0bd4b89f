#pragma once

// A one-page PDF whose picture is known: the left half of the page red, the right half white,
// and a form text field in the bottom-right corner whose appearance is a blue box (the way a
// stamped footer field draws). Sizes in points.
#include "pdf_testowy.h"

namespace testy {

inline QByteArray pdfPolowaCzerwona(double szerokosc, double wysokosc)
{
    const QByteArray w = QByteArray::number(szerokosc, 'f', 2);
    const QByteArray h = QByteArray::number(wysokosc, 'f', 2);
    const QByteArray pol = QByteArray::number(szerokosc / 2, 'f', 2);
    const QByteArray tresc = "1 0 0 rg 0 0 " + pol + " " + h + " re f";
    // The field: 120 x 30 pt, 20 pt from the right and bottom edges.
    const QByteArray x0 = QByteArray::number(szerokosc - 140, 'f', 2);
    const QByteArray x1 = QByteArray::number(szerokosc - 20, 'f', 2);
    const QByteArray wyglad = "0 0 1 rg 0 0 120 30 re f";
    return pdfZObiektow({
        "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [5 0 R] >> >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + w + " " + h +
            "] /Contents 4 0 R /Annots [5 0 R] /Resources << >> >>",
        "<< /Length " + QByteArray::number(tresc.size()) + " >>\nstream\n" + tresc + "\nendstream",
        "<< /Type /Annot /Subtype /Widget /FT /Tx /T (PoleStopki) /F 4 /P 3 0 R /Rect [" + x0 + " 20 " + x1 +
            " 50] /AP << /N 6 0 R >> >>",
        "<< /Type /XObject /Subtype /Form /BBox [0 0 120 30] /Length " + QByteArray::number(wyglad.size()) +
            " >>\nstream\n" + wyglad + "\nendstream",
    });
}

} // namespace testy
