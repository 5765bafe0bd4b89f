#pragma once

#include <QByteArray>

#include <optional>

// A copy of a PDF for looking at it: the renderer of the previews draws page content and
// markup but not form-field widgets, so the footer and page-number fields the program stamps
// would be missing from the picture. Here every widget and stamp that prints is drawn into its
// page's content (appearances generated where the file asks for it), in memory only; the file
// itself is never touched.
namespace tkm::podglad_pdf {

// The bytes to render, or none when qpdf cannot read or write them (the caller then renders
// the original, without its fields).
std::optional<QByteArray> polaWTresci(const QByteArray &pdf);

} // namespace tkm::podglad_pdf
