#pragma once

#include "app/pdf_forming/dokument_pdf.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// The files the program generates itself (dividers, reserve pages) and their texts.
namespace tkm::auto_pliki {

// Whether a reserve field's text is one the program wrote (and may thus overwrite): empty,
// the placeholder "Rezerwowe numery stron od xxx do yyy", or a range of up to three digits.
bool czyAutomatycznyTekstRezerwy(const QString &tekst);

// --- Recognising the generated files by name (Polish letters or not, any case) -----------

bool czyPrzekladka(const QString &nazwa); // holds "przekladka"
bool czyRezerwa(const QString &nazwa);    // holds "puste rezerowe numery stron"

// --- Reserve range texts -----------------------------------------------------------------

inline constexpr QLatin1String tekstRezerwyWzor{"Rezerwowe numery stron od xxx do yyy"};
// At least three digits: 7 -> "007", 1000 -> "1000".
QString numerStronyRezerwy(int numer);
// "Rezerwowe numery stron od 045 do 049".
QString tekstRezerwy(int od, int doStrony);
// The range text for a reserve file whose numbering range is known; none otherwise.
std::optional<QString> tekstRezerwyDlaPliku(const QString &nazwa,
                                            const std::optional<std::pair<int, int>> &zakres);

// --- Generating the files ----------------------------------------------------------------

// The files to create in one folder, in order (divider first).
struct PlanFolderu
{
    QStringList pliki;
};

struct WynikAutoPlikow
{
    QStringList utworzonePliki; // full paths, in creation order
    QStringList bledy;          // "{path}: {error}"

    int liczba() const { return static_cast<int>(utworzonePliki.size()); }
    // "przekładka: {n}, puste numery stron: {m}" without the zero items; "" when none.
    QString podsumowanie() const;
};

// What one folder lacks: "{group}000 Przekładka.pdf" and "{group}999 PUSTE REZEROWE NUMERY
// STRON (5).pdf"; none for a folder without files or without a group number.
std::optional<PlanFolderu> zaplanujFolder(const QStringList &nazwyPlikow, bool autoPrzekladka,
                                          bool autoRezerwoweNumery, const QString &sciezkaFolderu,
                                          const QString &separator);

// Creates what every folder of the project lacks (excluded folders and what lies below them
// left out). File-system errors are collected, never thrown; a PDF that cannot be built
// throws.
WynikAutoPlikow utworzAutoPliki(const QString &folderProjektu, bool autoPrzekladka, bool autoRezerwoweNumery,
                                const QString &separator, const QStringList &wykluczoneFoldery);

// A 105 x 240 mm divider page with the editable multi-line title field PoleRozdzialu1.
QByteArray zbudujPrzekladke(const QString &tytul);
// An A4 page with the editable range field PoleRezerwowe1 holding the placeholder.
QByteArray zbudujRezerwe();
// The editable range field PoleRezerwowe1 with this text on a page (from 0), where a reserve
// file has it on a page of that size.
void dodajPoleRezerwy(pdf::DokumentPdf &dokument, int strona, const QString &tekst);

// Field rectangles, top-left, y-down points of the page.
pdf::Prostokat prostokatPolaPrzekladki();
pdf::Prostokat prostokatPolaRezerwy(pdf::Rozmiar strona);

} // namespace tkm::auto_pliki
