/*
 * Checks that a count gets the right Polish noun form, for sheets and for pages, with the number
 * included in the text.
 */
#include "app/sheets/odmiana.h"

#include <gtest/gtest.h>

using namespace tkm::odmiana;

// Just 1 itself is singular. A last digit of 2 to 4 takes the second form, unless the last two
// digits are 12 to 14: 1022 gives "arkusze", while 1013, 112 and also 101 give "arkuszy".
TEST(Odmiana, PicksTheFormByTheLastDigits)
{
    struct Przypadek
    {
        long long n;
        const char *arkusze;
        const char *strony;
    };
    const Przypadek przypadki[] = {
        {0, "0 arkuszy", "0 stron"},           {1, "1 arkusz", "1 strona"},
        {2, "2 arkusze", "2 strony"},          {4, "4 arkusze", "4 strony"},
        {5, "5 arkuszy", "5 stron"},           {11, "11 arkuszy", "11 stron"},
        {12, "12 arkuszy", "12 stron"},        {14, "14 arkuszy", "14 stron"},
        {21, "21 arkuszy", "21 stron"},        {22, "22 arkusze", "22 strony"},
        {101, "101 arkuszy", "101 stron"},     {104, "104 arkusze", "104 strony"},
        {112, "112 arkuszy", "112 stron"},     {1013, "1013 arkuszy", "1013 stron"},
        {1022, "1022 arkusze", "1022 strony"},
    };
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.n);
        EXPECT_EQ(odmianaArkuszy(p.n), QString::fromUtf8(p.arkusze));
        EXPECT_EQ(odmianaStron(p.n), QString::fromUtf8(p.strony));
    }
}
