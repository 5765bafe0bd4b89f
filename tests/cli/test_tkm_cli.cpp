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
// stack (and the Kerberos and proxy libraries behind it) is the window's alone.
TEST(TkmCli, LoadsNoNetworkStack)
{
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {QStringLiteral(TKM_EXE)});
    ASSERT_TRUE(ldd.waitForFinished(30000));
    const QString biblioteki = QString::fromLocal8Bit(ldd.readAllStandardOutput());
    ASSERT_TRUE(biblioteki.contains(QStringLiteral("libQt6Core"))) << biblioteki.toStdString();
    for (const char *siec : {"libQt6Network", "libkrb5", "libproxy"}) {
        SCOPED_TRACE(siec);
        EXPECT_FALSE(biblioteki.contains(QLatin1String(siec))) << biblioteki.toStdString();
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
