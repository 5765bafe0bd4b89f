#include "uruchom_tkm.h"

#include <QProcess>

#include <gtest/gtest.h>

TEST(TkmCli, WersjaPrintsTheProgramVersion)
{
    const WynikTkm wynik = uruchomTkm({QStringLiteral("--wersja")});
    EXPECT_EQ(wynik.kod, 0);
    EXPECT_EQ(wynik.wyjscie, QStringLiteral("2026.11.70.0\n"));
}

// Every batch call pays the dynamic loader's work for each library `tkm` needs: the network
// stack (and the Kerberos and proxy libraries behind it) is the window's alone, the ZIP
// library, which brings the shared libcrypto, is opened by the first export, and the PDF
// library's cipher provider by the first encrypted file.
TEST(TkmCli, StartsWithoutNetworkOrZipLibraries)
{
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {QStringLiteral(TKM_EXE)});
    ASSERT_TRUE(ldd.waitForFinished(30000));
    const QString biblioteki = QString::fromLocal8Bit(ldd.readAllStandardOutput());
    ASSERT_TRUE(biblioteki.contains(QStringLiteral("libQt6Core"))) << biblioteki.toStdString();
    for (const char *zbedna :
         {"libQt6Network", "libkrb5", "libproxy", "libzip", "libcrypto.so", "libgnutls"}) {
        SCOPED_TRACE(zbedna);
        EXPECT_FALSE(biblioteki.contains(QLatin1String(zbedna))) << biblioteki.toStdString();
    }
}

TEST(TkmCli, ExitCodesForHelpAndWrongUsage)
{
    struct Przypadek
    {
        QStringList argumenty;
        int kod;
    };
    const Przypadek przypadki[] = {
        {{QStringLiteral("--help")}, 0},
        {{}, 2},
        {{QStringLiteral("nie-ma-takiego")}, 2},
    };
    for (const Przypadek &p : przypadki) {
        SCOPED_TRACE(p.argumenty.join(QLatin1Char(' ')).toStdString());
        const WynikTkm wynik = uruchomTkm(p.argumenty);
        EXPECT_EQ(wynik.kod, p.kod);
    }
    EXPECT_TRUE(uruchomTkm({QStringLiteral("--help")}).wyjscie.contains(QStringLiteral("Użycie:")));
    EXPECT_TRUE(
        uruchomTkm({QStringLiteral("xyz")}).bledy.contains(QStringLiteral("Nieznane polecenie: xyz")));
}
