#pragma once

#include "app/pdf_forming/formowanie_pdf.h"
#include "app/sheets/podzial_a3.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// Splitting a drawing onto printable sheets: the writer, and the command that cleans the
// drawing first.
namespace tkm::podzial_pdf {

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

// The split command: the drawing cleaned, then every page on the sheets of its own grid.
// `czcionka`: the print font, none for Helvetica. A setting that cannot be planned throws
// std::invalid_argument with the planning's message.
formowanie_pdf::WynikFormatu podzielNaArkusze(const std::optional<QByteArray> &czcionka, const QString &nazwa,
                                              const podzial_a3::UstawieniaPodzialu &ustawienia,
                                              const QByteArray &zrodlo);

} // namespace tkm::podzial_pdf
