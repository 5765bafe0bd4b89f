// Opening a folder larger than the table: the status line and a message say what is missing.
#include "app/shell/stan/tkm_shell_state.h"

#include "pdf_testowy.h"
#include "shell/stan_testowy.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tkm;

// Builds a folder that overflows the table's two limits in turn and checks the state's counts, its
// status line and the last message recorded by the conversation. The first opening has too many
// rows, so ten are left out. The second, after ten files are removed, fits exactly but still holds
// a folder nested too deep to be opened up. Both openings use the same state, so the second also
// shows that the counts are worked out afresh.
TEST(LimityDrzewa, TheStatusLineAndAMessageSayWhatTheTableLeavesOut)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Projekt"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Names are padded to four digits, 0000 to 3000, so one file alone already exceeds the 3000
    // rows.
    for (int i = 0; i < 3001; ++i)
        ASSERT_TRUE(
            testy::zapiszPlik(folder + QStringLiteral("/%1.txt").arg(i, 4, 10, QLatin1Char('0')), "x"));
    QString gleboki = folder;
    // Nine nested folders, g0 to g8, one level more than the eight whose contents are shown.
    for (int i = 0; i <= 8; ++i)
        gleboki += QStringLiteral("/g%1").arg(i);
    ASSERT_TRUE(QDir().mkpath(gleboki));
    ASSERT_TRUE(testy::zapiszPlik(gleboki + QStringLiteral("/ukryty.pdf"), "x"));

    int argc = 0;
    QCoreApplication aplikacja(argc, nullptr);
    testy::RozmowaNagrywana rozmowa;
    TkmShellState stan(rozmowa);
    ASSERT_TRUE(testy::otworz(stan, folder));
    EXPECT_EQ(stan.projekt().pozycje().size(), 3000);
    // Files sort before folders: the whole chain of folders is past the limit.
    EXPECT_EQ(stan.projekt().pozaDrzewem().wierszy, 1 + 9);
    EXPECT_EQ(stan.stanUstawien(),
              QStringLiteral("ustawienia-projektu.json — brak w folderze · wiersze ponad limit 3000: 10"));
    ASSERT_FALSE(rozmowa.komunikaty.isEmpty());
    EXPECT_EQ(rozmowa.komunikaty.last(),
              QStringLiteral("Limit 3000 wierszy: pominięto 10 wierszy — nie są pokazane, numerowane, "
                             "eksportowane ani przemianowywane."));

    // Fewer files: the deep folder is shown, its contents not.
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(QFile::remove(folder + QStringLiteral("/%1.txt").arg(i, 4, 10, QLatin1Char('0'))));
    rozmowa.komunikaty.clear();
    ASSERT_TRUE(testy::otworz(stan, folder));
    // 2991 files and 9 folders make exactly 3000 rows, so nothing is cut.
    EXPECT_EQ(stan.projekt().pozaDrzewem().wierszy, 0);
    EXPECT_EQ(stan.projekt().pozaDrzewem().folderyZaGlebokie, QStringList{gleboki});
    EXPECT_TRUE(stan.stanUstawien().endsWith(QStringLiteral(" · ukryta zawartość folderów za głębokich: 1")));
    EXPECT_EQ(rozmowa.komunikaty.last(),
              QStringLiteral("Limit głębokości folderów (8 poziomów): nie pokazano zawartości 1 folderu: "
                             "g0/g1/g2/g3/g4/g5/g6/g7/g8"));
}
