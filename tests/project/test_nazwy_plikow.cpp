/*
 * Pins down how project files get their names: a group taken from the folder, a number, a cleaned
 * description, and a list of labels, highlighted ranges and sentences about what is wrong. The
 * tests climb from small text and path helpers, through one name computed with explicit previous
 * numbers, to a whole tree where the numbering state is carried from one listed file to the next.
 * The last part covers what the user sees, namely highlighted runs and the tooltip. Positions are
 * UTF-16 code units with an exclusive end throughout, and the order of labels and markers is part
 * of the expected result.
 */
#include "app/project/nazwy_plikow.h"

#include "app/project/nazwy_plikow_detail.h"

#include "sciezki_testowe.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace tkm::nazwy_plikow;

// GoogleTest finds these printers by argument-dependent lookup, which searches the namespace of
// the Qt types. They must therefore stay in the global namespace, outside the anonymous one below,
// or failure messages fall back to a less readable form.
inline void PrintTo(const QString &tekst, std::ostream *os)
{
    *os << '"' << tekst.toStdString() << '"';
}
inline void PrintTo(const QStringList &lista, std::ostream *os)
{
    *os << '[' << lista.join(QStringLiteral(" | ")).toStdString() << ']';
}

namespace {

// Literals here hold Polish letters and emoji, so they are decoded explicitly as UTF-8 before any
// position is counted.
QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Flattens markers to "label start-end" strings, so that a failed comparison shows both the label
// and the range. The order is kept, because the tests check it too.
QStringList teksty(const QList<Znacznik> &znaczniki)
{
    QStringList wynik;
    for (const Znacznik &z : znaczniki)
        wynik << z.tekst();
    return wynik;
}

// Stands for a project without a date. The validity rule then compares with the current day, so
// tests that pass this use names without a validity date or with one far from today.
const std::optional<QDate> bezDaty;

// --- Small text and path functions ---------------------------------------------------------

TEST(NazwyPlikowTekst, GroupFromFolderName)
{
    struct Przypadek
    {
        const char *folder, *separator, *grupa;
    } const przypadki[] = {
        {"3 Rozdzielnice", ".", "3."},
        {"3. Rozdzielnice", ".", "3."},
        {"1.2_ Tablice", ".", "1.2."},
        {"01_Dokumentacja ogólna", ".", "01_Dokumentacja."},
        {"3 Rozdzielnice", "_", "3_"},
        {"3_ Rozdzielnice", "-", "3."}, // an unknown separator is "."
        {"  II_3. Tablice ", ".", "II_3."},
        {"EL-2024 Szpital", ".", "EL-2024."},
        {".", ".", ""},
        {"   ", ".", ""},
    };
    // The group is the first word of the trimmed folder name, with its trailing separator replaced
    // by the project's one. Inner separators survive: "1.2_ Tablice" gives "1.2." and "II_3.
    // Tablice" gives "II_3.". A name with nothing left after that, such as "." or blanks, gives an
    // empty group rather than a lone separator.
    for (const Przypadek &p : przypadki) {
        SCOPED_TRACE(p.folder);
        EXPECT_EQ(grupaZFolderu(s(p.folder), s(p.separator)), s(p.grupa));
    }
}

TEST(NazwyPlikowTekst, NumbersAndSeparators)
{
    // Only leading digits count, after leading blanks. Zero covers both no number and a number
    // that does not fit: the largest 64-bit value is still read, and one more yields 0 instead of
    // wrapping round.
    const std::pair<const char *, qint64> wartosci[] = {
        {"007 Opis", 7},
        {"  12ab", 12},
        {"ab12", 0},
        {"", 0},
        {"-5", 0},
        {"9223372036854775807", 9223372036854775807},
        {"9223372036854775808", 0},
        {"99999999999999999999", 0},
    };
    for (const auto &[tekst, wartosc] : wartosci) {
        SCOPED_TRACE(tekst);
        EXPECT_EQ(wartoscNumeru(s(tekst)), wartosc);
    }
    // Padding to three places applies only when the whole trimmed text is ASCII digits. "007.pdf"
    // and "rev" pass through, and a longer number such as 1234 is not cut.
    const std::pair<const char *, const char *> formaty[] = {
        {"5", "005"}, {" 12 ", "012"},        {"1234", "1234"}, {"", ""},
        {"  ", ""},   {"007.pdf", "007.pdf"}, {" rev ", "rev"}, {"٣", "٣"}, // only ASCII digits are padded
    };
    for (const auto &[tekst, format] : formaty) {
        SCOPED_TRACE(tekst);
        EXPECT_EQ(formatNumeru(s(tekst)), s(format));
    }
    const std::pair<const char *, const char *> separatory[] = {
        {"_", "_"}, {" _ ", "_"}, {".", "."}, {"-", "."}, {"", "."}};
    for (const auto &[tekst, separator] : separatory) {
        SCOPED_TRACE(tekst);
        EXPECT_EQ(poprawnySeparator(s(tekst)), s(separator));
    }
}

TEST(NazwyPlikowTekst, CleanName)
{
    EXPECT_EQ(oczyscNazwe(s("  3.012 Schemat  RG1 [rev]   x.pdf ")), s("3.012 Schemat RG1 (rev) x.pdf"));
    EXPECT_EQ(oczyscNazwe(s("[[a]]")), s("((a))"));
    EXPECT_EQ(oczyscNazwe(QString()), QString());
    // Control characters never reach a new name: a terminal escape, a bell, a forged line.
    EXPECT_EQ(oczyscNazwe(s("3.012 \x1b[31mSchemat\a\nRG1\x7f.pdf")), s("3.012 (31mSchematRG1.pdf"));
    // The cleaning has to hold for the complete name as well, not just for the helper. The escape
    // and bell characters vanish, the closing bracket becomes a parenthesis, and previous number 0
    // gives 001.
    const NazwaPliku n =
        policzNazwe(QDate(2024, 1, 1), s("3."), QString(), 95, s("Schemat\x1b]0;x\a.pdf"), 0, {}, s("."));
    EXPECT_EQ(n.nowaNazwa, s("3.001 Schemat)0;x.pdf"));
}

TEST(NazwyPlikowTekst, PathFunctions)
{
    // A path with no usable parent returns itself, so "plik.pdf" and "/plik.pdf" come back
    // unchanged from the parent function. A trailing separator ends an empty last part: the parent
    // of "/dom/projekt/" is "/dom/projekt", while the last name is still "projekt". The platform
    // branches differ because a backslash splits a path only on Windows.
    struct Przypadek
    {
        const char *sciezka, *rodzic, *ostatnia;
    } const przypadki[] = {
        {"/dom/projekt/a.pdf", "/dom/projekt", "a.pdf"},
        {"plik.pdf", "plik.pdf", "plik.pdf"},
        {"/plik.pdf", "/plik.pdf", "plik.pdf"},
        {"/dom/projekt/", "/dom/projekt", "projekt"},
        {"", "", ""},
#ifdef Q_OS_WIN
        {"C:\\plik.pdf", "C:\\", "plik.pdf"},
        {"C:\\Projekt\\3 Rozdzielnice\\a.pdf", "C:\\Projekt\\3 Rozdzielnice", "a.pdf"},
        {"/dom/projekt\\b.pdf", "/dom/projekt", "b.pdf"},
        {"C:\\Projekt\\\\", "C:\\Projekt\\", "Projekt"},
#else
        // A backslash is part of a name here, never a separator.
        {"/dom/projekt/back\\slash.pdf", "/dom/projekt", "back\\slash.pdf"},
        {"/dom/projekt\\b.pdf", "/dom", "projekt\\b.pdf"},
        {"/dom/kat\\/", "/dom/kat\\", "kat\\"},
#endif
    };
    for (const Przypadek &p : przypadki) {
        SCOPED_TRACE(p.sciezka);
        EXPECT_EQ(sciezkaRodzica(s(p.sciezka)), s(p.rodzic));
        EXPECT_EQ(nazwaOstatnia(s(p.sciezka)), s(p.ostatnia));
    }
    EXPECT_EQ(separatorSciezki(s("/dom/a.pdf")), s("/"));
#ifdef Q_OS_WIN
    EXPECT_EQ(separatorSciezki(s("C:\\Projekt/a.pdf")), s("\\"));
    EXPECT_EQ(separatorSciezki(s("a.pdf")), s("\\"));
#else
    EXPECT_EQ(separatorSciezki(s("/dom/back\\slash.pdf")), s("/"));
    EXPECT_EQ(separatorSciezki(s("back\\slash.pdf")), s("/"));
#endif
}

TEST(NazwyPlikowTekst, PolishLetters)
{
    EXPECT_EQ(bezPolskichZnakow(s("ąĄćĆęĘłŁńŃóÓśŚźŹżŻ")), s("aAcCeElLnNoOsSzZzZ"));
    // Everything else stays, a character outside the BMP included.
    EXPECT_EQ(bezPolskichZnakow(s("Żółć 😀 Ü ß")), s("Zolc 😀 Ü ß"));

    // The key trims the name, strips Polish letters, cuts the stem to 28 characters and
    // lower-cases a recognised extension. "999 PUSTE REZEROWE NUMERY ST" is exactly 28 long, so
    // the rest of that stem, including "(5)", is lost before ".pdf" is put back. ".backup" is not
    // treated as an extension, so there the cut applies to the whole name and removes it.
    const std::pair<const char *, const char *> klucze[] = {
        {"000 Przekładka.PDF", "000 Przekladka.pdf"},
        {"  000 Przekładka.pdf ", "000 Przekladka.pdf"},
        {"999 PUSTE REZEROWE NUMERY STRON (5).pdf", "999 PUSTE REZEROWE NUMERY ST.pdf"},
        {"Plik.backup", "Plik.backup"},
        {"Bardzo długa nazwa pliku kopii.backup", "Bardzo dluga nazwa pliku kop"},
        {".pdf", ".pdf"},
        {"a.b.JPEG", "a.b.jpeg"},
        {"", ""},
    };
    for (const auto &[nazwa, klucz] : klucze) {
        SCOPED_TRACE(nazwa);
        EXPECT_EQ(nazwaBezPolskich(s(nazwa)), s(klucz));
    }
}

TEST(NazwyPlikowTekst, NumberRange)
{
    // A range needs a prefix ending in a dot, or no prefix at all, then digits closed by a space
    // or the end of the name. In "1.2.005 Opis.pdf" the digits after the last dot are taken,
    // giving 4 to 7. In "3.005.pdf" a dot follows the digits, so there is no range. The emoji row
    // starts at 3 because the emoji fills two units and the dot one.
    struct Przypadek
    {
        const char *nazwa;
        std::optional<Zakres> zakres;
    } const przypadki[] = {
        {"3.005 Opis.pdf", Zakres{2, 5}},
        {"1.2.005 Opis.pdf", Zakres{4, 7}},
        {"005 Opis.pdf", Zakres{0, 3}},
        {"3.005", Zakres{2, 5}},
        {"😀.005 Opis.pdf", Zakres{3, 6}},
        {"3_005 Opis.pdf", std::nullopt},
        {"3.rev Opis.pdf", std::nullopt},
        {"3. Opis.pdf", std::nullopt},
        {" 3.005 Opis.pdf", std::nullopt},
        {"3.005.pdf", std::nullopt},
        {"", std::nullopt},
    };
    for (const Przypadek &p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        EXPECT_EQ(zakresNumeru(s(p.nazwa)), p.zakres);
    }
    EXPECT_EQ(Zakres({2, 5}).tekst(), s("[2,5)"));
    EXPECT_EQ((Znacznik{8, 9, s("2spacja;"), RodzajZnacznika::blad}).tekst(), s("2spacja; 8-9"));
}

// --- One name -------------------------------------------------------------------------------

TEST(NazwyPlikowNazwa, WorkedExamples)
{
    // Each row gives the group, the separator, the previous number and the raw name, then the
    // expected parts. A number already in the name wins over the previous one: with 4 before it,
    // "3.012 ..." stays 012, and only a name without a number receives 005. The description keeps
    // its double spaces and brackets, because cleaning touches the new name alone. An empty name
    // still gets number 005 but no new name.
    struct Przypadek
    {
        const char *grupa, *separator;
        qint64 poprzedni;
        const char *nazwa;
        // expected
        const char *segregator, *grupaWyniku, *numer, *opis, *nowaNazwa;
    } const przypadki[] = {
        // Case B: the number is padded.
        {"3.", ".", 4, "3.5 Schemat RG1.pdf", "", "3.", "005", "Schemat RG1.pdf", "3.005 Schemat RG1.pdf"},
        {"3.", ".", 4, "3.012 Schemat  RG1 [rev].pdf", "", "3.", "012", "Schemat  RG1 [rev].pdf",
         "3.012 Schemat RG1 (rev).pdf"},
        {"3.", ".", 4, "3.007.pdf", "", "3.", "007.pdf", "", "3.007.pdf"},
        // Case C: the next number, the whole name as description.
        {"3.", ".", 4, "Schemat RG2.pdf", "", "3.", "005", "Schemat RG2.pdf", "3.005 Schemat RG2.pdf"},
        {"3.", ".", 4, "Schemat.pdf", "", "3.", "005", "Schemat.pdf", "3.005 Schemat.pdf"},
        {"3.", ".", 0, " Opis ", "", "3.", "001", "Opis", "3.001 Opis"},
        {"3.", ".", 4, "", "", "3.", "005", "", ""},
        {"", ".", 0, "Opis.pdf", "", "", "001", "Opis.pdf", "001 Opis.pdf"},
        // Case A1: the other separator is the same group, converted on renaming.
        {"3.", ".", 4, "3_007 Opis.pdf", "", "3.", "007", "Opis.pdf", "3.007 Opis.pdf"},
        {"3_", "_", 4, "3_007_2 Opis.pdf", "", "3_", "007", "Opis.pdf", "3_007_2 Opis.pdf"},
        {"3_", "_", 4, "3_5 Opis.pdf", "", "3_", "5", "Opis.pdf", "3_5 Opis.pdf"},
        {"3_", "_", 4, "3.005 Opis.pdf", "", "3_", "005", "Opis.pdf", "3_005 Opis.pdf"},
        {"0_", "_", 0, "0_001 Spis.pdf", "", "0_", "001", "Spis.pdf", "0_001 Spis.pdf"},
        {"00.", ".", 0, "00_001 Spis.pdf", "", "00.", "001", "Spis.pdf", "00.001 Spis.pdf"},
        // The group prefix follows the project's separator.
        {"3.", "_", 4, "3.005 Opis.pdf", "", "3_", "005", "Opis.pdf", "3_005 Opis.pdf"},
        // Case A2: the binder form.
        {"II_3.", ".", 4, "II_3.005 Opis.pdf", "II", "3.005", "", "Opis.pdf", "II_3.005 Opis.pdf"},
        {"II_3.", ".", 4, "II_3.005_2 Opis.pdf", "II", "3.005", "2", "Opis.pdf", "II_3.005_2 Opis.pdf"},
        {"II_3.", ".", 4, "II_3_005_2 Opis  x.pdf", "II", "3", "005", "Opis  x.pdf", "II_3_005_2 Opis x.pdf"},
    };
    for (const Przypadek &p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        // The limit of 95 and the empty list of earlier PDF numbers are the same for every row,
        // since only the split into parts and the new name are compared here, not the labels.
        const NazwaPliku n = policzNazwe(QDate(2024, 1, 1), s(p.grupa), QString(), 95, s(p.nazwa),
                                         p.poprzedni, {}, s(p.separator));
        EXPECT_EQ(n.nazwa, s(p.nazwa));
        EXPECT_EQ(n.segregator, s(p.segregator));
        EXPECT_EQ(n.grupa, s(p.grupaWyniku));
        EXPECT_EQ(n.numer, s(p.numer));
        EXPECT_EQ(n.opis, s(p.opis));
        EXPECT_EQ(n.nowaNazwa, s(p.nowaNazwa));
        // The flag compares with the raw name, so a mere change of separator, such as 3_007 to
        // 3.007, counts as a rename.
        EXPECT_EQ(n.zmianaNazwy(), n.nowaNazwa != n.nazwa);
    }
}

// --- The rules ------------------------------------------------------------------------------

struct PrzypadekRegul
{
    const char *nazwa;
    QStringList oznaczenia;
    QStringList znaczniki; // "label start-end"
    const char *typ = "";
    int limit = 95;
    // Numbers of the PDF files already passed in the folder, newest first. An empty list switches
    // the sequence rule off, which is why names numbered 001 raise no sequence label after file
    // 004.
    QList<qint64> poprzedniePdf = {};
    std::optional<QDate> data = QDate(2024, 5, 2);
};

// Takes a pointer and a length because the callers' tables differ in size. Labels and markers are
// compared separately, as a label may come without a marker when the raw name has nothing to
// highlight.
void sprawdzReguly(const PrzypadekRegul *przypadki, size_t liczba)
{
    for (size_t i = 0; i < liczba; ++i) {
        const PrzypadekRegul &p = przypadki[i];
        SCOPED_TRACE(p.nazwa);
        // Group 3., previous file 004 in the folder.
        const NazwaPliku n =
            policzNazwe(p.data, s("3."), s(p.typ), p.limit, s(p.nazwa), 4, p.poprzedniePdf, s("."));
        EXPECT_EQ(n.oznaczenia, p.oznaczenia);
        EXPECT_EQ(teksty(n.znaczniki), p.znaczniki);
    }
}

TEST(NazwyPlikowReguly, EachRuleWithItsRanges)
{
    // The length rule measures the new name but highlights the raw one. "Schemat RG2.pdf" has 15
    // characters and becomes "3.005 Schemat RG2.pdf" with 21, so a limit of 20 is exceeded, yet
    // nothing in the raw name lies past position 20. "Schemat RG2 dlugi.pdf" has 21 itself, hence
    // the marker 20-21. For an author note the marker runs from the @ sign to the end of the name,
    // extension included. The "kzm" row shows that the type argument can switch the number rule
    // off.
    const PrzypadekRegul przypadki[] = {
        // 1: upper-case extension, only .PDF and .Pdf.
        {"3.001 Opis.PDF", {"PDF"}, {"PDF 10-14"}},
        {"3.001 Opis.Pdf", {"PDF"}, {"PDF 10-14"}},
        {"3.001 Opis.pDF", {}, {}},
        {"3.001 Opis.PDf", {}, {}},
        // 2: author note, information only.
        {"3.001 Schemat@szkic.pdf", {"Plik info: szkic;"}, {"Plik info: szkic; 13-23"}},
        {"3.001 A@b.PDF c@", {"Plik info: b; c@"}, {"Plik info: b; c@ 7-16"}},
        // 3: validity date against the project date 2024-05-02.
        {"3.001 Atest do 2024-05-01.pdf", {"DATA;"}, {"DATA; 15-25"}},
        {"3.001 Atest do 2024-05-02.pdf", {}, {}},
        {"3.001 Atest do 2024-5-1.pdf", {}, {}},
        {"3.001 Atest do 2023-02-29.pdf", {}, {}},
        {"3.001 Atest do 2024-02-29.pdf", {"DATA;"}, {"DATA; 15-25"}},
        {"3.001 Atest do 2099-01-01 do 2020-01-01.pdf", {}, {}}, // only the first " do "
        {"3.001 Atest do 2020-01", {}, {}},
        // 4: hyphen with a space on one side only: two labels, same ranges.
        {"3.001 Opis -rev.pdf", {"brak spacji", "myślnik;"}, {"brak spacji 11-12", "myślnik; 11-12"}},
        {"3.001 Opis- rev -x.pdf",
         {"brak spacji", "myślnik;"},
         {"brak spacji 10-11", "brak spacji 16-17", "myślnik; 10-11", "myślnik; 16-17"}},
        {"3.001 A - B EL-2024 2024-05-01.pdf", {}, {}},
        {"- 3.001 A.pdf", {"brak spacji", "myślnik;"}, {"brak spacji 0-1", "myślnik; 0-1"}},
        // 5: double spaces, every second space.
        {"3.001 A   B.pdf", {"2spacja;"}, {"2spacja; 8-9", "2spacja; 9-10"}},
        // 6: number as written differs from the target number.
        {"3.5 Opis.pdf", {"NrPlik;"}, {"NrPlik; 2-3"}},
        {"3.5 Opis.pDF", {"NrPlik;"}, {"NrPlik; 2-3"}}, // a PDF name in any letter case
        {"3.5 Opis.pdf", {}, {}, "kzm"},
        {"3.5 Opis.dwg", {}, {}},
        // 8: length of the target name against the limit.
        {"Schemat RG2.pdf", {"DŁ nazwa!"}, {}, "", 20},
        {"Schemat RG2 dlugi.pdf", {"DŁ nazwa!"}, {"DŁ nazwa! 20-21"}, "", 20},
        {"Schemat RG2.pdf", {}, {}, "", 21},
        // 9: square brackets, each one.
        {"3.001 A [rev].pdf", {"[ lub ] usuń!"}, {"[ lub ] usuń! 8-9", "[ lub ] usuń! 12-13"}},
        // 10: the template phrase, in any case, every occurrence.
        {"3.001 Karta - Szablon - SZABLON.pdf", {"szablon;"}, {"szablon; 12-21", "szablon; 22-31"}},
        {"3.001 Karta -szablon.pdf", {"brak spacji", "myślnik;"}, {"brak spacji 12-13", "myślnik; 12-13"}},
    };
    sprawdzReguly(przypadki, std::size(przypadki));
}

TEST(NazwyPlikowReguly, PdfSequence)
{
    // The number should be one more than the newest PDF. If it is not, but follows the one before
    // that, the label is Nr2: after 6 and 4, number 005 continues 4. Otherwise it is Nr1. The
    // reserve number 999 and names without leading digits are exempt. The number that counts is
    // the computed one, so "Opis.pdf" becomes 005 and breaks the sequence after 002 even though
    // its raw name holds no digits to mark.
    const PrzypadekRegul przypadki[] = {
        {"3.007 Opis.pdf", {"Nr1;"}, {"Nr1; 2-5"}, "", 95, {5, 4}},
        {"3.006 Opis.pdf", {"Nr1;"}, {"Nr1; 2-5"}, "", 95, {4}},
        {"3.005 Opis.pdf", {"Nr2;"}, {"Nr2; 2-5"}, "", 95, {6, 4}},
        {"3.005 Opis.pdf", {}, {}, "", 95, {4, 3}},
        {"3.005 Opis.pdf", {}, {}, "", 95, {}},        // the first PDF of a folder
        {"3.999 Rezerwa.pdf", {}, {}, "", 95, {5}},    // the reserve-page file
        {"3.rev Opis.pdf", {}, {}, "", 95, {5}},       // no leading digits
        {"3_008 Opis.pdf", {"Nr1;"}, {}, "", 95, {5}}, // no number range to highlight
        {"3.008 Opis.dwg", {}, {}, "", 95, {5}},       // only PDF names
        {"Opis.pdf", {"Nr1;"}, {}, "", 95, {2}},       // numbered 005 after a PDF 002
    };
    sprawdzReguly(przypadki, std::size(przypadki));

    // The sentence quotes both numbers padded to three places, whereas the list holds plain
    // integers.
    const NazwaPliku nr1 = policzNazwe(bezDaty, s("3."), {}, 95, s("3.007 Opis.pdf"), 5, {5, 4}, s("."));
    EXPECT_EQ(nr1.uwagi,
              QStringList{s("Przerwana kolejność numeracji PDF: poprzedni plik ma numer 005, ten ma 007.")});
    const NazwaPliku nr2 = policzNazwe(bezDaty, s("3."), {}, 95, s("3.005 Opis.pdf"), 6, {6, 4}, s("."));
    EXPECT_EQ(nr2.uwagi,
              QStringList{s("Numeracja PDF: poprzedni plik ma numer 006, ten ma 005 — brakuje jednego "
                            "numeru w kolejności (plik sprzed dwóch pozycji miał 004).")});
}

TEST(NazwyPlikowReguly, RuleOrderAndSentences)
{
    // One name breaks as many rules as possible at once to fix their order. The validity date and
    // Nr2 are absent: the date has its own check below, and Nr2 cannot appear together with Nr1.
    const NazwaPliku n = policzNazwe(QDate(2024, 5, 2), s("3."), s("EL"), 30,
                                     s("3.5  Karta -x [v] - szablon@uwaga.PDF"), 4, {7}, s("."));
    EXPECT_EQ(n.oznaczenia,
              (QStringList{s("PDF"), s("Plik info: uwaga;"), s("brak spacji"), s("myślnik;"), s("2spacja;"),
                           s("NrPlik;"), s("Nr1;"), s("DŁ nazwa!"), s("[ lub ] usuń!"), s("szablon;")}));
    // Renaming repairs the number, the double space and the brackets only. The upper-case
    // extension, the tight hyphen and the template phrase stay, so their remarks call for a
    // correction by hand. This text is 38 characters long, the figure quoted in the length
    // sentence.
    EXPECT_EQ(n.nowaNazwa, s("3.005 Karta -x (v) - szablon@uwaga.PDF"));
    const QStringList zdania = {
        s("Rozszerzenie zapisane wielkimi literami — ma być „.pdf”."),
        s("Notatka autora nazwy po znaku „@” — nie jest błędem, trafia tylko do uwag: uwaga;"),
        s("Myślnik bez spacji — po obu stronach ma być spacja („A - B”, nie „A-B”)."),
        s("Podwójna spacja — między wyrazami są dwie spacje zamiast jednej (jest ich 1)."),
        s("Numer w nazwie („5”) różni się od numeru docelowego („005”) — po zmianie nazwy numer zostanie "
          "poprawiony."),
        s("Przerwana kolejność numeracji PDF: poprzedni plik ma numer 007, ten ma 005."),
        s("Nazwa ma 38 znaków, a limit to 30 — skróć opis w nazwie."),
        s("W nazwie są nawiasy kwadratowe — usuń je, w nazwach plików ich nie używamy."),
        s("W nazwie jest „- szablon” — to wzór lub karta katalogowa, a nie dokument w teczce. Fragment "
          "zaznaczony na "
          "żółto."),
    };
    // The hyphen sentence stands once although two labels carry it.
    EXPECT_EQ(n.uwagi, zdania);
    // Markers follow the rule order, so index 0 belongs to the extension and index 1 to the author
    // note. A new rule placed before them would shift both indexes.
    const Znacznik informacja = n.znaczniki.at(1);
    EXPECT_EQ(informacja.rodzaj, RodzajZnacznika::informacja);
    EXPECT_EQ(n.znaczniki.at(0).rodzaj, RodzajZnacznika::blad);

    const NazwaPliku data =
        policzNazwe(QDate(2024, 5, 2), s("3."), {}, 95, s("3.001 Atest do 2024-05-01.pdf"), 0, {}, s("."));
    EXPECT_EQ(data.uwagi,
              QStringList{s("Data ważności „do 2024-05-01” już minęła — dokument stracił ważność.")});
    const NazwaPliku spacje = policzNazwe(bezDaty, s("3."), {}, 95, s("3.001 A   B"), 0, {}, s("."));
    EXPECT_EQ(
        spacje.uwagi,
        QStringList{s("Podwójna spacja — między wyrazami są dwie spacje zamiast jednej (jest ich 2).")});
}

TEST(NazwyPlikowReguly, PositionsCountUtf16CodeUnits)
{
    // The emoji takes two code units: everything after it moves by two, not one.
    const QString nazwa = s("3.001 😀 [x] -y 😀  z.pdf");
    const NazwaPliku n = policzNazwe(bezDaty, s("3."), {}, 95, nazwa, 0, {}, s("."));
    EXPECT_EQ(n.oznaczenia,
              (QStringList{s("brak spacji"), s("myślnik;"), s("2spacja;"), s("[ lub ] usuń!")}));
    // Markers are grouped by rule, not sorted by position: 9-10 comes after 19-20. Code that walks
    // the name from left to right has to sort them first.
    EXPECT_EQ(teksty(n.znaczniki),
              (QStringList{s("brak spacji 13-14"), s("myślnik; 13-14"), s("2spacja; 19-20"),
                           s("[ lub ] usuń! 9-10"), s("[ lub ] usuń! 11-12")}));
    EXPECT_EQ(nazwa.mid(9, 1), s("["));
    EXPECT_EQ(nazwa.mid(13, 1), s("-"));
    // The length limit counts code units too.
    const NazwaPliku dluga = policzNazwe(bezDaty, s("3."), {}, 20, s("3.001 😀😀😀😀😀😀😀.pdf"), 0, {}, s("."));
    EXPECT_EQ(teksty(dluga.znaczniki), QStringList{s("DŁ nazwa! 20-24")});
}

TEST(NazwyPlikowReguly, ValidityDateWithoutProjectDateUsesToday)
{
    // The years 2000 and 9999 keep the outcome independent of the day on which the test runs.
    const NazwaPliku dawno =
        policzNazwe(bezDaty, s("3."), {}, 95, s("3.001 Atest do 2000-01-01.pdf"), 0, {}, s("."));
    EXPECT_EQ(dawno.oznaczenia, QStringList{s("DATA;")});
    const NazwaPliku kiedys =
        policzNazwe(bezDaty, s("3."), {}, 95, s("3.001 Atest do 9999-01-01.pdf"), 0, {}, s("."));
    EXPECT_TRUE(kiedys.oznaczenia.isEmpty());

    // The day itself is still valid; only an earlier date has passed. Impossible or malformed
    // dates never count as passed. The helper accepts "2024-5-1", although a whole name ending in
    // "do 2024-5-1.pdf" gets no label, so the strict ten-character form is required outside it.
    struct Przypadek
    {
        const char *data;
        QDate odniesienie;
        bool minela;
    } const przypadki[] = {
        {"2024-05-01", QDate(2024, 5, 2), true},     {"2024-05-02", QDate(2024, 5, 2), false},
        {"2024-05-03", QDate(2024, 5, 2), false},    {"2025-02-30", QDate(2026, 1, 1), false},
        {"2025-13-01", QDate(2026, 1, 1), false},    {"2024-5-1", QDate(2026, 1, 1), true},
        {"2024-05", QDate(2026, 1, 1), false},       {"2024-0a-01", QDate(2026, 1, 1), false},
        {"2024-05-01-01", QDate(2026, 1, 1), false}, {"", QDate(2026, 1, 1), false},
    };
    for (const Przypadek &p : przypadki) {
        SCOPED_TRACE(p.data);
        EXPECT_EQ(detail::_dataPrzeszla(s(p.data), p.odniesienie), p.minela);
    }
    EXPECT_TRUE(detail::_dataPrzeszla(s("2000-01-01"), std::nullopt));
}

// --- The whole tree -------------------------------------------------------------------------

TEST(NazwyPlikowDrzewo, NumberingFollowsTheListOrder)
{
    // The root folder's own name supplies the group for files lying directly in it, here
    // "EL-2024.".
    const QString projekt = s("/p/EL-2024 Szpital");
    const auto plik = [&](const char *wzgledna) {
        const QString sciezka = projekt + QLatin1Char('/') + s(wzgledna);
        return WezelDoNumeracji{nazwaOstatnia(sciezka), sciezka, false};
    };
    const auto folder = [&](const char *wzgledna) {
        const QString sciezka = projekt + QLatin1Char('/') + s(wzgledna);
        return WezelDoNumeracji{nazwaOstatnia(sciezka), sciezka, true};
    };
    // The order of this list is the input to the numbering. After 3.004 the unnumbered files get
    // 005 and 006. "3.rev" has no numeric value, so the counter falls back to 0 and "Uwagi"
    // becomes 001, which breaks the PDF sequence after 006. The DWG numbered 009 moves the counter
    // but not the sequence, so 3.010 is compared with 001 and labelled. Entering another folder
    // clears the sequence, hence no label on 4.007 or on 3.012 after the return.
    const QList<WezelDoNumeracji> wezly = {
        plik("Opis techniczny.pdf"),
        folder("3 Rozdzielnice"),
        plik("3 Rozdzielnice/3.004 RG.pdf"),
        plik("3 Rozdzielnice/Schemat B.pdf"),
        plik("3 Rozdzielnice/Schemat C.pdf"),
        plik("3 Rozdzielnice/3.rev Opis.dwg"),
        plik("3 Rozdzielnice/Uwagi.pdf"),
        plik("3 Rozdzielnice/3.009 X.dwg"),
        plik("3 Rozdzielnice/3.010 Y.pdf"), // the DWG moved the counter, not the PDF sequence
        folder("3 Rozdzielnice/4. Tablice"),
        plik("3 Rozdzielnice/4. Tablice/4.007 T.pdf"), // a new folder: no sequence yet
        plik("3 Rozdzielnice/3.012 Z.pdf"),            // back again: the sequence started anew
        plik("3 Rozdzielnice/Dopisek.pdf"),
        plik("5 Inne/Nieznany.pdf"), // a folder that is not in the list: group from its name
    };
    const QHash<QString, NazwaPliku> nazwy =
        policzNazwy(wezly, projekt, QDate(2024, 1, 1), s("EL"), 95, s("."));

    struct Oczekiwane
    {
        const char *sciezka, *nowaNazwa;
        QStringList oznaczenia;
    } const oczekiwane[] = {
        {"Opis techniczny.pdf", "EL-2024.001 Opis techniczny.pdf", {}},
        {"3 Rozdzielnice/3.004 RG.pdf", "3.004 RG.pdf", {}},
        {"3 Rozdzielnice/Schemat B.pdf", "3.005 Schemat B.pdf", {}},
        {"3 Rozdzielnice/Schemat C.pdf", "3.006 Schemat C.pdf", {}},
        {"3 Rozdzielnice/3.rev Opis.dwg", "3.rev Opis.dwg", {}},
        {"3 Rozdzielnice/Uwagi.pdf", "3.001 Uwagi.pdf", {"Nr1;"}},
        {"3 Rozdzielnice/3.009 X.dwg", "3.009 X.dwg", {}},
        {"3 Rozdzielnice/3.010 Y.pdf", "3.010 Y.pdf", {"Nr1;"}},
        {"3 Rozdzielnice/4. Tablice/4.007 T.pdf", "4.007 T.pdf", {}},
        {"3 Rozdzielnice/3.012 Z.pdf", "3.012 Z.pdf", {}},
        {"3 Rozdzielnice/Dopisek.pdf", "3.013 Dopisek.pdf", {}},
        {"5 Inne/Nieznany.pdf", "5.001 Nieznany.pdf", {}},
    };
    EXPECT_EQ(nazwy.size(), qsizetype(std::size(oczekiwane))); // folders get no entry
    for (const Oczekiwane &o : oczekiwane) {
        SCOPED_TRACE(o.sciezka);
        const auto n = nazwy.constFind(projekt + QLatin1Char('/') + s(o.sciezka));
        // A fatal assertion is needed here, because the iterator is dereferenced right after it.
        ASSERT_NE(n, nazwy.cend());
        EXPECT_EQ(n->nowaNazwa, s(o.nowaNazwa));
        EXPECT_EQ(n->oznaczenia, o.oznaczenia);
    }
    EXPECT_EQ(nazwy.value(projekt + s("/3 Rozdzielnice/Uwagi.pdf")).uwagi,
              QStringList{s("Przerwana kolejność numeracji PDF: poprzedni plik ma numer 006, ten ma 001.")});
}

TEST(NazwyPlikowDrzewo, SequenceOfPdfFilesInOneFolder)
{
    // Runs a folder with the given files through the whole-tree function and returns one string of
    // labels per file. Results are read back by walking the input list, since a hash has no order
    // of its own.
    const auto policz = [](const QStringList &nazwyPlikow) {
        const QString folder = testy::sciezkaNatywna(s("C:\\P\\3 Rozdzielnice\\"));
        // The folder text ends with a separator so that file names can be appended; the folder
        // node itself needs the path without it.
        QList<WezelDoNumeracji> wezly{{s("3 Rozdzielnice"), folder.chopped(1), true}};
        for (const QString &n : nazwyPlikow)
            wezly.append({n, folder + n, false});
        const QHash<QString, NazwaPliku> wynik =
            policzNazwy(wezly, testy::sciezkaNatywna(s("C:\\P")), bezDaty, {}, 95, s("."));
        QStringList oznaczenia;
        for (const QString &n : nazwyPlikow)
            oznaczenia << wynik.value(folder + n).oznaczenia.join(QLatin1Char(' '));
        return oznaczenia;
    };
    EXPECT_EQ(policz({s("3.004 A.pdf"), s("3.005 B.pdf"), s("3.007 C.pdf")}), (QStringList{"", "", "Nr1;"}));
    // After 004 the second file should be 005, so 006 is Nr1. The third, 005, does not follow 006
    // but does follow 004, two places back, so it is Nr2.
    EXPECT_EQ(policz({s("3.004 A.pdf"), s("3.006 B.pdf"), s("3.005 C.pdf")}),
              (QStringList{"", "Nr1;", "Nr2;"}));
    // The reserve file gets no label itself, but it still enters the history. 005 is therefore
    // compared with 999 first and then with 004, which gives Nr2.
    EXPECT_EQ(policz({s("3.004 A.pdf"), s("3.999 Rezerwa.pdf"), s("3.005 C.pdf")}),
              (QStringList{"", "", "Nr2;"}));
}

// --- Presentation -------------------------------------------------------------------------

TEST(NazwyPlikowWidok, HighlightedRuns)
{
    using R = RodzajZnacznika;
    // Ten code units: the emoji occupies 2 and 3, so "c" starts at 4.
    const QString nazwa = s("ab😀cdefgh");
    struct Przypadek
    {
        const char *opis;
        QList<Znacznik> znaczniki;
        // Each run holds its text, start, exclusive end, whether it is highlighted, and the kind.
        // Plain runs are expected with the error kind as well, because equality compares that
        // member even where nothing is highlighted. Of two overlapping markers the earlier keeps
        // the shared part: 0-5 and 3-7 give 0-5 and 5-7. A marker inside another disappears, 9-40
        // is clipped to the length of 10, and 12-14 is dropped.
        QList<FragmentNazwy> fragmenty;
    } const przypadki[] = {
        {"no markers", {}, {{s("ab😀cdefgh"), 0, 10, false, R::blad}}},
        {"sorted by start, emoji kept whole",
         {{6, 8, s("b"), R::blad}, {2, 4, s("i"), R::informacja}},
         {{s("ab"), 0, 2, false, R::blad},
          {s("😀"), 2, 4, true, R::informacja},
          {s("cd"), 4, 6, false, R::blad},
          {s("ef"), 6, 8, true, R::blad},
          {s("gh"), 8, 10, false, R::blad}}},
        {"overlap coloured by the first to reach it",
         {{0, 5, s("b"), R::blad}, {3, 7, s("i"), R::informacja}},
         {{s("ab😀c"), 0, 5, true, R::blad},
          {s("de"), 5, 7, true, R::informacja},
          {s("fgh"), 7, 10, false, R::blad}}},
        {"contained and past-the-end markers",
         {{0, 8, s("b"), R::blad},
          {2, 4, s("i"), R::informacja},
          {9, 40, s("d"), R::blad},
          {12, 14, s("x"), R::blad}},
         {{s("ab😀cdef"), 0, 8, true, R::blad},
          {s("g"), 8, 9, false, R::blad},
          {s("h"), 9, 10, true, R::blad}}},
    };
    for (const Przypadek &p : przypadki) {
        SCOPED_TRACE(p.opis);
        const QList<FragmentNazwy> fragmenty = fragmentyNazwy(nazwa, p.znaczniki);
        EXPECT_EQ(fragmenty, p.fragmenty);
        // Joining the runs must give the name back, which proves that no unit is lost or repeated.
        QString razem;
        for (const FragmentNazwy &f : fragmenty)
            razem += f.tekst;
        EXPECT_EQ(razem, nazwa);
    }
    // An empty name yields no runs at all, unlike a name without markers, which yields one plain
    // run.
    EXPECT_TRUE(fragmentyNazwy(QString(), {{0, 3, s("x"), R::blad}}).isEmpty());
}

TEST(NazwyPlikowWidok, Tooltip)
{
    const QString sciezka = s("/p/3 R/3.5 Opis -x.pdf");
    // With no earlier PDF numbers the sequence rule stays silent, so exactly two remarks remain:
    // the tight hyphen and the unpadded number.
    const NazwaPliku zUwagami = policzNazwe(bezDaty, s("3."), {}, 95, s("3.5 Opis -x.pdf"), 0, {}, s("."));
    const NazwaPliku bezUwag = policzNazwe(bezDaty, s("3."), {}, 95, s("3.005 Opis.pdf"), 4, {4}, s("."));
    NazwaPliku jednaUwaga = bezUwag;
    jednaUwaga.uwagi = {s("Jedna.")};
    // Clearing the target checks the third outcome: neither a new name nor the note about an
    // unchanged name is printed.
    jednaUwaga.nowaNazwa.clear();

    struct Przypadek
    {
        const char *opis;
        // A null pointer stands for an entry without a computed name, such as a folder. The
        // tooltip then holds only the name and the path, and the PDF description is left out even
        // when given.
        const NazwaPliku *nazwa;
        QString opisPdf;
        QString podpowiedz;
    } const przypadki[] = {
        {"folder", nullptr, s("ignored"), s("3.5 Opis -x.pdf\n/p/3 R/3.5 Opis -x.pdf")},
        {"remarks and a new name",
         &zUwagami,
         {},
         s("3.5 Opis -x.pdf\n/p/3 R/3.5 Opis -x.pdf\n\nDo poprawy (2):\n"
           "• Myślnik bez spacji — po obu stronach ma być spacja („A - B”, nie „A-B”).\n"
           "• Numer w nazwie („5”) różni się od numeru docelowego („005”) — po zmianie nazwy numer zostanie "
           "poprawiony.\n\nNowa nazwa: 3.005 Opis -x.pdf")},
        {"no remarks, unchanged, PDF description", &bezUwag, s("12 stron\nA4  \n"),
         s("3.5 Opis -x.pdf\n/p/3 R/3.5 Opis -x.pdf\n\nBrak uwag do nazwy.\nNazwa bez zmian.\n\n12 "
           "stron\nA4")},
        {"one remark, no target",
         &jednaUwaga,
         {},
         s("3.5 Opis -x.pdf\n/p/3 R/3.5 Opis -x.pdf\n\nDo poprawy:\n• Jedna.")},
    };
    // The heading shows the name passed in, not the one stored in the result, which is why every
    // row begins with the same two lines. The number of remarks appears in parentheses for two but
    // not for one, and blanks at the end of the PDF description are trimmed.
    for (const Przypadek &p : przypadki) {
        SCOPED_TRACE(p.opis);
        EXPECT_EQ(podpowiedzNazwy(s("3.5 Opis -x.pdf"), sciezka, p.nazwa, p.opisPdf), p.podpowiedz);
    }
}

} // namespace
