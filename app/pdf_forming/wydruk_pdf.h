#pragma once

#include "app/pdf_forming/formowanie_pdf.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// The print volume: every counted PDF of the project in table order in one file, each page
// stamped with its footer and running number as the footer command stamps them, flattened into
// the page. It takes a plain description of the volume, so it knows nothing of the table.
namespace tkm::wydruk_pdf {

enum class RodzajDokumentu {
    dokument,   // stamped with its footer and numbers
    przekladka, // a divider: copied as it is
    rezerwa,    // a reserve file: its reserved count of blank numbered pages
};

struct DokumentTomu
{
    QString sciezka;
    QString nazwa;  // the file name as the row shows it
    QString grupa;  // the name of the folder that holds it: the bookmark it goes under
    QString zakres; // the range as the table shows it, "" without one
    RodzajDokumentu rodzaj = RodzajDokumentu::dokument;
    int stronRezerwy = 0; // a reserve file's reserved pages
    // First number, footer text, two-sided mirroring, reserve text. The font is the volume's.
    formowanie_pdf::ParametryStopki stopka;
};

// A file left out of the volume and why.
struct Pominiety
{
    QString nazwa;
    QString powod;
    QString szczegoly = {}; // what the PDF library said, in its own words; often empty
};

struct OpisTomu
{
    std::vector<DokumentTomu> dokumenty; // in table order
    std::vector<Pominiety> pominiete;    // known before writing (facts with an error, 0 pages)
    bool dwustronnie = false;            // a blank back after every odd document but the last
    bool dopasujDoA4 = false;            // pages larger than A4 portrait are turned and scaled onto it
    QString tytul;                       // the project title line, for the document information
    QDateTime data;                      // when the volume is made
    std::optional<QByteArray> czcionka;  // the footer font, embedded once; none: Helvetica
    // Files the volume cannot take are left out, their numbers left as gaps. Without it such a
    // file (known before or met while joining) stops the volume with nothing written.
    bool pomijajBledne = false;
};

// A blank page inserted so that the next document starts on a right-hand page.
struct PustyTyl
{
    QString poPliku;
    int strona = 0; // its page in the volume, from 1
};

struct WynikTomu
{
    QByteArray bajty; // empty when stopped or when nothing could be joined
    int dokumenty = 0;
    int strony = 0;
    int kartki = 0;           // sheets of paper: pages, halved and rounded up when two-sided
    int stronWiekszychA4 = 0; // pages kept larger than A4 (A3 and more)
    std::vector<PustyTyl> pusteTyly;
    std::vector<Pominiety> pominiete;
    QStringList uwagi;
    bool przerwano = false;
};

// Where the volume is: joining a document, writing the file, or reading it back to check it.
struct KrokTomu
{
    enum class Etap { dokument, zapis, kontrola };
    Etap etap = Etap::dokument;
    int i = 0;        // the document (from 1) being joined, or the page being checked
    int n = 0;        // documents, or pages
    QString plik;     // the document's file name
    qint64 bajty = 0; // of the volume written so far
};

// Called before each document, about every megabyte while the volume is written and before
// each page is checked; returning false stops the volume there, with nothing written. May be
// called from a worker thread.
using Postep = std::function<bool(const KrokTomu &krok)>;

// Joins the volume in memory and reads it back: every page must show the content of the source
// page its footer names. Never throws for a source file: one that cannot be read or joined is
// left out with its reason when `pomijajBledne` allows it. Throws pdf::BladPdf when the
// volume cannot be made (a source that may not be left out, a save that failed, a page that
// is not the copy of its source).
WynikTomu zlozTom(const OpisTomu &opis, const Postep &postep = {});

// "{numer projektu} {projekt} wydruk {RRRR-MM-DD}", empty parts left out, "/" in the project
// number turned into "-".
QString bazaNazwyTomu(const QString &numerProjektu, const QString &projekt, const QDate &data);

struct ZapisTomu
{
    WynikTomu tom;
    QString sciezka; // the file written; empty when nothing was
    QString nazwa;
    QString blad;      // why nothing was written (not set when stopped)
    QString szczegoly; // what the PDF library said of that failure, in its own words

    // The report's lines: file, documents, pages, sheets, blank backs, files left out, remarks.
    QStringList raport() const;
    // A blank line, "Szczegóły:" and what the PDF library said of the failure and of each file left out, in
    // its own words; empty when it said nothing.
    QStringList raportSzczegolow() const;
};

// Joins the volume and creates it in `folder` (made when missing) under the first free name of
// `baza` (" (2)" and so on): an existing file is never replaced. When stopped nothing is left
// behind, not even the folder it made.
ZapisTomu zapiszTomWFolderze(const OpisTomu &opis, const QString &folder, const QString &baza,
                             const Postep &postep = {});
// The same into an explicit file, replaced as a whole or not at all.
ZapisTomu zapiszTomJako(const OpisTomu &opis, const QString &sciezka, const Postep &postep = {});

} // namespace tkm::wydruk_pdf
