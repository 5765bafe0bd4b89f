#pragma once

#include <QList>
#include <QString>

#include <optional>

// Planning the grid of A4/A3 sheets that a large drawing is printed on at 100 % and glued
// together. Pure arithmetic in millimetres, no PDF work.
//
// "Drawing millimetres" are millimetres on the drawing at its own size; "paper millimetres"
// are millimetres on the printed sheet, i.e. drawing millimetres × scale. The overlap
// (zakładka) is the glue strip shared by neighbouring sheets, in paper millimetres.
//
// Invalid input throws std::invalid_argument with a Polish message meant for the user.
namespace tkm::podzial_a3 {

enum class FormatArkusza { a4, a3 };

// Sheet dimensions, always given for portrait.
QString nazwa(FormatArkusza format);      // "A4", "A3"
double szerokoscMm(FormatArkusza format); // 210, 297
double wysokoscMm(FormatArkusza format);  // 297, 420

// `automatyczna` lets the planning choose the orientation that needs fewer sheets.
enum class Orientacja { automatyczna, pion, poziom };

// The input is a finished PDF; the only mode the program has.
enum class TrybWejscia { gotowyPdf };

// The values to replace in a copy of the settings; unset ones are kept.
struct ZmianyUstawien
{
    std::optional<FormatArkusza> format = std::nullopt;
    std::optional<Orientacja> orientacja = std::nullopt;
    std::optional<double> skala = std::nullopt;
    std::optional<double> zakladkaMm = std::nullopt;
};

// Split settings. The defaults are those the preview starts from.
struct UstawieniaPodzialu
{
    FormatArkusza format = FormatArkusza::a4;
    Orientacja orientacja = Orientacja::automatyczna;
    double zakladkaMm = 15.0; // paper millimetres
    double skala = 1.0;       // paper millimetres per drawing millimetre (1.0 is 100 %)
    TrybWejscia tryb = TrybWejscia::gotowyPdf;

    // A copy with the given values replaced; the copy's mode is always `gotowyPdf`.
    UstawieniaPodzialu kopiuj(const ZmianyUstawien &zmiany) const;
};

// One sheet of a plan.
struct Arkusz
{
    int numer = 0;   // 1-based, reading order (row by row, left to right)
    int kolumna = 0; // 1-based
    int wiersz = 0;  // 1-based
    int kolumn = 0;  // the grid's number of columns
    int wierszy = 0; // the grid's number of rows
    // Top-left corner and extent on the drawing, in drawing millimetres from the drawing's
    // top-left corner (y grows downwards).
    double xMm = 0;
    double yMm = 0;
    double szerokoscMm = 0;
    double wysokoscMm = 0;
};

struct PlanArkuszy
{
    QList<Arkusz> arkusze; // reading order
    int kolumny = 0;
    int wiersze = 0;
    FormatArkusza format = FormatArkusza::a4;
    Orientacja orientacja = Orientacja::pion; // the resolved one, never `automatyczna`
    double zakladkaMm = 0;
    double skala = 1;
    double szerokoscRysunkuMm = 0; // drawing millimetres, as passed in
    double wysokoscRysunkuMm = 0;
    // White paper left beyond the drawing's right and bottom edges on the last column and
    // row, in paper millimetres; never negative.
    double bielXMm = 0;
    double bielYMm = 0;

    // The sheet's paper size in the plan's orientation.
    double szerokoscPapieruMm() const;
    double wysokoscPapieruMm() const;
};

// More sheets than this in one plan (or along one axis) are refused: such a plan comes only
// from an absurd scale or an overlap almost as wide as the sheet, and would exhaust memory.
inline constexpr int najwiecejArkuszy = 100000;

// The grid for a drawing of the given size (drawing millimetres) at the settings' scale.
PlanArkuszy zaplanuj(const UstawieniaPodzialu &ustawienia, double szerokoscMm, double wysokoscMm);

// The grid with exactly `rzedy` rows: the scale is computed so that the drawing's height fills
// them; the settings' own scale is ignored.
PlanArkuszy zaplanujNaRzedy(int rzedy, const UstawieniaPodzialu &ustawienia, double szerokoscMm,
                            double wysokoscMm);

// The scale at which `rzedy` rows of sheets of height `wysokoscArkuszaMm` (paper) cover a drawing
// `wysokoscRysunkuMm` tall. A non-positive overlap counts as none.
double skalaNaRzedy(int rzedy, double wysokoscRysunkuMm, double wysokoscArkuszaMm, double zakladkaMm);

// Along one axis (all paper millimetres): how many sheets of length `arkusz` cover `dlugosc`
// when neighbours share `zakladka`, where each begins, and how much white is left at the end.
// A drawing at most 2 mm longer than one sheet still takes that one sheet.
int liczbaArkuszy(double dlugosc, double arkusz, double zakladka);
QList<double> poczatkiArkuszy(double dlugosc, double arkusz, double zakladka);
double bielNaOsi(double dlugosc, double arkusz, double zakladka);

// Millimetres as the sheets and the preview write them: rounded to one decimal, a whole value
// without decimals, a decimal comma otherwise ("15", "7,5"); no unit.
QString mm(double wartosc);

} // namespace tkm::podzial_a3
