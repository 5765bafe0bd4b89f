#pragma once

#include "app/pdf_forming/dokument_pdf.h"
#include "app/pdf_info/kontrola_pliku.h"
#include "app/platforma/platforma.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

// Writing and removing the footer and page-number form fields, and the results every PDF
// command returns.
namespace tkm::formowanie_pdf {

// The result of writing the fields into one document.
struct WynikStopki
{
    int strony = 0;
    int utworzone = 0;
    int uzupelnione = 0; // existing fields filled, the reserve field included
    QStringList uwagi;

    QString opis() const;
};

// What was removed before or during an operation.
struct RaportCzyszczenia
{
    int warstwy = 0;
    int adnotacje = 0;
    int pola = 0;
    // The program's own numbering fields (page number, footer, reserve range) removed without
    // being drawn into the page (counted in `pola` too), and those an earlier run had drawn
    // into it, emptied.
    int polaStopki = 0;
    // The text of the reserve-range field removed among them, to give the field back.
    std::optional<QString> rezerwa;

    QString opis() const;
};

// What every PDF command gets back: the new file and what to tell the user.
struct WynikFormatu
{
    QByteArray bajty;
    int strony = 0;
    int arkusze = 0; // printed sheets of a split, else 0
    RaportCzyszczenia raport;
    QStringList uwagi;
    // Set when `bajty` are the source's bytes followed by an incremental update: the source's
    // length, up to which the result is the source byte for byte (cutting the file back to it
    // gives the source again).
    std::optional<qint64> dlugoscZrodla;
    // Why a writer that appends wrote the whole file anew instead ("plik jest zaszyfrowany",
    // …); empty when it appended or always rewrites.
    QString powodPrzepisania;
};

// What to write: which fields, from which number, with which footer.
struct ParametryStopki
{
    std::optional<QByteArray> czcionka; // TrueType field font; none: standard Helvetica
    bool dwustronnie = false;           // mirror even pages for two-sided printing
    bool numer = true;                  // page-number fields (PoleStrony{i})
    int pierwszyNumer = 1;              // running number of the document's first page
    kontrola_pliku::OpisStopki opisStopki;
    bool stopka = true;             // footer fields (PolePliku{i})
    std::optional<QString> rezerwa; // range text for a reserve-page file's field
};

// The footer command: load, straighten rotated pages, write the fields, save.
WynikFormatu wpiszStopkeZZrodla(const QByteArray &zrodlo, const ParametryStopki &parametry);
// The same, with the counts of the fields written (for a report that shows them).
struct WynikWpisaniaStopki
{
    WynikFormatu format;
    WynikStopki stopka;
};
// With `samDopisek`, a result appended to the source holds in `bajty` only what follows the
// source's bytes (`dlugoscZrodla` set): the caller writes the source and that, never both joined.
WynikWpisaniaStopki wpiszStopkeZeSzczegolami(const QByteArray &zrodlo, const ParametryStopki &parametry,
                                             bool samDopisek = false);
// Writes the fields into a loaded document.
WynikStopki wpiszPolaStopki(pdf::DokumentPdf &dokument, const ParametryStopki &parametry);

// Removes every footer field, leaving what it showed drawn on the page.
WynikFormatu usunStopkeZZrodla(const QByteArray &zrodlo, bool samDopisek = false);
int usunPolaStopki(pdf::DokumentPdf &dokument);

// Whether a field name belongs to the footer vocabulary (PoleStrony…, PolePliku…, Opis, …).
bool czyPoleStopki(const std::optional<QString> &nazwa);
// The footer fields whose text follows the running numbering (all but the divider's chapter
// title): fitting, cleaning and the print volume drop them instead of drawing them into the
// page, where an old number would stay beside the next one.
bool czyPoleNumeracji(const std::optional<QString> &nazwa);

// The refusal of a change to a signed document: a certifying signature that allows no change
// refuses every change (pdf::BladPdf naming the signer); none when the change may go ahead.
std::optional<QString> odmowaZmianyPodpisanego(const pdf_info::PodpisyPdf &podpisy);
// The signatures of a source as the program's reader finds them; none found when it cannot read it.
pdf_info::PodpisyPdf podpisyZrodla(const QByteArray &zrodlo);

// Saves the document and strips the field colours (bezKolorowPola) from the bytes.
QByteArray zapiszDokument(pdf::DokumentPdf &dokument);

// --- Cleaning and fitting to a sheet ------------------------------------------------------

// The sheet every page is fitted onto; both are 841.89 points (297 mm) high.
enum class ArkuszDocelowy { a4Pion, a3Poziom };
pdf::Rozmiar rozmiarArkusza(ArkuszDocelowy arkusz);
QString przyrostekArkusza(ArkuszDocelowy arkusz); // "_A4", "_A3"

// A layer name that marks a watermark ("watermark", "znak wodny", "znak_wodny", "wodny").
bool czyWarstwaWodna(const std::optional<QString> &nazwa);
// Removes watermark layers with their content, flattens and drops the form fields (the
// program's own numbering fields are dropped without being drawn, and those drawn in earlier
// are emptied), removes annotations. Never throws: each pass stops at its first failure with what it counted.
RaportCzyszczenia oczyscDokument(pdf::DokumentPdf &dokument);
// Empties the footer and page-number fields of ours that an earlier run drew into the pages'
// content (cleaning, fitting or the footer removal of an older version), so that their
// numbers do not print beside the next ones. Returns how many; never throws.
int usunWtopioneStopki(pdf::DokumentPdf &dokument);
// Gives a document whose reserve-range field cleaning removed the field back on its first
// page: with the placeholder, for the footer command to fill with the current range, or with
// the text a user wrote into it.
void oddajPoleRezerwy(pdf::DokumentPdf &dokument, const RaportCzyszczenia &raport);
// The report line that says the numbering fields were removed and must be stamped again;
// none when cleaning removed none.
std::optional<QString> uwagaOPolachStopki(const RaportCzyszczenia &raport);
// The watermark command: load, clean, save.
WynikFormatu usunWodnyZZrodla(const QByteArray &zrodlo);
// Every page, cleaned and straightened, on the target sheet: turned when its orientation
// differs, scaled to fit, centred. Content stays vector content (form XObjects).
WynikFormatu dopasujDoArkusza(ArkuszDocelowy arkusz, const QByteArray &zrodlo);

// The bytes of a command's source file. Throws std::runtime_error with "nie ma pliku {nazwa}"
// when it is gone, or with the reason it cannot be read (a named pipe, a device or a socket:
// "nie jest zwykłym plikiem", never opened for reading).
QByteArray czytajZrodlo(const QString &sciezka);
// The same with what the file was when read, for a write that must replace only that file.
platforma::OdczytPliku czytajZrodloZTozsamoscia(const QString &sciezka);
// Writes a result to `sciezka` as a whole or not at all (the file there, the source itself
// included, stays as it was on any failure). Throws std::runtime_error with the reason.
void zapiszWynikJako(const QString &sciezka, const QByteArray &bajty);
// The same over a file of the project, with the write rules of `opcje` (the project folder for
// the link rule, the file as it was read, the consent to replace a read-only file). A file that
// changed meanwhile throws `ZmienionyWTrakcie`.
void zapiszWynikJako(const QString &sciezka, const QByteArray &bajty, const platforma::OpcjeZapisu &opcje);
// The same with the result in parts (the source and what is appended to it).
void zapiszWynikJako(const QString &sciezka, const QByteArrayList &czesci,
                     const platforma::OpcjeZapisu &opcje);
struct ZmienionyWTrakcie : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// Writes a result as a new PDF next to `zrodlo` (`platforma::utworzPodWolnaNazwa` with the source's name
// without its extension). Returns the name written; throws std::runtime_error with the reason
// when nothing could be written.
QString zapiszNowyWynik(const QString &zrodlo, const QString &przyrostek, const QByteArray &bajty);
QString zapiszNowyWynik(const QString &zrodlo, const QString &przyrostek, const QByteArrayList &czesci);

} // namespace tkm::formowanie_pdf
