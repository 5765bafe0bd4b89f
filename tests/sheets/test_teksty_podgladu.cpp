// What the split preview says about a plan, without a screen.
#include "app/sheets/teksty_podgladu.h"

#include <gtest/gtest.h>

using namespace tkm;
using namespace tkm::podglad_podzialu;
using podzial_a3::Orientacja;

namespace {

// Fills in just the page count and the size in millimetres; the count defaults to one, so a case
// names it only when it matters.
pdf_info::InfoPdf info(double szerokoscMm, double wysokoscMm, int strony = 1)
{
    pdf_info::InfoPdf i;
    i.strony = strony;
    i.szerokosc = szerokoscMm;
    i.wysokosc = wysokoscMm;
    return i;
}

} // namespace

TEST(TekstyPodgladu, TextsOfTheGrid)
{
    EXPECT_EQ(mmTekst(15), QStringLiteral("15 mm"));
    // Rounded to one decimal and written with a decimal comma.
    EXPECT_EQ(mmTekst(7.46), QStringLiteral("7,5 mm"));
    // Rounds to 0,0, and the zero decimal is dropped.
    EXPECT_EQ(mmTekst(0.04), QStringLiteral("0 mm"));
    podzial_a3::UstawieniaPodzialu u;
    u.orientacja = Orientacja::pion;
    const auto plan = planStrony(info(400, 550), u, 0);
    // Stops the test here if there is no plan, since the lines below dereference it.
    ASSERT_TRUE(plan);
    EXPECT_EQ(opisSiatki(*plan), QStringLiteral("Siatka 2 × 2 — 4 arkusze A4 pion"));
    // Two A4 sheets overlapping by 15 mm span 2 × 210 − 15 = 405 mm across and 2 × 297 − 15 = 579
    // mm down, leaving 5 and 29 mm blank.
    EXPECT_EQ(szczegolySiatki(*plan, false, 1),
              QStringLiteral("strona 400 × 550 mm · zakładka 15 mm · skala 100% · biel X 5 / Y 29 mm"));
    // The total is pages times sheets per page: 2 × 4 = 8.
    EXPECT_EQ(szczegolySiatki(*plan, false, 2),
              QStringLiteral("strona 400 × 550 mm · zakładka 15 mm · skala 100% · biel X 5 / Y 29 mm · "
                             "2 strony → 8 arkuszy razem"));
    EXPECT_TRUE(
        szczegolySiatki(*plan, true, 2)
            .endsWith(QStringLiteral(" · strony o różnych rozmiarach — każda dzielona według swojej")));
    // No facts, no pages, a zero size: no plan; a plan that cannot be made: none either.
    EXPECT_FALSE(planStrony(std::nullopt, u, 0));
    EXPECT_FALSE(planStrony(info(400, 550, 0), u, 0));
    EXPECT_FALSE(planStrony(info(0, 550), u, 0));
    EXPECT_FALSE(planStrony(info(1e7, 1e7), u, 0));
    // By the same arithmetic, four unscaled rows reach only 1143 mm of the 1200, so passing 2
    // instead of 0 changes the plan.
    EXPECT_EQ(planStrony(info(400, 1200), u, 2)->wiersze, 2);
}
