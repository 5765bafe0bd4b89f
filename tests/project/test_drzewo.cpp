/*
 * Tests the reading of a project folder into a flat list of rows, and the filtering, path and
 * exclusion rules applied to those rows. The fixture tests build real files in a temporary folder,
 * read them with czytajFolder or czytajDrzewo, and compare the rows as short strings made by opis,
 * so row order, depth and markers are checked together. The remaining tests work on rows and paths
 * written out by hand, or on the demo project in the source tree. What a listing had to leave out
 * comes back separately in a PozaDrzewem, which opisPozaDrzewem turns into sentences for the user.
 * Several expectations rest on the exact content and order of the prepared entries, so a change to
 * the input usually means recounting the numbers below it.
 */
#include "app/platforma/platforma.h"
#include "app/platforma/zapis_atomowy.h"
#include "app/project/drzewo.h"

#include "sciezki_testowe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <filesystem>
#include <memory>

using namespace tkm::drzewo;
using tkm::dane_projektu::DaneProjektu;

namespace {

// Creates the entries under the folder: a trailing "/" makes a folder, anything else a file
// holding its own name.
void utworz(const QString &folder, const QStringList &wpisy)
{
    const QDir dir(folder);
    for (const QString &wpis : wpisy) {
        // The entries go in list order, and "continue" keeps a folder entry from also being opened
        // as a file.
        if (wpis.endsWith(QLatin1Char('/'))) {
            // A failed ASSERT returns from this helper only; the calling test goes on and then
            // usually fails on the rows as well.
            ASSERT_TRUE(dir.mkpath(wpis)) << wpis.toStdString();
            continue;
        }
        // A name without a folder gives the path ".", for which mkpath succeeds, so the same line
        // serves "a.pdf" and "1 Dok/Pod/b.pdf".
        ASSERT_TRUE(dir.mkpath(QFileInfo(wpis).path())) << wpis.toStdString();
        QFile plik(dir.filePath(wpis));
        ASSERT_TRUE(plik.open(QIODevice::WriteOnly)) << wpis.toStdString();
        // The size is therefore the UTF-8 length of the entry as passed, including its folders:
        // "A.pdf" gives 5 bytes, "cel/a.pdf" gives 9. Size checks rely on this.
        plik.write(wpis.toUtf8());
    }
}

// The rows as "poziom nazwa" with markers: "/" a folder, "+" has contents, "-" collapsed.
QStringList opis(const QList<PozycjaListy> &wiersze)
{
    QStringList wynik;
    for (const PozycjaListy &w : wiersze) {
        // The depth comes first, so "0 1 Dok/+-" reads as depth 0, name "1 Dok", a folder with
        // contents, collapsed. The markers have a fixed order and expected strings must follow it.
        QString s = QString::number(w.poziom) + QLatin1Char(' ') + w.nazwa;
        if (w.czyFolder)
            s += QLatin1Char('/');
        if (w.maDzieci)
            s += QLatin1Char('+');
        if (w.zwiniety)
            s += QLatin1Char('-');
        wynik << s;
    }
    return wynik;
}

// Builds a row without touching the disk. The path is "/p/" plus the name at whatever depth, so a
// test that depends on the path must set sciezka itself, as the exclusion tests do.
PozycjaListy wiersz(const QString &nazwa, int poziom, bool folder = false)
{
    PozycjaListy p;
    p.nazwa = nazwa;
    p.sciezka = QStringLiteral("/p/") + nazwa;
    p.czyFolder = folder;
    p.poziom = poziom;
    return p;
}

// GoogleTest makes a new fixture object for each test, so each one starts with its own empty
// folder and cannot see files of another.
class Drzewo : public ::testing::Test
{
protected:
    // Deletes the folder with its contents when the fixture is destroyed. Tests that create names
    // or path lengths Qt cannot handle have to remove those themselves first.
    QTemporaryDir tmp;
    // Only joins the paths and does not look at the disk, so it also serves for entries that do
    // not exist.
    QString sciezka(const QString &wzgledna) const { return QDir(tmp.path()).filePath(wzgledna); }
};

} // namespace

TEST_F(Drzewo, ListsFilesBeforeFoldersByCodeUnitsOfLowerCasedNames)
{
    // Both cases and both kinds are mixed on purpose. Lower-cased, "Ąb" starts with U+0105 and
    // "ćma" with U+0107, both above "z" at U+007A; among the folders "Łódź" (U+0142) precedes
    // "żuraw" (U+017C) for the same reason.
    utworz(tmp.path(), {QStringLiteral("b.pdf"), QStringLiteral("A.pdf"), QStringLiteral("Z/"),
                        QStringLiteral("a/"), QStringLiteral("ćma.pdf"), QStringLiteral("Ąb.pdf"),
                        QStringLiteral("zebra.pdf"), QStringLiteral("Łódź/"), QStringLiteral("żuraw/"),
                        QStringLiteral("10.pdf"), QStringLiteral("9.pdf")});
    const QList<PozycjaListy> wiersze = czytajFolder(tmp.path());
    // Diacritics sort after "z" (no locale collation); digits by code unit, so "10" before "9".
    EXPECT_EQ(opis(wiersze),
              (QStringList{QStringLiteral("0 10.pdf"), QStringLiteral("0 9.pdf"), QStringLiteral("0 A.pdf"),
                           QStringLiteral("0 b.pdf"), QStringLiteral("0 zebra.pdf"),
                           QStringLiteral("0 Ąb.pdf"), QStringLiteral("0 ćma.pdf"), QStringLiteral("0 a/"),
                           QStringLiteral("0 Z/"), QStringLiteral("0 Łódź/"), QStringLiteral("0 żuraw/")}));
    // Index 2 is "A.pdf", after "10.pdf" and "9.pdf"; the name keeps its capital letter, as
    // lower-casing serves the comparison only.
    const PozycjaListy &plik = wiersze.at(2);
    EXPECT_EQ(plik.sciezka, sciezka(QStringLiteral("A.pdf")));
    // The file holds its own name, "A.pdf", which is 5 bytes.
    EXPECT_EQ(plik.rozmiar, 5);
    ASSERT_TRUE(plik.zmieniony.has_value());
    EXPECT_TRUE(plik.zmieniony->isValid());
}

TEST_F(Drzewo, LeavesOutTheSettingsFileButNotAFolderOfThatName)
{
    // The settings file is recognised whatever its letter case, but by its whole name: the ".bak"
    // copy stays a row. The folder of that name is listed and descended like any other.
    utworz(tmp.path(),
           {QStringLiteral("Ustawienia-Projektu.JSON"), QStringLiteral("ustawienia-projektu.json.bak"),
            QStringLiteral("sub/ustawienia-projektu.json/"),
            QStringLiteral("sub/ustawienia-projektu.json/x.pdf")});
    EXPECT_EQ(opis(czytajDrzewo(tmp.path())),
              (QStringList{QStringLiteral("0 ustawienia-projektu.json.bak"), QStringLiteral("0 sub/+"),
                           QStringLiteral("1 ustawienia-projektu.json/+"), QStringLiteral("2 x.pdf")}));
}

TEST_F(Drzewo, CollapsedFolderIsListedButNotDescended)
{
    utworz(tmp.path(), {QStringLiteral("1 Dok/a.pdf"), QStringLiteral("1 Dok/Pod/b.pdf"),
                        QStringLiteral("2 Puste/"), QStringLiteral("3 Sch/c.pdf")});
    // Collapsed folders are given by full path. The last entry is the path of a file, which must
    // have no effect: "c.pdf" gets no "-" marker.
    const QSet<QString> zwinniete{sciezka(QStringLiteral("1 Dok")), sciezka(QStringLiteral("2 Puste")),
                                  sciezka(QStringLiteral("3 Sch/c.pdf"))};
    // "1 Dok" keeps its "+" although its contents are not listed, so a collapsed folder can still
    // be told from an empty one; "2 Puste" has only the "-".
    EXPECT_EQ(opis(czytajDrzewo(tmp.path(), zwinniete)),
              (QStringList{QStringLiteral("0 1 Dok/+-"), QStringLiteral("0 2 Puste/-"),
                           QStringLiteral("0 3 Sch/+"), QStringLiteral("1 c.pdf")}));
    // Without the set the same folders come back open: the collapsed state belongs to the call and
    // is not remembered from the previous one.
    EXPECT_EQ(opis(czytajDrzewo(tmp.path())),
              (QStringList{QStringLiteral("0 1 Dok/+"), QStringLiteral("1 a.pdf"), QStringLiteral("1 Pod/+"),
                           QStringLiteral("2 b.pdf"), QStringLiteral("0 2 Puste/"),
                           QStringLiteral("0 3 Sch/+"), QStringLiteral("1 c.pdf")}));
}

TEST_F(Drzewo, StopsDescendingAtDepthEight)
{
    QString lancuch;
    // Gives "d0/d1/.../d8/", nine nested folders at depths 0 to 8. The file put into the last one
    // would be at depth 9.
    for (int i = 0; i <= 8; ++i)
        lancuch += QStringLiteral("d%1/").arg(i);
    utworz(tmp.path(), {lancuch, lancuch + QStringLiteral("gleboko.pdf")});
    const QList<PozycjaListy> wiersze = czytajDrzewo(tmp.path());
    // Nine rows, one for each folder: "gleboko.pdf" is not among them.
    ASSERT_EQ(wiersze.size(), 9);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(wiersze.at(i).poziom, i);
        EXPECT_TRUE(wiersze.at(i).maDzieci);
    }
    EXPECT_EQ(wiersze.last().nazwa, QStringLiteral("d8"));
    EXPECT_EQ(wiersze.last().poziom, 8);
    // "d8" does hold a file, yet its row shows no contents. The report below is the place where
    // this can be learnt.
    EXPECT_FALSE(wiersze.last().maDzieci);

    // What was left out can be said: the deepest shown folder with contents, by its path.
    PozaDrzewem poza;
    // Asking for the report must not change the rows themselves.
    EXPECT_EQ(czytajDrzewo(tmp.path(), {}, &poza), wiersze);
    EXPECT_EQ(poza.wierszy, 0);
    // chopped(1) takes off the final "/" of the chain, as folder paths are reported without one.
    EXPECT_EQ(poza.folderyZaGlebokie, QStringList{tmp.path() + QLatin1Char('/') + lancuch.chopped(1)});
    EXPECT_EQ(opisPozaDrzewem(poza, tmp.path()),
              QStringList{QStringLiteral(
                              "Limit głębokości folderów (8 poziomów): nie pokazano zawartości 1 folderu: ") +
                          lancuch.chopped(1)});
    // An empty folder at that depth hides nothing.
    QDir(tmp.path()).remove(lancuch + QStringLiteral("gleboko.pdf"));
    // The same report object is used again while it still names "d8", so the call has to clear old
    // results, not add to them.
    czytajDrzewo(tmp.path(), {}, &poza);
    EXPECT_TRUE(poza.pusto());
    EXPECT_TRUE(opisPozaDrzewem(poza, tmp.path()).isEmpty());
}

TEST_F(Drzewo, StopsAtThreeThousandRowsInDisplayOrder)
{
    QStringList wpisy;
    for (int i = 0; i < 10; ++i)
        wpisy << QStringLiteral("f%1.pdf").arg(i);
    // Numbers are padded to four digits so that order by code unit equals numeric order:
    // "0000.pdf" to "2994.pdf". Without the padding "10.pdf" would come before "2.pdf" and the
    // last row would be another file.
    for (int i = 0; i < 2995; ++i)
        wpisy << QStringLiteral("g/%1.pdf").arg(i, 4, 10, QLatin1Char('0'));
    wpisy << QStringLiteral("h/x.pdf");
    utworz(tmp.path(), wpisy);

    // The limit cuts the list in display order: the ten files of the top folder, the row of "g",
    // then its files until 3000 rows are reached.
    const QList<PozycjaListy> wiersze = czytajDrzewo(tmp.path());
    ASSERT_EQ(wiersze.size(), 3000);
    EXPECT_EQ(wiersze.at(10).nazwa, QStringLiteral("g"));
    EXPECT_TRUE(wiersze.at(10).maDzieci);
    EXPECT_EQ(wiersze.last().nazwa, QStringLiteral("2988.pdf")); // 10 + 1 + 2989 rows; "h" is dropped

    // The rows past the limit are counted by the same rules: 6 more of "g", "h" and its file.
    PozaDrzewem poza;
    // Row 2988 of "g" is the last one shown, so 2989 to 2994 are left out, six rows; "h" and
    // "h/x.pdf" make it eight.
    EXPECT_EQ(czytajDrzewo(tmp.path(), {}, &poza), wiersze);
    EXPECT_EQ(poza.wierszy, 8);
    EXPECT_FALSE(poza.wiecejWierszy);
    EXPECT_EQ(
        opisPozaDrzewem(poza, tmp.path()),
        QStringList{QStringLiteral("Limit 3000 wierszy: pominięto 8 wierszy — nie są pokazane, numerowane, "
                                   "eksportowane ani przemianowywane.")});
    // A collapsed folder past the limit counts as its own row only.
    czytajDrzewo(tmp.path(), {tmp.path() + QStringLiteral("/h")}, &poza);
    // Six files of "g" and the row of "h". The result is 7 and not 15, as the count starts anew
    // with each call.
    EXPECT_EQ(poza.wierszy, 7);
    // 3001 files: one row left out, said in the singular; the plural forms.
    PozaDrzewem jeden;
    jeden.wierszy = 1;
    // The space after "wiersz" matters: without it the text would also match "wiersze" and
    // "wierszy", and a wrong plural would pass.
    EXPECT_TRUE(opisPozaDrzewem(jeden, tmp.path()).first().contains(QStringLiteral("pominięto 1 wiersz ")));
    // Polish plural: numbers ending in 2, 3 or 4 take "wiersze", so 502 does.
    jeden.wierszy = 502;
    EXPECT_TRUE(
        opisPozaDrzewem(jeden, tmp.path()).first().contains(QStringLiteral("pominięto 502 wiersze ")));
    // The exception to that rule: endings 12, 13 and 14 take "wierszy", so looking at the last
    // digit alone would give the wrong form for 512.
    jeden.wierszy = 512;
    EXPECT_TRUE(
        opisPozaDrzewem(jeden, tmp.path()).first().contains(QStringLiteral("pominięto 512 wierszy ")));
}

TEST_F(Drzewo, TopFolderThatCannotBeListedThrowsTheSystemReason)
{
    const QString brak = sciezka(QStringLiteral("brak"));
    // Both readers must report a missing top folder in the same way, since an empty list would
    // look like an empty project.
    for (const bool drzewo : {false, true}) {
        SCOPED_TRACE(drzewo ? "czytajDrzewo" : "czytajFolder");
        try {
            // The rows are of no interest here. Reaching the next line means nothing was thrown;
            // an exception of another type is not caught below and fails the test through
            // GoogleTest.
            drzewo ? czytajDrzewo(brak) : czytajFolder(brak);
            ADD_FAILURE() << "no exception";
        } catch (const BladOdczytuFolderu &e) {
            EXPECT_EQ(e.komunikat, QStringLiteral("nie ma takiego pliku ani folderu"));
        }
    }
}

#ifdef Q_OS_UNIX
TEST_F(Drzewo, LinksAreFilesAndAreNotFollowed)
{
    utworz(tmp.path(), {QStringLiteral("cel/a.pdf")});
    // Points at an existing folder. If it were followed, "a.pdf" would be listed twice, and a link
    // to a parent folder could repeat the tree down to the depth limit.
    ASSERT_EQ(::symlink(QFile::encodeName(sciezka(QStringLiteral("cel"))).constData(),
                        QFile::encodeName(sciezka(QStringLiteral("link"))).constData()),
              0);
    // Points at a name that does not exist in the folder.
    ASSERT_EQ(::symlink("nie-ma-takiego", QFile::encodeName(sciezka(QStringLiteral("wiszacy"))).constData()),
              0);
    const QList<PozycjaListy> wiersze = czytajDrzewo(tmp.path());
    // The link to a folder has no "/" and stands among the files, before "cel", although its
    // target is a folder.
    EXPECT_EQ(opis(wiersze), (QStringList{QStringLiteral("0 link"), QStringLiteral("0 wiszacy"),
                                          QStringLiteral("0 cel/+"), QStringLiteral("1 a.pdf")}));
    // A link whose status cannot be read: no size and no time.
    EXPECT_EQ(wiersze.at(1).rozmiar, 0);
    EXPECT_FALSE(wiersze.at(1).zmieniony.has_value());
}

#ifndef Q_OS_WIN
TEST_F(Drzewo, ABackslashInANameIsNoFolder)
{
    // "back\slash.pdf" is one file of the project folder, not "slash.pdf" in a folder "back".
    utworz(tmp.path(), {QStringLiteral("back\\slash.pdf"), QStringLiteral("a\\b/c.pdf")});
    // The second entry checks the other half of the rule: a backslash in a folder name neither
    // splits the folder nor adds a level, so "c.pdf" is at depth 1.
    const QList<PozycjaListy> wiersze = czytajDrzewo(tmp.path());
    EXPECT_EQ(opis(wiersze), (QStringList{QStringLiteral("0 back\\slash.pdf"), QStringLiteral("0 a\\b/+"),
                                          QStringLiteral("1 c.pdf")}));
    // A file directly in the project folder has that folder as its parent. Were the backslash
    // taken for a separator, the answer would be "back".
    EXPECT_EQ(folderRodzica(wiersze.at(0).sciezka, tmp.path()), nazwaOstatnia(tmp.path()));
    EXPECT_EQ(folderRodzica(wiersze.at(2).sciezka, tmp.path()), QStringLiteral("a\\b"));
}
#endif

TEST_F(Drzewo, NamesThatAreNotUtf8AreRowsLikeAnyOther)
{
    // A folder and a file named in Latin-1: rows without an error whose paths name them exactly.
    const QByteArray folder = QFile::encodeName(tmp.path());
    // Qt cannot remove what it cannot name: the test clears its folder itself.
    const std::unique_ptr<const QByteArray, void (*)(const QByteArray *)> sprzatanie(
        &folder, [](const QByteArray *f) {
            // Failures are put into the error code because an exception leaving the deleter would
            // end the test program. The deleter runs at the end of the scope, also after a failed
            // ASSERT, and before the fixture removes its folder.
            std::error_code kod;
            std::filesystem::remove_all(f->toStdString(), kod);
        });
    // The byte 0xFF occurs in no valid UTF-8 text. The names are built as bytes and passed to the
    // system directly, without a conversion from QString.
    ASSERT_EQ(::mkdir(QByteArray(folder + "/z\xff").constData(), 0755), 0);
    ASSERT_EQ(::mkdir(QByteArray(folder + "/z\xff/wewnatrz").constData(), 0755), 0);
    utworz(tmp.path(), {QStringLiteral("zwykly/a.pdf"), QStringLiteral("zwykly/pod/")});
    // The byte 0xE9 would start a three-byte character in UTF-8, but a space follows it, so the
    // name does not decode. The space also ends the hexadecimal escape in the literal.
    const QByteArray plik = folder + "/zwykly/pod/Rys\xe9 1.pdf";
    const int fd = ::open(plik.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    // Exactly five bytes, which the size of the row is compared with below.
    ASSERT_EQ(::write(fd, "12345", 5), 5);
    ::close(fd);

    PozaDrzewem poza;
    const QList<PozycjaListy> wiersze = czytajDrzewo(tmp.path(), {}, &poza);
    // A byte that cannot be decoded appears in the name as the lone surrogate U+DC00 plus its
    // value: 0xE9 becomes U+DCE9 and 0xFF becomes U+DCFF. Valid UTF-8 does not decode to these, so
    // the original byte can be recovered.
    const QString e9(QChar(0xDCE9));
    const QString ff(QChar(0xDCFF));
    // "zwykly" comes before the folder with the odd name because "w" is a smaller code unit than
    // U+DCFF.
    ASSERT_EQ(
        opis(wiersze),
        (QStringList{QStringLiteral("0 zwykly/+"), QStringLiteral("1 a.pdf"), QStringLiteral("1 pod/+"),
                     QStringLiteral("2 Rys") + e9 + QStringLiteral(" 1.pdf"),
                     QStringLiteral("0 z") + ff + QStringLiteral("/+"), QStringLiteral("1 wewnatrz/")}));
    for (const PozycjaListy &w : wiersze)
        EXPECT_EQ(w.blad, std::nullopt) << w.nazwa.toStdString();
    // The way back must give the very bytes the file was created with; otherwise the row would
    // name a file that cannot be opened.
    EXPECT_EQ(tkm::platforma::bajtyNazwy(wiersze.at(3).sciezka), plik);
    EXPECT_EQ(wiersze.at(3).rozmiar, 5);
    EXPECT_TRUE(wiersze.at(3).zmieniony.has_value());
    EXPECT_TRUE(wiersze.at(3).tozsamosc.has_value());
    EXPECT_TRUE(poza.pusto());
}

TEST_F(Drzewo, AnUnreadableSubfolderIsARowWithItsReason)
{
    // Permissions do not stop root, whom tests often run as; a folder whose path is longer than
    // the system allows cannot be listed by anyone. The project lies deep enough for that.
    QByteArray projekt = QFile::encodeName(tmp.path());
    // The chain is built through an open folder, one name at a time, so that no call here needs
    // the whole long path.
    int fd = ::open(projekt.constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    while (projekt.size() < 3940) {
        // A single name is kept to 250 bytes, below the usual limit of 255. The "- 1" leaves room
        // for the slash: at a length of 3800 the name gets 139 bytes, and with the slash the path
        // is exactly 3940.
        const QByteArray nazwa(std::min<qsizetype>(250, 3940 - projekt.size() - 1), 'p');
        ASSERT_EQ(::mkdirat(fd, nazwa.constData(), 0755), 0);
        const int dalej = ::openat(fd, nazwa.constData(), O_RDONLY | O_DIRECTORY);
        ::close(fd);
        ASSERT_GE(dalej, 0);
        // From here the new folder is the base of the next step; the previous descriptor has
        // already been closed.
        fd = dalej;
        projekt += '/' + nazwa;
    }
    // 201 letters, so the full path is 3940 + 1 + 201 = 4142 bytes, over the Linux limit of 4096,
    // while "zwykly/a.pdf" still fits. Starting with "zz" also places it after "zwykly".
    const QByteArray zaDluga = "z" + QByteArray(200, 'z');
    ASSERT_EQ(::mkdirat(fd, zaDluga.constData(), 0755), 0);
    const QString folder = QFile::decodeName(projekt);
    utworz(folder, {QStringLiteral("zwykly/a.pdf")});

    PozaDrzewem poza;
    const QList<PozycjaListy> wiersze = czytajDrzewo(folder, {}, &poza);
    // Removed relative to the open descriptor, since its full path is too long to use, and before
    // the checks below, where a failed ASSERT would leave the test early.
    ASSERT_EQ(::unlinkat(fd, zaDluga.constData(), AT_REMOVEDIR), 0); // what QTemporaryDir cannot
    ::close(fd);
    ASSERT_EQ(opis(wiersze),
              (QStringList{QStringLiteral("0 zwykly/+"), QStringLiteral("1 a.pdf"),
                           QStringLiteral("0 ") + QString::fromLatin1(zaDluga) + QLatin1Char('/')}));
    const QString powod = QStringLiteral("ścieżka lub nazwa pliku jest za długa");
    // The reason belongs to the one folder that failed; its readable neighbour has none, and the
    // listing as a whole does not throw.
    EXPECT_EQ(wiersze.at(2).blad, powod);
    EXPECT_EQ(wiersze.at(0).blad, std::nullopt);
    // Never taken for an empty folder: the limits' report names it.
    ASSERT_EQ(poza.folderyNieczytelne.size(), 1);
    EXPECT_FALSE(poza.pusto());
    const QStringList linie = opisPozaDrzewem(poza, folder);
    ASSERT_EQ(linie.size(), 1);
    // The folder is named relative to the project, with the same reason as in the row.
    EXPECT_EQ(linie.at(0), QStringLiteral("Nie można odczytać folderu %1: %2 — jego plików nie ma w tabeli "
                                          "ani w numeracji stron.")
                               .arg(QString::fromLatin1(zaDluga), powod));
}
#endif

TEST(FiltrujDrzewo, KeepsMatchesWithTheirAncestors)
{
    // The list is flat: the parent of a row is the nearest earlier row with a smaller depth.
    // "Zdjęcie.jpg" at depth 1 thus belongs to "1 Dokumentacja" and not to "Opisy".
    const QList<PozycjaListy> wiersze{
        wiersz(QStringLiteral("1 Dokumentacja"), 0, true), wiersz(QStringLiteral("Opisy"), 1, true),
        wiersz(QStringLiteral("Opis techniczny.pdf"), 2),  wiersz(QStringLiteral("Rysunek.pdf"), 2),
        wiersz(QStringLiteral("Zdjęcie.jpg"), 1),          wiersz(QStringLiteral("2 Schematy"), 0, true),
        wiersz(QStringLiteral("Schemat RG.pdf"), 1),       wiersz(QStringLiteral("Lista.xlsx"), 0)};
    struct Przypadek
    {
        const char *nazwa;
        // A row matches when its name contains t1 and t2 and does not contain t3; an empty text
        // sets no condition. With "s", ".pdf" and "rg", "Rysunek.pdf" stays and "Schemat RG.pdf"
        // goes, and "2 Schematy" goes too, as it lacks ".pdf" itself and has no matching child.
        QString t1, t2, t3;
        QStringList oczekiwane;
    };
    const Przypadek przypadki[] = {
        {"first text keeps the ancestors",
         QStringLiteral(" TECHNICZNY "),
         {},
         {},
         {QStringLiteral("0 1 Dokumentacja/"), QStringLiteral("1 Opisy/"),
          QStringLiteral("2 Opis techniczny.pdf")}},
        {"only the third text",
         {},
         {},
         QStringLiteral("pdf"),
         {QStringLiteral("0 1 Dokumentacja/"), QStringLiteral("1 Opisy/"), QStringLiteral("1 Zdjęcie.jpg"),
          QStringLiteral("0 2 Schematy/"), QStringLiteral("0 Lista.xlsx")}},
        {"all three texts",
         QStringLiteral("s"),
         QStringLiteral(".pdf"),
         QStringLiteral("rg"),
         {QStringLiteral("0 1 Dokumentacja/"), QStringLiteral("1 Opisy/"),
          QStringLiteral("2 Opis techniczny.pdf"), QStringLiteral("2 Rysunek.pdf")}},
        {"a matching folder without its children",
         QStringLiteral("schematy"),
         {},
         {},
         {QStringLiteral("0 2 Schematy/")}},
        {"polish letters ignore case",
         QStringLiteral("ZDJĘ"),
         {},
         {},
         {QStringLiteral("0 1 Dokumentacja/"), QStringLiteral("1 Zdjęcie.jpg")}},
        {"no match", QStringLiteral("xyz"), {}, {}, {}},
    };
    for (const Przypadek &p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        // Folders are tested by their own names as well: with only "pdf" excluded, "2 Schematy"
        // stays although its one file is gone. A matching folder does not bring its children
        // along.
        EXPECT_EQ(opis(filtrujDrzewo(wiersze, p.t1, p.t2, p.t3)), p.oczekiwane);
    }
    // Texts of white space alone count as empty after trimming, so the list comes back unchanged.
    EXPECT_EQ(filtrujDrzewo(wiersze, QStringLiteral("  "), QString(), QStringLiteral("\t")), wiersze);
}

TEST(SciezkiDrzewa, NamesAndParents)
{
    struct Nazwa
    {
        // The results for one input, by function: nazwaOstatnia, nazwaBezRozszerzenia and
        // bezUkonczen.
        QString wejscie, ostatnia, bezRozszerzenia, bezUkonczen;
    };
    // Edge cases: trailing separators are ignored for the last name but stop the removal of an
    // extension; a leading dot starts no extension; a name made of separators alone is returned
    // whole by nazwaOstatnia, while bezUkonczen leaves nothing of it.
    const Nazwa nazwy[] = {
        {QStringLiteral("/p/Hala//"), QStringLiteral("Hala"), QStringLiteral("/p/Hala//"),
         QStringLiteral("/p/Hala")},
        {QStringLiteral(".pdf"), QStringLiteral(".pdf"), QStringLiteral(".pdf"), QStringLiteral(".pdf")},
        {QStringLiteral("bez"), QStringLiteral("bez"), QStringLiteral("bez"), QStringLiteral("bez")},
#ifdef Q_OS_WIN
        {QStringLiteral("C:\\p\\a.b.pdf"), QStringLiteral("a.b.pdf"), QStringLiteral("C:\\p\\a.b"),
         QStringLiteral("C:\\p\\a.b.pdf")},
        {QStringLiteral("\\/"), QStringLiteral("\\/"), QStringLiteral("\\/"), QString()},
#else
        // A backslash is part of a name here.
        {QStringLiteral("/p/back\\slash.pdf"), QStringLiteral("back\\slash.pdf"),
         QStringLiteral("/p/back\\slash"), QStringLiteral("/p/back\\slash.pdf")},
        {QStringLiteral("\\/"), QStringLiteral("\\"), QStringLiteral("\\/"), QStringLiteral("\\")},
#endif
    };
    for (const Nazwa &n : nazwy) {
        SCOPED_TRACE(n.wejscie.toStdString());
        EXPECT_EQ(nazwaOstatnia(n.wejscie), n.ostatnia);
        EXPECT_EQ(nazwaBezRozszerzenia(n.wejscie), n.bezRozszerzenia);
        EXPECT_EQ(bezUkonczen(n.wejscie), n.bezUkonczen);
    }

    struct Rodzic
    {
        QString sciezka;
        // The project folder, or nullopt when there is none and the parent is taken from the path
        // alone.
        std::optional<QString> folder;
        QString oczekiwany;
    };
    // A project folder may end with a slash or have spaces around its name, which are trimmed in
    // the result. A path without a folder, or a file directly in the root, gives an empty name.
    const Rodzic rodzice[] = {
        {QStringLiteral("/p/2026-EL-Hala/a.pdf"), QStringLiteral("/p/2026-EL-Hala/"),
         QStringLiteral("2026-EL-Hala")},
        {QStringLiteral("/p/ Hala /a.pdf"), QStringLiteral("/p/ Hala "), QStringLiteral("Hala")},
        {QStringLiteral("/p/Hala/1 Dok/a.pdf"), QStringLiteral("/p/Hala"), QStringLiteral("1 Dok")},
        {QStringLiteral("a.pdf"), QStringLiteral("/p"), QString()},
        {QStringLiteral("/a.pdf"), QStringLiteral("/"), QString()},
#ifdef Q_OS_WIN
        {QStringLiteral("C:\\p\\X\\a.pdf"), std::nullopt, QStringLiteral("X")},
        {QStringLiteral("C:\\a.pdf"), QStringLiteral("C:\\"), QString()},
#else
        {QStringLiteral("/p/back\\slash.pdf"), QStringLiteral("/p"), QStringLiteral("p")},
        {QStringLiteral("/p/X\\Y/a.pdf"), std::nullopt, QStringLiteral("X\\Y")},
#endif
    };
    for (const Rodzic &r : rodzice) {
        SCOPED_TRACE(r.sciezka.toStdString());
        EXPECT_EQ(folderRodzica(r.sciezka, r.folder), r.oczekiwany);
    }
}

TEST(SciezkiDrzewa, ExcludedFoldersFollowTheSettingsOrTheDefaults)
{
    DaneProjektu bezWykluczen;
    // An empty list and absent settings are different things: the empty list excludes nothing,
    // while nullopt brings in the default patterns.
    bezWykluczen.wykluczoneFoldery = {};
    DaneProjektu wlasne;
    // An own list replaces the defaults and does not extend them, which is why the file in "DWG"
    // is no longer skipped with it.
    wlasne.wykluczoneFoldery = {QStringLiteral("Archiwum*")};
    const QString projekt = QStringLiteral("/p");
    const QString wDwg = QStringLiteral("/p/Hala/DWG/rzut.pdf");
    const QString wArchiwum = testy::sciezkaNatywna(QStringLiteral("C:\\p\\Archiwum 2025\\a.pdf"));
    const QString projektWin = testy::sciezkaNatywna(QStringLiteral("C:\\p"));

    EXPECT_TRUE(folderPomijany(wDwg, std::nullopt, projekt));
    EXPECT_FALSE(folderPomijany(wArchiwum, std::nullopt, projektWin));
    EXPECT_FALSE(folderPomijany(wDwg, bezWykluczen, projekt));
    EXPECT_FALSE(folderPomijany(wDwg, wlasne, projekt));
    EXPECT_TRUE(folderPomijany(wArchiwum, wlasne, projektWin));
    EXPECT_FALSE(folderPomijany(wDwg, std::nullopt, std::nullopt)); // no open project

    // Depth 2 stands for the two project folders above the file, "Hala" and "DWG". pomijanyPdf
    // gets no project path and depends on this number being right.
    PozycjaListy plik = wiersz(QStringLiteral("rzut.pdf"), 2);
    plik.sciezka = wDwg;
    PozycjaListy folder = wiersz(QStringLiteral("Pod"), 2, true);
    folder.sciezka = QStringLiteral("/p/Hala/DWG/Pod");
    EXPECT_TRUE(pomijanyPdf(plik, std::nullopt));
    // The row of a folder is not itself a skipped PDF, even when it lies inside an excluded
    // folder.
    EXPECT_FALSE(pomijanyPdf(folder, std::nullopt));
}

TEST(SciezkiDrzewa, FoldersAboveTheProjectNeverExclude)
{
    // Projects stored under folders named like a pattern: "DWG", "PDF wydruk", or any name
    // for "*". Only the folders inside the project decide.
    DaneProjektu gwiazdka;
    gwiazdka.wykluczoneFoldery = {QStringLiteral("*")};
    const struct
    {
        QString projekt;
        QString sciezka;
        // The number of folders between the project and the file: 0 for a file directly in the
        // project, 2 for "1 Opis/DWG/a.pdf".
        int poziom;
        std::optional<DaneProjektu> dane;
        bool pomijany;
    } przypadki[] = {
        {QStringLiteral("/archiwum/DWG/Projekt"), QStringLiteral("/archiwum/DWG/Projekt/1 Opis/a.pdf"), 1,
         std::nullopt, false},
        {QStringLiteral("/archiwum/DWG/Projekt/"), QStringLiteral("/archiwum/DWG/Projekt/a.pdf"), 0,
         std::nullopt, false},
        {QStringLiteral("D:\\PDF wydruk\\Projekt"), QStringLiteral("D:\\PDF wydruk\\Projekt\\1 Opis\\a.pdf"),
         1, std::nullopt, false},
        {QStringLiteral("/archiwum/DWG/Projekt"), QStringLiteral("/archiwum/DWG/Projekt/1 Opis/DWG/a.pdf"), 2,
         std::nullopt, true},
        {QStringLiteral("/x/Projekt"), QStringLiteral("/x/Projekt/a.pdf"), 0, gwiazdka, false},
        {QStringLiteral("/x/Projekt"), QStringLiteral("/x/Projekt/1 Opis/a.pdf"), 1, gwiazdka, true},
    };
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.sciezka.toStdString());
        const QString sciezka = testy::sciezkaNatywna(p.sciezka);
        const QString projekt = testy::sciezkaNatywna(p.projekt);
        // The depth worked out from the paths must equal the one a listing would give, since the
        // two exclusion functions below start from one or the other and have to agree.
        EXPECT_EQ(poziomWProjekcie(sciezka, projekt), p.poziom);
        EXPECT_EQ(folderPomijany(sciezka, p.dane, projekt), p.pomijany);
        PozycjaListy w = wiersz(nazwaOstatnia(sciezka), p.poziom);
        w.sciezka = sciezka;
        EXPECT_EQ(pomijanyPdf(w, p.dane), p.pomijany);
    }
    EXPECT_EQ(poziomWProjekcie(QStringLiteral("/inny/a.pdf"), QStringLiteral("/x/Projekt")), std::nullopt);
    // "Projekt2" begins with the same letters as "Projekt" but is another folder, so comparing the
    // paths as plain text prefixes would not do.
    EXPECT_EQ(poziomWProjekcie(QStringLiteral("/x/Projekt2/a.pdf"), QStringLiteral("/x/Projekt")),
              std::nullopt);
}

// A pass decides each folder once; its answers must be those of pomijanyPdf for every row,
// also when a folder's files do not come one after another or the same folder comes at
// another depth (rows of another listing).
TEST(SciezkiDrzewa, APassDecidesEachFolderOnceAsForEveryRow)
{
    DaneProjektu wlasne;
    // Patterns with surrounding spaces, in lower case and blank, so that the pass and the
    // single-row function are compared on untidy settings too.
    wlasne.wykluczoneFoldery = {QStringLiteral(" DWG "), QStringLiteral("arch*"), QStringLiteral("  ")};
    DaneProjektu bezWykluczen;
    bezWykluczen.wykluczoneFoldery = {};
    // The rows leave "DWG" and return to it, and repeat one path at two depths. "Archiwum
    // 2025/g.pdf" at depth 1 lies in a project folder, at depth 0 that folder is outside the
    // project, so an answer remembered by folder alone would be wrong for one of them.
    const struct
    {
        QString sciezka;
        int poziom;
        bool folder;
    } wiersze[] = {
        {QStringLiteral("/p/1 Grupa/a.pdf"), 1, false},
        {QStringLiteral("/p/1 Grupa/DWG"), 1, true},
        {QStringLiteral("/p/1 Grupa/DWG/b.pdf"), 2, false},
        {QStringLiteral("/p/1 Grupa/DWG/Pod/c.pdf"), 3, false},
        {QStringLiteral("/p/1 Grupa/d.pdf"), 1, false},
        {QStringLiteral("/p/1 Grupa/DWG/e.pdf"), 2, false},
        {QStringLiteral("/p/PDF wydruk/f.pdf"), 1, false},
        {QStringLiteral("/p/Archiwum 2025/g.pdf"), 1, false},
        {QStringLiteral("/p/Archiwum 2025/g.pdf"), 0, false},
        {QStringLiteral("/DWG/p/h.pdf"), 0, false},
        {QStringLiteral("/DWG/p/h.pdf"), 2, false},
        {QStringLiteral("C:\\p\\dwg\\i.pdf"), 1, false},
        {QStringLiteral("C:\\p\\Inne/j.pdf"), 1, false},
        {QStringLiteral("bez-folderu.pdf"), 1, false},
    };
    for (const std::optional<DaneProjektu> &dane :
         {std::optional<DaneProjektu>(), std::optional<DaneProjektu>(wlasne),
          std::optional<DaneProjektu>(bezWykluczen)}) {
        // One object serves both rounds below, so the second round asks about folders it has
        // already met.
        PomijanePdf pomijane(dane);
        int pominietych = 0;
        for (int przebieg = 0; przebieg < 2; ++przebieg) {
            for (const auto &w : wiersze) {
                SCOPED_TRACE(w.sciezka.toStdString() + " @" + std::to_string(w.poziom));
                PozycjaListy p = wiersz(nazwaOstatnia(w.sciezka), w.poziom, w.folder);
                p.sciezka = w.sciezka;
                // pomijanyPdf keeps nothing between the rows here and serves as the reference for
                // the pass.
                EXPECT_EQ(pomijane(p), pomijanyPdf(p, dane));
                pominietych += pomijane(p) ? 1 : 0;
            }
        }
        // Guards against an empty comparison: if both functions answered false throughout, the
        // equality above would still hold. Only the empty list may skip nothing.
        if (dane && dane->wykluczoneFoldery.isEmpty())
            EXPECT_EQ(pominietych, 0);
        else
            EXPECT_GT(pominietych, 0);
    }

    const QString demo = QStringLiteral(TKM_SOURCE_DIR "/examples/demo/2026-EL-Hala magazynowa Rumia");
    const std::optional<DaneProjektu> daneDemo = tkm::dane_projektu::wczytajDaneProjektu(demo);
    PomijanePdf pomijaneDemo(daneDemo);
    // The same comparison on a real listing, whose rows and depths come from czytajDrzewo instead
    // of being written by hand.
    for (const PozycjaListy &w : czytajDrzewo(demo))
        EXPECT_EQ(pomijaneDemo(w), pomijanyPdf(w, daneDemo)) << w.sciezka.toStdString();
}

TEST(ProjektDemo, ReadsAsTheRunScriptOpensIt)
{
    const QString folder = QStringLiteral(TKM_SOURCE_DIR "/examples/demo/2026-EL-Hala magazynowa Rumia");
    // The numbers and names below describe the demo folder as stored in the source tree; adding,
    // renaming or moving a file there means updating them.
    const std::optional<DaneProjektu> dane = tkm::dane_projektu::wczytajDaneProjektu(folder);
    ASSERT_TRUE(dane.has_value());
    EXPECT_EQ(dane->numerProjektu, QStringLiteral("2026/03/EL"));
    EXPECT_EQ(tkm::dane_projektu::opisInstalacji(folder, dane),
              QStringLiteral("Typ instalacji (z nazwy folderu): EL"));

    const QList<PozycjaListy> wiersze = czytajDrzewo(folder);
    QStringList pominiete;
    int pdf = 0;
    for (const PozycjaListy &w : wiersze) {
        EXPECT_NE(w.nazwa, QStringLiteral("ustawienia-projektu.json"));
        // The exclusion is asked first, so the skipped files are not part of the PDF count: the 21
        // below come on top of the three names in "pominiete".
        if (pomijanyPdf(w, dane))
            pominiete << w.nazwa;
        else if (!w.czyFolder && w.nazwa.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
            ++pdf;
    }
    EXPECT_EQ(wiersze.first().nazwa, QStringLiteral("1 Dokumentacja ogólna"));
    // The names are gathered in row order, so this also checks the order in which the folders are
    // read.
    EXPECT_EQ(pominiete,
              (QStringList{QStringLiteral("5.001 Deklaracja zgodności rozdzielnicy RG (stara).pdf"),
                           QStringLiteral("Rzut hali - instalacja oświetlenia.pdf"),
                           QStringLiteral("Dokumentacja powykonawcza - całość.pdf")}));
    EXPECT_EQ(pdf, 21);
}

TEST_F(Drzewo, HidesTheTemporaryFilesOfSavesAndClearsTheAbandonedOnes)
{
    // What a killed save left (its program is gone), a save in progress of this program, and
    // a user's file that only looks similar.
    const QString porzucony = QStringLiteral("BIG.pdf.~tkm999999999-LtsLSC");
    // Made by the running test program itself, so the listing must take it for a save still in
    // progress.
    const QString trwajacy = tkm::platforma::nazwaTymczasowaZapisu(QStringLiteral("Plan.pdf"));
    utworz(tmp.path(), {QStringLiteral("BIG.pdf"), porzucony, trwajacy, QStringLiteral("BIG.pdf.LtsLSC")});
    // Reading the tree also changes the disk: it deletes the abandoned temporary file. The checks
    // of existence therefore have to come after this call.
    const QList<PozycjaListy> wiersze = czytajDrzewo(tmp.path());
    QStringList nazwy;
    for (const PozycjaListy &w : wiersze)
        nazwy << w.nazwa;
    // Both temporary files are hidden, the live one included. "BIG.pdf.LtsLSC" lacks the "~tkm"
    // part and remains an ordinary row.
    EXPECT_EQ(nazwy, (QStringList{QStringLiteral("BIG.pdf"), QStringLiteral("BIG.pdf.LtsLSC")}));
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath(porzucony)));
    // Hidden but not deleted: removing it would take the file away from under the save that is
    // writing it.
    EXPECT_TRUE(QFileInfo::exists(tmp.filePath(trwajacy)));
}
