#pragma once

#include "app/pdf_forming/formowanie_pdf.h"
#include "app/sheets/podzial_a3.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// One PDF command on one file, from the source to the written result: read, transform, write
// (over the source, to a new file beside it, or to a given path) and the report. The table's
// cell commands, the batch commands and `tkm` all run their files through `wykonajZadanie`, so
// they cannot disagree on what gets written where or on what the report says.
namespace tkm::formowanie_pdf {

// Where the result goes.
enum class TrybZapisu {
    nadpisz,  // over the source, atomically: the source stays as it was on any failure
    nowyPlik, // beside the source under the command's suffix, created exclusively (" (2)" …)
    wyjscie,  // to an explicit path, atomically
};

// The transformations and their parameters.
struct WpisanieStopki
{
    ParametryStopki parametry; // the font included; see stopkaZCzcionka
};
struct UsuniecieStopki
{
};
struct UsuniecieWodnego
{
};
struct Dopasowanie
{
    ArkuszDocelowy arkusz = ArkuszDocelowy::a4Pion;
};
struct Podzial
{
    std::optional<QByteArray> czcionka; // the print font; none for Helvetica
    QString nazwa;                      // the drawing's name printed on its sheets
    podzial_a3::UstawieniaPodzialu ustawienia;
    // The preview's row mode: the scale that makes the first page this many rows high.
    std::optional<int> rzedy;
};
using Przeksztalcenie = std::variant<WpisanieStopki, UsuniecieStopki, UsuniecieWodnego, Dopasowanie, Podzial>;

struct ZadaniePdf
{
    QString zrodlo; // the source file's path
    TrybZapisu tryb = TrybZapisu::nowyPlik;
    QString wyjscie; // the path for TrybZapisu::wyjscie
    Przeksztalcenie przeksztalcenie;
    // The folder a source that is a symbolic link must lead into for TrybZapisu::nadpisz; the
    // link's own folder when empty.
    QString folderProjektu;
    // The user agreed to overwrite a read-only source; otherwise it is refused.
    bool zgodaNaTylkoDoOdczytu = false;
    // The user agreed that cleaning, fitting or splitting a signed source, which writes it anew,
    // invalidates its signature; otherwise a signed source is refused (`podpisBlokuje`). The
    // footer commands append and never need it.
    bool mimoPodpisu = false;
};

// The outcome of one job. On failure `blad` holds the reason and nothing was written (the
// source included); the counts are those of the transformation when it got that far.
struct WynikZadania
{
    QString nazwaZrodla; // the source's file name
    QString sciezka;     // the file written
    QString nowaNazwa;   // the new file's name; empty when the source or the given path was written
    int strony = 0;
    int arkusze = 0;
    RaportCzyszczenia raport;
    // The command's report after the source and new-name lines: for the footer the fields
    // written, otherwise the page count, sheets, the cleaning line; then the remarks.
    QStringList linie;
    QString blad;
    // What the PDF library said of the failure, in its own words: the report's "Szczegóły".
    QString szczegoly;
    // Another program replaced, deleted or renamed the source between the read and the write:
    // nothing was written and `blad` is "zmieniony przez inny program w trakcie — pominięto".
    bool zmieniony = false;
    // A signed source refused by a command that writes it anew (see ZadaniePdf::mimoPodpisu).
    bool podpisBlokuje = false;
    // Set when the result was appended to the source as an incremental update: the source's
    // length before it (cutting the written file back to it gives the source again).
    std::optional<qint64> dlugoscZrodla;

    bool ok() const { return blad.isEmpty(); }
    // The whole report: "Plik źródłowy: …", "Zapisano jako: …" (a new file only), `linie`.
    QStringList raportLinie() const;
    // The failure's report: the source, the reason and, when the library said more, "Szczegóły".
    QStringList raportBledu() const;
};

// The command's title, as menus, reports and `tkm` show it ("Wpisz stopkę i numer strony",
// "Dopasuj do A4 pion", …).
QString tytulZadania(const Przeksztalcenie &przeksztalcenie);
// The suffix of a new file's name for the command ("_STOPKA", "_CZYSTE", "_A4", "_A3x6", …);
// a split's depends on the number of sheets it made.
QString przyrostekZadania(const Przeksztalcenie &przeksztalcenie, const WynikFormatu &wynik);

// The footer parameters with the font footers are stamped with: the field font, else the
// print font carried inside the program, else (none) Helvetica. Looked up once per batch.
ParametryStopki stopkaZCzcionka(ParametryStopki parametry);

// Whether the command writes the whole file anew (cleaning, fitting, splitting), which
// invalidates a signature, rather than appending to it.
bool przepisujeCalosc(const Przeksztalcenie &przeksztalcenie);

// Runs one job. Never throws; safe to run on a worker thread.
WynikZadania wykonajZadanie(const ZadaniePdf &zadanie);

} // namespace tkm::formowanie_pdf
