// Saves that replace a user's file: one recognisable temporary name, written through links,
// failures told in Polish words, nothing left behind.
#include "app/platforma/platforma.h"
#include "app/platforma/zapis_atomowy.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include "pelny_dysk.h"

#include <cerrno>
#endif

using namespace tkm::platforma;

namespace {

// A file that cannot be opened comes back as the marker "<brak>", so a missing file cannot pass
// for an empty one when contents are compared.
QByteArray czytaj(const QString &sciezka)
{
    QFile plik(sciezka);
    return plik.open(QIODevice::ReadOnly) ? plik.readAll() : QByteArray("<brak>");
}

// A failed ASSERT_TRUE only leaves this helper; the calling test carries on. The QFile closes on
// return, which flushes the bytes to disk before the code under test looks at them.
void zapisz(const QString &sciezka, const QByteArray &bajty)
{
    QFile plik(sciezka);
    ASSERT_TRUE(plik.open(QIODevice::WriteOnly));
    plik.write(bajty);
}

// Hidden and system entries are listed too, so a leftover temporary file shows up whatever its
// attributes. QDir sorts by name by default, which lets callers compare against a fixed order.
QStringList wpisy(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

TEST(ZapisAtomowy, TemporaryFilesCarryOnePattern)
{
    const QString nazwa = nazwaTymczasowaZapisu(QStringLiteral("BIG.pdf"));
    qint64 pid = 0;
    ASSERT_TRUE(plikTymczasowyZapisu(nazwa, &pid)) << nazwa.toStdString();
    EXPECT_EQ(pid, QCoreApplication::applicationPid());
    EXPECT_TRUE(nazwa.startsWith(QStringLiteral("BIG.pdf.~tkm")));
    // Two calls for the same target within one process must differ, otherwise two saves could
    // share one temporary file.
    EXPECT_NE(nazwaTymczasowaZapisu(QStringLiteral("BIG.pdf")), nazwa);
    // What other programs leave, or a user's own names, never match.
    for (const char *obca : {"BIG.pdf.LtsLSC", "BIG.pdf", "BIG.pdf.~tkm-abcdef", "BIG.pdf.~tkm12-abc",
                             "~tkm12-abcdef", "BIG.pdf.~tkm12-abcdef.pdf"})
        EXPECT_FALSE(plikTymczasowyZapisu(QString::fromLatin1(obca))) << obca;
}

TEST(ZapisAtomowy, OnlyTheTemporaryFilesOfGoneProgramsAreRemoved)
{
    QTemporaryDir katalog;
    // The digits between "~tkm" and the dash are read as a process id. 999999999 stands for a
    // program that is gone, while the name made for b.pdf carries the id of this running test, so
    // it must survive.
    const QString porzucony = katalog.filePath(QStringLiteral("a.pdf.~tkm999999999-abcdef"));
    const QString trwajacy = katalog.filePath(nazwaTymczasowaZapisu(QStringLiteral("b.pdf")));
    const QString obcy = katalog.filePath(QStringLiteral("c.pdf.LtsLSC"));
    for (const QString &s : {porzucony, trwajacy, obcy})
        zapisz(s, "x");
    EXPECT_TRUE(usunJesliPorzucony(porzucony));
    EXPECT_FALSE(usunJesliPorzucony(trwajacy));
    EXPECT_FALSE(usunJesliPorzucony(obcy));
    EXPECT_EQ(wpisy(katalog.path()),
              (QStringList{QFileInfo(trwajacy).fileName(), QStringLiteral("c.pdf.LtsLSC")}));
}

TEST(ZapisAtomowy, ReplacesWholeAndLeavesNothingBeside)
{
    QTemporaryDir katalog;
    const QString plik = katalog.filePath(QStringLiteral("dane.json"));
    ASSERT_TRUE(zapiszAtomowo(plik, "pierwszy").ok());
    ASSERT_TRUE(zapiszAtomowo(plik, "drugi").ok());
    EXPECT_EQ(czytaj(plik), QByteArray("drugi"));
    const QString nowy = katalog.filePath(QStringLiteral("nowy.pdf"));
    ASSERT_TRUE(utworzNowyPlik(nowy, "n").ok());
    // A second creation under a taken name is refused with a reason, and the first content "n"
    // stays, unlike zapiszAtomowo above, which replaces.
    const WynikOperacji zajety = utworzNowyPlik(nowy, "inny");
    EXPECT_EQ(zajety.blad, QStringLiteral("plik o tej nazwie już istnieje"));
    EXPECT_EQ(czytaj(nowy), QByteArray("n"));
    EXPECT_EQ(wpisy(katalog.path()), (QStringList{QStringLiteral("dane.json"), QStringLiteral("nowy.pdf")}));
}

#ifdef Q_OS_UNIX
TEST(ZapisAtomowy, WritesThroughALinkAndKeepsTheLink)
{
    QTemporaryDir katalog;
    const QString cel = katalog.filePath(QStringLiteral("rysunki/plan.pdf"));
    ASSERT_TRUE(QDir().mkpath(katalog.filePath(QStringLiteral("rysunki"))));
    zapisz(cel, "stary");
    const QString lacze = katalog.filePath(QStringLiteral("plan-lacze.pdf"));
    ASSERT_TRUE(QFile::link(cel, lacze));
    // Replacing the path itself would turn the link into a plain file and leave the real drawing
    // old. The checks below want the link kept and the new bytes in its target.
    ASSERT_TRUE(zapiszAtomowo(lacze, "nowy").ok());
    EXPECT_TRUE(QFileInfo(lacze).isSymLink());
    EXPECT_EQ(czytaj(cel), QByteArray("nowy"));
    EXPECT_EQ(celZapisu(lacze), QFileInfo(cel).canonicalFilePath());
    EXPECT_TRUE(wewnatrzFolderu(lacze, katalog.path()));
    EXPECT_FALSE(wewnatrzFolderu(lacze, katalog.filePath(QStringLiteral("inny"))));
    // A link whose target does not exist has no place to write to: celZapisu gives nullopt and the
    // save fails.
    ASSERT_TRUE(QFile::link(katalog.filePath(QStringLiteral("nie-ma.pdf")),
                            katalog.filePath(QStringLiteral("x.pdf"))));
    EXPECT_EQ(celZapisu(katalog.filePath(QStringLiteral("x.pdf"))), std::nullopt);
    EXPECT_FALSE(zapiszAtomowo(katalog.filePath(QStringLiteral("x.pdf")), "a").ok());
}

TEST(ZapisAtomowy, AFailedWriteSaysWhyInPolishAndKeepsTheOldFile)
{
    QTemporaryDir katalog;
    const QString plik = katalog.filePath(QStringLiteral("plan.pdf"));
    zapisz(plik, "stary");
    WynikOperacji zapis, nowy;
    {
        // The 100-byte limit spans this block, and both 1000-byte writes run into it. Results go
        // into variables declared outside, so they are checked after the block.
        const testy::PelnyDysk pelny(100);
        ASSERT_TRUE(pelny.ok);
        zapis = zapiszAtomowo(plik, QByteArray(1000, 'x'));
        nowy = utworzNowyPlik(katalog.filePath(QStringLiteral("nowy.pdf")), QByteArray(1000, 'x'));
    }
    EXPECT_EQ(zapis.blad, QStringLiteral("plik jest za duży dla tego dysku"));
    EXPECT_EQ(nowy.blad, QStringLiteral("plik jest za duży dla tego dysku"));
    EXPECT_EQ(czytaj(plik), QByteArray("stary"));
    // Neither a temporary file nor a half-written nowy.pdf may remain after the failures.
    EXPECT_EQ(wpisy(katalog.path()), QStringList{QStringLiteral("plan.pdf")});

    // The words for the other reasons users meet.
    const struct
    {
        int kod;
        const char *tekst;
    } przypadki[] = {
        {ENOSPC, "brak miejsca na dysku"},
        {EACCES, "brak dostępu — sprawdź uprawnienia do pliku i folderu"},
        {EBUSY, "plik jest otwarty w innym programie — zamknij go i spróbuj ponownie"},
        {ENAMETOOLONG, "ścieżka lub nazwa pliku jest za długa"},
        {EROFS, "dysk jest tylko do odczytu"},
    };
    for (const auto &p : przypadki)
        EXPECT_EQ(opisBleduSystemu(p.kod), QString::fromUtf8(p.tekst));
    // A code without its own wording falls back to a general text with the system error number.
    EXPECT_TRUE(opisBleduSystemu(EXDEV).startsWith(QStringLiteral("błąd systemu nr ")));
}
#endif
