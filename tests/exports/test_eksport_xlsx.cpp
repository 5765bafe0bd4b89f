/*
 * Checks the XLSX writer from the bottom up: first the small helpers for column letters, sheet
 * names, escaping and widths, then each generated XML part as an exact string, and last the
 * finished package, unpacked with libzip. The exact comparisons make attribute order, number
 * format and even the empty-row form part of the contract, so a change in the writer has to be
 * repeated here. The package test takes its expected workbook, styles and worksheet from the same
 * functions that the earlier tests pin down, so it proves how the parts are put together and
 * relies on those tests for their content.
 */
#include "app/exports/eksport_xlsx.h"

#include "app/exports/eksport_xlsx_detail.h"
#include "arkusze_testowe.h"

#include <zip.h>

#include <gtest/gtest.h>

#include <limits>
#include <memory>

using namespace tkm::eksport_xlsx;
using namespace tkm::eksport_xlsx::detail;
using testy_xlsx::arkuszSpisu;
using testy_xlsx::arkuszTabeli;

namespace {

// These are macros because the compiler joins adjacent string literals, also inside
// QStringLiteral, which a constant variable would not allow. In the expected texts a raw string is
// closed, the macro follows, and a new raw string opens.
#define DEKLARACJA R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
#define NS_MAIN "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
#define NS_R "http://schemas.openxmlformats.org/officeDocument/2006/relationships"

// The parentheses in a call matter: u8 written directly before a quote is the language's prefix
// for a UTF-8 literal, not this function.
QString u8(const char *tekst)
{
    return QString::fromUtf8(tekst);
}

struct Wpis
{
    QString nazwa;
    QString tresc;
    int metoda; // ZIP compression method
};

// Reads every entry of a ZIP held in memory, in the order of the central directory.
std::vector<Wpis> rozpakuj(const QByteArray &bajty)
{
    zip_error_t blad;
    zip_error_init(&blad);
    // The 0 leaves the buffer with the caller, so the bytes must outlive the archive. They do, as
    // the archive is discarded before this function returns.
    zip_source_t *zrodlo = zip_source_buffer_create(bajty.constData(), bajty.size(), 0, &blad);
    // On success the archive takes over the source, so it is freed separately only in the failure
    // branch below. ZIP_CHECKCONS adds stricter consistency checks, so an archive with
    // contradictory headers is refused instead of being read leniently.
    zip_t *archiwum = zrodlo ? zip_open_from_source(zrodlo, ZIP_RDONLY | ZIP_CHECKCONS, &blad) : nullptr;
    zip_error_fini(&blad);
    if (!archiwum) {
        zip_source_free(zrodlo);
        // ADD_FAILURE records the failure without leaving the function. The empty list returned
        // next then stops the callers at their ASSERT on the number of entries, before they index
        // into it.
        ADD_FAILURE() << "not a readable ZIP";
        return {};
    }
    // Discarding closes the archive without writing anything back, and the guard does it on
    // leaving the function.
    std::unique_ptr<zip_t, decltype(&zip_discard)> straz(archiwum, zip_discard);
    std::vector<Wpis> wpisy;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archiwum, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(archiwum, i, 0, &stat);
        // The size in the entry's statistics is the uncompressed one, so a single read of that
        // length should return the whole entry.
        QByteArray tresc(static_cast<qsizetype>(stat.size), Qt::Uninitialized);
        zip_file_t *plik = zip_fopen_index(archiwum, i, 0);
        // An entry that cannot be opened counts as -1 bytes read, which fails the length check
        // below instead of passing a null handle to the read.
        const zip_int64_t przeczytane = plik ? zip_fread(plik, tresc.data(), stat.size) : -1;
        if (plik)
            zip_fclose(plik);
        EXPECT_EQ(przeczytane, static_cast<zip_int64_t>(stat.size)) << stat.name;
        wpisy.push_back({QString::fromUtf8(stat.name), QString::fromUtf8(tresc), stat.comp_method});
    }
    return wpisy;
}

} // namespace

// Column numbers start at 1 and the letters have no zero digit, so the length changes just after
// 26 and 702: Z is followed by AA, and ZZ (26 * 26 + 26 = 702) by AAA. XFD is the last column of
// an Excel sheet. Zero and negative numbers give an empty string.
TEST(EksportXlsx, ColumnLetters)
{
    const std::pair<int, const char *> przypadki[] = {
        {0, ""},    {-3, ""},   {1, "A"},    {2, "B"},     {26, "Z"},      {27, "AA"},
        {52, "AZ"}, {53, "BA"}, {702, "ZZ"}, {703, "AAA"}, {16384, "XFD"},
    };
    for (const auto &[numer, litery] : przypadki) {
        SCOPED_TRACE(numer);
        EXPECT_EQ(literaKolumny(numer), QString::fromLatin1(litery));
    }
}

TEST(EksportXlsx, SheetNameCleaning)
{
    // In "Spis: [2024]" the colon, the space already there and the opening bracket make three
    // spaces, while the closing bracket becomes a space at the end and is trimmed. A name left
    // empty falls back to "Dane", and 31 characters is Excel's limit for a sheet name.
    const std::pair<const char *, const char *> przypadki[] = {
        {"Dane", "Dane"},
        {"Spis: [2024]", "Spis   2024"}, // each forbidden character is one space
        {"  a  b  ", "a  b"},            // only the ends are trimmed
        {"a*b?c/d\\e", "a b c d e"},
        {"[]:*?/\\", "Dane"}, // nothing left
        {"", "Dane"},
        {"Zestawienie dokumentacji powykonawczej", "Zestawienie dokumentacji powyko"}, // 40 -> 31
        {"Żółć 'ą'", "Żółć 'ą'"},
    };
    for (const auto &[nazwa, czysta] : przypadki) {
        SCOPED_TRACE(nazwa);
        EXPECT_EQ(_czystaNazwa(u8(nazwa)), u8(czysta));
    }
}

TEST(EksportXlsx, EscapingDropsWhatXmlCannotCarry)
{
    // The text begins with U+0000, so its length has to be passed explicitly; a search for the
    // terminator would stop at once and test an empty string. Taking one off the array size leaves
    // out the terminator.
    const char16_t sterujace[] = u"\u0000\u0001\u0008x\u000B\u000C\u001F";
    // The input is plain text, so an existing "&amp;" has its ampersand escaped again. A carriage
    // return is dropped while line feed and tab stay. In the surrogate case a high half, an x and
    // a low half leave just the x, whereas the intact pair of the last case passes through.
    const std::pair<QString, QString> przypadki[] = {
        {QStringLiteral("a<b>&\"c\"'d'"), QStringLiteral("a&lt;b&gt;&amp;&quot;c&quot;&apos;d&apos;")},
        {QStringLiteral("wiersz\r\nnastępny\ttab"), QStringLiteral("wiersz\nnastępny\ttab")},
        {QString::fromUtf16(sterujace, std::size(sterujace) - 1), QStringLiteral("x")},
        {QStringLiteral("&amp;"), QStringLiteral("&amp;amp;")},
        // Non-characters and broken surrogate pairs would make the part unreadable.
        {QString::fromUtf16(u"a\uFFFEb\uFFFFc"), QStringLiteral("abc")},
        {QString(QChar(0xD83D)) + QStringLiteral("x") + QChar(0xDE00), QStringLiteral("x")},
        {QString::fromUtf16(u"\U0001F600 ok"), QString::fromUtf16(u"\U0001F600 ok")},
    };
    for (const auto &[tekst, oczekiwany] : przypadki) {
        SCOPED_TRACE(tekst.toStdString());
        EXPECT_EQ(_xml(tekst), oczekiwany);
    }
}

// A width is the longest single line in the column plus 2, held between 8 and 60. Lines are
// measured one by one, so text with line feeds does not add up to one long line. The second row
// has two cells for four columns, and the missing ones leave the widths alone.
TEST(EksportXlsx, AutomaticWidths)
{
    ArkuszDokumentacji a;
    a.naglowek = {QStringLiteral("NR"), QStringLiteral("OPIS\nDŁUGI NAGŁÓWEK"), QStringLiteral("X"),
                  QStringLiteral("UWAGI")};
    a.wiersze = {
        {123456789012LL, QStringLiteral("krótki"), QVariant(), QString(70, u'x')},
        {2.5, QStringLiteral("linia\nnajdłuższa linia opisu\nkoniec")},
    };
    // NR: 12 digits; OPIS: "najdłuższa linia opisu" (22) beats the header's 14; X: at least 8;
    // UWAGI: 72 capped at 60.
    EXPECT_EQ(szerokosciKolumn(a), (QList<double>{14, 24, 8, 60}));

    a.wiersze.clear(); // the header alone still sets the widths
    // "DŁUGI NAGŁÓWEK" has 14 characters and gives 16; the other headers, even UWAGI with 5 + 2 =
    // 7, are raised to 8.
    EXPECT_EQ(szerokosciKolumn(a), (QList<double>{8, 16, 8, 8}));
}

TEST(EksportXlsx, StyleSheet)
{
    // Cells refer to the cellXfs entries by position, so their order must not change: 1 is the
    // header, 2 a plain cell, 3 a title line, 4 the big title, 5 a centred cell, 6 a bold one and
    // 7 bold and centred. The fills are positional too: the format reserves the first two for
    // "none" and "gray125", which puts the grey header fill at index 2.
    const QString oczekiwany = QStringLiteral(
        DEKLARACJA
        R"(<styleSheet xmlns=")" NS_MAIN R"(">)"
        R"(<fonts count="4">)"
        R"(<font><sz val="10"/><name val="Calibri"/><family val="2"/></font>)"
        R"(<font><b/><sz val="12"/><name val="Calibri"/><family val="2"/></font>)"
        R"(<font><b/><sz val="14"/><name val="Calibri"/><family val="2"/></font>)"
        R"(<font><sz val="12"/><name val="Calibri"/><family val="2"/></font>)"
        R"(</fonts>)"
        R"(<fills count="3">)"
        R"(<fill><patternFill patternType="none"/></fill>)"
        R"(<fill><patternFill patternType="gray125"/></fill>)"
        R"(<fill><patternFill patternType="solid"><fgColor rgb="FFD9D9D9"/><bgColor indexed="64"/></patternFill></fill>)"
        R"(</fills>)"
        R"(<borders count="2">)"
        R"(<border><left/><right/><top/><bottom/><diagonal/></border>)"
        R"(<border><left style="thin"><color indexed="64"/></left><right style="thin"><color indexed="64"/></right>)"
        R"(<top style="thin"><color indexed="64"/></top><bottom style="thin"><color indexed="64"/></bottom>)"
        R"(<diagonal/></border>)"
        R"(</borders>)"
        R"(<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>)"
        R"(<cellXfs count="8">)"
        R"(<xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>)"
        R"(<xf numFmtId="0" fontId="1" fillId="2" borderId="1" xfId="0" applyFont="1" applyFill="1" applyBorder="1" applyAlignment="1">)"
        R"(<alignment horizontal="center" vertical="center" wrapText="1"/></xf>)"
        R"(<xf numFmtId="0" fontId="3" fillId="0" borderId="1" xfId="0" applyFont="1" applyBorder="1" applyAlignment="1">)"
        R"(<alignment vertical="top" wrapText="1"/></xf>)"
        R"(<xf numFmtId="0" fontId="1" fillId="0" borderId="0" xfId="0" applyFont="1"/>)"
        R"(<xf numFmtId="0" fontId="2" fillId="0" borderId="0" xfId="0" applyFont="1"/>)"
        R"(<xf numFmtId="0" fontId="3" fillId="0" borderId="1" xfId="0" applyFont="1" applyBorder="1" applyAlignment="1">)"
        R"(<alignment horizontal="center" vertical="center" wrapText="1"/></xf>)"
        R"(<xf numFmtId="0" fontId="1" fillId="0" borderId="1" xfId="0" applyFont="1" applyBorder="1" applyAlignment="1">)"
        R"(<alignment vertical="top" wrapText="1"/></xf>)"
        R"(<xf numFmtId="0" fontId="1" fillId="0" borderId="1" xfId="0" applyFont="1" applyBorder="1" applyAlignment="1">)"
        R"(<alignment horizontal="center" vertical="center" wrapText="1"/></xf>)"
        R"(</cellXfs>)"
        R"(<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles>)"
        R"(</styleSheet>)");
    EXPECT_EQ(stylesXml(12), oczekiwany);

    // Only fonts 1 and 3 follow the size; a fraction keeps one decimal.
    const std::pair<double, const char *> rozmiary[] = {
        {10, "10"}, {10.5, "10.5"}, {9.26, "9.3"}, {11.0, "11"}};
    for (const auto &[rozmiar, tekst] : rozmiary) {
        SCOPED_TRACE(tekst);
        // Each round starts from a fresh copy, because the replacements use up the "12" they
        // search for.
        QString z = oczekiwany;
        // This pattern finds the bold font 1; font 2 is bold as well, but its size is 14. The next
        // pattern has no bold tag between the font and size tags, so it finds font 3 and leaves
        // font 1 alone. The size 9.26 must come out as 9.3, and 11.0 as 11 without a decimal.
        z.replace(QStringLiteral(R"(<b/><sz val="12"/>)"),
                  QStringLiteral(R"(<b/><sz val="%1"/>)").arg(tekst));
        z.replace(QStringLiteral(R"(<font><sz val="12"/>)"),
                  QStringLiteral(R"(<font><sz val="%1"/>)").arg(tekst));
        EXPECT_EQ(stylesXml(rozmiar), z);
    }
}

TEST(EksportXlsx, WorkbookWithAndWithoutPrintTitles)
{
    // The second argument is the number of rows repeated on every printed page. With 0 the
    // definedNames element is left out altogether; with 2 the formula becomes $1:$2. Note that
    // localSheetId counts sheets from 0 while sheetId starts at 1.
    EXPECT_EQ(workbookXml(QStringLiteral("Dane"), 0),
              QStringLiteral(DEKLARACJA R"(<workbook xmlns=")" NS_MAIN R"(" xmlns:r=")" NS_R R"(">)"
                                        R"(<sheets><sheet name="Dane" sheetId="1" r:id="rId1"/></sheets>)"
                                        R"(</workbook>)"));
    EXPECT_EQ(workbookXml(u8("Spis treści"), 2),
              u8(DEKLARACJA R"(<workbook xmlns=")" NS_MAIN R"(" xmlns:r=")" NS_R R"(">)"
                            R"(<sheets><sheet name="Spis treści" sheetId="1" r:id="rId1"/></sheets>)"
                            R"(<definedNames><definedName name="_xlnm.Print_Titles" localSheetId="0">)"
                            R"('Spis treści'!$1:$2</definedName></definedNames>)"
                            R"(</workbook>)"));
    // In the attribute the apostrophe is an entity; in the formula it is doubled, and only
    // the markup characters are escaped.
    EXPECT_EQ(workbookXml(u8("O'Hara & <syn>"), 3),
              u8(DEKLARACJA
                 R"(<workbook xmlns=")" NS_MAIN R"(" xmlns:r=")" NS_R R"(">)"
                 R"(<sheets><sheet name="O&apos;Hara &amp; &lt;syn&gt;" sheetId="1" r:id="rId1"/></sheets>)"
                 R"(<definedNames><definedName name="_xlnm.Print_Titles" localSheetId="0">)"
                 R"('O''Hara &amp; &lt;syn&gt;'!$1:$3</definedName></definedNames>)"
                 R"(</workbook>)"));
}

TEST(EksportXlsx, RowCellsStylesAndValues)
{
    // The null and the empty string sit in columns C and D and produce no cell, yet the values
    // after them keep their own letters, so E9 follows B9. The last value needs 17 significant
    // digits to read back as the same double, which a shorter format would lose.
    const QVariantList wartosci = {QStringLiteral("tekst"), 7, QVariant(), QString(), 2.5, 3.0, 0.1 + 0.2};
    // %1 takes the style of the ordinary cells and %2 that of column B, the one the options may
    // centre.
    const QString komorki = R"(<c r="A9" s="%1" t="inlineStr"><is><t xml:space="preserve">tekst</t></is></c>)"
                            R"(<c r="B9" s="%2"><v>7</v></c>)"
                            R"(<c r="E9" s="%1"><v>2.5</v></c>)"
                            R"(<c r="F9" s="%1"><v>3.0</v></c>)"
                            R"(<c r="G9" s="%1"><v>0.30000000000000004</v></c>)";
    struct Przypadek
    {
        const char *nazwa;
        int styl;
        OpcjeWiersza opcje;
        int inne, wyrownana; // style of the other cells and of the centred column B
    };
    // From base style 2, centring gives 5, bold gives 6 and both give 7, matching the positions in
    // the style sheet. The column numbers in the options start at 1, so 2 means B.
    const Przypadek przypadki[] = {
        {"plain", 2, {}, 2, 2},
        {"centred B", 2, {.pogrubiony = false, .wyrownaneKolumny = {2}}, 2, 5},
        {"bold", 2, {.pogrubiony = true, .wyrownaneKolumny = {}}, 6, 6},
        {"bold, centred B", 2, {.pogrubiony = true, .wyrownaneKolumny = {2}}, 6, 7},
        {"header style", 1, {}, 1, 1},
    };
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        // The first arg() replaces every %1 and the second then fills %2. The order of the two
        // calls therefore decides which style goes where.
        EXPECT_EQ(_wierszXml(9, wartosci, p.styl, p.opcje), QStringLiteral("<row r=\"9\">") +
                                                                komorki.arg(p.inne).arg(p.wyrownana) +
                                                                QStringLiteral("</row>"));
    }
    // A row without cells still gets both tags.
    EXPECT_EQ(_wierszXml(4, {QVariant(), QString()}, 2), QStringLiteral(R"(<row r="4"></row>)"));
}

TEST(EksportXlsx, NumbersAreWrittenExactly)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so it proves that integers are not
    // converted on the way. The float 0.1f must be printed at its own precision: widened to double
    // it would read 0.10000000149011612. Whole doubles keep ".0", also before an exponent.
    const std::pair<QVariant, QString> przypadki[] = {
        {QVariant(-42), QStringLiteral("<v>-42</v>")},
        {QVariant(9007199254740993LL), QStringLiteral("<v>9007199254740993</v>")},
        {QVariant(1e21), QStringLiteral("<v>1.0e+21</v>")},
        {QVariant(-0.000125), QStringLiteral("<v>-0.000125</v>")},
        {QVariant(1234567.0), QStringLiteral("<v>1234567.0</v>")},
        {QVariant(0.1f), QStringLiteral("<v>0.1</v>")},
        // A number a spreadsheet cannot hold is kept as text rather than breaking the file.
        {QVariant(nan), QStringLiteral(R"(t="inlineStr"><is><t xml:space="preserve">NaN</t>)")},
        {QVariant(true), QStringLiteral(R"(t="inlineStr"><is><t xml:space="preserve">true</t>)")},
    };
    // Only a fragment is compared, since the surrounding cell is covered by the previous test. For
    // NaN and true the fragment includes the cell type, so an unquoted value in a numeric cell
    // would not match.
    for (const auto &[wartosc, fragment] : przypadki) {
        SCOPED_TRACE(fragment.toStdString());
        EXPECT_TRUE(_wierszXml(1, {wartosc}, 2).contains(fragment))
            << _wierszXml(1, {wartosc}, 2).toStdString();
    }
}

// Two title lines, one header row and four data rows make seven rows, hence A1:C7. With no
// explicit setting the title lines are frozen, so the pane splits after row 2 and scrolling starts
// at A3. The blank second title is written as an empty row tag, which keeps the numbering of the
// rows below.
TEST(EksportXlsx, WorksheetWithDefaults)
{
    // The width of column B comes from "Linia dłuższa druga", 19 characters plus 2; the others
    // fall to the minimum of 8. Margins are set in centimetres and written in inches, so 1.2 /
    // 2.54 becomes 0.4724. A fitToHeight of 0 lets the sheet run over as many pages as it needs
    // while its width is fitted to one.
    const QString oczekiwany = u8(
        DEKLARACJA
        R"(<worksheet xmlns=")" NS_MAIN R"(" xmlns:r=")" NS_R R"(">)"
        R"(<sheetPr><pageSetUpPr fitToPage="1"/></sheetPr>)"
        R"(<dimension ref="A1:C7"/>)"
        R"(<sheetViews><sheetView workbookViewId="0">)"
        R"(<pane ySplit="2" topLeftCell="A3" activePane="bottomLeft" state="frozen"/>)"
        R"(<selection pane="bottomLeft" activeCell="A3" sqref="A3"/>)"
        R"(</sheetView></sheetViews>)"
        R"(<sheetFormatPr defaultRowHeight="15"/>)"
        R"(<cols><col min="1" max="1" width="8.00" customWidth="1"/>)"
        R"(<col min="2" max="2" width="21.00" customWidth="1"/>)"
        R"(<col min="3" max="3" width="8.00" customWidth="1"/></cols>)"
        R"(<sheetData>)"
        R"(<row r="1"><c r="A1" s="3" t="inlineStr"><is><t xml:space="preserve">PROJEKT: Hala</t></is></c></row>)"
        R"(<row r="2"/>)"
        R"(<row r="3"><c r="A3" s="1" t="inlineStr"><is><t xml:space="preserve">LP</t></is></c>)"
        R"(<c r="B3" s="1" t="inlineStr"><is><t xml:space="preserve">OPIS</t></is></c>)"
        R"(<c r="C3" s="1" t="inlineStr"><is><t xml:space="preserve">STRON</t></is></c></row>)"
        R"(<row r="4"><c r="A4" s="5"><v>1</v></c>)"
        R"(<c r="B4" s="2" t="inlineStr"><is><t xml:space="preserve">Rysunek &lt;A&gt; &amp; &quot;B&quot;</t></is></c>)"
        R"(<c r="C4" s="5"><v>12</v></c></row>)"
        R"(<row r="5"><c r="A5" s="7"><v>2</v></c><c r="C5" s="7"><v>2.5</v></c></row>)"
        R"(<row r="6"><c r="A6" s="5"><v>3</v></c>)"
        "<c r=\"B6\" s=\"2\" t=\"inlineStr\"><is><t xml:space=\"preserve\">Linia1\nLinia dłuższa "
        "druga</t></is></c>"
        R"(</row>)"
        R"(<row r="7"></row>)"
        R"(</sheetData>)"
        R"(<printOptions horizontalCentered="1"/>)"
        R"(<pageMargins left="0.7874" right="0.3937" top="0.4724" bottom="0.4724" header="0.3000" footer="0.3000"/>)"
        R"(<pageSetup paperSize="9" orientation="portrait" fitToWidth="1" fitToHeight="0"/>)"
        R"(</worksheet>)");
    // Centred columns are counted from 1 and bold rows from 0 within the data rows. Bold row 1 is
    // thus sheet row 5, where A and C get style 7 and the empty B is omitted. The empty last row
    // still counts and gets its tags.
    EXPECT_EQ(_arkuszXml(arkuszTabeli()), oczekiwany);
}

TEST(EksportXlsx, WorksheetWithEveryPrintOption)
{
    // The explicit 2 frozen rows override the single title line, so the header stays visible too.
    // The number "01" is a string and stays text, which preserves its leading zero. The footer
    // gets the code &C in front, which centres it, and its ampersands are escaped for XML: &P
    // becomes &amp;P. The repeated rows do not appear in this part, since they belong to the
    // workbook part.
    const QString oczekiwany = u8(
        DEKLARACJA
        R"(<worksheet xmlns=")" NS_MAIN R"(" xmlns:r=")" NS_R R"(">)"
        R"(<sheetPr><pageSetUpPr fitToPage="1"/></sheetPr>)"
        R"(<dimension ref="A1:C5"/>)"
        R"(<sheetViews><sheetView workbookViewId="0">)"
        R"(<pane ySplit="2" topLeftCell="A3" activePane="bottomLeft" state="frozen"/>)"
        R"(<selection pane="bottomLeft" activeCell="A3" sqref="A3"/>)"
        R"(</sheetView></sheetViews>)"
        R"(<sheetFormatPr defaultRowHeight="15"/>)"
        R"(<cols><col min="1" max="1" width="12.00" customWidth="1"/>)"
        R"(<col min="2" max="2" width="66.90" customWidth="1"/>)"
        R"(<col min="3" max="3" width="14.00" customWidth="1"/></cols>)"
        R"(<sheetData>)"
        R"(<row r="1"><c r="A1" s="4" t="inlineStr"><is><t xml:space="preserve">SPIS TREŚCI — 12/2024 Hala</t></is></c></row>)"
        R"(<row r="2"><c r="A2" s="1" t="inlineStr"><is><t xml:space="preserve">LP</t></is></c>)"
        R"(<c r="B2" s="1" t="inlineStr"><is><t xml:space="preserve">OPIS</t></is></c>)"
        R"(<c r="C2" s="1" t="inlineStr"><is><t xml:space="preserve">STRONA</t></is></c></row>)"
        R"(<row r="3"><c r="A3" s="7" t="inlineStr"><is><t xml:space="preserve">01</t></is></c>)"
        R"(<c r="B3" s="6" t="inlineStr"><is><t xml:space="preserve">Dokumentacja</t></is></c>)"
        R"(<c r="C3" s="7" t="inlineStr"><is><t xml:space="preserve">-</t></is></c></row>)"
        R"(<row r="4"><c r="A4" s="5" t="inlineStr"><is><t xml:space="preserve">01001</t></is></c>)"
        R"(<c r="B4" s="2" t="inlineStr"><is><t xml:space="preserve">Opis techniczny</t></is></c>)"
        R"(<c r="C4" s="5" t="inlineStr"><is><t xml:space="preserve">1-4</t></is></c></row>)"
        R"(<row r="5"><c r="B5" s="2" t="inlineStr"><is><t xml:space="preserve">Bez numeru</t></is></c></row>)"
        R"(</sheetData>)"
        R"(<printOptions horizontalCentered="1"/>)"
        R"(<pageMargins left="0.8268" right="0.2362" top="0.7480" bottom="0.7480" header="0.3000" footer="0.3000"/>)"
        R"(<pageSetup paperSize="9" orientation="landscape" fitToWidth="1" fitToHeight="0"/>)"
        R"(<headerFooter><oddFooter>&amp;CStrona &amp;P z &amp;N</oddFooter></headerFooter>)"
        R"(</worksheet>)");
    EXPECT_EQ(_arkuszXml(arkuszSpisu()), oczekiwany);
}

TEST(EksportXlsx, WorksheetWithoutFrozenRowsOrFooter)
{
    ArkuszDokumentacji a = arkuszSpisu();
    // Zero and unset differ: zero means no pane at all, while the reset further down brings back
    // the default taken from the title lines.
    a.zamrozoneWiersze = 0;
    // A footer of nothing but white space counts as no footer.
    a.stopka = QStringLiteral(" \t ");
    const QString xml = _arkuszXml(a);
    EXPECT_TRUE(xml.contains(
        QStringLiteral(R"(<sheetViews><sheetView workbookViewId="0"></sheetView></sheetViews>)")));
    EXPECT_FALSE(xml.contains(QStringLiteral("headerFooter")));
    // Without a footer the page setup must be the last element of the sheet.
    EXPECT_TRUE(xml.endsWith(QStringLiteral(R"(fitToHeight="0"/></worksheet>)")));

    a.stopka.reset();
    a.zamrozoneWiersze.reset(); // back to the title lines: one row
    const QString domyslnie = _arkuszXml(a);
    EXPECT_FALSE(domyslnie.contains(QStringLiteral("headerFooter")));
    EXPECT_TRUE(domyslnie.contains(
        QStringLiteral(R"(<pane ySplit="1" topLeftCell="A2" activePane="bottomLeft" state="frozen"/>)"
                       R"(<selection pane="bottomLeft" activeCell="A2" sqref="A2"/>)")));
}

TEST(EksportXlsx, DimensionOfAWideSheet)
{
    ArkuszDokumentacji a;
    // Sixteen headers reach column P although each data row fills a single cell, so the header
    // sets the width of the dimension. Its height is 4 title lines + 1 header + 10 rows = 15.
    for (int i = 0; i < 16; ++i)
        a.naglowek << QStringLiteral("K%1").arg(i);
    a.wierszeTytulu = {QStringLiteral("1"), QStringLiteral("2"), QString(), QStringLiteral("4")};
    for (int j = 0; j < 10; ++j)
        a.wiersze.append(QVariantList{j});
    const QString xml = _arkuszXml(a);
    EXPECT_TRUE(xml.contains(QStringLiteral(R"(<dimension ref="A1:P15"/>)")));
    // The empty third title line still takes a row number, so the fourth stays in row 4.
    EXPECT_TRUE(xml.contains(QStringLiteral(R"(<row r="3"/><row r="4"><c r="A4" s="3")")));
    EXPECT_TRUE(
        xml.contains(QStringLiteral(R"(<row r="15"><c r="A15" s="2"><v>9</v></c></row></sheetData>)")));
}

TEST(EksportXlsx, PackageHoldsTheSixPartsInOrderDeflated)
{
    const ArkuszDokumentacji arkusz = arkuszSpisu();
    const std::vector<Wpis> wpisy = rozpakuj(zbudujXlsx(arkusz));
    const QString relacje =
        QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/");
    // The order of this list is the expected order of the entries in the archive. The relationship
    // ids tie the parts together: rId1 here is the id that the workbook's sheet element refers to,
    // and the targets are relative to the xl folder. The sheet name and the 2 repeated rows passed
    // to workbookXml are those set in arkuszSpisu.
    const std::pair<const char *, QString> oczekiwane[] = {
        {"[Content_Types].xml",
         QStringLiteral(
             DEKLARACJA
             R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
             R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
             R"(<Default Extension="xml" ContentType="application/xml"/>)"
             R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
             R"(<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
             R"(<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>)"
             R"(</Types>)")},
        {"_rels/.rels",
         QStringLiteral(
             DEKLARACJA
             R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
             R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"
             R"(</Relationships>)")},
        {"xl/workbook.xml", workbookXml(u8("Spis treści O'Hary"), 2)},
        {"xl/_rels/workbook.xml.rels",
         QStringLiteral(
             DEKLARACJA
             R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
             R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
             R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
             R"(</Relationships>)")},
        {"xl/styles.xml", stylesXml(10.5)},
        {"xl/worksheets/sheet1.xml", _arkuszXml(arkusz)},
    };
    // The sizes must agree before the loop, because it indexes both lists with the same counter.
    ASSERT_EQ(wpisy.size(), std::size(oczekiwane));
    for (std::size_t i = 0; i < wpisy.size(); ++i) {
        SCOPED_TRACE(oczekiwane[i].first);
        EXPECT_EQ(wpisy[i].nazwa, QString::fromLatin1(oczekiwane[i].first));
        EXPECT_EQ(wpisy[i].tresc, oczekiwane[i].second);
        // The content is already unpacked when it is compared, so a part stored without
        // compression would show up only in this check.
        EXPECT_EQ(wpisy[i].metoda, ZIP_CM_DEFLATE);
    }
    // The workbook's sheet name is the cleaned one.
    EXPECT_TRUE(wpisy[2].tresc.contains(u8(R"(<sheet name="Spis treści O&apos;Hary")")));
}

// A sheet with no name, titles, header or rows set must still give a complete package. The sheet
// comes out named "Dane", and the header row is written as row 1 even though it has no cells.
TEST(EksportXlsx, PackageIsBuiltForAnEmptySheet)
{
    const std::vector<Wpis> wpisy = rozpakuj(zbudujXlsx(ArkuszDokumentacji{}));
    ASSERT_EQ(wpisy.size(), 6u);
    EXPECT_TRUE(wpisy[2].tresc.contains(QStringLiteral(R"(<sheet name="Dane")")));
    EXPECT_TRUE(wpisy[5].tresc.contains(QStringLiteral(R"(<sheetData><row r="1"></row></sheetData>)")));
}
