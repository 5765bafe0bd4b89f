#include "app/platforma/platforma.h"

#include "app/platforma/wolna_nazwa.h"

#include "pdf_testowy.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tkm::platforma;

TEST(Platforma, JoinsPathsWithOneSeparator)
{
    const QString s = separatorSciezki();
    EXPECT_EQ(polaczSciezke(QStringLiteral("a"), QStringLiteral("b.pdf")),
              QStringLiteral("a") + s + QStringLiteral("b.pdf"));
    EXPECT_EQ(polaczSciezke(QStringLiteral("a/"), QStringLiteral("b")), QStringLiteral("a/b"));
    EXPECT_EQ(polaczSciezke(QString(), QStringLiteral("b")), QStringLiteral("b"));
}

TEST(Platforma, AtomicWriteReplacesContentAndFailsCleanly)
{
    QTemporaryDir dir;
    const QString sciezka = dir.filePath(QStringLiteral("ustawienia.json"));
    ASSERT_TRUE(testy::zapiszPlik(sciezka, "stare"));
    EXPECT_TRUE(zapiszAtomowo(sciezka, "nowe").ok());
    EXPECT_EQ(testy::czytajPlik(sciezka), QByteArray("nowe"));

    // A folder that does not exist: an error, and nothing appears.
    const QString zla = dir.filePath(QStringLiteral("brak/plik.json"));
    const WynikOperacji wynik = zapiszAtomowo(zla, "x");
    EXPECT_FALSE(wynik.ok());
    EXPECT_FALSE(wynik.blad.isEmpty());
    EXPECT_FALSE(QFile::exists(zla));
}

TEST(Platforma, NewFileNeverReplacesAnExistingOne)
{
    QTemporaryDir dir;
    const QString sciezka = dir.filePath(QStringLiteral("Plan_A3.pdf"));
    EXPECT_TRUE(utworzNowyPlik(sciezka, "pierwszy").ok());
    EXPECT_FALSE(utworzNowyPlik(sciezka, "drugi").ok());
    EXPECT_EQ(testy::czytajPlik(sciezka), QByteArray("pierwszy"));
}

TEST(Platforma, NewFileTakesTheFirstFreeNameInAnyCase)
{
    EXPECT_EQ(nazwaWynikuPdf(QStringLiteral("  Rys: 1/2  "), QStringLiteral("_A4")),
              QStringLiteral("Rys_ 1_2_A4.pdf"));
    EXPECT_EQ(nazwaWynikuPdf(QString(), QStringLiteral("_A4")), QStringLiteral("dokument_A4.pdf"));
    EXPECT_EQ(nazwaWynikuPdf(QStringLiteral("Rysunek"), QStringLiteral("_A4"), QStringLiteral(".pdf"),
                             {QStringLiteral("rysunek_a4.pdf"), QStringLiteral("rysunek_a4 (2).pdf")}),
              QStringLiteral("Rysunek_A4 (3).pdf"));

    QTemporaryDir dir;
    ASSERT_TRUE(testy::zapiszPlik(dir.filePath(QStringLiteral("RYSUNEK_A4.PDF")), "stary"));
    const NowyPlik nowy = utworzPodWolnaNazwa(dir.path(), QStringLiteral("Rysunek"), QStringLiteral("_A4"),
                                              QStringLiteral(".pdf"), "nowy");
    ASSERT_TRUE(nowy.ok()) << nowy.blad.toStdString();
    EXPECT_EQ(nowy.nazwa, QStringLiteral("Rysunek_A4 (2).pdf"));
    EXPECT_EQ(nowy.sciezka, polaczSciezke(dir.path(), nowy.nazwa));
    EXPECT_EQ(testy::czytajPlik(nowy.sciezka), QByteArray("nowy"));
    EXPECT_EQ(testy::czytajPlik(dir.filePath(QStringLiteral("RYSUNEK_A4.PDF"))), QByteArray("stary"));

    // A folder that is not there: the reason, and no file anywhere.
    const NowyPlik brak = utworzPodWolnaNazwa(dir.filePath(QStringLiteral("brak")), QStringLiteral("Spis"),
                                              QString(), QStringLiteral(".xlsx"), "x");
    EXPECT_FALSE(brak.ok());
    EXPECT_FALSE(QFile::exists(brak.sciezka));
}

TEST(Platforma, RenameNeverReplacesTheTarget)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("Żółć & 'a'.pdf"));
    const QString b = dir.filePath(QStringLiteral("1.001 Opis.pdf"));
    ASSERT_TRUE(testy::zapiszPlik(a, "A"));
    ASSERT_TRUE(testy::zapiszPlik(b, "B"));

    const WynikZmianyNazwy kolizja = zmienNazweBezZastepowania(a, b);
    EXPECT_FALSE(kolizja.ok());
    EXPECT_TRUE(kolizja.istnieje);
    EXPECT_EQ(testy::czytajPlik(a), QByteArray("A"));
    EXPECT_EQ(testy::czytajPlik(b), QByteArray("B"));

    const QString c = dir.filePath(QStringLiteral("1.002 Opis.pdf"));
    EXPECT_TRUE(zmienNazweBezZastepowania(a, c).ok());
    EXPECT_FALSE(QFile::exists(a));
    EXPECT_EQ(testy::czytajPlik(c), QByteArray("A"));

    // Folders rename too, and a missing source is an error, not a success.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("stary")));
    EXPECT_TRUE(
        zmienNazweBezZastepowania(dir.filePath(QStringLiteral("stary")), dir.filePath(QStringLiteral("nowy")))
            .ok());
    const WynikZmianyNazwy brak =
        zmienNazweBezZastepowania(dir.filePath(QStringLiteral("nie-ma")), dir.filePath(QStringLiteral("x")));
    EXPECT_FALSE(brak.ok());
    EXPECT_FALSE(brak.istnieje);
}
