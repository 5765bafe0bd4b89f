#pragma once

#include "app/pdf_forming/dokument_pdf.h"

#include <QString>

#include <optional>
#include <vector>

// Layers (optional content groups) and annotations of a document: the parts of the layer over
// qpdf that cleaning a document needs.
namespace tkm::pdf {

struct WarstwaPdf
{
    QPDFObjectHandle obiekt; // the optional content group dictionary
    std::optional<QString> nazwa;
};

// The layers in the order of the document's layer list (/OCProperties /OCGs).
std::vector<WarstwaPdf> warstwy(DokumentPdf &dokument);

// Removes what is drawn in the layer: marked-content sections tagged /OC with a property list
// of that layer (or of a membership dictionary naming it), nested sections included, and the
// painting of XObjects that belong to it; in every page's content and in every form XObject
// the pages use, at any depth. Streams that hold nothing of the layer are left untouched.
// Throws when a content stream cannot be read.
void usunTrescWarstwy(DokumentPdf &dokument, QPDFObjectHandle warstwa);

// Takes the layer out of the layer list and out of the viewer configurations (order, on/off
// lists, radio-button groups, locks, usage rules). Returns whether the list became shorter.
bool usunWarstweZListy(DokumentPdf &dokument, QPDFObjectHandle warstwa);

} // namespace tkm::pdf
