/*
 * Checks how files and addresses are handed to outside commands for printing and opening, and how
 * files are deleted for good. Substitute scripts take the place of lp and xdg-open; they record
 * their arguments and end with a chosen exit code. A test installs a script, makes the call and
 * then reads the record, where nullopt means that nothing was started. The PowerShell command is
 * only compared as text and not run.
 */
#include "app/services/aktualizacja.h"
#include "app/services/druk.h"
#include "app/services/platforma_uslugi.h"

#include "program_zastepczy.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtCore/qtestsupport_core.h>

#include <gtest/gtest.h>

using namespace tkm;

namespace {

// The printing and opening programs are replaced by scripts that record their arguments.
class DrukIOtwieranie : public ::testing::Test
{
protected:
    // The arguments are static because QCoreApplication refers to them for as long as it lives.
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char nazwa[] = "test_druk";
        static char *argv[] = {nazwa, nullptr};
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
    }

    bool program(const QString &nazwa, int kod = 0, const QByteArray &bledy = {})
    {
        return zastepcze.program(nazwa, kod, bledy);
    }
    // Returns nullopt when no call was recorded within the given time. Tests that expect none pass
    // 300 ms, so they do not wait the full 5 s.
    std::optional<QStringList> argumenty(int czekajMs = 5000) { return zastepcze.argumenty(czekajMs); }

    // Waits for the callback of drukujPlik. nullopt means success here, and a value is the error
    // message for the user.
    std::optional<QString> drukuj(const QString &sciezka)
    {
        QObject kontekst;
        bool gotowe = false;
        std::optional<QString> wynik;
        druk::drukujPlik(sciezka, &kontekst,
                         [&](std::optional<QString> w) { wynik = std::move(w), gotowe = true; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return gotowe; }, 10000));
        return wynik;
    }

    // The apostrophe, ampersand, spaces and long dash would split or change the name if it went
    // through a shell unquoted. The file must really exist, as printing refuses a missing one.
    QString plikZeZnakami()
    {
        const QString sciezka = katalog.filePath(QStringLiteral("O'Brien & syn — pomiary 1.pdf"));
        QFile plik(sciezka);
        plik.open(QIODevice::WriteOnly);
        plik.write("%PDF-1.4\n");
        return sciezka;
    }

    testy::ProgramyZastepcze zastepcze;
    QTemporaryDir katalog;
};

} // namespace

// The path stands in single quotes, and each quote character that could end the string is doubled:
// O'Brien becomes O''Brien, and two quotes become four. Inside such a string $, backtick, ; and &
// are plain text, so they stay as they are.
TEST(Druk, ThePrintScriptQuotesThePathForPowerShell)
{
    const struct
    {
        const char16_t *sciezka;
        const char16_t *skrypt;
    } przypadki[] = {
        {u"C:\\Projekt\\1.001 Opis.pdf",
         u"Start-Process -FilePath 'C:\\Projekt\\1.001 Opis.pdf' -Verb Print -ErrorAction Stop"},
        {u"C:\\O'Brien\\a''b.pdf",
         u"Start-Process -FilePath 'C:\\O''Brien\\a''''b.pdf' -Verb Print -ErrorAction Stop"},
        // PowerShell also ends single-quoted strings at typographic quotes.
        {u"C:\\Dziennik ‘budowy’ ‚x‛.pdf",
         u"Start-Process -FilePath 'C:\\Dziennik ‘‘budowy’’ ‚‚x‛‛.pdf' -Verb Print -ErrorAction Stop"},
        {u"C:\\a & b; $(c) `d` „e”.pdf",
         u"Start-Process -FilePath 'C:\\a & b; $(c) `d` „e”.pdf' -Verb Print -ErrorAction Stop"},
    };
    for (const auto &p : przypadki) {
        const QString sciezka = QString::fromUtf16(p.sciezka);
        SCOPED_TRACE(sciezka.toStdString());
        EXPECT_EQ(druk::skryptDruku(sciezka), QString::fromUtf16(p.skrypt));
    }
}

TEST_F(DrukIOtwieranie, PrintingHandsThePathOverAsOneArgument)
{
    ASSERT_TRUE(program(QStringLiteral("lp")));
    const QString sciezka = plikZeZnakami();
    EXPECT_EQ(drukuj(sciezka), std::nullopt);
    // The two dashes end the options, so lp takes what follows as a file name.
    EXPECT_EQ(argumenty(), (QStringList{QStringLiteral("--"), sciezka}));

    // A name that looks like an option is still a file.
    const QString zMyslnikiem = katalog.filePath(QStringLiteral("-d drukarka.pdf"));
    QFile(sciezka).copy(zMyslnikiem);
    EXPECT_EQ(drukuj(zMyslnikiem), std::nullopt);
    EXPECT_EQ(argumenty(), (QStringList{QStringLiteral("--"), zMyslnikiem}));
}

// The message has several sources: the first line of the command's error text, the exit code when
// there is no such text, or a check made before anything is started.
TEST_F(DrukIOtwieranie, PrintingFailuresBecomeOneMessage)
{
    const QString sciezka = plikZeZnakami();

    ASSERT_TRUE(program(QStringLiteral("lp"), 1, "lp: Brak drukarki domyślnej\\nlinia druga\\n"));
    EXPECT_EQ(drukuj(sciezka), QStringLiteral("Nie udało się wydrukować: lp: Brak drukarki domyślnej"));
    // Shows that lp was really started, so the message comes from its failure.
    EXPECT_TRUE(argumenty());

    ASSERT_TRUE(program(QStringLiteral("lp"), 3));
    EXPECT_EQ(drukuj(sciezka), QStringLiteral("Drukarka nie przyjęła pliku (kod 3)."));
    EXPECT_TRUE(argumenty());

    // A file deleted meanwhile: the printing program is not even started.
    ASSERT_TRUE(program(QStringLiteral("lp")));
    const QString zniknal = katalog.filePath(QStringLiteral("zniknął.pdf"));
    EXPECT_EQ(drukuj(zniknal), QStringLiteral("Nie ma czego drukować — plik zniknął: ") + zniknal);
    EXPECT_EQ(argumenty(300), std::nullopt);

    // No printing program at all: the user learns which command is missing.
    zastepcze.usun(QStringLiteral("lp"));
    EXPECT_EQ(drukuj(sciezka), QStringLiteral("Brak polecenia lp — zainstaluj CUPS"));
}

TEST_F(DrukIOtwieranie, OpeningHandsThePathOrAddressOverAsOneArgument)
{
    ASSERT_TRUE(program(QStringLiteral("xdg-open")));
    const QString sciezka = plikZeZnakami();
    EXPECT_TRUE(platforma::otworzWSystemie(sciezka));
    EXPECT_EQ(argumenty(), QStringList{sciezka});

    EXPECT_TRUE(platforma::otworzWSystemie(katalog.path()));
    EXPECT_EQ(argumenty(), QStringList{katalog.path()});

    // Quotes, & and $(x) would be altered by a shell; arriving unchanged as one argument shows
    // that none took part.
    const QString adres = QStringLiteral("https://serwer/pomoc.md?a=1&b='2' $(x)");
    EXPECT_TRUE(aktualizacja::otworzStrone(adres));
    EXPECT_EQ(argumenty(), QStringList{adres});

    // Only web addresses go to the browser.
    for (const char *obcy :
         {"file:///etc/passwd", "javascript:alert(1)", "/usr/bin/xterm", "ftp://s/x", ""}) {
        SCOPED_TRACE(obcy);
        EXPECT_FALSE(aktualizacja::otworzStrone(QString::fromUtf8(obcy)));
    }
    // A refusal must also start nothing, which the return value alone would not show.
    EXPECT_EQ(argumenty(300), std::nullopt);

    // Without the desktop's opener the hand-over fails.
    zastepcze.usun(QStringLiteral("xdg-open"));
    EXPECT_FALSE(platforma::otworzWSystemie(sciezka));
}

// Links are removed as entries and not followed, which is tried with a link to a file and one to a
// folder.
TEST(Usuwanie, DeletesFilesAndWholeFoldersForGood)
{
    QTemporaryDir katalog;
    const QString folder = katalog.filePath(QStringLiteral("3 Rozdzielnice"));
    QDir().mkpath(folder + QStringLiteral("/podfolder"));
    // Opening for writing creates an empty file, and the temporary object closes it at the end of
    // the statement.
    QFile(folder + QStringLiteral("/podfolder/a.pdf")).open(QIODevice::WriteOnly);
    QFile(folder + QStringLiteral("/b.pdf")).open(QIODevice::WriteOnly);
    // A link inside the folder goes with it; what it points to stays.
    const QString zewnetrzny = katalog.filePath(QStringLiteral("zewnetrzny.pdf"));
    QFile(zewnetrzny).open(QIODevice::WriteOnly);
    QFile::link(zewnetrzny, folder + QStringLiteral("/link.pdf"));
    const QString zewnetrznyFolder = katalog.filePath(QStringLiteral("inny"));
    QDir().mkpath(zewnetrznyFolder);
    QFile(zewnetrznyFolder + QStringLiteral("/c.pdf")).open(QIODevice::WriteOnly);
    QFile::link(zewnetrznyFolder, folder + QStringLiteral("/link-folderu"));

    EXPECT_TRUE(platforma::usunTrwale(folder).ok());
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(QFileInfo::exists(zewnetrzny));
    EXPECT_TRUE(QFileInfo::exists(zewnetrznyFolder + QStringLiteral("/c.pdf")));

    EXPECT_TRUE(platforma::usunTrwale(zewnetrzny).ok());
    EXPECT_FALSE(QFileInfo::exists(zewnetrzny));

    // The file is already gone, so a second deletion must report an error with a text and not
    // count as done.
    const platforma::WynikOperacji brak = platforma::usunTrwale(zewnetrzny);
    EXPECT_FALSE(brak.ok());
    EXPECT_FALSE(brak.blad.isEmpty());
}
