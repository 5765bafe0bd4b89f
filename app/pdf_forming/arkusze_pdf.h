#pragma once

#include "app/pdf_forming/dokument_pdf.h"

#include <QByteArray>

#include <optional>

// Whole-page operations shared by the footer, fitting and sheet-splitting commands.
namespace tkm::arkusze_pdf {

// A new document whose pages show what a viewer shows of the source pages (their /Rotate
// applied to the content), without /Rotate. Only the pages' content is carried over: form
// fields, annotations, bookmarks and layers are not.
pdf::DokumentPdf wyprostujObrot(pdf::DokumentPdf &dokument);

// Adds a page of exactly this size (points) with nothing on it; returns its index.
int nowaStrona(pdf::DokumentPdf &dokument, pdf::Rozmiar rozmiar);

// The print font (DejaVu Sans) carried inside the program; none when the resource cannot be
// read. Loaded once per process.
std::optional<QByteArray> wczytajCzcionkeWydruku();

} // namespace tkm::arkusze_pdf
