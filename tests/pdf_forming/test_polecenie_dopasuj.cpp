// tkm dopasuj and tkm usun-wodny run as a script runs them.
#include "pdf_forming/wzorce_pdf.h"
#include "pdf_testowy.h"
#include "uruchom_tkm.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

} // namespace

TEST(PolecenieDopasuj, NewFilesNextToTheSourceWithTheReportLines)
{
    QTemporaryDir katalog;
    const QString zrodlo = wzorce::doPliku(katalog, QStringLiteral("Rysunek źródła.pdf"), wzorce::a4(2));
    const QByteArray przed = testy::czytajPlik(zrodlo);
    const QString sciezkaA3 = katalog.filePath(QStringLiteral("Rysunek źródła_A3.pdf"));

    const WynikTkm a3 = uruchomTkm({QStringLiteral("dopasuj"), QStringLiteral("a3"), zrodlo});
    ASSERT_EQ(a3.kod, 0) << a3.bledy.toStdString();
    EXPECT_EQ(a3.wyjscie,
              QStringLiteral("Plik źródłowy: Rysunek źródła.pdf\nZapisano jako: Rysunek źródła_A3.pdf\n"
                             "Stron w wyniku: 2\nUsunięto przed obróbką: nie było czego usuwać\n"
                             "uwaga: treść jest powiększana do 141% — skany mogą wyjść ziarniste\n"
                             "Zapisano: %1\n")
                  .arg(QDir::toNativeSeparators(sciezkaA3)));
    EXPECT_EQ(wzorce::qpdfCheck(katalog, testy::czytajPlik(sciezkaA3)), 0);
    EXPECT_EQ(testy::czytajPlik(zrodlo), przed);

    const WynikTkm drugi = uruchomTkm({QStringLiteral("dopasuj"), QStringLiteral("A3"), zrodlo});
    EXPECT_TRUE(drugi.wyjscie.contains(QStringLiteral("Zapisano jako: Rysunek źródła_A3 (2).pdf")))
        << drugi.wyjscie.toStdString();

    const WynikTkm wodny = uruchomTkm({QStringLiteral("usun-wodny"), zrodlo});
    ASSERT_EQ(wodny.kod, 0) << wodny.bledy.toStdString();
    EXPECT_TRUE(wodny.wyjscie.startsWith(
        QStringLiteral("Plik źródłowy: Rysunek źródła.pdf\nZapisano jako: Rysunek źródła_CZYSTE.pdf\n"
                       "Stron w wyniku: 2\nUsunięto przed obróbką: nie było czego usuwać\n"
                       "Nie było znaku wodnego, pieczątek ani pól — dokument bez zmian.\n")))
        << wodny.wyjscie.toStdString();

    const QString wyjscie = katalog.filePath(QStringLiteral("inny.pdf"));
    const WynikTkm a4 = uruchomTkm(
        {QStringLiteral("dopasuj"), QStringLiteral("a4"), zrodlo, QStringLiteral("--wyjscie"), wyjscie});
    ASSERT_EQ(a4.kod, 0) << a4.bledy.toStdString();
    EXPECT_FALSE(a4.wyjscie.contains(QStringLiteral("Zapisano jako")));
    EXPECT_EQ(wzorce::qpdfCheck(katalog, testy::czytajPlik(wyjscie)), 0);

    const WynikTkm nadpisany =
        uruchomTkm({QStringLiteral("dopasuj"), QStringLiteral("a4"), zrodlo, QStringLiteral("--nadpisz")});
    ASSERT_EQ(nadpisany.kod, 0) << nadpisany.bledy.toStdString();
    EXPECT_NE(testy::czytajPlik(zrodlo), przed);
    EXPECT_EQ(wzorce::qpdfCheck(katalog, testy::czytajPlik(zrodlo)), 0);
}

TEST(PolecenieDopasuj, FailuresLeaveTheSourceAndSayWhy)
{
    QTemporaryDir katalog;
    const QString zly = wzorce::doPliku(katalog, QStringLiteral("zly.pdf"), "%PDF-1.4\nto nie jest PDF");
    const QByteArray przed = testy::czytajPlik(zly);
    for (const QString &polecenie : {QStringLiteral("dopasuj"), QStringLiteral("usun-wodny")}) {
        SCOPED_TRACE(polecenie.toStdString());
        QStringList argumenty{polecenie};
        if (polecenie == QLatin1String("dopasuj"))
            argumenty << QStringLiteral("a4");
        const WynikTkm w = uruchomTkm(argumenty << zly << QStringLiteral("--nadpisz"));
        EXPECT_EQ(w.kod, 1);
        EXPECT_TRUE(w.bledy.contains(QStringLiteral("— błąd"))) << w.bledy.toStdString();
        EXPECT_TRUE(w.bledy.contains(QStringLiteral("Plik: zly.pdf")));
        EXPECT_TRUE(w.wyjscie.isEmpty());
        EXPECT_EQ(testy::czytajPlik(zly), przed);
    }
    EXPECT_EQ(uruchomTkm({QStringLiteral("dopasuj"), QStringLiteral("a5"), zly}).kod, 2);
    EXPECT_EQ(uruchomTkm({QStringLiteral("dopasuj"), zly}).kod, 2);
    EXPECT_EQ(uruchomTkm({QStringLiteral("usun-wodny")}).kod, 2);
    EXPECT_EQ(uruchomTkm({QStringLiteral("dopasuj"), QStringLiteral("a4"),
                          katalog.filePath(QStringLiteral("brak.pdf"))})
                  .kod,
              1);
}
