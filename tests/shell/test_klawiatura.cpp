// The table's keyboard rules, without a screen: where a movement key lands and what the
// ordered selection becomes.
#include "app/shell/stan/klawiatura.h"

#include <gtest/gtest.h>

using namespace tkm;
using klawiatura::Ruch;
using klawiatura::Zaznaczenie;

namespace {

QList<drzewo::PozycjaListy> wiersze()
{
    QList<drzewo::PozycjaListy> w;
    for (const char *n : {"F", "A", "B", "C", "D", "E"}) {
        drzewo::PozycjaListy p;
        p.nazwa = QString::fromLatin1(n);
        p.sciezka = QStringLiteral("/p/") + p.nazwa;
        p.czyFolder = p.nazwa == QLatin1String("F");
        w.append(p);
    }
    return w;
}

QString s(const char *n)
{
    return QStringLiteral("/p/") + QString::fromLatin1(n);
}

} // namespace

TEST(Klawiatura, movementKeysStayInsideTheList)
{
    const struct
    {
        Ruch ruch;
        int biezacy, liczba, naStronie, cel;
    } przypadki[] = {
        {Ruch::dol, 0, 10, 5, 1},         {Ruch::dol, 9, 10, 5, 9},         {Ruch::gora, 0, 10, 5, 0},
        {Ruch::gora, 4, 10, 5, 3},        {Ruch::stronaNizej, 2, 10, 5, 7}, {Ruch::stronaNizej, 7, 10, 5, 9},
        {Ruch::stronaWyzej, 3, 10, 5, 0}, {Ruch::stronaWyzej, 8, 10, 0, 7}, {Ruch::poczatek, 6, 10, 5, 0},
        {Ruch::koniec, 1, 10, 5, 9},      {Ruch::dol, -1, 10, 5, 0},        {Ruch::koniec, -1, 10, 5, 9},
        {Ruch::dol, 3, 0, 5, -1},         {Ruch::gora, 12, 10, 5, 0},
    };
    for (const auto &p : przypadki) {
        SCOPED_TRACE(testing::Message() << int(p.ruch) << " from " << p.biezacy << " of " << p.liczba);
        EXPECT_EQ(klawiatura::cel(p.ruch, p.biezacy, p.liczba, p.naStronie), p.cel);
    }
}

TEST(Klawiatura, modifiersExtendOrKeepTheOrderedSelection)
{
    const QList<drzewo::PozycjaListy> w = wiersze(); // F(older) A B C D E
    // Plain movement selects the row and makes it the anchor.
    Zaznaczenie z = klawiatura::poRuchu({}, w, 1, false, false);
    EXPECT_EQ(z, (Zaznaczenie{{s("A")}, s("A")}));
    // Shift extends from the anchor, in table order; the anchor stays.
    z = klawiatura::poRuchu(z, w, 3, true, false);
    EXPECT_EQ(z, (Zaznaczenie{{s("A"), s("B"), s("C")}, s("A")}));
    // Shift back shrinks the range.
    z = klawiatura::poRuchu(z, w, 2, true, false);
    EXPECT_EQ(z, (Zaznaczenie{{s("A"), s("B")}, s("A")}));
    // Ctrl moves only the current row; Space then toggles it at the end of the order.
    z = klawiatura::poRuchu(z, w, 5, false, true);
    EXPECT_EQ(z, (Zaznaczenie{{s("A"), s("B")}, s("A")}));
    z = klawiatura::przelacz(z, s("E"));
    EXPECT_EQ(z, (Zaznaczenie{{s("A"), s("B"), s("E")}, s("E")}));
    // Ctrl+Shift adds the range from the new anchor to the others.
    z = klawiatura::poRuchu(z, w, 4, true, true);
    EXPECT_EQ(z, (Zaznaczenie{{s("A"), s("B"), s("E"), s("D")}, s("E")}));
    // Space on a selected row removes it.
    z = klawiatura::przelacz(z, s("B"));
    EXPECT_EQ(z, (Zaznaczenie{{s("A"), s("E"), s("D")}, s("B")}));
    // An anchor no longer shown: the range starts at the row itself.
    z = klawiatura::poRuchu({{s("X")}, s("X")}, w, 2, true, false);
    EXPECT_EQ(z, (Zaznaczenie{{s("B")}, s("B")}));
    // Outside the list nothing changes.
    EXPECT_EQ(klawiatura::poRuchu(z, w, 7, false, false), z);
}

TEST(Klawiatura, selectAllTakesTheFilesInTableOrder)
{
    EXPECT_EQ(klawiatura::wszystkiePliki(wiersze()),
              (Zaznaczenie{{s("A"), s("B"), s("C"), s("D"), s("E")}, s("A")}));
    EXPECT_EQ(klawiatura::wszystkiePliki({}), Zaznaczenie{});
}
