/*
 * Checks the renaming of project files and folders, from judging a typed name to changing names on
 * disk. The first three tests work on plain values; the others create real files in a temporary
 * folder, call zmienNazwy or zmienNazwe, and compare the counters, the messages and the folder's
 * contents. Within a test each file gets its own text, so reading it back under the new or the old
 * name shows whether it was moved, left alone or overwritten. Messages are compared in Polish, so
 * a change of wording in the tested code fails here too.
 */
#include "app/project/drzewo.h"
#include "app/project/zmiana_nazw.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "sciezki_testowe.h"

#include <gtest/gtest.h>

using namespace tkm;
using zmiana_nazw::Zmiana;

namespace {

// Creates the file, or empties an existing one. The local QFile closes on return, so the bytes are
// written out before the caller renames or reads the file.
QString zapisz(const QString &folder, const QString &nazwa, const QByteArray &tresc)
{
    const QString sciezka = folder + QLatin1Char('/') + nazwa;
    QFile plik(sciezka);
    EXPECT_TRUE(plik.open(QIODevice::WriteOnly)) << nazwa.toStdString();
    plik.write(tresc);
    return sciezka;
}

QByteArray tresc(const QString &sciezka)
{
    QFile plik(sciezka);
    // A file that cannot be opened yields a marker instead of an empty array, so a missing file
    // cannot pass for an empty one.
    return plik.open(QIODevice::ReadOnly) ? plik.readAll() : QByteArray("<brak>");
}

// Gives no fourth value, the tozsamosc that aBatchRenamesOnlyTheFilesItListed passes on from a
// listing.
Zmiana zmiana(const QString &folder, const QString &nazwa, const QString &nowa)
{
    return {folder + QLatin1Char('/') + nazwa, nazwa, nowa};
}

} // namespace

TEST(ZmianaNazw, bladNazwyChecksInOrder)
{
    // Eight rows share this message and together cover the nine characters it lists; "<x>" covers
    // two.
    const QString znaki = QStringLiteral("Nazwa nie może zawierać znaków \\ / : * ? \" < > |");
    const struct
    {
        const char *tekst;
        // No value means the name is accepted.
        std::optional<QString> blad;
    } przypadki[] = {
        {"", QStringLiteral("Nazwa nie może być pusta")},
        {"   ", QStringLiteral("Nazwa nie może być pusta")},
        {"Raport.pdf", QStringLiteral("To ta sama nazwa")},
        {"  Raport.pdf ", QStringLiteral("To ta sama nazwa")},
        {"a:b.pdf", znaki},
        {"a/b", znaki},
        {"a\\b", znaki},
        {"co?", znaki},
        {"\"x\"", znaki},
        {"<x>", znaki},
        {"a|b", znaki},
        {"a*b", znaki},
        {".", QStringLiteral("Zarezerwowana nazwa")},
        {"..", QStringLiteral("Zarezerwowana nazwa")},
        {"...", std::nullopt},
        {"raport.pdf", std::nullopt}, // only the letter case differs: a change on its own
        {"Łódź & O'Brien.pdf", std::nullopt},
    };
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.tekst);
        // The current name is Raport.pdf in each row. Three spaces expect the message for an empty
        // name and the padded row the one for an unchanged name, so spaces around the text must
        // not count.
        EXPECT_EQ(zmiana_nazw::bladNazwy(QString::fromUtf8(p.tekst), QStringLiteral("Raport.pdf")), p.blad);
    }
}

TEST(ZmianaNazw, preselectionStopsBeforeTheLastDotOfAFile)
{
    const struct
    {
        const char *nazwa;
        bool folder;
        // How many characters are selected from the start. In "Raport.final.pdf" that is 6 + 1 + 5
        // = 12 for a file and the full 16 for a folder, where a dot starts no extension. The dot
        // that opens ".bashrc" starts none either, so all 7 are selected.
        qsizetype dlugosc;
    } przypadki[] = {
        {"Raport.final.pdf", false, 12},
        {"Raport.final.pdf", true, 16},
        {".bashrc", false, 7},
        {"bez kropki", false, 10},
        {"a.b", false, 1},
        {"", false, 0},
    };
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        EXPECT_EQ(zmiana_nazw::dlugoscZaznaczenia(QString::fromUtf8(p.nazwa), p.folder), p.dlugosc);
    }
}

TEST(ZmianaNazw, pendingChangesFollowTheTableOrder)
{
    const auto wiersz = [](const char *sciezka, bool folder = false) {
        drzewo::PozycjaListy w;
        w.sciezka = QString::fromUtf8(sciezka);
        w.nazwa = drzewo::nazwaOstatnia(w.sciezka);
        w.czyFolder = folder;
        return w;
    };
    // b.pdf stands before the folder, so a result sorted by path would put z.pdf first and fail
    // the comparison.
    const QList<drzewo::PozycjaListy> wiersze{wiersz("/p/b.pdf"), wiersz("/p/1 A", true),
                                              wiersz("/p/1 A/z.pdf"), wiersz("/p/1 A/a.pdf")};
    // Keyed by full path and without an order of its own, so the order of the result has to come
    // from wiersze.
    QHash<QString, nazwy_plikow::NazwaPliku> nazwy;
    const auto nazwa = [&nazwy](const char *sciezka, const char *stara, const char *nowa) {
        nazwy_plikow::NazwaPliku n;
        n.nazwa = QString::fromUtf8(stara);
        n.nowaNazwa = QString::fromUtf8(nowa);
        nazwy.insert(QString::fromUtf8(sciezka), n);
    };
    nazwa("/p/b.pdf", "b.pdf", "P.001 b.pdf");
    nazwa("/p/1 A/z.pdf", "z.pdf", "1.001 z.pdf");
    nazwa("/p/1 A/a.pdf", "a.pdf", "a.pdf"); // already conforming
    const QList<Zmiana> oczekiwane{
        {QStringLiteral("/p/b.pdf"), QStringLiteral("b.pdf"), QStringLiteral("P.001 b.pdf")},
        {QStringLiteral("/p/1 A/z.pdf"), QStringLiteral("z.pdf"), QStringLiteral("1.001 z.pdf")}};
    // Four rows give two changes: the folder has no entry in nazwy, and the new name of a.pdf
    // equals its old one.
    EXPECT_EQ(zmiana_nazw::doZmianyNazwy(wiersze, nazwy), oczekiwane);
    // The folder part must stay and the last part be replaced. Both sides pass through
    // sciezkaNatywna so that the separators fit the system the test runs on.
    EXPECT_EQ(zmiana_nazw::sciezkaPoZmianie(testy::sciezkaNatywna(QStringLiteral("C:\\p\\b.pdf")),
                                            QStringLiteral("x.pdf")),
              testy::sciezkaNatywna(QStringLiteral("C:\\p\\x.pdf")));
}

// Polish letters, spaces, apostrophes, ampersands and names at the file system's limit of
// 255 bytes of UTF-8 all rename; a collision and a refused name are noted and the batch goes on.
TEST(ZmianaNazw, batchRenamesEveryNameAndNeverStopsOrOverwrites)
{
    QTemporaryDir dir;
    const QString f = dir.path();
    // "ż" is two bytes in UTF-8: 7 + 122 × 2 + 4 = 255 bytes, the limit of one name.
    const QString dlugaOk = QStringLiteral("3.001 a") + QString(122, QChar(u'ż')) + QStringLiteral(".pdf");
    ASSERT_EQ(dlugaOk.toUtf8().size(), 255);
    // One more letter makes 256 bytes, yet the name has just 134 UTF-16 units, so a limit counted
    // by QString length would miss it.
    const QString zaDluga = QStringLiteral("3.001 ab") + QString(122, QChar(u'ż')) + QStringLiteral(".pdf");

    zapisz(f, QStringLiteral("Zażółć gęślą jaźń.pdf"), "1");
    zapisz(f, QStringLiteral("O'Brien & syn  raport.pdf"), "2");
    zapisz(f, QStringLiteral("kolizja.pdf"), "3");
    zapisz(f, QStringLiteral("3.009 Zajęte.pdf"), "zajete");
    zapisz(f, QStringLiteral("za długa.pdf"), "4");
    zapisz(f, QStringLiteral("długa.pdf"), "5");
    zapisz(f, QStringLiteral("ostatni.pdf"), "6");

    // The third and fourth entries must fail and the fifth and sixth still go through. The last
    // one names a file that was never created. This order is also the order of the messages in
    // bledy.
    const QList<Zmiana> zmiany{
        zmiana(f, QStringLiteral("Zażółć gęślą jaźń.pdf"), QStringLiteral("3.001 Zażółć gęślą jaźń.pdf")),
        zmiana(f, QStringLiteral("O'Brien & syn  raport.pdf"),
               QStringLiteral("3.002 O'Brien & syn raport.pdf")),
        zmiana(f, QStringLiteral("kolizja.pdf"), QStringLiteral("3.009 Zajęte.pdf")),
        zmiana(f, QStringLiteral("za długa.pdf"), zaDluga),
        zmiana(f, QStringLiteral("długa.pdf"), dlugaOk),
        zmiana(f, QStringLiteral("ostatni.pdf"), QStringLiteral("3.003 ostatni.pdf")),
        zmiana(f, QStringLiteral("zniknął.pdf"), QStringLiteral("3.004 zniknął.pdf")),
    };
    const zmiana_nazw::WynikZmianNazw wynik = zmiana_nazw::zmienNazwy(zmiany);

    EXPECT_EQ(wynik.zmienione, 4);
    ASSERT_EQ(wynik.bledy.size(), 3);
    EXPECT_EQ(wynik.bledy[0], QStringLiteral("kolizja.pdf — nazwa docelowa już istnieje"));
    // The reason after the dash is not fixed here: the test asks for the prefix and, on the next
    // line, that some text follows it.
    EXPECT_TRUE(wynik.bledy[1].startsWith(QStringLiteral("za długa.pdf — "))) << wynik.bledy[1].toStdString();
    EXPECT_GT(wynik.bledy[1].size(), QStringLiteral("za długa.pdf — ").size());
    EXPECT_TRUE(wynik.bledy[2].startsWith(QStringLiteral("zniknął.pdf — "))) << wynik.bledy[2].toStdString();
    EXPECT_EQ(wynik.podsumowanie(), QStringLiteral("Zmieniono: 4, pominięto: 3"));

    // Every byte is still there, under the new name or the old one.
    EXPECT_EQ(tresc(f + QStringLiteral("/3.001 Zażółć gęślą jaźń.pdf")), "1");
    EXPECT_EQ(tresc(f + QStringLiteral("/3.002 O'Brien & syn raport.pdf")), "2");
    EXPECT_EQ(tresc(f + QStringLiteral("/kolizja.pdf")), "3");
    EXPECT_EQ(tresc(f + QStringLiteral("/3.009 Zajęte.pdf")), "zajete");
    EXPECT_EQ(tresc(f + QStringLiteral("/za długa.pdf")), "4");
    EXPECT_EQ(tresc(f + QLatin1Char('/') + dlugaOk), "5");
    EXPECT_EQ(tresc(f + QStringLiteral("/3.003 ostatni.pdf")), "6");
    // Seven files were created and seven must remain: four renamed, plus kolizja.pdf, 3.009
    // Zajęte.pdf and za długa.pdf. A lost or duplicated file would change the count.
    EXPECT_EQ(QDir(f).entryList(QDir::Files).size(), 7);
}

// The second change wants a name that is still in use when the batch starts. It succeeds because
// a.pdf has become c.pdf by then, so entries must run in list order and each target be checked at
// its turn; checking both up front would refuse b.pdf.
TEST(ZmianaNazw, anEarlierRenameFreesANameForALaterOne)
{
    QTemporaryDir dir;
    const QString f = dir.path();
    zapisz(f, QStringLiteral("a.pdf"), "a");
    zapisz(f, QStringLiteral("b.pdf"), "b");
    const zmiana_nazw::WynikZmianNazw wynik =
        zmiana_nazw::zmienNazwy({zmiana(f, QStringLiteral("a.pdf"), QStringLiteral("c.pdf")),
                                 zmiana(f, QStringLiteral("b.pdf"), QStringLiteral("a.pdf"))});
    EXPECT_EQ(wynik.zmienione, 2);
    EXPECT_TRUE(wynik.bledy.isEmpty());
    EXPECT_EQ(wynik.podsumowanie(), QStringLiteral("Zmieniono nazwy: 2"));
    EXPECT_EQ(tresc(f + QStringLiteral("/c.pdf")), "a");
    EXPECT_EQ(tresc(f + QStringLiteral("/a.pdf")), "b");
}

TEST(ZmianaNazw, singleRenameReportsEachOutcome)
{
    QTemporaryDir dir;
    const QString f = dir.path();
    const QString plik = zapisz(f, QStringLiteral("x.pdf"), "x");
    zapisz(f, QStringLiteral("zajęty.pdf"), "z");
    QDir(f).mkdir(QStringLiteral("Folder"));
    // A broken link counts as taken: a replacing rename would destroy it.
    ASSERT_TRUE(QFile::link(f + QStringLiteral("/nikąd"), f + QStringLiteral("/link.pdf")));

    // The refused calls must leave x.pdf in place, because the later successful rename starts from
    // the same path.
    zmiana_nazw::WynikZmiany w = zmiana_nazw::zmienNazwe(plik, QStringLiteral("zajęty.pdf"));
    EXPECT_EQ(w.komunikat, QStringLiteral("Nie zmieniono — „zajęty.pdf” już istnieje"));
    EXPECT_FALSE(w.zmieniono);
    w = zmiana_nazw::zmienNazwe(plik, QStringLiteral("link.pdf"));
    EXPECT_EQ(w.komunikat, QStringLiteral("Nie zmieniono — „link.pdf” już istnieje"));
    w = zmiana_nazw::zmienNazwe(f + QStringLiteral("/brak.pdf"), QStringLiteral("y.pdf"));
    EXPECT_TRUE(w.komunikat.startsWith(QStringLiteral("Nie udało się zmienić nazwy: ")))
        << w.komunikat.toStdString();
    EXPECT_FALSE(w.zmieniono);
    w = zmiana_nazw::zmienNazwe(plik, QStringLiteral("Nowy & 'lepszy'.pdf"));
    EXPECT_EQ(w.komunikat, QStringLiteral("Nowa nazwa: Nowy & 'lepszy'.pdf"));
    EXPECT_TRUE(w.zmieniono);
    EXPECT_EQ(tresc(f + QStringLiteral("/Nowy & 'lepszy'.pdf")), "x");
    w = zmiana_nazw::zmienNazwe(f + QStringLiteral("/Folder"), QStringLiteral("Folder łódzki"));
    EXPECT_TRUE(w.zmieniono);
    EXPECT_TRUE(QFileInfo(f + QStringLiteral("/Folder łódzki")).isDir());
    EXPECT_EQ(tresc(f + QStringLiteral("/zajęty.pdf")), "z");
}

TEST(ZmianaNazw, aBatchRenamesOnlyTheFilesItListed)
{
    QTemporaryDir dir;
    const QString f = dir.path();
    const QString a = zapisz(f, QStringLiteral("a.pdf"), "a");
    const QString b = zapisz(f, QStringLiteral("b.pdf"), "b");
    zapisz(f, QStringLiteral("c.pdf"), "c");
    QList<Zmiana> zmiany;
    // The listing has to be read before the files are swapped below: its tozsamosc is what tells a
    // listed file from another one that later has the same path.
    for (const drzewo::PozycjaListy &w : drzewo::czytajDrzewo(f))
        zmiany.append({w.sciezka, w.nazwa, QStringLiteral("EL.01 ") + w.nazwa, w.tozsamosc});
    ASSERT_EQ(zmiany.size(), 3);
    // Between the listing and the rename a colleague replaces a.pdf with a newer version and
    // moves b.pdf aside.
    zapisz(f, QStringLiteral(".a.sync"), "nowsze a");
    // QFile::rename does not replace an existing file, so the old a.pdf has to go first.
    ASSERT_TRUE(QFile::remove(a));
    ASSERT_TRUE(QFile::rename(f + QStringLiteral("/.a.sync"), a));
    ASSERT_TRUE(QFile::rename(b, f + QStringLiteral("/b - poprawiony.pdf")));

    const zmiana_nazw::WynikZmianNazw wynik = zmiana_nazw::zmienNazwy(zmiany);
    // Just c.pdf is renamed: a.pdf is now another file, and nothing is left at the path of b.pdf.
    EXPECT_EQ(wynik.zmienione, 1);
    EXPECT_TRUE(
        wynik.bledy.contains(QStringLiteral("a.pdf — zmieniony przez inny program w trakcie — pominięto")))
        << wynik.bledy.join(QLatin1Char('\n')).toStdString();
    // QDir sorts by name without regard to case, which puts "EL.01 c.pdf" last; a case-sensitive
    // sort would put it first.
    EXPECT_EQ(QDir(f).entryList(QDir::Files),
              (QStringList{QStringLiteral("a.pdf"), QStringLiteral("b - poprawiony.pdf"),
                           QStringLiteral("EL.01 c.pdf")}));
    EXPECT_EQ(tresc(a), "nowsze a");
    EXPECT_EQ(tresc(f + QStringLiteral("/EL.01 c.pdf")), "c");
}
