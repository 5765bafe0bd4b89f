#pragma once

#include "app/pdf_forming/formowanie_pdf.h"
#include "app/pdf_forming/pola_pdf.h"

#include <QString>
#include <QStringList>

#include <vector>

// The footer command's fields of one page, laid out in one place: the field writer makes form
// fields of them, the print volume draws them flattened into the page.
namespace tkm::formowanie_pdf {

// One field: its name, place (top-left, y-down points of the page's visible box) and look.
struct PoleStopkiStrony
{
    QString nazwa;
    pdf::Prostokat prostokat;
    pdf::WygladPola wyglad;
    QStringList uwagi; // one per move that kept the field inside the page
};

// The fields of page `i` (from 1) of `n` on a page of this size, moved inside the page where
// they would stick out.
std::vector<PoleStopkiStrony> polaStopkiStrony(pdf::Rozmiar strona, int i, int n,
                                               const ParametryStopki &parametry);

// Whether a box (points) is the size of a page-number or a footer field of this geometry:
// what a flattened field of ours is known by.
bool czyRozmiarPolaStopki(double szerokosc, double wysokosc);

} // namespace tkm::formowanie_pdf
