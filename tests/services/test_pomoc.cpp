/*
 * Checks the path from help text to styled pieces: parsujPomoc cuts the text into blocks line by
 * line, then fragmentyPomocy cuts one block's text into plain, bold and code fragments. Blocks
 * keep their inline markers, so the second step has to run on the first one's output. The loader
 * wczytajPomoc is tried with a path that does not exist and with the shipped guide, and both
 * results go through the same two steps.
 */
#include "app/services/pomoc.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace tkm::pomoc;

namespace {

// Short names keep each row of the expected-block table readable on a line or two.
constexpr auto T = RodzajBloku::tytul;
constexpr auto P = RodzajBloku::podtytul;
constexpr auto L = RodzajBloku::punkt;
constexpr auto A = RodzajBloku::akapit;

// Flattens blocks into "kind:text|" for failure messages, with the kind as its enum number, so a
// mismatch shows which block differs.
std::string opis(const QList<BlokPomocy> &bloki)
{
    std::string wynik;
    for (const BlokPomocy &b : bloki)
        wynik += std::to_string(static_cast<int>(b.rodzaj)) + ":" + b.tekst.toStdString() + "|";
    return wynik;
}

} // namespace

// A marker counts only when white space follows it, which is why "#Tabela", "-x" and "1.5 mm" stay
// paragraphs. A plain line joins the block above it with one space, headings included, until a
// blank line or a rule ends that block. Bullets lose their marker, but numbered items keep the
// number and even the tab after it.
TEST(Pomoc, ParsesTheLineGrammar)
{
    const struct
    {
        const char *nazwa;
        const char *tekst;
        QList<BlokPomocy> bloki;
    } przypadki[] = {
        {"heading", "# Teczkomat  ", {{T, "Teczkomat"}}},
        {"sub-headings of two and three hashes",
         "## Tabela\n###   Kolumny ",
         {{P, "Tabela"}, {P, "Kolumny"}}},
        {"hash directly followed by a word is a paragraph", "#Tabela", {{A, "#Tabela"}}},
        {"four hashes is a paragraph", "#### x", {{A, "#### x"}}},
        {"two plain lines are one paragraph",
         "Pierwsza linia\n  druga linia",
         {{A, "Pierwsza linia druga linia"}}},
        {"a blank line splits paragraphs", "Pierwsza\n\nDruga", {{A, "Pierwsza"}, {A, "Druga"}}},
        {"white space only is a break", "Pierwsza\n \t \nDruga", {{A, "Pierwsza"}, {A, "Druga"}}},
        {"a rule only separates", "Pierwsza\n---\nDruga\n-----", {{A, "Pierwsza"}, {A, "Druga"}}},
        {"bullets of both markers", "- jeden\n* dwa", {{L, "jeden"}, {L, "dwa"}}},
        {"a plain line continues the item",
         "- jeden\n  ciąg dalszy\n- dwa",
         {{L, "jeden ciąg dalszy"}, {L, "dwa"}}},
        {"a plain line continues a heading", "## Długi\ntytuł", {{P, "Długi tytuł"}}},
        {"after a break a plain line is a paragraph", "- jeden\n\nakapit", {{L, "jeden"}, {A, "akapit"}}},
        {"numbered item keeps its number",
         "1. Wybierz folder\n12.\tOdśwież",
         {{L, "1. Wybierz folder"}, {L, "12.\tOdśwież"}}},
        {"a number without a space is plain text", "1.5 mm zakładki", {{A, "1.5 mm zakładki"}}},
        {"bold at the line start is no bullet", "**Uwaga:** tekst", {{A, "**Uwaga:** tekst"}}},
        {"a dash without a space is plain", "-x", {{A, "-x"}}},
        {"Windows line ends", "# Tytuł\r\nlinia\r\n\r\nakapit\r\n", {{T, "Tytuł linia"}, {A, "akapit"}}},
        {"first plain line after nothing", "   \ntekst", {{A, "tekst"}}},
        {"empty text", "", {}},
    };
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        // The literals hold Polish letters, so they are decoded explicitly as UTF-8.
        const QList<BlokPomocy> bloki = parsujPomoc(QString::fromUtf8(p.tekst));
        EXPECT_EQ(bloki, p.bloki) << opis(bloki);
    }
}

// Markers are removed only as a pair with something between them; a lone ** or an empty **** stays
// as typed. Inside backquotes the asterisks are ordinary text. Empty input still yields one empty
// plain fragment, not an empty list.
TEST(Pomoc, SplitsBoldAndCodeSpans)
{
    using S = StylFragmentu;
    const struct
    {
        const char *tekst;
        QList<FragmentPomocy> fragmenty;
    } przypadki[] = {
        {"Kliknij **Zapisz** i wpisz `1.001`",
         {{"Kliknij ", S::zwykly}, {"Zapisz", S::pogrubiony}, {" i wpisz ", S::zwykly}, {"1.001", S::kod}}},
        {"**a** `b` c", {{"a", S::pogrubiony}, {" ", S::zwykly}, {"b", S::kod}, {" c", S::zwykly}}},
        {"tylko tekst", {{"tylko tekst", S::zwykly}}},
        {"", {{"", S::zwykly}}},
        {"niesparowane ** gwiazdki", {{"niesparowane ** gwiazdki", S::zwykly}}},
        {"pusty **** i ``", {{"pusty **** i ``", S::zwykly}}},
        {"**pierwszy** i **drugi**",
         {{"pierwszy", S::pogrubiony}, {" i ", S::zwykly}, {"drugi", S::pogrubiony}}},
        {"`kod z **gwiazdkami**`", {{"kod z **gwiazdkami**", S::kod}}},
    };
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.tekst);
        EXPECT_EQ(fragmentyPomocy(QString::fromUtf8(p.tekst)), p.fragmenty);
    }
}

TEST(Pomoc, AMissingHelpFileExplainsItselfInTheSameGrammar)
{
    const QString tekst = wczytajPomoc(QStringLiteral("/nie/ma/takiego/pliku/pomoc.md"));
    const QList<BlokPomocy> bloki = parsujPomoc(tekst);
    ASSERT_EQ(bloki.size(), 3);
    EXPECT_EQ(bloki[0], (BlokPomocy{T, QStringLiteral("Pomoc")}));
    EXPECT_TRUE(bloki[1].tekst.startsWith(QStringLiteral("Nie udało się wczytać pliku pomocy: ")));
    // The text must go on after the fixed prefix, so the reason itself cannot be missing.
    EXPECT_GT(bloki[1].tekst.size(), QStringLiteral("Nie udało się wczytać pliku pomocy: ").size());
    EXPECT_EQ(bloki[2].tekst, QStringLiteral("Plik powinien leżeć w `assets/pomoc.md` instalacji programu."));
    // Fragment 0 is the plain text before the path. value(1) returns a default fragment if the
    // split went wrong, so the check fails instead of reading out of range.
    EXPECT_EQ(fragmentyPomocy(bloki[2].tekst).value(1),
              (FragmentPomocy{QStringLiteral("assets/pomoc.md"), StylFragmentu::kod}));
}

// The guide shipped with the program: it is in the resources, opens with its title, and no
// bold or code marker is left unpaired (it would show as stray asterisks or backquotes).
TEST(Pomoc, TheShippedGuideRendersCleanly)
{
    const QString tekst = wczytajPomoc();
    // The loader reports failure as ordinary help text, so its opening words are what tells a
    // fallback from the real guide.
    ASSERT_FALSE(tekst.startsWith(QStringLiteral("# Pomoc\n\nNie udało się"))) << tekst.toStdString();
    const QList<BlokPomocy> bloki = parsujPomoc(tekst);
    ASSERT_GT(bloki.size(), 40);
    EXPECT_EQ(bloki.first().rodzaj, T);
    int podtytuly = 0;
    for (const BlokPomocy &blok : bloki) {
        SCOPED_TRACE(blok.tekst.toStdString());
        podtytuly += blok.rodzaj == P;
        if (blok.rodzaj == T || blok.rodzaj == P) {
            // Headings may hold no markers at all, not even paired ones, so they skip the fragment
            // check below.
            EXPECT_FALSE(blok.tekst.contains(QLatin1Char('*')) || blok.tekst.contains(QLatin1Char('`')));
            continue;
        }
        for (const FragmentPomocy &f : fragmentyPomocy(blok.tekst)) {
            // Paired markers are gone after splitting, so one found in a plain fragment has no
            // partner. Code fragments are exempt, as they may show asterisks on purpose.
            if (f.styl == StylFragmentu::zwykly) {
                EXPECT_FALSE(f.tekst.contains(QLatin1String("**")));
                EXPECT_FALSE(f.tekst.contains(QLatin1Char('`')));
            }
        }
    }
    EXPECT_GE(podtytuly, 10);
}
