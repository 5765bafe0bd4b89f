#pragma once

#include "app/pdf_info/pdf_info.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// The footer a document must carry and the check of the footer, page-number, chapter and
// reserve fields read back from it against what they ought to say now.
namespace tkm::kontrola_pliku {

using pdf_info::InfoPdf;

// The footer of one file. The same text is stamped by the footer writer and expected here.
struct OpisStopki
{
    QString typInstalacji; // project's installation code; may be empty
    QString nazwa;         // file name as the row shows it, extension included
    QString data;          // project date to print, or "" when footers carry no date

    // "{typ} | {nazwa} (strona {n} z {m}) | {data}", empty parts left out.
    QString tresc(int strona, int stron) const;
};

struct KontrolaPliku
{
    QString wynik; // "OK", "BŁ", "N/D", "?" or ""
    QStringList bledy;
    QStringList niesprawdzone;
    std::optional<bool> numerZgodny; // none: the page number was not compared

    // `bledy` then `niesprawdzone`, joined with "; ".
    QString opis() const;

    bool operator==(const KontrolaPliku &) const = default;
};

// (first page, last page) of a file in the running numbering.
using Zakres = std::pair<int, int>;

KontrolaPliku kontrolaPliku(const InfoPdf &info, const QString &nazwa, const QString &rozdzial,
                            const QString &typInstalacji, bool czyPrzekladka, bool czyRezerwa,
                            const std::optional<Zakres> &zakres);

// The expected footer of page 1, without a date, white space normalised.
QString oczekiwanaStopka(const QString &nazwa, const QString &typInstalacji, int stron);

// The first two "|" parts of a footer (the date stands in the third), white space normalised.
QString stopkaBezDaty(const QString &tekst);

// Every run of white space becomes one space; the ends are trimmed.
QString zwienBiale(const QString &tekst);

} // namespace tkm::kontrola_pliku
