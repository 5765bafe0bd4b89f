/*
 * Checks what the entry dialogs accept and what they turn it into. poprawnyNr only judges a text,
 * numerujPliki spreads a start number over several files, and zapiszNr and zapiszWpis return a
 * Decyzja that holds either a result to store or an error to show. The cases are tables, so a new
 * rule is one more row.
 */
#include "app/tom/wpisy.h"

#include <gtest/gtest.h>

using namespace tkm;

TEST(Wpisy, poprawnyNrAcceptsNumbersAndRangesOnly)
{
    // A number has one to five digits, and a range needs both ends, joined by a hyphen, an en dash
    // or "do" in either case, with or without spaces.
    const struct
    {
        const char *tekst;
        bool dobry;
    } przypadki[] = {
        {"7", true},       {"017", true},           {"12345", true},
        {"123456", false}, {"17-20", true},         {"17 - 20", true},
        {"17–20", true},   {"17 do 20", true},      {"17 DO 20", true},
        {"17do20", true},  {"17 od 20", false},     {"17-", false},
        {"-20", false},    {"17-20-30", false},     {"abc", false},
        {"", false},       {"17 do 123456", false}, {"1.5", false},
    };
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.tekst);
        EXPECT_EQ(wpisy::poprawnyNr(QString::fromUtf8(p.tekst)), p.dobry);
    }
}

TEST(Wpisy, numerujPlikiCountsOnFromTheStart)
{
    EXPECT_EQ(wpisy::numerujPliki(QStringLiteral(" 7 "), 4),
              (QStringList{QStringLiteral("007"), QStringLiteral("008"), QStringLiteral("009"),
                           QStringLiteral("010")}));
    // Padding to three digits does not limit the count, which runs on from 999 to 1000.
    EXPECT_EQ(wpisy::numerujPliki(QStringLiteral("998"), 3),
              (QStringList{QStringLiteral("998"), QStringLiteral("999"), QStringLiteral("1000")}));
    // Text that is no number counts as 0, and a count of zero still gives one entry.
    EXPECT_EQ(wpisy::numerujPliki(QStringLiteral("abc"), 0), QStringList{QStringLiteral("000")});
    EXPECT_EQ(wpisy::ilePlikow(1), QStringLiteral("1 plik"));
    EXPECT_EQ(wpisy::ilePlikow(4), QStringLiteral("4 plików"));
    EXPECT_EQ(wpisy::ilePlikow(22), QStringLiteral("22 plików"));
}

TEST(Wpisy, saveDecidesBetweenAValueAResetAndAnError)
{
    const QString bladNr = QStringLiteral("Podaj liczbę albo zakres „017 do 020”");
    const QString bladLiczby = QStringLiteral("Podaj liczbę, np. 1 albo 120");
    const struct
    {
        const char *tekst;
        bool nr;          // the page-range dialog, else the entry dialog
        bool tylkoLiczba; // entry dialog only
        // An empty string is a result too: it clears the entry. std::nullopt means nothing may be
        // stored, and then blad says why.
        std::optional<QString> wynik;
        QString blad;
    } przypadki[] = {
        {"  ", true, false, QString(), {}},
        {"17-20", true, false, QStringLiteral("017 do 020"), {}},
        {" 3 – 5 ", true, false, QStringLiteral("003 do 005"), {}},
        {"abc", true, false, std::nullopt, bladNr},
        {"", false, true, QString(), {}},
        {" 7 ", false, true, QStringLiteral("7"), {}},
        {"abc", false, true, std::nullopt, bladLiczby},
        {"123456", false, true, std::nullopt, bladLiczby},
        {" III ", false, false, QStringLiteral("III"), {}},
        {"7.", false, false, QStringLiteral("7."), {}},
    };
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.tekst);
        // Blank input resets in both dialogs. Otherwise zapiszNr normalises, "17-20" to "017 do
        // 020", while zapiszWpis only trims, " 7 " to "7", and checks for a number just when
        // tylkoLiczba is set.
        const wpisy::Decyzja d = p.nr ? wpisy::zapiszNr(QString::fromUtf8(p.tekst))
                                      : wpisy::zapiszWpis(QString::fromUtf8(p.tekst), p.tylkoLiczba);
        EXPECT_EQ(d.wynik, p.wynik);
        EXPECT_EQ(d.blad, p.blad);
    }
}
