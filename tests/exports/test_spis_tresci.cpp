/*
 * Checks how a flat list of project rows becomes a printed table of contents, stage by stage. Rows
 * built from paths are filtered to PDF files and the folders above them, then turned into numbered
 * entries, then into sheet rows and a sheet description. Each test feeds a stage by hand, so a
 * failure points at one stage instead of the whole chain. The two small helpers turn a path into a
 * row and a list of rows back into paths, which keeps the expected lists readable.
 */
#include "app/exports/spis_tresci.h"

#include <gtest/gtest.h>

using namespace tkm::spis_tresci;
using tkm::drzewo::PozycjaListy;

namespace {

// Derives the whole row from the path, so name and depth cannot disagree with it. The depth
// assumes a project root of one segment such as "/p": "/p/1 Ogólne" has two slashes and gets level
// 0, a file inside it has three and gets level 1.
PozycjaListy wiersz(const QString &sciezka, bool folder = false)
{
    PozycjaListy w;
    w.sciezka = sciezka;
    w.nazwa = sciezka.section(QLatin1Char('/'), -1);
    w.czyFolder = folder;
    w.poziom = static_cast<int>(sciezka.count(QLatin1Char('/'))) - 2;
    return w;
}

// Reduces rows to their paths, in order, so a failed comparison prints something a reader can
// follow.
QStringList sciezki(const QList<PozycjaListy> &wiersze)
{
    QStringList wynik;
    for (const PozycjaListy &w : wiersze)
        wynik << w.sciezka;
    return wynik;
}

} // namespace

// The rows are in tree order, each folder before its contents. "2 Puste" must go because it holds
// only a .dwg, while "3 Głęboko" and "a" must stay for a PDF that lies further down. The
// upper-case ".PDF" shows that the extension is matched without regard to case.
TEST(SpisTresci, OnlyPdfFilesAndFoldersHoldingThem)
{
    const QList<PozycjaListy> drzewo{
        wiersz(QStringLiteral("/p/1 Ogólne"), true),
        wiersz(QStringLiteral("/p/1 Ogólne/1.001 Opis.pdf")),
        wiersz(QStringLiteral("/p/1 Ogólne/notatka.txt")),
        wiersz(QStringLiteral("/p/2 Puste"), true),
        wiersz(QStringLiteral("/p/2 Puste/rys.dwg")),
        wiersz(QStringLiteral("/p/3 Głęboko"), true),
        wiersz(QStringLiteral("/p/3 Głęboko/a"), true),
        wiersz(QStringLiteral("/p/3 Głęboko/a/b"), true),
        wiersz(QStringLiteral("/p/3 Głęboko/a/b/3.001 Plan.PDF")),
        wiersz(QStringLiteral("/p/Spis treści.xlsx")),
        wiersz(QStringLiteral("/p/DWG"), true),
        wiersz(QStringLiteral("/p/DWG/x.pdf")),
    };
    // Excluded folders are removed before the PDF filter runs. Without this step "/p/DWG" would
    // qualify, since it holds x.pdf.
    const QList<PozycjaListy> bez = bezFolderowNieprzetwarzanych(drzewo, [](const PozycjaListy &w) {
        return pozycjaNieprzetwarzana(w, {QStringLiteral("PDF wydruk"), QStringLiteral("DWG")});
    });
    EXPECT_EQ(
        sciezki(pozycjeSpisuTresci(bez)),
        (QStringList{QStringLiteral("/p/1 Ogólne"), QStringLiteral("/p/1 Ogólne/1.001 Opis.pdf"),
                     QStringLiteral("/p/3 Głęboko"), QStringLiteral("/p/3 Głęboko/a"),
                     QStringLiteral("/p/3 Głęboko/a/b"), QStringLiteral("/p/3 Głęboko/a/b/3.001 Plan.PDF")}));
}

TEST(SpisTresci, EntriesNumberFilesWithoutNumbersPerGroup)
{
    // The last file has no folder row of its own, so group 4 must start numbering without a
    // heading before it.
    const QList<PozycjaListy> wiersze{
        wiersz(QStringLiteral("/p/3 Rozdzielnice"), true),
        wiersz(QStringLiteral("/p/3 Rozdzielnice/Schemat zasilania.pdf")),
        wiersz(QStringLiteral("/p/3 Rozdzielnice/Instrukcja 1.2.pdf")),
        wiersz(QStringLiteral("/p/4 Oświetlenie/Rysunek.dwg2025.pdf")),
    };
    QHash<QString, tkm::nazwy_plikow::NazwaPliku> nazwy;
    // Registers the parsed name under the row's path, which is the key the entries are looked up
    // by. Row 0, the folder, gets no name on purpose: its "3." has to come from elsewhere than
    // this map.
    const auto nazwa = [&](int i, const QString &grupa, const QString &opis) {
        tkm::nazwy_plikow::NazwaPliku n;
        n.grupa = grupa;
        n.opis = opis;
        nazwy.insert(wiersze[i].sciezka, n);
    };
    nazwa(1, QStringLiteral("3."), QStringLiteral("Schemat zasilania.pdf"));
    nazwa(2, QStringLiteral("3."), QStringLiteral("Instrukcja 1.2"));
    nazwa(3, QStringLiteral("4."), QStringLiteral("Rysunek.dwg2025"));
    // The callback supplies the page text for a row. Only row 1 gets one, so the other entries
    // show what happens when the pages are not known.
    const QList<WpisSpisu> wpisy =
        wpisySpisuTresci(wiersze, nazwy, QStringLiteral("."), [&](const PozycjaListy &w) {
            return WpisyRowu{
                {}, {}, w.sciezka == wiersze[1].sciezka ? QStringLiteral("001 do 004") : QString()};
        });
    // The counter runs within a group and starts again in the next: 3.001, 3.002, then 4.001. The
    // folder heading takes no number from it. The ".pdf" left in the first description is dropped,
    // while "1.2" and ".dwg2025" are kept as part of the text.
    const QList<WpisSpisu> oczekiwane{
        {QStringLiteral("3."), QStringLiteral("> 3 Rozdzielnice"), QString(), true},
        {QStringLiteral("3.001"), QStringLiteral("Schemat zasilania"), QStringLiteral("001 do 004"), false},
        {QStringLiteral("3.002"), QStringLiteral("Instrukcja 1.2"), QString(), false},
        {QStringLiteral("4.001"), QStringLiteral("Rysunek.dwg2025"), QString(), false},
    };
    EXPECT_EQ(wpisy, oczekiwane);

    // A folder without pages shows a dash, but a file without pages gets an empty QVariant, so its
    // cell stays blank.
    EXPECT_EQ(wierszeSpisuTresci(wpisy)[0],
              (QVariantList{QStringLiteral("3."), QStringLiteral("> 3 Rozdzielnice"), QStringLiteral("-")}));
    EXPECT_EQ(wierszeSpisuTresci(wpisy)[2],
              (QVariantList{QStringLiteral("3.002"), QStringLiteral("Instrukcja 1.2"), QVariant()}));
    // The bold rows are zero-based indexes into the entries, not sheet row numbers; a title and
    // header above them are not counted.
    EXPECT_EQ(pogrubioneWierszeSpisuTresci(wpisy), QSet<int>{0});
}

TEST(SpisTresci, TitlesAndDescriptions)
{
    // Both parts are trimmed before they are joined, so a project name made of spaces counts as
    // missing and no dangling dash is left behind the title.
    EXPECT_EQ(tytulSpisuTresci(QString(), QStringLiteral("  ")), QStringLiteral("SPIS TREŚCI"));
    EXPECT_EQ(tytulSpisuTresci(QStringLiteral(" 12/2024 "), QStringLiteral("Szpital")),
              QStringLiteral("SPIS TREŚCI — 12/2024 Szpital"));
    EXPECT_EQ(tytulSpisuTresci(QString(), QStringLiteral("Szpital")),
              QStringLiteral("SPIS TREŚCI — Szpital"));

    // Only a tail that looks like a real extension is cut. A name that is nothing but ".pdf"
    // stays, because cutting it would leave an empty description, and a lone final dot stays too.
    // "Opis .xlsx " also loses the spaces on both sides of the extension.
    const std::pair<QString, QString> opisy[] = {
        {QStringLiteral("Schemat zasilania.pdf"), QStringLiteral("Schemat zasilania")},
        {QStringLiteral("Instrukcja 1.2"), QStringLiteral("Instrukcja 1.2")},
        {QStringLiteral("Rysunek.dwg2025"), QStringLiteral("Rysunek.dwg2025")},
        {QStringLiteral(".pdf"), QStringLiteral(".pdf")},
        {QStringLiteral("Opis ."), QStringLiteral("Opis .")},
        {QStringLiteral("Opis .xlsx "), QStringLiteral("Opis")},
        {QStringLiteral("Plan.ą1"), QStringLiteral("Plan.ą1")},
    };
    for (const auto &[wejscie, wynik] : opisy) {
        // Adds the input to any failure in the loop; otherwise the message would not tell which
        // pair broke.
        SCOPED_TRACE(wejscie.toStdString());
        EXPECT_EQ(opisBezRozszerzenia(wejscie), wynik);
    }
}

TEST(SpisTresci, SheetLayout)
{
    const auto arkusz = arkuszSpisuTresci(QStringLiteral("SPIS TREŚCI"),
                                          {{QStringLiteral("1."), QStringLiteral("> 1 A"), {}, true}});
    EXPECT_EQ(arkusz.nazwa, QStringLiteral("Spis treści"));
    EXPECT_EQ(arkusz.naglowek, (QStringList{QStringLiteral("L.p."), QStringLiteral("Opis dokumentu"),
                                            QStringLiteral("Strona")}));
    EXPECT_TRUE(arkusz.duzyTytul);
    EXPECT_FALSE(arkusz.poziomo);
    EXPECT_EQ(arkusz.zamrozoneWiersze, 2);
    EXPECT_EQ(arkusz.powtarzaneWiersze, 2);
    // &P and &N are Excel's footer codes for the current page and the page count, so they must
    // reach the workbook unexpanded.
    EXPECT_EQ(arkusz.stopka, QStringLiteral("Strona &P z &N"));
    // Column numbers start at one here: with three headings, 3 can only mean the last column,
    // "Strona".
    EXPECT_EQ(arkusz.wyrownaneKolumny, (QSet<int>{1, 3}));
    EXPECT_EQ(arkusz.rozmiarCzcionki, 12);
    // A project with no entries must still give a workbook, not an empty byte array.
    EXPECT_FALSE(zbudujSpisTresci(QStringLiteral("SPIS TREŚCI"), {}).isEmpty());
}
