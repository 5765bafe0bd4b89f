/*
 * Checks the file layer on real files in temporary folders: joining paths, replacing content
 * atomically, creating and renaming without overwriting, and, outside Windows, names that are not
 * valid UTF-8. The tests share no state and can run in any order. Those that touch the disk set up
 * files, call the layer, then read the files back, so a refused operation is judged by what is
 * left on disk as well as by its result. The last test goes around Qt with POSIX calls, because it
 * needs names that Qt cannot express.
 */
#include "app/platforma/platforma.h"

#include "app/platforma/wolna_nazwa.h"

#include "pdf_testowy.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <unistd.h>
#endif

using namespace tkm::platforma;

TEST(Platforma, JoinsPathsWithOneSeparator)
{
    const QString s = separatorSciezki();
    EXPECT_EQ(polaczSciezke(QStringLiteral("a"), QStringLiteral("b.pdf")),
              QStringLiteral("a") + s + QStringLiteral("b.pdf"));
    // A separator already at the end is kept as it is and no second one is added, even where the
    // system's own separator is not '/'.
    EXPECT_EQ(polaczSciezke(QStringLiteral("a/"), QStringLiteral("b")), QStringLiteral("a/b"));
    // An empty folder gives the bare name; a separator in front would turn it into a path from the
    // root.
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
    // The missing parent folder is not created on the way: the write fails and has to give a
    // reason in blad.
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
    // The second call has to fail rather than overwrite or pick another name; picking one is what
    // utworzPodWolnaNazwa does.
    EXPECT_FALSE(utworzNowyPlik(sciezka, "drugi").ok());
    EXPECT_EQ(testy::czytajPlik(sciezka), QByteArray("pierwszy"));
}

TEST(Platforma, NewFileTakesTheFirstFreeNameInAnyCase)
{
    // Outer spaces are trimmed, then ':' and '/' each become '_', while the inner space stays:
    // "Rys: 1/2" turns into "Rys_ 1_2" before the suffix and the default extension are added.
    EXPECT_EQ(nazwaWynikuPdf(QStringLiteral("  Rys: 1/2  "), QStringLiteral("_A4")),
              QStringLiteral("Rys_ 1_2_A4.pdf"));
    // An empty name falls back to "dokument", so the result is not just a suffix.
    EXPECT_EQ(nazwaWynikuPdf(QString(), QStringLiteral("_A4")), QStringLiteral("dokument_A4.pdf"));
    // Taken names are compared without regard to case. "Rysunek_A4.pdf" and "Rysunek_A4 (2).pdf"
    // are both in the list in lower case, so the number, which starts at 2 and goes before the
    // extension, ends at 3.
    EXPECT_EQ(nazwaWynikuPdf(QStringLiteral("Rysunek"), QStringLiteral("_A4"), QStringLiteral(".pdf"),
                             {QStringLiteral("rysunek_a4.pdf"), QStringLiteral("rysunek_a4 (2).pdf")}),
              QStringLiteral("Rysunek_A4 (3).pdf"));

    QTemporaryDir dir;
    // On a case-sensitive disk this file and "Rysunek_A4.pdf" could exist side by side, so
    // exclusive creation alone would not notice the clash. Getting "(2)" shows that the names in
    // the folder are compared as well.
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

// A plain POSIX rename() silently replaces an existing target file, so the layer has to refuse the
// collision itself and leave both files as they were.
TEST(Platforma, RenameNeverReplacesTheTarget)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("Żółć & 'a'.pdf"));
    const QString b = dir.filePath(QStringLiteral("1.001 Opis.pdf"));
    ASSERT_TRUE(testy::zapiszPlik(a, "A"));
    ASSERT_TRUE(testy::zapiszPlik(b, "B"));

    const WynikZmianyNazwy kolizja = zmienNazweBezZastepowania(a, b);
    EXPECT_FALSE(kolizja.ok());
    // istnieje marks a taken target apart from other failures; the missing source at the end of
    // this test fails with it false.
    EXPECT_TRUE(kolizja.istnieje);
    EXPECT_EQ(testy::czytajPlik(a), QByteArray("A"));
    EXPECT_EQ(testy::czytajPlik(b), QByteArray("B"));

    const QString c = dir.filePath(QStringLiteral("1.002 Opis.pdf"));
    // The refused attempt left the source usable: the same file now moves to a free name with its
    // content intact.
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

#ifndef Q_OS_WIN
// Names are bytes on Linux: every byte string round-trips through the program's text, valid
// UTF-8 reads as itself, and what is not valid becomes one escape per byte.
TEST(Platforma, NamesThatAreNotUtf8RoundTripByteForByte)
{
    // One row of the table: a label for the failure trace, the raw bytes of a name and the text
    // the program should hold for them.
    struct Przypadek
    {
        const char *nazwa;
        QByteArray bajty;
        QString tekst; // the program's text of the bytes
    };
    // A byte that cannot be decoded is kept as the lone low surrogate 0xDC00 + byte, here 0xE9 as
    // 0xDCE9. Valid UTF-8 never decodes to a lone surrogate, so an escape cannot be mistaken for a
    // real character.
    const QString e9 = QString(QChar(0xDCE9));
    // C0 AF would decode to '/' if overlong forms were accepted. ED B3 A9 would decode to U+DCE9,
    // the escape of byte E9, and the way back would give one byte instead of three. U+1F4C4 is
    // stored as D83D DCC4, whose second half looks like an escape, so pairs must be recognised
    // first. In the Polish name "\x63" is the letter c, written so because a plain c would be read
    // as part of the hex escape before it.
    const Przypadek przypadki[] = {
        {"plain ASCII", "Opis 1.pdf", QStringLiteral("Opis 1.pdf")},
        {"valid UTF-8 with Polish letters", "Zako\xc5\x84\x63zenie.pdf", QStringLiteral("Zakończenie.pdf")},
        {"four-byte UTF-8", "\xf0\x9f\x93\x84.pdf", QStringLiteral("\U0001F4C4.pdf")},
        {"a Latin-1 byte", "Rys\xe9 1.pdf", QStringLiteral("Rys") + e9 + QStringLiteral(" 1.pdf")},
        {"a sequence cut short", "a\xc5", QStringLiteral("a") + QString(QChar(0xDCC5))},
        {"an overlong slash", "\xc0\xaf", QString(QChar(0xDCC0)) + QString(QChar(0xDCAF))},
        {"an encoded surrogate", "\xed\xb3\xa9",
         QString(QChar(0xDCED)) + QString(QChar(0xDCB3)) + QString(QChar(0xDCA9))},
        {"past U+10FFFF", "\xf4\x90\x80\x80",
         QString(QChar(0xDCF4)) + QString(QChar(0xDC90)) + QString(QChar(0xDC80)) + QString(QChar(0xDC80))},
        {"an escape after a four-byte character", "\xf0\x9f\x93\x84\xe9", QStringLiteral("\U0001F4C4") + e9},
    };
    for (const Przypadek &p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        EXPECT_EQ(nazwaZBajtow(p.bajty), p.tekst);
        EXPECT_EQ(bajtyNazwy(p.tekst), p.bajty);
        // The same text also has to survive the trip through the system path type, not just
        // through a byte array.
        EXPECT_EQ(zSciezkiSystemowej(sciezkaSystemowa(p.tekst)), p.tekst);
        // Shown: one U+FFFD per kept byte, the same length, valid UTF-8.
        const QString pokazana = nazwaDoPokazania(p.tekst);
        // An escape and U+FFFD are both one UTF-16 unit, so positions in the shown name match
        // those in the real one.
        EXPECT_EQ(pokazana.size(), p.tekst.size());
        EXPECT_EQ(pokazana.toUtf8(), QString::fromUtf8(pokazana.toUtf8()).toUtf8());
        EXPECT_FALSE(pokazana.contains(QChar(0xDCE9)));
    }
    EXPECT_EQ(nazwaDoPokazania(QStringLiteral("Rys") + e9 + QStringLiteral(" 1.pdf")),
              QStringLiteral("Rys\uFFFD 1.pdf"));
    // The 0xDCC4 inside this character belongs to a pair and must not be replaced as if it were an
    // escape.
    EXPECT_EQ(nazwaDoPokazania(QStringLiteral("\U0001F4C4.pdf")), QStringLiteral("\U0001F4C4.pdf"));
}

// Such a file is found, read, replaced atomically and renamed by its bytes; its neighbour whose
// name decodes to the same text with U+FFFD is never touched.
TEST(Platforma, AFileNamedInLatin1IsReadWrittenAndRenamed)
{
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    // Opens by raw bytes, because QFile would encode the name itself and could not produce a lone
    // E9. The lambda returns nothing, as ASSERT needs, and a failed ASSERT leaves only the lambda.
    const auto utworz = [&](const QByteArray &nazwa, const QByteArray &tresc) {
        const int fd =
            ::open(QByteArray(folder + '/' + nazwa).constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, tresc.constData(), static_cast<size_t>(tresc.size())), tresc.size());
        ::close(fd);
    };
    // Reads by raw bytes too, independently of the name conversion being tested. "(brak)" keeps a
    // missing file distinct from an empty one.
    const auto czytaj = [&](const QByteArray &nazwa) {
        QFile f;
        const int fd = ::open(QByteArray(folder + '/' + nazwa).constData(), O_RDONLY);
        if (fd < 0)
            return QByteArray("(brak)");
        // AutoCloseHandle hands the descriptor over to f, which closes it when the lambda returns.
        f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
        return f.readAll();
    };
    utworz("Rys\xe9 1.pdf", "latin-1");
    // EF BF BD is U+FFFD in UTF-8, so a lossy decoding of the first name would land on this file.
    utworz("Rys\xef\xbf\xbd 1.pdf", "juz z U+FFFD");
    const QString sciezka = nazwaZBajtow(folder + "/Rys\xe9 1.pdf");

    const StanPliku stan = stanPliku(sciezka);
    EXPECT_TRUE(stan.istnieje);
    // "latin-1" is 7 bytes long; the neighbour's content is longer, so the size also shows which
    // file was found.
    EXPECT_EQ(stan.rozmiar, 7);
    EXPECT_TRUE(stan.zmieniony.isValid());
    EXPECT_TRUE(tozsamoscPliku(sciezka).has_value());
    EXPECT_EQ(czytajPlik(sciezka).bajty, QByteArray("latin-1"));

    OpcjeZapisu opcje;
    opcje.tozsamosc = tozsamoscPliku(sciezka);
    // With the project folder set, the check for links leading out of it also has to cope with the
    // escaped name.
    opcje.folderProjektu = dir.path();
    ASSERT_TRUE(zapiszAtomowo(sciezka, "nowa tresc", opcje).ok());
    EXPECT_EQ(czytaj("Rys\xe9 1.pdf"), QByteArray("nowa tresc"));

    const QString cel = nazwaZBajtow(folder + "/1.001 Rys\xe9 1.pdf");
    // The identity is taken afresh, since the write above changed the file and the earlier one no
    // longer describes it.
    ASSERT_TRUE(zmienNazweBezZastepowania(sciezka, cel, tozsamoscPliku(sciezka)).ok());
    EXPECT_EQ(czytaj("1.001 Rys\xe9 1.pdf"), QByteArray("nowa tresc"));
    EXPECT_EQ(czytaj("Rys\xe9 1.pdf"), QByteArray("(brak)"));
    EXPECT_EQ(czytaj("Rys\xef\xbf\xbd 1.pdf"), QByteArray("juz z U+FFFD"));
    // Nothing else was left behind (no temporary file, no copy under a decoded name).
    std::error_code kod;
    // Counts raw directory entries, hidden ones included: the renamed file and its neighbour make
    // two. If the folder cannot be opened, the count is 0 and the check fails.
    const auto wpisy = std::distance(std::filesystem::directory_iterator(folder.toStdString(), kod),
                                     std::filesystem::directory_iterator());
    EXPECT_EQ(wpisy, 2);
    // Qt cannot remove what it cannot name: the test clears its folder itself.
    std::filesystem::remove_all(folder.toStdString(), kod);
}
#endif
