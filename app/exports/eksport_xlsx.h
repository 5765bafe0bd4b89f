#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <optional>

// A minimal Office Open XML spreadsheet writer: one workbook with one worksheet, inline strings
// and plain numbers only (no shared strings), and a fixed table of eight cell styles.
namespace tkm::eksport_xlsx {

// The description of one worksheet.
//
// A value of a row is none (an invalid QVariant: no cell), a number (integer types give an
// integer cell, double and float a real one) or anything else, written as its text.
//
// Rows of the sheet (1-based): title lines 1..T, the header T + 1, data row j (0-based) T + 2 + j.
struct ArkuszDokumentacji
{
    QString nazwa;             // tab name before cleaning
    QStringList wierszeTytulu; // one cell each in column A
    QStringList naglowek;      // its length is the sheet's column count
    QList<QVariantList> wiersze;
    bool duzyTytul = false;                  // title lines 14 pt bold instead of bold at the sheet's size
    bool poziomo = false;                    // landscape print
    std::optional<QList<double>> szerokosci; // character units; none: szerokosciKolumn
    std::optional<std::array<double, 4>> marginesy; // cm: left, right, top, bottom; none: 2, 1, 1.2, 1.2
    std::optional<int> zamrozoneWiersze;            // none: the number of title lines
    QSet<int> wyrownaneKolumny;                     // 1-based columns whose data cells are centred
    QSet<int> pogrubioneWiersze;                    // 0-based indices into `wiersze`
    int powtarzaneWiersze = 0;                      // rows repeated on every printed page; 0: none
    std::optional<QString> stopka;                  // centred page footer; none or blank: none
    double rozmiarCzcionki = 10;                    // points, header and data cells
};

// The complete .xlsx file. Throws std::runtime_error("nie udało się zapakować arkusza XLSX")
// when the ZIP container cannot be produced.
QByteArray zbudujXlsx(const ArkuszDokumentacji &arkusz);

// Bijective base 26: 1 -> "A", 26 -> "Z", 27 -> "AA"; 0 (or less) -> "".
QString literaKolumny(int numer);

// Automatic column widths in character units: the longest line of the header and the column's
// values, plus 2, between 8 and 60.
QList<double> szerokosciKolumn(const ArkuszDokumentacji &arkusz);

// The text of xl/styles.xml for the given font size in points.
QString stylesXml(double rozmiarCzcionki);

// The text of xl/workbook.xml for an already cleaned sheet name; `powtarzaneWiersze` > 0 adds
// the print titles.
QString workbookXml(const QString &nazwaArkusza, int powtarzaneWiersze);

} // namespace tkm::eksport_xlsx
