/*
 * Runs the stopka and usun-stopke commands on PDFs built in a temporary folder and judges them by
 * exit code, printed text and the bytes left on disk. Sources are read before a command and
 * compared afterwards, which shows whether it wrote to them. Exit code 0 stands for success, 1 for
 * a file that could not be processed and 2 for a command line that was refused. Steps within a
 * test depend on their order, since --nadpisz replaces the file that later steps read. The test
 * with symbolic links is built on Unix alone.
 */
#include "pdf_forming/wzorce_pdf.h"
#include "pdf_testowy.h"
#include "uruchom_tkm.h"

#include <QCryptographicHash>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

} // namespace

// Takes one source through stamping beside it, reading back, overwriting and removing. The runs
// without --nadpisz come first, while the source is still unstamped.
TEST(PolecenieStopka, WritesANewFileNextToTheSourceAndReadsBack)
{
    QTemporaryDir katalog;
    const QString zrodlo = wzorce::doPliku(katalog, QStringLiteral("Schemat łącza.pdf"), wzorce::a4(2));
    const QByteArray przed = testy::czytajPlik(zrodlo);

    const WynikTkm pierwszy =
        uruchomTkm({QStringLiteral("stopka"), zrodlo, QStringLiteral("--typ"), QStringLiteral("EL"),
                    QStringLiteral("--od"), QStringLiteral("12")});
    ASSERT_EQ(pierwszy.kod, 0) << pierwszy.bledy.toStdString();
    // The four created fields are two on each of the two pages; none is counted as filled in
    // because the source had no fields yet.
    EXPECT_EQ(
        pierwszy.wyjscie,
        QStringLiteral("Plik źródłowy: Schemat łącza.pdf\nZapisano jako: Schemat łącza_STOPKA.pdf\n"
                       "Pola stopki: utworzone 4, uzupełnione 0 (stron: 2)\n"
                       "Zapis: zmiany dopisane na końcu pliku, jego dotychczasowa treść bez zmian.\n"
                       "Zapisano: %1\n")
            .arg(QDir::toNativeSeparators(katalog.filePath(QStringLiteral("Schemat łącza_STOPKA.pdf")))));
    EXPECT_EQ(testy::czytajPlik(zrodlo), przed);
    // The first result already holds the _STOPKA name, so this run must choose " (2)" rather than
    // overwrite it.
    const WynikTkm drugi = uruchomTkm({QStringLiteral("stopka"), zrodlo, QStringLiteral("--tylko-numer")});
    EXPECT_TRUE(drugi.wyjscie.contains(QStringLiteral("Zapisano jako: Schemat łącza_STOPKA (2).pdf")))
        << drugi.wyjscie.toStdString();

    // What `tkm info` reads back from the stamped file.
    const WynikTkm info =
        uruchomTkm({QStringLiteral("info"), katalog.filePath(QStringLiteral("Schemat łącza_STOPKA.pdf"))});
    ASSERT_EQ(info.kod, 0) << info.bledy.toStdString();
    // The 12 given with --od is padded to three digits.
    EXPECT_TRUE(info.wyjscie.contains(QStringLiteral("\"numerStrony\": \"012\"")))
        << info.wyjscie.toStdString();
    // The footer carries the name of the source, not that of the _STOPKA file it is read from,
    // with the --typ value in front.
    EXPECT_TRUE(
        info.wyjscie.contains(QStringLiteral("\"polePliku\": \"EL | Schemat łącza.pdf (strona 1 z 2)\"")));

    // Overwriting and removing, with the report lines of the table's command.
    ASSERT_EQ(uruchomTkm({QStringLiteral("stopka"), zrodlo, QStringLiteral("--nadpisz")}).kod, 0);
    EXPECT_EQ(wzorce::qpdfCheck(katalog, testy::czytajPlik(zrodlo)), 0);
    const QString wyjscie = katalog.filePath(QStringLiteral("bez.pdf"));
    // Works on the source that was just stamped in place, which is why four fields are there to
    // remove. The result goes to another path, leaving no "Zapisano jako" line.
    const WynikTkm usun =
        uruchomTkm({QStringLiteral("usun-stopke"), zrodlo, QStringLiteral("--wyjscie"), wyjscie});
    ASSERT_EQ(usun.kod, 0);
    EXPECT_EQ(usun.wyjscie,
              QStringLiteral("Plik źródłowy: Schemat łącza.pdf\nStron w wyniku: 2\nUsunięte pola stopki: 4\n"
                             "Zapis: zmiany dopisane na końcu pliku, jego dotychczasowa treść bez zmian.\n"
                             "Zapisano: %1\n")
                  .arg(QDir::toNativeSeparators(wyjscie)));
    EXPECT_TRUE(wzorce::nazwyPol(testy::czytajPlik(wyjscie)).isEmpty());
    // Removing a second time finds nothing, and the report says so.
    const WynikTkm nic = uruchomTkm({QStringLiteral("usun-stopke"), wyjscie, QStringLiteral("--nadpisz")});
    EXPECT_TRUE(nic.wyjscie.contains(QStringLiteral("Pola stopki: nie było czego usuwać\n"
                                                    "W tym pliku nie ma pól stopki — dokument bez zmian.")));
}

TEST(PolecenieStopka, FailuresLeaveTheSourceAndReportInPolish)
{
    QTemporaryDir katalog;
    // Encrypted with passwords, so it is a sound PDF that cannot be opened without one; zly.pdf
    // fails for the other reason, broken content.
    const QString haslo = wzorce::doPliku(katalog, QStringLiteral("tajny.pdf"),
                                          wzorce::przezQpdf(wzorce::a4(1), false, "u", "w"));
    const QString zly = wzorce::doPliku(katalog, QStringLiteral("zly.pdf"), QByteArray("%PDF-1.4\nśmieci"));
    for (const QString &plik : {haslo, zly}) {
        SCOPED_TRACE(plik.toStdString());
        const QByteArray przed = testy::czytajPlik(plik);
        // The empty string stands for no option, the mode that would write a new file. Both modes
        // must fail in the same way.
        for (const QString &tryb : {QStringLiteral("--nadpisz"), QString()}) {
            QStringList a{QStringLiteral("stopka"), plik};
            if (!tryb.isEmpty())
                a << tryb;
            const WynikTkm w = uruchomTkm(a);
            EXPECT_EQ(w.kod, 1);
            EXPECT_TRUE(w.bledy.startsWith(QStringLiteral("Wpisz stopkę i numer strony — błąd\nPlik: ")));
            EXPECT_EQ(testy::czytajPlik(plik), przed);
        }
    }
    EXPECT_TRUE(uruchomTkm({QStringLiteral("stopka"), haslo}).bledy.contains(QStringLiteral("hasła")));
    // The two files are the inputs. A partial or empty _STOPKA file left by the runs without
    // --nadpisz would raise the count.
    EXPECT_EQ(QDir(katalog.path()).entryList(QDir::Files).size(), 2); // no result file appeared

    struct Zle
    {
        QStringList argumenty;
    };
    // In order: no file, two options that exclude each other, two targets at once, a month 13 and
    // a number that is not one. A valid call on this locked file ends with 1, so a 2 shows that
    // the arguments were refused for themselves.
    const Zle zle[] = {
        {{QStringLiteral("stopka")}},
        {{QStringLiteral("stopka"), haslo, QStringLiteral("--tylko-stopka"),
          QStringLiteral("--tylko-numer")}},
        {{QStringLiteral("stopka"), haslo, QStringLiteral("--nadpisz"), QStringLiteral("--wyjscie"),
          QStringLiteral("x.pdf")}},
        {{QStringLiteral("stopka"), haslo, QStringLiteral("--data"), QStringLiteral("2026-13-01")}},
        {{QStringLiteral("stopka"), haslo, QStringLiteral("--od"), QStringLiteral("abc")}}};
    for (const Zle &z : zle) {
        SCOPED_TRACE(z.argumenty.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(uruchomTkm(z.argumenty).kod, 2);
    }
    const WynikTkm brak =
        uruchomTkm({QStringLiteral("stopka"), katalog.filePath(QStringLiteral("nie ma.pdf"))});
    // The arguments are in order and the file is missing, so this is code 1 and not 2.
    EXPECT_EQ(brak.kod, 1);
    EXPECT_TRUE(brak.bledy.contains(QStringLiteral("nie ma pliku nie ma.pdf")));
}

TEST(PolecenieStopka, AFileNamedLikeAnOptionAfterDoubleDash)
{
    QTemporaryDir katalog;
    const QString zrodlo = wzorce::doPliku(katalog, QStringLiteral("--nadpisz"), wzorce::a4(1));
    const QByteArray przed = testy::czytajPlik(zrodlo);
    // Before "--" it is the option (and no file is given); after it, the file, written anew.
    EXPECT_EQ(uruchomTkm({QStringLiteral("stopka"), QStringLiteral("--nadpisz")}, katalog.path()).kod, 2);
    // The file is given by its bare name, found in the folder passed as the second argument; a
    // full path would not begin with dashes and would prove nothing.
    const WynikTkm w = uruchomTkm({QStringLiteral("stopka"), QStringLiteral("--od"), QStringLiteral("3"),
                                   QStringLiteral("--"), QStringLiteral("--nadpisz")},
                                  katalog.path());
    ASSERT_EQ(w.kod, 0) << w.bledy.toStdString();
    // The source has no extension, and the result still ends in .pdf.
    EXPECT_TRUE(w.wyjscie.startsWith(
        QStringLiteral("Plik źródłowy: --nadpisz\nZapisano jako: --nadpisz_STOPKA.pdf\n")))
        << w.wyjscie.toStdString();
    EXPECT_EQ(testy::czytajPlik(zrodlo), przed);
    // An option's value never reaches past "--".
    EXPECT_EQ(uruchomTkm({QStringLiteral("stopka"), QStringLiteral("--od"), QStringLiteral("--"),
                          QStringLiteral("3")},
                         katalog.path())
                  .kod,
              2);
}

#ifdef Q_OS_UNIX
TEST(PolecenieStopka, ALinkIsWrittenThroughOnlyInsideTheProject)
{
    // A project folder with two links: one to a drawing inside it, one to a file kept
    // elsewhere. Overwriting writes the linked file inside; the one outside is refused, by
    // the link's name, and stays as it was; both links stay links.
    QTemporaryDir katalog;
    const QString projekt = katalog.filePath(QStringLiteral("Projekt"));
    const QString obcy = katalog.filePath(QStringLiteral("Inne/Wzór.pdf"));
    // mkpath creates the parent folders too, so Projekt itself comes into being here.
    ASSERT_TRUE(QDir().mkpath(projekt + QStringLiteral("/Rysunki")));
    ASSERT_TRUE(QDir().mkpath(katalog.filePath(QStringLiteral("Inne"))));
    const QString wewnatrz = projekt + QStringLiteral("/Rysunki/Plan.pdf");
    ASSERT_TRUE(testy::zapiszPlik(wewnatrz, wzorce::a4(1)));
    ASSERT_TRUE(testy::zapiszPlik(obcy, wzorce::a4(1)));
    const QString lacze = projekt + QStringLiteral("/Plan-lacze.pdf");
    const QString laczeObce = projekt + QStringLiteral("/Wzór-lacze.pdf");
    // QFile::link takes the target first and the name of the link second.
    ASSERT_TRUE(QFile::link(wewnatrz, lacze));
    ASSERT_TRUE(QFile::link(obcy, laczeObce));
    const QByteArray obcyPrzed = testy::czytajPlik(obcy);
    const QByteArray wewnatrzPrzed = testy::czytajPlik(wewnatrz);

    const WynikTkm odmowa = uruchomTkm({QStringLiteral("stopka"), laczeObce, QStringLiteral("--nadpisz")});
    EXPECT_EQ(odmowa.kod, 1);
    EXPECT_TRUE(
        odmowa.bledy.contains(QStringLiteral("„Wzór-lacze.pdf” jest łączem do pliku poza folderem projektu")))
        << odmowa.bledy.toStdString();
    // The refusal must come before anything is written, so the file behind the link is compared
    // byte for byte.
    EXPECT_EQ(testy::czytajPlik(obcy), obcyPrzed);
    EXPECT_TRUE(QFileInfo(laczeObce).isSymLink());

    const WynikTkm zapis = uruchomTkm({QStringLiteral("stopka"), lacze, QStringLiteral("--nadpisz")});
    ASSERT_EQ(zapis.kod, 0) << zapis.bledy.toStdString();
    // Saving by replacing the path given would leave a plain file here and the drawing in Rysunki
    // unchanged; this check and the next one rule that out.
    EXPECT_TRUE(QFileInfo(lacze).isSymLink());
    EXPECT_NE(testy::czytajPlik(wewnatrz), wewnatrzPrzed);
    EXPECT_EQ(wzorce::qpdfCheck(katalog, testy::czytajPlik(wewnatrz)), 0);
    // Nothing else may remain in the project folder, such as a temporary file or a _STOPKA copy.
    // QDir::System makes a broken link show up in the list too, and Rysunki is absent because it
    // is a folder.
    EXPECT_EQ(QDir(projekt).entryList(QDir::Files | QDir::System),
              (QStringList{QStringLiteral("Plan-lacze.pdf"), QStringLiteral("Wzór-lacze.pdf")}));
}
#endif
