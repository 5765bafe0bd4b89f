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
WynikWpisaniaStopki wpiszStopkeZeSzczegolami(const QByteArray &zrodlo, const ParametryStopki &parametry);
// Writes the fields into a loaded document.
WynikStopki wpiszPolaStopki(pdf::DokumentPdf &dokument, const ParametryStopki &parametry);

// Removes every footer field, leaving what it showed drawn on the page.
WynikFormatu usunStopkeZZrodla(const QByteArray &zrodlo);
int usunPolaStopki(pdf::DokumentPdf &dokument);

// Whether a field name belongs to the footer vocabulary (PoleStrony…, PolePliku…, Opis, …).
bool czyPoleStopki(const std::optional<QString> &nazwa);

// Saves the document and strips the field colours (bezKolorowPola) from the bytes.
QByteArray zapiszDokument(pdf::DokumentPdf &dokument);

// --- Cleaning and fitting to a sheet ------------------------------------------------------

// The sheet every page is fitted onto; both are 841.89 points (297 mm) high.
enum class ArkuszDocelowy { a4Pion, a3Poziom };
pdf::Rozmiar rozmiarArkusza(ArkuszDocelowy arkusz);
QString przyrostekArkusza(ArkuszDocelowy arkusz); // "_A4", "_A3"

// A layer name that marks a watermark ("watermark", "znak wodny", "znak_wodny", "wodny").
bool czyWarstwaWodna(const std::optional<QString> &nazwa);
// Removes watermark layers with their content, flattens and drops the form fields, removes
// annotations. Never throws: each pass stops at its first failure with what it counted.
RaportCzyszczenia oczyscDokument(pdf::DokumentPdf &dokument);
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
struct ZmienionyWTrakcie : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// Writes a result as a new PDF next to `zrodlo` (`platforma::utworzPodWolnaNazwa` with the source's name
// without its extension). Returns the name written; throws std::runtime_error with the reason
// when nothing could be written.
QString zapiszNowyWynik(const QString &zrodlo, const QString &przyrostek, const QByteArray &bajty);

} // namespace tkm::formowanie_pdf
