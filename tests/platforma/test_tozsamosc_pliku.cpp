// Never act on what was not read: an in-place write or a rename replaces only the file that was
// read, whatever another program does in between; read-only files, links leading out of the
// project and files that are not regular are refused.
#include "app/platforma/platforma.h"
#include "app/platforma/tozsamosc_pliku.h"
#include "app/platforma/zapis_atomowy.h"

#include "pdf_testowy.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace tkm::platforma;

namespace {

void zapisz(const QString &sciezka, const QByteArray &bajty)
{
    ASSERT_TRUE(testy::zapiszPlik(sciezka, bajty)) << sciezka.toStdString();
}

QStringList wpisy(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Puts another program's work between our read and our write, for one call.
struct Hak
{
    explicit Hak(std::function<void(const QString &)> f) { detail::ustawPrzedZastapieniem(std::move(f)); }
    ~Hak() { detail::ustawPrzedZastapieniem({}); }
};

// What a colleague or a sync client does to the file meanwhile.
const struct
{
    const char *nazwa;
    std::function<void(const QString &sciezka)> inny;
    QStringList zostaje; // the folder afterwards
    QByteArray tresc;    // of "plan.pdf", when it is there
} obceZmiany[] = {
    {"replaced by a newer version (a new file renamed over it)",
     [](const QString &s) {
         zapisz(s + QStringLiteral(".sync"), "nowsza wersja, 7 stron");
         QFile::remove(s);
         QFile::rename(s + QStringLiteral(".sync"), s);
     },
     {QStringLiteral("plan.pdf")},
     "nowsza wersja, 7 stron"},
    {"changed in place",
     [](const QString &s) { zapisz(s, "poprawiony w miejscu"); },
     {QStringLiteral("plan.pdf")},
     "poprawiony w miejscu"},
    {"deleted", [](const QString &s) { QFile::remove(s); }, {}, {}},
    {"renamed",
     [](const QString &s) { QFile::rename(s, QFileInfo(s).absolutePath() + "/plan - poprawiony.pdf"); },
     {QStringLiteral("plan - poprawiony.pdf")},
     {}},
};

} // namespace

TEST(Tozsamosc, AnInPlaceWriteReplacesOnlyTheFileThatWasRead)
{
    for (const auto &z : obceZmiany) {
        SCOPED_TRACE(z.nazwa);
        QTemporaryDir katalog;
        const QString plik = katalog.filePath(QStringLiteral("plan.pdf"));
        zapisz(plik, "oryginał");
        const OdczytPliku odczyt = czytajPlik(plik);
        ASSERT_TRUE(odczyt.ok()) << odczyt.blad.toStdString();
        EXPECT_EQ(odczyt.bajty, QByteArray("oryginał"));

        const Hak hak(z.inny);
        OpcjeZapisu opcje;
        opcje.tozsamosc = odczyt.tozsamosc;
        const WynikOperacji wynik = zapiszAtomowo(plik, "ze stopką", opcje);
        EXPECT_TRUE(wynik.zmieniony);
        EXPECT_EQ(wynik.blad, QStringLiteral("zmieniony przez inny program w trakcie — pominięto"));
        // Nothing of ours is left: not the stamped copy, not a temporary file, not a resurrected name.
        EXPECT_EQ(wpisy(katalog.path()), z.zostaje);
        if (!z.tresc.isEmpty()) {
            EXPECT_EQ(testy::czytajPlik(plik), z.tresc);
        }
    }
}

TEST(Tozsamosc, AnUntouchedFileIsReplacedAndTheCheckNeedsTheIdentity)
{
    QTemporaryDir katalog;
    const QString plik = katalog.filePath(QStringLiteral("plan.pdf"));
    zapisz(plik, "oryginał");
    const OdczytPliku odczyt = czytajPlik(plik);
    OpcjeZapisu opcje;
    opcje.tozsamosc = odczyt.tozsamosc;
    EXPECT_TRUE(zapiszAtomowo(plik, "ze stopką", opcje).ok());
    EXPECT_EQ(testy::czytajPlik(plik), QByteArray("ze stopką"));
    EXPECT_EQ(wpisy(katalog.path()), QStringList{QStringLiteral("plan.pdf")});
    // The identity read earlier no longer holds: our own write changed the file.
    EXPECT_TRUE(zapiszAtomowo(plik, "drugi raz", opcje).zmieniony);
    EXPECT_EQ(testy::czytajPlik(plik), QByteArray("ze stopką"));
}

TEST(Tozsamosc, ARenameMovesOnlyTheFileThatWasRead)
{
    for (const auto &z : obceZmiany) {
        SCOPED_TRACE(z.nazwa);
        QTemporaryDir katalog;
        const QString plik = katalog.filePath(QStringLiteral("plan.pdf"));
        zapisz(plik, "oryginał");
        const std::optional<TozsamoscPliku> tozsamosc = tozsamoscPliku(plik);
        ASSERT_TRUE(tozsamosc);
        const Hak hak(z.inny);
        const WynikZmianyNazwy wynik =
            zmienNazweBezZastepowania(plik, katalog.filePath(QStringLiteral("EL.01 plan.pdf")), tozsamosc);
        EXPECT_TRUE(wynik.zmieniony);
        EXPECT_EQ(wpisy(katalog.path()), z.zostaje);
    }
    QTemporaryDir katalog;
    const QString plik = katalog.filePath(QStringLiteral("plan.pdf"));
    zapisz(plik, "oryginał");
    const WynikZmianyNazwy wynik = zmienNazweBezZastepowania(
        plik, katalog.filePath(QStringLiteral("EL.01 plan.pdf")), tozsamoscPliku(plik));
    EXPECT_TRUE(wynik.ok());
    EXPECT_EQ(wpisy(katalog.path()), QStringList{QStringLiteral("EL.01 plan.pdf")});
}

TEST(Tozsamosc, AReadOnlyFileIsReplacedOnlyWithConsent)
{
    QTemporaryDir katalog;
    const QString plik = katalog.filePath(QStringLiteral("zatwierdzony.pdf"));
    zapisz(plik, "podpisany");
    ASSERT_TRUE(QFile::setPermissions(plik, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                                QFileDevice::ReadOther));
    EXPECT_TRUE(tylkoDoOdczytu(plik));
    const WynikOperacji odmowa = zapiszAtomowo(plik, "ze stopką");
    EXPECT_EQ(odmowa.blad, QStringLiteral("plik tylko do odczytu"));
    EXPECT_EQ(testy::czytajPlik(plik), QByteArray("podpisany"));
    EXPECT_EQ(wpisy(katalog.path()), QStringList{QStringLiteral("zatwierdzony.pdf")});

    OpcjeZapisu zgoda;
    zgoda.zgodaNaTylkoDoOdczytu = true;
    EXPECT_TRUE(zapiszAtomowo(plik, "ze stopką", zgoda).ok());
    EXPECT_EQ(testy::czytajPlik(plik), QByteArray("ze stopką"));
    EXPECT_TRUE(tylkoDoOdczytu(plik)); // it stays as the user made it
}

#ifdef Q_OS_UNIX
TEST(Tozsamosc, OnlyRegularFilesAreRead)
{
    QTemporaryDir katalog;
    const QString fifo = katalog.filePath(QStringLiteral("rura.pdf"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    // Nobody ever writes into the pipe: a plain open would wait forever.
    const OdczytPliku rura = czytajPlik(fifo);
    EXPECT_TRUE(rura.nieZwykly);
    EXPECT_EQ(rura.blad, QStringLiteral("nie jest zwykłym plikiem"));
    QFile plik;
    EXPECT_EQ(otworzDoOdczytu(plik, fifo), QStringLiteral("nie jest zwykłym plikiem"));
    EXPECT_EQ(czytajPlik(QStringLiteral("/dev/zero")).blad, QStringLiteral("nie jest zwykłym plikiem"));
    EXPECT_TRUE(czytajPlik(katalog.path()).nieZwykly);

    const QString zwykly = katalog.filePath(QStringLiteral("a.pdf"));
    zapisz(zwykly, "%PDF-1.4");
    const OdczytPliku odczyt = czytajPlik(zwykly);
    EXPECT_TRUE(odczyt.ok());
    EXPECT_EQ(odczyt.bajty, QByteArray("%PDF-1.4"));
    EXPECT_EQ(odczyt.tozsamosc, *tozsamoscPliku(zwykly));
    EXPECT_EQ(czytajPlik(zwykly, 3).blad, QStringLiteral("plik jest za duży"));
    EXPECT_EQ(czytajPlik(katalog.filePath(QStringLiteral("brak.pdf"))).blad,
              QStringLiteral("nie ma takiego pliku ani folderu"));
}

TEST(Tozsamosc, WritesNeverLeaveTheProjectThroughALink)
{
    QTemporaryDir katalog;
    QTemporaryDir poza;
    const QString projekt = katalog.path();
    const QString obcy = poza.filePath(QStringLiteral("budżet.xlsx"));
    zapisz(obcy, "cudzy skoroszyt");
    ASSERT_TRUE(QFile::link(obcy, katalog.filePath(QStringLiteral("Spis treści.xlsx"))));
    ASSERT_TRUE(QFile::link(poza.path(), katalog.filePath(QStringLiteral("PDF wydruk"))));
    QDir(projekt).mkdir(QStringLiteral("Wewnątrz"));
    zapisz(katalog.filePath(QStringLiteral("Wewnątrz/cel.xlsx")), "nasz");
    ASSERT_TRUE(QFile::link(katalog.filePath(QStringLiteral("Wewnątrz/cel.xlsx")),
                            katalog.filePath(QStringLiteral("skrót.xlsx"))));

    OpcjeZapisu opcje;
    opcje.folderProjektu = projekt;
    const struct
    {
        const char *nazwa;
        QString sciezka;
        bool odmowa;
    } przypadki[] = {
        {"a link named like an export, leading out", katalog.filePath(QStringLiteral("Spis treści.xlsx")),
         true},
        {"a file in a linked folder", katalog.filePath(QStringLiteral("PDF wydruk/tom.pdf")), true},
        {"a file in a new folder below a linked one",
         katalog.filePath(QStringLiteral("PDF wydruk/a/b/tom.pdf")), true},
        {"a link inside the project", katalog.filePath(QStringLiteral("skrót.xlsx")), false},
        {"a plain new file", katalog.filePath(QStringLiteral("Wewnątrz/nowy.xlsx")), false},
    };
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        EXPECT_EQ(bladLacza(p.sciezka, projekt).has_value(), p.odmowa);
        const WynikOperacji wynik = zapiszAtomowo(p.sciezka, "nowy skoroszyt", opcje);
        EXPECT_EQ(!wynik.ok(), p.odmowa) << wynik.blad.toStdString();
    }
    EXPECT_EQ(testy::czytajPlik(obcy), QByteArray("cudzy skoroszyt"));
    EXPECT_EQ(wpisy(poza.path()), QStringList{QStringLiteral("budżet.xlsx")});
    EXPECT_EQ(testy::czytajPlik(katalog.filePath(QStringLiteral("Wewnątrz/cel.xlsx"))),
              QByteArray("nowy skoroszyt"));
    // An explicit place outside the project is the user's own choice.
    EXPECT_FALSE(bladLacza(poza.filePath(QStringLiteral("x.pdf")), projekt).has_value());

    // The volume's folder: never made or used through a link out of the project.
    const WynikOperacji folder = utworzFolder(katalog.filePath(QStringLiteral("PDF wydruk")), projekt);
    EXPECT_TRUE(folder.blad.startsWith(QStringLiteral("Nie można utworzyć folderu ")))
        << folder.blad.toStdString();
    EXPECT_TRUE(utworzFolder(katalog.filePath(QStringLiteral("Nowy/Głęboki")), projekt).ok());
    EXPECT_TRUE(QFileInfo(katalog.filePath(QStringLiteral("Nowy/Głęboki"))).isDir());
    // A file in the way: the reason is said.
    zapisz(katalog.filePath(QStringLiteral("plik")), "x");
    EXPECT_EQ(utworzFolder(katalog.filePath(QStringLiteral("plik/pod")), projekt).blad,
              QStringLiteral("Nie można utworzyć folderu %1: nie ma takiego pliku ani folderu")
                  .arg(QDir::toNativeSeparators(katalog.filePath(QStringLiteral("plik/pod")))));
}

TEST(Tozsamosc, ATemporaryFileIsRemovedOnlyWhenProvablyStale)
{
    QTemporaryDir katalog;
    // The process id in the name belongs to no process here, as one of another computer would.
    const QString obcy = katalog.filePath(QStringLiteral("plan.pdf.~tkm999999999-abcdef"));
    zapisz(obcy, "w trakcie zapisu");
    // The saving program, wherever it runs, holds the lock every save takes.
    const int fd = ::open(QFile::encodeName(obcy).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    EXPECT_FALSE(usunJesliPorzucony(obcy));
    EXPECT_TRUE(QFile::exists(obcy));
    // The save ended without cleaning up: nobody holds the lock, no such process here.
    ::close(fd);
    EXPECT_TRUE(usunJesliPorzucony(obcy));
    EXPECT_FALSE(QFile::exists(obcy));
    // A temporary file of this very program stays, lock or not.
    const QString nasz = katalog.filePath(nazwaTymczasowaZapisu(QStringLiteral("b.pdf")));
    zapisz(nasz, "x");
    EXPECT_FALSE(usunJesliPorzucony(nasz));
    EXPECT_GE(wiekPorzuconegoNaDyskuSieciowym(), std::chrono::hours(1));
}
#endif

TEST(Tozsamosc, ALongNameLeavesRoomForTheTemporarySuffix)
{
    QTemporaryDir katalog;
    // 240 bytes in UTF-8 (Polish letters take two), close to the system's 255.
    const QString nazwa = QString(100, QChar(u'ż')) + QString(36, QLatin1Char('a')) + QStringLiteral(".pdf");
    ASSERT_EQ(QFile::encodeName(nazwa).size(), 240);
    const QString tymczasowa = nazwaTymczasowaZapisu(nazwa);
    EXPECT_LE(QFile::encodeName(tymczasowa).size(), 255);
    EXPECT_TRUE(plikTymczasowyZapisu(tymczasowa));
    const QString plik = katalog.filePath(nazwa);
    zapisz(plik, "stary");
    const OdczytPliku odczyt = czytajPlik(plik);
    OpcjeZapisu opcje;
    opcje.tozsamosc = odczyt.tozsamosc;
    const WynikOperacji wynik = zapiszAtomowo(plik, "nowy", opcje);
    EXPECT_TRUE(wynik.ok()) << wynik.blad.toStdString();
    EXPECT_EQ(testy::czytajPlik(plik), QByteArray("nowy"));
    EXPECT_EQ(wpisy(katalog.path()), QStringList{nazwa});
}
