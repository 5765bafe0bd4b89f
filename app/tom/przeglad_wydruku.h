#pragma once

#include "app/pdf_info/pdf_info.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tkm::tom {
class Projekt;
}

// "Sprawdź przed wydrukiem": everything that stands between the open project and a correct
// printed volume, each item with its row. A pure function of the open project, so the
// window's report, `tkm sprawdz` and the print volume's confirmation show the same list.
namespace tkm::przeglad_wydruku {

enum class RodzajProblemu {
    nieczytelny,     // the PDF cannot be read (or is locked with a password)
    bezStron,        // the PDF has 0 pages
    stopka,          // the footer check does not say "OK"
    nazwa,           // the target name differs from the current one
    numeracjaPlikow, // file numbers out of order or repeated (Nr1/Nr2)
    zwinietyFolder,  // its pages take no numbers
    rozneFormaty,    // pages of different sizes ("!")
    obroc,           // pages lying the wrong way ("Obróć!")
    limitWierszy,    // the table stopped at its row limit: files beyond it are missing
    limitGlebokosci, // a folder at the depth limit: its contents are missing
    brakPrzekladki,  // the settings ask for a divider in this folder and there is none
};

// A short key for scripts ("stopka", "nazwa", …).
QString klucz(RodzajProblemu rodzaj);

struct Problem
{
    RodzajProblemu rodzaj;
    QString sciezka; // the row's full path (a folder's for folder problems)
    QString nazwa;   // the row's name
    QString opis;    // what is wrong, in Polish, one line
};

struct Przeglad
{
    QList<Problem> problemy; // in table order
    int plikiPdf = 0;        // counted PDFs looked at

    bool gotowe() const { return problemy.isEmpty(); }
    // "Gotowe do druku", or "Do poprawienia przed drukiem: {n} (plików PDF: {m})" (`tkm
    // sprawdz` writes this one).
    QString podsumowanie() const;
    // The work list's heading, which tells problems from files and from the project's PDFs:
    // "Do poprawienia: 4 problemy w 3 plikach (PDF-ów w projekcie: 23)", or "Gotowe do druku
    // (PDF-ów w projekcie: 23)".
    QString naglowek() const;
    // How many rows (files or folders) have at least one problem.
    int wierszeZProblemami() const;
};

// A counted PDF the print volume cannot take: its facts are not read yet, the reader or the
// writers cannot read it, or it has no pages. The preflight lists it and the volume leaves it
// out (or is not made) for the same reason.
struct Niedrukowalny
{
    RodzajProblemu rodzaj; // nieczytelny or bezStron
    QString powod;         // short, for the volume's list of files left out
    QString opis;          // the preflight's line
};
std::optional<Niedrukowalny> niedrukowalny(const pdf_info::InfoPdf *fakty);

// One command that fixes a whole class of problems from the work list.
struct Naprawa
{
    QString klucz;       // "nazwy", "stopki", "obroc-a4", "obroc-a3"
    QString tytul;       // the button's text
    QString podpowiedz;  // what it does
    QStringList sciezki; // the rows it acts on
};

// The fixes the list's problems allow, one per class present: every name in order (which
// also closes file-number gaps), the footers of the files that are not OK, the "Obróć!" files
// fitted to their sheet.
QList<Naprawa> naprawy(const tom::Projekt &projekt, const Przeglad &przeglad);

// Looks at every row of the tree, filtered out or not; files in excluded folders are not
// problems, and neither are the names of files that are never printed (notes, spreadsheets,
// the program's own exports). Meant for a project whose scan has finished.
Przeglad sprawdzPrzedWydrukiem(const tom::Projekt &projekt);

} // namespace tkm::przeglad_wydruku
