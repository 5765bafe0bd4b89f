#pragma once

#include "app/pdf_info/kontrola_pliku.h"
#include "app/pdf_info/pdf_info.h"
#include "app/project/drzewo.h"
#include "app/project/nazwy_plikow.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace tkm::tom {
class Projekt;
}

// What each cell of the project table says: its text, colour, tooltip and identity, and the
// value the spreadsheet export writes for it. The table, `tkm tabela` and the export all call
// these functions (through the open project's row records), so the three can never
// disagree. Pure functions of the open project and one row; nothing here draws.
namespace tkm::komorki {

using drzewo::PozycjaListy;

// Colours a cell can carry. The theme's own colours are resolved by the widgets; the fixed
// ones come with their RGB value (`rgb`).
enum class Kolor {
    zaden,
    blad,              // theme error colour
    podstawowy,        // theme primary colour (manual entries)
    wyciszony,         // theme muted colour
    zielony,           // #2E7D32: "TAK", "OK"
    pomaranczowy,      // #E07B00: reserve files, pages lying the wrong way, drawings
    bursztyn,          // #E0A800: folders
    czerwonyPdf,       // #D32F2F
    zielonyArkusz,     // #217346
    niebieskiDokument, // #2B579A
    fioletowyObraz,    // #6A1B9A
};
// 0xRRGGBB of a fixed colour; none for the theme's colours and `zaden`.
std::optional<unsigned> rgb(Kolor kolor);

// One text cell.
struct Komorka
{
    QString tekst; // an empty text is drawn as "—"
    Kolor kolor = Kolor::zaden;
    bool wycisz = false;  // muted text
    bool zawijaj = false; // several lines allowed
    QString klucz;        // identity of the cell, e.g. "pdf-stron:{path}"; empty when it has none

    bool operator==(const Komorka &) const = default;
};

// Row icons, by kind; the widgets map them to glyphs of the icon font (`kodIkony`).
enum class Ikona {
    folderZamkniety,
    folderOtwarty,
    pdf,
    pdfPodpisany, // a PDF carrying an electronic signature
    arkusz,
    dokument,
    obraz,
    rysunek,
    ustawienia,
    plik
};
struct IkonaPliku
{
    Ikona ikona = Ikona::plik;
    Kolor kolor = Kolor::wyciszony;
    bool operator==(const IkonaPliku &) const = default;
};
// Icon of a file by the ending of its lower-cased name.
IkonaPliku ikonaPliku(const QString &nazwa);
// Icon of a row: folders closed or open, files by name.
IkonaPliku ikonaWiersza(const PozycjaListy &wiersz);
char16_t kodIkony(Ikona ikona);

// The values several cells of one row share. Valid while the state is not changed.
struct Wiersz
{
    const PozycjaListy &pozycja;
    bool wykluczony = false;                               // a file in an excluded folder
    const pdf_info::InfoPdf *fakty = nullptr;              // none for folders, excluded and unscanned files
    std::optional<kontrola_pliku::KontrolaPliku> kontrola; // only with facts
    const nazwy_plikow::NazwaPliku *nazwa = nullptr;       // none for folders
};
Wiersz przygotuj(const tom::Projekt &projekt, const PozycjaListy &wiersz);

// Cell `kolumna` (0 to 16) as the table draws it. Column 0 has no text; column 1 is the name.
Komorka komorka(const tom::Projekt &projekt, const Wiersz &wiersz, int kolumna);
// Its tooltip; empty when the cell has none.
QString podpowiedz(const tom::Projekt &projekt, const Wiersz &wiersz, int kolumna);
// What the spreadsheet export writes for a file row's column 1 to 16, given the cell as
// `komorka` draws it: a text, or for the page count ("STRON") a number.
QVariant wartoscEksportu(const tom::Projekt &projekt, const Wiersz &wiersz, int kolumna,
                         const Komorka &tekst);

// The row's icon with what its facts add: a signed PDF is marked (the icon cell's tooltip says
// how it is signed).
IkonaPliku ikonaWiersza(const Wiersz &wiersz);

// The name cut into plain and highlighted runs (one plain run without markers).
QList<nazwy_plikow::FragmentNazwy> nazwaPliku(const Wiersz &wiersz);
// The name cell's tooltip: name, path, the remarks and the PDF description.
QString podpowiedzNazwy(const tom::Projekt &projekt, const Wiersz &wiersz);

// The watermark cell: "N/D", "?", "TAK", "PSP" or "NIE".
QString wodny(const Wiersz &wiersz);
// Colour of the page-count cell of a row with facts.
Kolor kolorStron(const tom::Projekt &projekt, const Wiersz &wiersz);

// "RRRR-MM-DD GG:MM" in local time; empty without a time.
QString formatujDate(const std::optional<QDateTime> &czas);
// Megabytes with two decimals and a decimal comma; empty for 0 bytes or less.
QString formatujMB(qint64 bajty);
// The path relative to the project folder with "/" separators; a path outside the folder
// gives its last component.
QString sciezkaWzgledna(const QString &sciezka, const QString &folder);

// Whether a press at `x` (from the row's left edge) hit a folder's expand arrow, for an icon
// column `w` pixels wide.
bool trafilWStrzalke(double x, double w);

} // namespace tkm::komorki
