/*
 * Pins down the text helpers behind messages: wrapping to a line width, the time a message stays
 * up, and the grouping of file errors. zawinTekst works on whole texts with line breaks and a
 * width of 120, while zawinAkapit takes one paragraph and the width to use. The tests are
 * independent of each other and compare finished strings, so a change of wording, punctuation or
 * spacing in the helpers shows up here.
 */
#include "app/tom/tekst.h"

#include <gtest/gtest.h>

using tkm::tekst::zawinAkapit;
using tkm::tekst::zawinTekst;

TEST(ZawinTekst, LongWordIsCutIntoPiecesOfTheWidth)
{
    // One word with no space to break at: 300 characters give two full lines of 120 and a rest of
    // 60.
    const QString slowo(300, QLatin1Char('x'));
    const QStringList linie = zawinTekst(slowo).split(QLatin1Char('\n'));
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
    // A line break, "\n" or "\r\n", survives as one break, so two in a row leave an empty line,
    // while spaces and tabs collapse and vanish at both ends.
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
    // Two words of 59 and the space between them make 119; a third would need 179, so it goes to
    // the next line.
    EXPECT_EQ(zawinTekst(slowa).split(QLatin1Char('\n')).first().size(), 119);
}

TEST(CzasKomunikatu, GrowsWithTheTextWithinBounds)
{
    using tkm::tekst::czasKomunikatuMs;
    // These 18 characters would take little over a second at 15 a second, so it is the lower bound
    // that holds here.
    const QString krotki = QStringLiteral("Zmieniono nazwy: 4");
    const QString sredni =
        QStringLiteral("Wpisano stopkę: 01-Dokumentacja powykonawcza instalacji elektrycznej.pdf "
                       "— strony 023–024");
    // A short message still stays long enough to be read after looking up from the table.
    EXPECT_GE(czasKomunikatuMs(krotki), 4000);
    EXPECT_GT(czasKomunikatuMs(sredni), czasKomunikatuMs(krotki));
    // At 15 characters a second the longer one is read before it goes.
    EXPECT_GE(czasKomunikatuMs(sredni), 1000 * sredni.size() / 15);
    // 2000 characters would need over two minutes at that speed; the upper bound cuts this to 15
    // seconds.
    EXPECT_EQ(czasKomunikatuMs(QString(2000, QLatin1Char('x'))), 15000);
    // Runs of spaces are not words to read.
    EXPECT_EQ(czasKomunikatuMs(QStringLiteral("a    b")), czasKomunikatuMs(QStringLiteral("a b")));
}

// Each of the 19 reasons quotes its own path, so the raw texts all differ. They can only be merged
// once the quoted path is taken out, which turns "Nie można zapisać „…”: brak miejsca" into "Nie
// można zapisać: brak miejsca".
TEST(ZgrupujBledy, SameReasonReadsOnceWithTheNamesListedOnce)
{
    using tkm::tekst::BladPliku;
    QList<BladPliku> bledy;
    for (int i = 1; i <= 19; ++i) {
        const QString nazwa = QStringLiteral("%1 Protokół.pdf").arg(i, 2, 10, QLatin1Char('0'));
        const QString sciezka = QStringLiteral("/projekt/1 Dokumentacja/") + nazwa;
        bledy.append(
            {sciezka, nazwa, QStringLiteral("Nie można zapisać „%1”: brak miejsca na dysku").arg(sciezka)});
        // The odd error sits between the third and the fourth of the others, so grouping that
        // merged just neighbouring errors would give three lines instead of two.
        if (i == 3)
            bledy.append({QStringLiteral("/projekt/x.pdf"), QStringLiteral("x.pdf"),
                          QStringLiteral("PDF nieczytelny: brak tablicy xref")});
    }
    const QStringList linie = tkm::tekst::zgrupujBledy(bledy);
    ASSERT_EQ(linie.size(), 2);
    // The first file's reason comes first; the odd one keeps its own line, name included.
    EXPECT_TRUE(linie[0].startsWith(QStringLiteral("• Nie można zapisać: brak miejsca na dysku — 19 plików: "
                                                   "01 Protokół.pdf, 02 Protokół.pdf, ")))
        << linie[0].toStdString();
    // The names in the list are bare file names: no path may be left over, neither from the reason
    // nor from the entries.
    EXPECT_EQ(linie[0].count(QStringLiteral("/projekt")), 0);
    EXPECT_EQ(linie[0].count(QStringLiteral("brak miejsca")), 1);
    EXPECT_TRUE(linie[0].endsWith(QStringLiteral("19 Protokół.pdf")));
    // A reason with a single file puts the name first, unlike the group above, which puts the
    // reason first and then the count and the names.
    EXPECT_EQ(linie[1], QStringLiteral("• x.pdf — PDF nieczytelny: brak tablicy xref"));

    // Different reasons stay apart even when they name no file.
    const QStringList dwa = tkm::tekst::zgrupujBledy(
        {{QStringLiteral("/a.pdf"), QStringLiteral("a.pdf"), QStringLiteral("brak dostępu")},
         {QStringLiteral("/b.pdf"), QStringLiteral("b.pdf"), QStringLiteral("brak miejsca na dysku")}});
    EXPECT_EQ(dwa, (QStringList{QStringLiteral("• a.pdf — brak dostępu"),
                                QStringLiteral("• b.pdf — brak miejsca na dysku")}));
    // The Polish plural depends on the last digits: 22 ends in 2 and takes "pliki", but 12 is one
    // of the teens and takes "plików".
    EXPECT_EQ(tkm::tekst::plikow(22), QStringLiteral("22 pliki"));
    EXPECT_EQ(tkm::tekst::plikow(12), QStringLiteral("12 plików"));
}
