/*
 * Checks line wrapping: words are packed with single spaces up to a width, longer words are cut,
 * and line breaks in the input stay line breaks. zawinTekst wraps at 120 and joins its lines with
 * newlines, while zawinAkapit takes the width as an argument and returns the lines as a list.
 */
#include "app/shell/stan/tekst.h"

#include <gtest/gtest.h>

using tkm::tekst::zawinAkapit;
using tkm::tekst::zawinTekst;

TEST(ZawinTekst, LongWordIsCutIntoPiecesOfTheWidth)
{
    const QString slowo(300, QLatin1Char('x'));
    const QStringList linie = zawinTekst(slowo).split(QLatin1Char('\n'));
    // 300 characters at a width of 120 give 120 + 120 + 60.
    ASSERT_EQ(linie.size(), 3);
    EXPECT_EQ(linie[0].size(), 120);
    EXPECT_EQ(linie[1].size(), 120);
    EXPECT_EQ(linie[2].size(), 60);

    // A word after a pending line: the line goes out first.
    EXPECT_EQ(zawinAkapit(QStringLiteral("ab ") + QString(7, QLatin1Char('y')), 5),
              (QStringList{QStringLiteral("ab"), QStringLiteral("yyyyy"), QStringLiteral("yy")}));
}

TEST(ZawinTekst, LineEndsAndWhiteSpace)
{
    struct Przypadek
    {
        const char *nazwa;
        QString wejscie;
        QString wynik;
    };
    const QString dlugi = QStringLiteral("Plik: ") + QString(20, QLatin1Char('a'));
    const Przypadek przypadki[] = {
        {"windows line ends like plain ones", QStringLiteral("jeden\r\ndwa\r\n\r\ntrzy"),
         QStringLiteral("jeden\ndwa\n\ntrzy")},
        {"empty paragraph stays an empty line", QStringLiteral("a\n\nb"), QStringLiteral("a\n\nb")},
        {"runs of white space become one space", QStringLiteral("  a \t  b  "), QStringLiteral("a b")},
        {"empty text is one empty line", QString(), QString()},
        {"short text unchanged", dlugi, dlugi},
    };
    for (const Przypadek &p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        EXPECT_EQ(zawinTekst(p.wejscie), p.wynik);
    }
    // Words fill a line up to exactly 120 characters.
    const QString slowa = QString(QString(59, QLatin1Char('a')) + QLatin1Char(' ')).repeated(3).trimmed();
    // Two words and their space take 59 + 1 + 59 = 119; a third would need 179, so it goes to the
    // next line.
    EXPECT_EQ(zawinTekst(slowa).split(QLatin1Char('\n')).first().size(), 119);
}
