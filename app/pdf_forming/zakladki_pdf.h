#pragma once

#include "app/pdf_forming/dokument_pdf.h"

#include <QString>

#include <optional>
#include <vector>

// The document outline (bookmarks): titles, colours and the page position each one opens.
namespace tkm::pdf {

struct Zakladka
{
    QString tytul;
    int strona = -1; // page index from 0; -1: the bookmark opens nothing
    // The point shown at the window's top-left corner, in the page's top-left, y-down space.
    double x = 0;
    double y = 0;
    std::optional<Kolor> kolor;
    std::vector<Zakladka> dzieci; // shown expanded
};

// Replaces the document's outline with these bookmarks, in this order.
void ustawZakladki(DokumentPdf &dokument, const std::vector<Zakladka> &zakladki);

} // namespace tkm::pdf
