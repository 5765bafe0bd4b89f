#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <Qt>

#include <nlohmann/json.hpp>

#include <optional>

// The table's seventeen columns and the arithmetic of their widths. A column's width is kept
// as a weight: its share of the table's available width, so that a layout stored with one
// project looks the same in any window. Weights need not add up to 1: a sum above 1 makes
// the table wider than the window, and it scrolls sideways.
namespace tkm::kolumny {

struct KolumnaListy
{
    QString tytul;            // header text, also written to the settings file
    double szerokoscBazowa;   // px; the default weights are these over their sum
    double szerokoscMin;      // px
    Qt::Alignment wyrownanie; // of the cell text
    Qt::Alignment wyrownanieNaglowka = Qt::AlignHCenter;
};

inline constexpr int liczbaKolumn = 17;

// Indices the rest of the program refers to by meaning.
enum Kolumna : int {
    ikona = 0,
    nazwa = 1,
    stron = 2,
    nr = 3,
    dataPliku = 4,
    wielkosc = 5,
    uwagi = 6,
    wodny = 7,
    strona = 8,
    ok = 9,
    format = 10,
    segr = 11,
    gr = 12,
    nrPliku = 13,
    plik = 14,
    nowaNazwa = 15,
    bezPl = 16,
};

const QList<KolumnaListy> &kolumnyTabeli();
QStringList tytuly();
QList<double> szerokosciBazowe();
QList<double> szerokosciMinimalne();
// `normalizujWagi` of the base widths.
QList<double> domyslneWagi();

// Whether a column's width follows what it shows (its header and its widest value) while no
// layout is stored: the short columns of numbers, dates, sizes, formats and marks. The icon
// column keeps its width; the name and text columns share what the others leave.
bool szerokoscZTresci(int indeks);
// The widest values such a column typically shows ("0000 do 0000" in "NR", "A3 PION!" in
// "FORMAT"); the values of the open project come on top. Empty for the other columns.
QStringList wzorceKolumny(int indeks);
// A narrow column never grows beyond this for one long value: the rest of such a value ends
// with an ellipsis and shows in the cell's tooltip.
inline constexpr double najwiekszaSzerokoscZTresci = 180;

// The weights and minimum widths of the layout that fits the content. `potrzebne` holds the
// width each column needs (17 values): a narrow column its header and widest value, the
// others their header. Narrow columns get their base and minimum width raised to it, the
// others only their minimum. Drawn with `obliczSzerokosci`, the narrow columns get at least
// what they need and the name columns share the rest; where even the minimums do not fit,
// the table scrolls sideways.
QList<double> wagiDopasowane(const QList<double> &potrzebne);
QList<double> minimaDopasowane(const QList<double> &potrzebne);

// What a column's header tooltip says: what the column shows and, for a count, what it
// counts (so "STRON", the pages in the file, is never read as "STRONA", the number stamped in
// it). Empty for an index outside the table.
QString podpowiedzNaglowka(int indeks);

// The widths (17, 0 for columns not in `widoczne`) of the layout that fits the content in
// `w` pixels: each narrow column exactly what it needs, and the text columns (names, remarks)
// share what is left in proportion to their base widths, none below what it needs, so the
// name column, the one users read, grows with the window. Where the needs do not fit, the
// table is wider than `w` and scrolls sideways.
QList<double> szerokosciDopasowane(const QList<double> &potrzebne, const QList<int> &widoczne, double w);

// Scaled to add up to 1 over the finite positive values; all equal when there are none.
QList<double> normalizujWagi(const QList<double> &wagi);

// Exactly `n` finite, non-negative values with a positive sum.
bool wagiPasuja(const QList<double> &wagi, int n);

// The weights stored in a settings object: "kolumny" (percentages, taken as they are), else
// the older "wagi" (relative, normalised); none when neither gives `n` usable values.
std::optional<QList<double>> wagiZJson(const nlohmann::ordered_json &mapa, int n);

// Each weight as a percentage with two decimals.
QList<double> wagiNaProcenty(const QList<double> &wagi);

// {"kolumny": [{"tytul": ..., "procent": ...}, ...]} for as many columns as both lists have.
nlohmann::ordered_json ukladKolumnDoJson(const QList<double> &wagi, const QStringList &tytuly);

// Pixel widths for the available `szerokosc`: weight × width, then every column raised to
// its minimum, the deficit taken from the columns above their minimum in proportion to
// their room. When there is no room left, the table ends up wider than `szerokosc`.
QList<double> obliczSzerokosci(const QList<double> &wagi, const QList<double> &minimalne, double szerokosc);

// The weights after the right boundary of column `indeks` moved by `dx` pixels. Only that
// column changes (never below its minimum); the columns to its right move with the boundary.
// A movement under half a pixel changes nothing.
QList<double> przesunGranice(const QList<double> &wagi, int indeks, const QList<double> &minimalne, double dx,
                             double szerokosc);

// Limits the first two visible columns (icon and name, which stay in place while the rest
// scrolls) to the larger of `w` − 120 and `w` / 2, scaling both in `szerokosci`; returns
// their width. 0 with fewer than two visible columns or no width.
double przypnijSzerokosci(QList<double> &szerokosci, const QList<int> &widoczne, double w);

} // namespace tkm::kolumny
