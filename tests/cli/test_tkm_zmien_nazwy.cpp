// tkm zmien-nazwy on a temporary project: the planned changes, then the batch itself.
#include "pdf_testowy.h"
#include "uruchom_tkm.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(TkmZmienNazwy, listsThenRenamesAndReportsCollisions)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("2026-EL-Hala"));
    const QString grupa = folder + QStringLiteral("/3 Rozdzielnice");
    ASSERT_TRUE(QDir().mkpath(grupa));
    ASSERT_TRUE(testy::zapiszPlik(grupa + QStringLiteral("/3.005  Opis.pdf"), "1"));
    ASSERT_TRUE(testy::zapiszPlik(grupa + QStringLiteral("/3.5 Opis.pdf"), "2"));
    ASSERT_TRUE(testy::zapiszPlik(grupa + QStringLiteral("/Zażółć & O'Brien.pdf"), "3"));

    const QString plan = QStringLiteral("3.005  Opis.pdf → 3.005 Opis.pdf\n"
                                        "3.5 Opis.pdf → 3.005 Opis.pdf\n"
                                        "Zażółć & O'Brien.pdf → 3.006 Zażółć & O'Brien.pdf\n");
    WynikTkm w = uruchomTkm({QStringLiteral("zmien-nazwy"), folder});
    EXPECT_EQ(w.kod, 0) << w.bledy.toStdString();
    EXPECT_EQ(w.wyjscie, plan);
    EXPECT_TRUE(QFile::exists(grupa + QStringLiteral("/3.5 Opis.pdf"))); // a listing renames nothing

    w = uruchomTkm({QStringLiteral("zmien-nazwy"), folder, QStringLiteral("--tak")});
    EXPECT_EQ(w.kod, 1);
    EXPECT_EQ(w.wyjscie, plan + QStringLiteral("Zmieniono: 2, pominięto: 1\n"));
    EXPECT_EQ(w.bledy, QStringLiteral("3.5 Opis.pdf — nazwa docelowa już istnieje\n"));
    EXPECT_EQ(QDir(grupa).entryList(QDir::Files),
              (QStringList{QStringLiteral("3.005 Opis.pdf"), QStringLiteral("3.006 Zażółć & O'Brien.pdf"),
                           QStringLiteral("3.5 Opis.pdf")}));

    // What is left collides for good; a project in order has nothing to change.
    ASSERT_TRUE(QFile::remove(grupa + QStringLiteral("/3.5 Opis.pdf")));
    w = uruchomTkm({QStringLiteral("zmien-nazwy"), folder, QStringLiteral("--tak")});
    EXPECT_EQ(w.kod, 0);
    EXPECT_EQ(w.wyjscie, QStringLiteral("Wszystkie nazwy są już zgodne z regułami\n"));

    EXPECT_EQ(uruchomTkm({QStringLiteral("zmien-nazwy")}).kod, 2);
    EXPECT_EQ(uruchomTkm({QStringLiteral("zmien-nazwy"), folder, QStringLiteral("--nie")}).kod, 2);
    w = uruchomTkm({QStringLiteral("zmien-nazwy"), dir.filePath(QStringLiteral("brak"))});
    EXPECT_EQ(w.kod, 1);
    EXPECT_TRUE(w.bledy.startsWith(QStringLiteral("Nie można odczytać folderu: "))) << w.bledy.toStdString();
}

TEST(TkmZmienNazwy, OneLinePerFileAndDoubleDashEndsTheOptions)
{
    // A folder named like an option, a file whose name holds a line feed and an escape.
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("--tak"));
    const QString grupa = folder + QStringLiteral("/3 Rozdzielnice");
    ASSERT_TRUE(QDir().mkpath(grupa));
    ASSERT_TRUE(testy::zapiszPlik(grupa + QStringLiteral("/Opis\nbis\x1b[2J.pdf"), "1"));

    // Without "--" the name is an option; after it, it is the folder, and nothing is renamed.
    EXPECT_EQ(uruchomTkm({QStringLiteral("zmien-nazwy"), QStringLiteral("--tak")}, dir.path()).kod, 2);
    const WynikTkm w = uruchomTkm(
        {QStringLiteral("zmien-nazwy"), QStringLiteral("--"), QStringLiteral("--tak")}, dir.path());
    EXPECT_EQ(w.kod, 0) << w.bledy.toStdString();
    // The target name drops the control characters; the current one is shown escaped.
    EXPECT_EQ(w.wyjscie, QStringLiteral("Opis\\nbis\\x1b[2J.pdf → 3.001 Opisbis(2J.pdf\n"));
    EXPECT_EQ(QDir(grupa).entryList(QDir::Files), QStringList{QStringLiteral("Opis\nbis\x1b[2J.pdf")});

    // An option after "--" is a plain argument too: here a second folder, which is wrong usage.
    EXPECT_EQ(uruchomTkm({QStringLiteral("zmien-nazwy"), QStringLiteral("--"), QStringLiteral("--tak"),
                          QStringLiteral("--tak")},
                         dir.path())
                  .kod,
              2);
    EXPECT_TRUE(uruchomTkm({QStringLiteral("--help")})
                    .wyjscie.contains(QStringLiteral("Argument „--” kończy opcje")));
}

// Files in excluded folders are left alone unless --wszystkie asks for them; --tylko-pdf leaves
// out everything that is not a PDF. The plan lines keep their form and order.
TEST(TkmZmienNazwy, leavesExcludedFoldersAndOtherFilesOutWhenAsked)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("2026-EL-Hala"));
    const QString grupa = folder + QStringLiteral("/3 Rozdzielnice");
    const QString wydruk = folder + QStringLiteral("/PDF wydruk");
    ASSERT_TRUE(QDir().mkpath(grupa));
    ASSERT_TRUE(QDir().mkpath(wydruk));
    ASSERT_TRUE(testy::zapiszPlik(grupa + QStringLiteral("/Opis.pdf"), "1"));
    ASSERT_TRUE(testy::zapiszPlik(grupa + QStringLiteral("/notatka.txt"), "2"));
    ASSERT_TRUE(testy::zapiszPlik(wydruk + QStringLiteral("/Wydruk.pdf"), "3"));

    const auto linie = [](const QString &wyjscie) {
        return wyjscie.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    };
    const WynikTkm wszystkie =
        uruchomTkm({QStringLiteral("zmien-nazwy"), folder, QStringLiteral("--wszystkie")});
    ASSERT_EQ(wszystkie.kod, 0) << wszystkie.bledy.toStdString();
    const QStringList plan = linie(wszystkie.wyjscie);
    ASSERT_EQ(plan.size(), 3) << wszystkie.wyjscie.toStdString();
    EXPECT_TRUE(plan.filter(QStringLiteral("Wydruk.pdf → ")).size() == 1) << wszystkie.wyjscie.toStdString();
    EXPECT_TRUE(wszystkie.bledy.isEmpty());

    QStringList bezWydruku = plan;
    bezWydruku.removeIf([](const QString &l) { return l.startsWith(QStringLiteral("Wydruk.pdf → ")); });
    const WynikTkm zwykly = uruchomTkm({QStringLiteral("zmien-nazwy"), folder});
    EXPECT_EQ(zwykly.kod, 0);
    EXPECT_EQ(linie(zwykly.wyjscie), bezWydruku);
    EXPECT_EQ(zwykly.bledy,
              QStringLiteral("Pominięto pliki w folderach wykluczonych: 1 (--wszystkie je uwzględnia)\n"));

    QStringList tylkoPdf = bezWydruku;
    tylkoPdf.removeIf([](const QString &l) { return l.startsWith(QStringLiteral("notatka.txt → ")); });
    ASSERT_EQ(tylkoPdf.size(), 1);
    const WynikTkm pdf = uruchomTkm({QStringLiteral("zmien-nazwy"), folder, QStringLiteral("--tylko-pdf")});
    EXPECT_EQ(linie(pdf.wyjscie), tylkoPdf);

    const WynikTkm tak = uruchomTkm(
        {QStringLiteral("zmien-nazwy"), folder, QStringLiteral("--tylko-pdf"), QStringLiteral("--tak")});
    EXPECT_EQ(tak.kod, 0) << tak.bledy.toStdString();
    EXPECT_EQ(linie(tak.wyjscie), tylkoPdf + QStringList{QStringLiteral("Zmieniono nazwy: 1")});
    const QString nowa = tylkoPdf.first().section(QStringLiteral(" → "), 1);
    EXPECT_TRUE(QFile::exists(grupa + QLatin1Char('/') + nowa));
    EXPECT_TRUE(QFile::exists(grupa + QStringLiteral("/notatka.txt")));
    EXPECT_TRUE(QFile::exists(wydruk + QStringLiteral("/Wydruk.pdf")));

    // Nothing left to do among the chosen files.
    const WynikTkm nic = uruchomTkm({QStringLiteral("zmien-nazwy"), folder, QStringLiteral("--tylko-pdf")});
    EXPECT_EQ(nic.kod, 0);
    EXPECT_EQ(nic.wyjscie, QStringLiteral("Brak zmian nazw w wybranych plikach\n"));
}
