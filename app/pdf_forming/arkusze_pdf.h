#pragma once

#include "app/pdf_forming/dokument_pdf.h"
#include "app/sheets/podzial_a3.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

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

// --- Splitting a drawing onto printable sheets --------------------------------------------

struct WynikPodzialu
{
    QByteArray bajty;
    int strony = 0;  // output pages, one per sheet
    int arkusze = 0; // sheets over all source pages
    QStringList uwagi;
};

// Every page of the drawing on the sheets of its own grid, each sheet one output page with
// its glue bands, alignment crosses and bookmarks. `czcionka`: the print font; none gives
// Helvetica. A setting that cannot be planned throws std::invalid_argument with the
// planning's message; an unreadable PDF throws pdf::BladPdf.
WynikPodzialu podzielPdfNaArkusze(const std::optional<QByteArray> &czcionka, const QString &nazwa,
                                  const podzial_a3::UstawieniaPodzialu &ustawienia, const QByteArray &zrodlo);

// Millimetres as the sheets write them: rounded to one decimal, a whole value without
// decimals, a decimal comma otherwise ("15", "7,5"); no unit.
QString mm(double wartosc);

} // namespace tkm::arkusze_pdf
