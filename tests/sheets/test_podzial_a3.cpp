/*
 * Checks the arithmetic that splits a drawing into overlapping A4 or A3 sheets. It starts with one
 * axis (count, starts, white strip), goes on to zaplanuj, which combines two axes and picks the
 * orientation, and ends with zaplanujNaRzedy, which first derives the scale from a wanted number
 * of rows. Positions and sheet sizes in a plan are in drawing millimetres, while the white strips
 * stay in paper millimetres. Bad input is reported by exceptions whose Polish text is compared in
 * full, so wording and the order of checks are part of what is fixed here.
 */
#include "app/sheets/podzial_a3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>

using namespace tkm::podzial_a3;

namespace {

// The overlap comes before the scale in the parameters, but the braces list them the other way
// round, because designated initializers must follow the order of the fields. Calls that pass both
// numbers need care.
UstawieniaPodzialu ustawienia(FormatArkusza format, Orientacja orientacja, double zakladka = 15.0,
                              double skala = 1.0)
{
    return UstawieniaPodzialu{}.kopiuj(
        {.format = format, .orientacja = orientacja, .skala = skala, .zakladkaMm = zakladka});
}

// The message of the invalid-argument error `f` throws, or a marker when it throws none.
QString komunikatBledu(const std::function<void()> &f)
{
    // Other exception types are not caught here, so they reach GoogleTest and fail the test
    // instead of passing for a message.
    try {
        f();
    } catch (const std::invalid_argument &e) {
        return QString::fromStdString(e.what());
    }
    return QStringLiteral("<brak błędu>");
}

} // namespace

// Sheets advance by sheet minus overlap, so n of them reach n × (sheet − overlap) + overlap. For
// 212.5 mm on 210 mm sheets with 15 mm overlap, two reach 405 mm and leave 192.5 mm white. An
// overhang of up to 2 mm gets no extra sheet, and its white strip is 0, not negative.
TEST(PodzialOs, CountsStartsAndWhiteAlongOneAxis)
{
    struct Przypadek
    {
        const char *nazwa;
        double dlugosc, arkusz, zakladka;
        QList<double> poczatki;
        double biel;
    };
    const Przypadek przypadki[] = {
        {"exactly one sheet", 297, 297, 15, {0}, 0},
        {"shorter than the sheet", 100, 210, 15, {0}, 110},
        {"1.5 mm overhang stays on one sheet", 211.5, 210, 15, {0}, 0},
        {"exactly the 2 mm allowance", 212, 210, 15, {0}, 0},
        {"2.5 mm overhang takes a second sheet", 212.5, 210, 15, {0, 195}, 192.5},
        {"A1 width on A3 portrait", 841, 297, 15, {0, 282, 564}, 20},
        {"A1 height on A3 portrait", 594, 420, 15, {0, 405}, 231},
        {"no overlap", 500, 210, 0, {0, 210, 420}, 130},
        {"negative zero overlap counts as none", 500, 210, -0.0, {0, 210, 420}, 130},
    };
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        EXPECT_EQ(liczbaArkuszy(p.dlugosc, p.arkusz, p.zakladka), p.poczatki.size());
        EXPECT_EQ(poczatkiArkuszy(p.dlugosc, p.arkusz, p.zakladka), p.poczatki);
        EXPECT_DOUBLE_EQ(bielNaOsi(p.dlugosc, p.arkusz, p.zakladka), p.biel);
    }
}

// The checks run in the order length, sheet, negative overlap, overlap against sheet; rows with
// several faults prove it, as {0, 0, -1} reports the length. NaN and infinity are refused as well.
// Numbers appear with at least one decimal and with all the digits they need, as in
// 0.30000000000000004.
TEST(PodzialOs, InvalidInputIsRejectedWithTheFirstFailingCheck)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Przypadek
    {
        double dlugosc, arkusz, zakladka;
        const char *komunikat;
    };
    const Przypadek przypadki[] = {
        {0, 210, 15, "Długość musi być dodatnia: 0.0 mm"},
        {-12.5, 210, 15, "Długość musi być dodatnia: -12.5 mm"},
        {inf, 210, 15, "Długość musi być dodatnia: ∞ mm"},
        {nan, 210, 15, "Długość musi być dodatnia: NaN mm"},
        {0, 0, -1, "Długość musi być dodatnia: 0.0 mm"},
        {100, 0, -1, "Arkusz musi być dodatni: 0.0 mm"},
        {100, -inf, 15, "Arkusz musi być dodatni: -∞ mm"},
        {100, 210, -0.5, "Zakładka nie może być ujemna: -0.5 mm"},
        {100, 210, 210, "Zakładka 210.0 mm nie mieści się na arkuszu 210.0 mm"},
        {100, 210, 250.25, "Zakładka 250.25 mm nie mieści się na arkuszu 210.0 mm"},
        {100, 0.1, 0.30000000000000004, "Zakładka 0.30000000000000004 mm nie mieści się na arkuszu 0.1 mm"},
    };
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.komunikat);
        const QString oczekiwany = QString::fromUtf8(p.komunikat);
        // The three functions must refuse the same input with the same words, whichever of them is
        // called first.
        EXPECT_EQ(komunikatBledu([&] { liczbaArkuszy(p.dlugosc, p.arkusz, p.zakladka); }), oczekiwany);
        EXPECT_EQ(komunikatBledu([&] { poczatkiArkuszy(p.dlugosc, p.arkusz, p.zakladka); }), oczekiwany);
        EXPECT_EQ(komunikatBledu([&] { bielNaOsi(p.dlugosc, p.arkusz, p.zakladka); }), oczekiwany);
    }
}

// The defaults are A4, automatic orientation, 15 mm overlap and scale 1. The drawing matches
// upright paper exactly, while sideways its 297 mm height would need a second row. Sheet, column
// and row numbers start at 1, positions at 0.
TEST(PodzialPlan, SinglePortraitSheetForAnA4Drawing)
{
    const PlanArkuszy plan = zaplanuj(UstawieniaPodzialu{}, 210, 297);
    EXPECT_EQ(plan.orientacja, Orientacja::pion);
    EXPECT_EQ(plan.kolumny, 1);
    EXPECT_EQ(plan.wiersze, 1);
    EXPECT_EQ(plan.bielXMm, 0);
    EXPECT_EQ(plan.bielYMm, 0);
    ASSERT_EQ(plan.arkusze.size(), 1);
    const Arkusz &a = plan.arkusze[0];
    EXPECT_EQ(a.numer, 1);
    EXPECT_EQ(a.kolumna, 1);
    EXPECT_EQ(a.wiersz, 1);
    EXPECT_EQ(a.xMm, 0);
    EXPECT_EQ(a.yMm, 0);
    EXPECT_EQ(a.szerokoscMm, 210);
    EXPECT_EQ(a.wysokoscMm, 297);
    EXPECT_EQ(plan.zakladkaMm, 15);
    EXPECT_EQ(plan.skala, 1);
    EXPECT_EQ(plan.format, FormatArkusza::a4);
    EXPECT_EQ(plan.szerokoscRysunkuMm, 210);
    EXPECT_EQ(plan.wysokoscRysunkuMm, 297);
}

TEST(PodzialPlan, A1OnA3ChoosesPortraitAndLaysSheetsInReadingOrder)
{
    const PlanArkuszy plan = zaplanuj(ustawienia(FormatArkusza::a3, Orientacja::automatyczna), 841, 594);
    EXPECT_EQ(plan.orientacja, Orientacja::pion);
    EXPECT_EQ(plan.kolumny, 3);
    EXPECT_EQ(plan.wiersze, 2);
    // Three columns reach 3 × 282 + 15 = 861 mm for 841 mm, and two rows reach 2 × 405 + 15 = 825
    // mm for 594 mm.
    EXPECT_DOUBLE_EQ(plan.bielXMm, 20);
    EXPECT_DOUBLE_EQ(plan.bielYMm, 231);
    EXPECT_EQ(plan.szerokoscPapieruMm(), 297);
    EXPECT_EQ(plan.wysokoscPapieruMm(), 420);

    // Landscape would need 3 × 3 sheets: fixing it shows that the choice was not a default.
    EXPECT_EQ(zaplanuj(ustawienia(FormatArkusza::a3, Orientacja::poziom), 841, 594).arkusze.size(), 9);

    const double x[] = {0, 282, 564};
    const double y[] = {0, 405};
    ASSERT_EQ(plan.arkusze.size(), 6);
    // Numbers run along a row before going down: i = 4 is sheet 5, in column 2 of row 2, at 282
    // and 405 mm.
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const Arkusz &a = plan.arkusze[i];
        EXPECT_EQ(a.numer, i + 1);
        EXPECT_EQ(a.kolumna, i % 3 + 1);
        EXPECT_EQ(a.wiersz, i / 3 + 1);
        EXPECT_EQ(a.kolumn, 3);
        EXPECT_EQ(a.wierszy, 2);
        EXPECT_DOUBLE_EQ(a.xMm, x[i % 3]);
        EXPECT_DOUBLE_EQ(a.yMm, y[i / 3]);
        EXPECT_EQ(a.szerokoscMm, 297);
        EXPECT_EQ(a.wysokoscMm, 420);
    }
}

TEST(PodzialPlan, ScaleConvertsSheetsToDrawingMillimetres)
{
    // At 50 % a drawing of 841 × 600 mm prints as 420.5 × 300 mm: three A4 portrait columns,
    // two rows.
    const PlanArkuszy plan = zaplanuj(ustawienia(FormatArkusza::a4, Orientacja::pion, 15, 0.5), 841, 600);
    // Two columns reach 405 mm, which is short of the printed 420.5 mm by more than the 2 mm
    // allowance, hence the third.
    EXPECT_EQ(plan.kolumny, 3);
    EXPECT_EQ(plan.wiersze, 2);
    EXPECT_EQ(plan.skala, 0.5);
    EXPECT_EQ(plan.szerokoscRysunkuMm, 841); // as passed in, not scaled
    const Arkusz &ostatni = plan.arkusze.last();
    // Paper steps are divided by the scale: 195 mm on paper covers 390 mm of the drawing, so the
    // third column starts at 780 mm, and a 210 mm wide sheet covers 420 mm.
    EXPECT_DOUBLE_EQ(ostatni.xMm, 2 * 195 / 0.5);
    EXPECT_DOUBLE_EQ(ostatni.yMm, 282 / 0.5);
    EXPECT_DOUBLE_EQ(ostatni.szerokoscMm, 420);
    EXPECT_DOUBLE_EQ(ostatni.wysokoscMm, 594);
    EXPECT_DOUBLE_EQ(plan.bielXMm, 3 * 210 - 2 * 15 - 420.5); // paper millimetres
    EXPECT_DOUBLE_EQ(plan.bielYMm, 2 * 297 - 15 - 300);
}

// The smaller number of sheets wins, and the drawing's shape matters just for a tie, where a
// square counts as upright. For 841 × 594 mm on A4, sideways needs 3 × 3 = 9 sheets against 5 × 3
// = 15 upright.
TEST(PodzialPlan, OrientationByCountThenByShape)
{
    struct Przypadek
    {
        const char *nazwa;
        FormatArkusza format;
        double szerokosc, wysokosc;
        Orientacja oczekiwana;
        int arkuszy;
    };
    const Przypadek przypadki[] = {
        {"tie, square drawing: portrait", FormatArkusza::a4, 100, 100, Orientacja::pion, 1},
        {"tie, tall drawing: portrait", FormatArkusza::a4, 100, 150, Orientacja::pion, 1},
        {"tie, wide drawing: landscape", FormatArkusza::a4, 150, 100, Orientacja::poziom, 1},
        {"wide drawing fits one landscape sheet", FormatArkusza::a4, 297, 210, Orientacja::poziom, 1},
        {"A1 landscape drawing on A4", FormatArkusza::a4, 841, 594, Orientacja::poziom, 9},
    };
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        const PlanArkuszy plan =
            zaplanuj(ustawienia(p.format, Orientacja::automatyczna), p.szerokosc, p.wysokosc);
        EXPECT_EQ(plan.orientacja, p.oczekiwana);
        EXPECT_EQ(plan.arkusze.size(), p.arkuszy);
    }
}

TEST(PodzialPlan, PaperSizeFollowsFormatAndOrientation)
{
    struct Przypadek
    {
        FormatArkusza format;
        Orientacja orientacja;
        double szerokosc, wysokosc;
    };
    const Przypadek przypadki[] = {
        {FormatArkusza::a4, Orientacja::pion, 210, 297},
        {FormatArkusza::a4, Orientacja::poziom, 297, 210},
        {FormatArkusza::a3, Orientacja::pion, 297, 420},
        {FormatArkusza::a3, Orientacja::poziom, 420, 297},
    };
    for (const auto &p : przypadki) {
        SCOPED_TRACE(nazwa(p.format).toStdString() +
                     (p.orientacja == Orientacja::pion ? " pion" : " poziom"));
        // A 50 mm square fits on one sheet of either format, so the sizes come from the paper
        // alone and the white strip is the paper width less 50.
        const PlanArkuszy plan = zaplanuj(ustawienia(p.format, p.orientacja), 50, 50);
        EXPECT_EQ(plan.szerokoscPapieruMm(), p.szerokosc);
        EXPECT_EQ(plan.wysokoscPapieruMm(), p.wysokosc);
        EXPECT_EQ(plan.arkusze[0].szerokoscMm, p.szerokosc);
        EXPECT_EQ(plan.arkusze[0].wysokoscMm, p.wysokosc);
        EXPECT_DOUBLE_EQ(plan.bielXMm, p.szerokosc - 50);
    }
}

// The size message names both sides even when one of them is wrong, so the user sees the whole
// size that was read. Scale and overlap have their own messages, and a NaN scale is refused like
// zero.
TEST(PodzialPlan, InvalidSettingsAreRejectedWithTheirMessage)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Przypadek
    {
        UstawieniaPodzialu ustawienia;
        double szerokosc, wysokosc;
        const char *komunikat;
    };
    const auto a4 = FormatArkusza::a4;
    const auto a3 = FormatArkusza::a3;
    const auto autoO = Orientacja::automatyczna;
    const Przypadek przypadki[] = {
        {ustawienia(a4, autoO), 0, 297, "Rozmiar rysunku musi być dodatni: 0.0 × 297.0 mm"},
        {ustawienia(a4, autoO), 210.5, -1, "Rozmiar rysunku musi być dodatni: 210.5 × -1.0 mm"},
        {ustawienia(a4, autoO), nan, 297, "Rozmiar rysunku musi być dodatni: NaN × 297.0 mm"},
        {ustawienia(a4, autoO, 15, 0), 210, 297, "Skala musi być dodatnia: 0.0"},
        {ustawienia(a4, autoO, 15, -0.5), 210, 297, "Skala musi być dodatnia: -0.5"},
        {ustawienia(a4, autoO, 15, nan), 210, 297, "Skala musi być dodatnia: NaN"},
        {ustawienia(a4, autoO, -1), 210, 297, "Zakładka nie może być ujemna: -1.0 mm"},
        // A fixed orientation names the format and both sides of the sheet ...
        {ustawienia(a4, Orientacja::pion, 210), 500, 500,
         "Zakładka 210.0 mm nie mieści się na arkuszu A4 (210.0×297.0 mm)"},
        {ustawienia(a3, Orientacja::poziom, 297), 500, 500,
         "Zakładka 297.0 mm nie mieści się na arkuszu A3 (420.0×297.0 mm)"},
        // ... the automatic one is stopped earlier by the axis check, naming one length.
        {ustawienia(a4, autoO, 210), 500, 500, "Zakładka 210.0 mm nie mieści się na arkuszu 210.0 mm"},
        // An absurd scale would ask for millions of sheets.
        {ustawienia(a4, Orientacja::pion, 15, 1e6), 841, 594,
         "Za dużo arkuszy (ponad 100 000) — zmniejsz skalę albo zakładkę."},
    };
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.komunikat);
        EXPECT_EQ(komunikatBledu([&] { zaplanuj(p.ustawienia, p.szerokosc, p.wysokosc); }),
                  QString::fromUtf8(p.komunikat));
    }
}

// The limit is inclusive: 400 × 250 = 100,000 sheets pass. The extra height is 3 mm because 2 mm
// would still fall within the allowance and add no row.
TEST(PodzialPlan, SheetLimitStopsOnlyGridsBeyondIt)
{
    // Without overlap on A4 portrait: 400 columns × 250 rows is exactly the limit ...
    const UstawieniaPodzialu bezZakladki = ustawienia(FormatArkusza::a4, Orientacja::pion, 0);
    const PlanArkuszy plan = zaplanuj(bezZakladki, 400 * 210, 250 * 297);
    EXPECT_EQ(plan.kolumny, 400);
    EXPECT_EQ(plan.wiersze, 250);
    EXPECT_EQ(plan.arkusze.size(), najwiecejArkuszy);
    EXPECT_EQ(plan.arkusze.last().numer, najwiecejArkuszy);
    // ... 3 mm more height need a 251st row.
    EXPECT_EQ(komunikatBledu([&] { zaplanuj(bezZakladki, 400 * 210, 250 * 297 + 3); }),
              QStringLiteral("Za dużo arkuszy (ponad 100 000) — zmniejsz skalę albo zakładkę."));
    // Along one axis the count is refused before it could overflow.
    EXPECT_EQ(komunikatBledu([] { liczbaArkuszy(1e15, 210, 15); }),
              QStringLiteral("Za dużo arkuszy (ponad 100 000) — zmniejsz skalę albo zakładkę."));
}

TEST(PodzialRzedy, ScaleMakesTheDrawingFillExactlyTheRows)
{
    const double skala = skalaNaRzedy(2, 594, 297, 15);
    // Two rows reach 2 × 282 + 15 = 579 mm, so 594 mm shrinks to about 0.975. The factor just
    // below 1 keeps the printed height a hair under that reach, so rounding does not tip it over.
    EXPECT_EQ(skala, (2 * (297.0 - 15) + 15) / 594 * 0.999999999);

    const PlanArkuszy plan =
        zaplanujNaRzedy(2, ustawienia(FormatArkusza::a4, Orientacja::pion, 15, 3.0), 420, 594);
    EXPECT_EQ(plan.skala, skala); // the settings' own scale is replaced
    EXPECT_EQ(plan.orientacja, Orientacja::pion);
    EXPECT_EQ(plan.wiersze, 2);
    EXPECT_GE(plan.bielYMm, 0);
    // The factor leaves about 579 × 1e-9 mm white, far below this bound but not exactly zero.
    EXPECT_LT(plan.bielYMm, 1e-5);

    // For every row count the plan has exactly that many rows and no white strip at the bottom.
    for (int rzedy = 1; rzedy <= 6; ++rzedy) {
        // Heights from 150 to 3000 mm make the scale go both above and below 1. The orientation is
        // fixed, so the row height stays 297 mm throughout.
        for (const double wysokosc : {150.0, 594.0, 841.0, 1189.0, 3000.0}) {
            SCOPED_TRACE(QStringLiteral("%1 rzędy, %2 mm").arg(rzedy).arg(wysokosc).toStdString());
            const PlanArkuszy p =
                zaplanujNaRzedy(rzedy, ustawienia(FormatArkusza::a3, Orientacja::poziom, 10), 400, wysokosc);
            EXPECT_EQ(p.wiersze, rzedy);
            EXPECT_LT(p.bielYMm, 1e-5);
        }
    }
}

// Without overlap three rows reach 891 mm, exactly the drawing's height, which leaves just the
// small factor. An overlap of -5 must give the same number, as it is raised to 0.
TEST(PodzialRzedy, NonPositiveOverlapCountsAsNoneInTheScale)
{
    EXPECT_EQ(skalaNaRzedy(3, 891, 297, -5), 3 * 297.0 / 891 * 0.999999999);
    EXPECT_EQ(skalaNaRzedy(3, 891, 297, 0), 3 * 297.0 / 891 * 0.999999999);
}

// Rows with 0 rows and a bad height report the height, so both heights are checked before the row
// count. The overlap must be smaller than the sheet; equal is refused too.
TEST(PodzialRzedy, InvalidInputIsRejectedWithTheFirstFailingCheck)
{
    struct Przypadek
    {
        int rzedy;
        double wysokoscRysunku, wysokoscArkusza, zakladka;
        const char *komunikat;
    };
    const Przypadek przypadki[] = {
        {0, 594, 297, 15, "Rzędów musi być co najmniej 1: 0"},
        {-3, 594, 297, 15, "Rzędów musi być co najmniej 1: -3"},
        {0, 0, 297, 15, "Wysokość rysunku musi być dodatnia: 0.0 mm"},
        {0, std::numeric_limits<double>::infinity(), 297, 15, "Wysokość rysunku musi być dodatnia: ∞ mm"},
        {0, 594, -297, 15, "Wysokość arkusza musi być dodatnia: -297.0 mm"},
        {1, 594, 297, 297, "Zakładka 297.0 mm nie mieści się na arkuszu 297.0 mm"},
        {1, 594, 12.5, 20, "Zakładka 20.0 mm nie mieści się na arkuszu 12.5 mm"},
    };
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.komunikat);
        EXPECT_EQ(
            komunikatBledu([&] { skalaNaRzedy(p.rzedy, p.wysokoscRysunku, p.wysokoscArkusza, p.zakladka); }),
            QString::fromUtf8(p.komunikat));
    }
    // The planning call passes the same message on instead of wording its own.
    EXPECT_EQ(komunikatBledu([] { zaplanujNaRzedy(0, UstawieniaPodzialu{}, 420, 594); }),
              QStringLiteral("Rzędów musi być co najmniej 1: 0"));
    // The overlap is checked by the planning itself, which does not clamp it.
    EXPECT_EQ(komunikatBledu(
                  [] { zaplanujNaRzedy(2, ustawienia(FormatArkusza::a4, Orientacja::pion, -1), 420, 594); }),
              QStringLiteral("Zakładka nie może być ujemna: -1.0 mm"));
}

TEST(PodzialRzedy, AutomaticOrientationIsReexaminedOnceAtTheNewScale)
{
    // 250 × 450 mm on A4: unscaled, landscape needs 1 × 3 sheets and portrait 2 × 2, so the
    // first plan is landscape, one row of 210 mm at scale 0.467. Printed at that scale the
    // drawing fits one sheet either way, and the tie goes to portrait for a tall drawing:
    // the result is planned again, portrait, at the scale for a 297 mm row.
    const UstawieniaPodzialu a4 = UstawieniaPodzialu{};
    ASSERT_EQ(zaplanuj(a4, 250, 450).orientacja, Orientacja::poziom);
    const PlanArkuszy plan = zaplanujNaRzedy(1, a4, 250, 450);
    EXPECT_EQ(plan.orientacja, Orientacja::pion);
    // The scale is now 297 / 450 = 0.66, so the 250 mm width prints as 165 mm and still fits one
    // column.
    EXPECT_EQ(plan.skala, skalaNaRzedy(1, 450, 297, 15));
    EXPECT_EQ(plan.kolumny, 1);
    EXPECT_EQ(plan.wiersze, 1);

    // A fixed orientation is kept even where the other one would need fewer sheets.
    const PlanArkuszy poziomo = zaplanujNaRzedy(1, a4.kopiuj({.orientacja = Orientacja::poziom}), 250, 450);
    EXPECT_EQ(poziomo.orientacja, Orientacja::poziom);
    // The row stays 210 mm high, so the scale remains 210 / 450, about 0.467.
    EXPECT_EQ(poziomo.skala, skalaNaRzedy(1, 450, 210, 15));
}

// The defaults are pinned here because other tests build on UstawieniaPodzialu{} without naming
// them.
TEST(PodzialUstawienia, CopyReplacesOnlyTheGivenValues)
{
    const UstawieniaPodzialu start;
    EXPECT_EQ(start.format, FormatArkusza::a4);
    EXPECT_EQ(start.orientacja, Orientacja::automatyczna);
    EXPECT_EQ(start.zakladkaMm, 15.0);
    EXPECT_EQ(start.skala, 1.0);
    EXPECT_EQ(start.tryb, TrybWejscia::gotowyPdf);

    const UstawieniaPodzialu kopia = start.kopiuj({.orientacja = Orientacja::poziom, .zakladkaMm = 7.5});
    EXPECT_EQ(kopia.format, FormatArkusza::a4);
    EXPECT_EQ(kopia.orientacja, Orientacja::poziom);
    EXPECT_EQ(kopia.zakladkaMm, 7.5);
    EXPECT_EQ(kopia.skala, 1.0);

    // Copying a copy shows that values left out come from the object being copied, not from the
    // defaults: landscape and 7.5 mm survive.
    const UstawieniaPodzialu druga = kopia.kopiuj({.format = FormatArkusza::a3, .skala = 0.25});
    EXPECT_EQ(druga.format, FormatArkusza::a3);
    EXPECT_EQ(druga.orientacja, Orientacja::poziom);
    EXPECT_EQ(druga.zakladkaMm, 7.5);
    EXPECT_EQ(druga.skala, 0.25);
}
