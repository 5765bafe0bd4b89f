#include "uruchom_tkm.h"

#include <gtest/gtest.h>

TEST(TkmCli, WersjaPrintsTheProgramVersion)
{
    const WynikTkm wynik = uruchomTkm({QStringLiteral("--wersja")});
    EXPECT_EQ(wynik.kod, 0);
    EXPECT_EQ(wynik.wyjscie, QStringLiteral("2026.11.70.0\n"));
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
    EXPECT_TRUE(uruchomTkm({QStringLiteral("xyz")}).bledy.contains(QStringLiteral("Nieznane polecenie: xyz")));
}
