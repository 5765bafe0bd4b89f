#pragma once

#include "app/pdf_forming/czcionka_pdf.h"
#include "app/pdf_forming/dokument_pdf.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The font of the form fields the program writes, text fitting for those fields, and two
// same-length edits of a saved PDF's bytes (field colours, automatic font size).
namespace tkm::czcionki_pdf {

// The field font's file content (the bold face when asked and found, else the regular one);
// none when no regular face was found. Looked up and read once per process.
std::optional<QByteArray> czcionkaPolTtf(bool pogrubienie = false);

// The print font (DejaVu Sans) carried inside the program, so that printing never depends on
// the machine's fonts; none when the resource cannot be read. Loaded once per process.
std::optional<QByteArray> wczytajCzcionkeWydruku();

// The field font at a size: TrueType from `czcionkaPolTtf`, else the standard Helvetica.
pdf::CzcionkaPdf czcionkaPola(double stopien, bool pogrubienie = false);

// A font size (points) at which the text fits the field, found from `stopien` downwards;
// never above `stopien`, never below 5 once it had to shrink.
double dopasujStopien(pdf::Rozmiar rozmiarPola, const QString &tekst, double stopien,
                      bool pogrubienie = false, bool wielowierszowy = false);

// Every form field loses its border and background colour in /MK; page-number fields (and
// their kid widgets) get a white background. Same length wherever the /MK can hold it.
QByteArray bezKolorowPola(const QByteArray &bajty);
// The same edit on the objects of a document about to be saved (without object streams of its
// own): the objects the byte edit would see in the written file, that is every one that is
// not packed in an object stream, lose their /MK colours alike, without a pass over the
// written bytes. An encrypted document is left alone, as the byte edit cannot read its names.
void bezKolorowPola(pdf::DokumentPdf &dokument);

// The font size of every /DA becomes 0 (automatic in viewers), digit for digit.
QByteArray rozmiarPolaAuto(const QByteArray &bajty);

// Exposed for tests.
namespace detail {
QStringList kandydaciCzcionek(bool pogrubienie);
pdf::Rozmiar zmierz(const QString &tekst, pdf::Rozmiar rozmiarPola, bool wielowierszowy, bool pogrubienie,
                    double stopien);
QStringList zawin(const QString &tekst, const pdf::CzcionkaPdf &czcionka, double szerokosc);
QString mkBezKoloru(int dlugosc, bool bialeTlo);
} // namespace detail

} // namespace tkm::czcionki_pdf
