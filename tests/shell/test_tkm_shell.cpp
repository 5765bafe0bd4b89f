/*
 * Drives the main window and its state against project folders built in temporary directories,
 * from the empty start through scanning and refreshing to unreadable folders and settings. Each
 * test builds its own window and acts on the state from stan() or on the widgets. Opening or
 * refreshing a folder reads the tree at once and starts a scan that goes on in the event loop, so
 * tests wait for its end before they check scan results. Widgets and menu actions are looked up by
 * object name, so renaming one in the shell breaks these tests.
 */
#include "app/shell/widzety/menu_glowne.h"
#include "app/shell/widzety/tkm_shell.h"

#include "pdf_testowy.h"

#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace tkm;
using namespace tkm::widzety;

namespace {

// A project folder with `ile` PDFs of one to three pages in one group folder.
QString projekt(const QTemporaryDir &dir, int ile, const QString &nazwa = QStringLiteral("2026-EL-Szpital"))
{
    // The page count follows the file's number: file 1 gets 1 % 3 + 1 = 2 pages, file 2 gets 3 and
    // file 3 gets 1. refreshReadsOnlyChangedFiles relies on the first file having 2.
    return testy::projektOpisow(dir, ile, nazwa, [](int i) { return i % 3 + 1; });
}

bool czekajNaKoniecSkanu(TkmShellState &stan)
{
    // Runs the event loop until the progress is gone, which is what lets the scan advance. It
    // returns true at once when no scan is running, so it has to come after the call that starts
    // one, and false after 20 seconds, so callers wrap it in QVERIFY.
    return QTest::qWaitFor([&] { return !stan.postepSkanu(); }, 20000);
}

} // namespace

// Qt Test runs each private slot as a test of its own. The class has no fields and no init or
// cleanup slot, so whatever a test needs is built in its body and goes away with it.
class TestTkmShell : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void beforeAFolderIsChosen()
    {
        TkmShell okno;
        okno.show();
        TkmShellState &stan = okno.stan();

        // The volume's batch commands and the preflight need a folder as well.
        const QStringList wylaczone{QStringLiteral("dane"),        QStringLiteral("odswiez"),
                                    QStringLiteral("nazwy"),       QStringLiteral("nowanazwa"),
                                    QStringLiteral("bezpl"),       QStringLiteral("version"),
                                    QStringLiteral("wsad-stopka"), QStringLiteral("wsad-tylkostopka"),
                                    QStringLiteral("wsad-numer"),  QStringLiteral("wsad-usunstopke"),
                                    QStringLiteral("wsad-wodny"),  QStringLiteral("wsad-a4"),
                                    QStringLiteral("wsad-a3"),     QStringLiteral("sprawdz"),
                                    QStringLiteral("cofnij")};
        auto *menu = okno.findChild<MenuGlowne *>();
        QVERIFY(menu);
        int wpisy = 0;
        for (QAction *akcja : menu->actions()) {
            // Actions without an object name have no key to look up in the list, so they are
            // neither compared nor counted.
            if (akcja->objectName().isEmpty())
                continue;
            ++wpisy;
            QCOMPARE(akcja->isEnabled(), !wylaczone.contains(akcja->objectName()));
        }
        // Guards the loop above: with an empty menu, or with actions that lost their names, it
        // would pass without comparing anything. A new named entry changes this number, and
        // belongs in wylaczone too if it needs a folder.
        QCOMPARE(wpisy, 20);

        QVERIFY(!okno.findChild<QToolButton *>(QStringLiteral("przycisk-odswiez"))->isEnabled());
        QVERIFY(!okno.findChild<QToolButton *>(QStringLiteral("przycisk-filtr"))->isEnabled());
        for (const char *klucz :
             {"przycisk-folder", "przycisk-pomoc", "przycisk-aktualizacja", "przycisk-menu"})
            QVERIFY(okno.findChild<QToolButton *>(QLatin1String(klucz))->isEnabled());
        QCOMPARE(okno.findChild<QLabel *>(QStringLiteral("tytul-folderu"))->text(),
                 QStringLiteral("wybierz folder"));
        QCOMPARE(okno.findChild<QLabel *>(QStringLiteral("tytul-folderu"))->toolTip(),
                 QStringLiteral("wybierz folder"));
        QCOMPARE(okno.findChild<QLabel *>(QStringLiteral("stan-ustawien"))->text(),
                 QStringLiteral("ustawienia-projektu.json — brak folderu"));
        QCOMPARE(okno.findChild<QLabel *>(QStringLiteral("opis-instalacji"))->text(),
                 QStringLiteral("Typ instalacji: — (wybierz folder)"));
        QVERIFY(okno.findChild<QWidget *>(QStringLiteral("pusty-stan"))->isVisible());

        // "Eksport PDF", like the other exports, says what it needs and changes nothing.
        menu->findChild<QAction *>(QStringLiteral("pdf"))->trigger();
        auto *wiadomosc = okno.findChild<QLabel *>(QStringLiteral("komunikat"));
        // QTRY_COMPARE keeps the event loop running until the text matches, so the message need
        // not be there yet when trigger() returns.
        QTRY_COMPARE(wiadomosc->text(), QStringLiteral("Eksport PDF — najpierw wskaż folder projektu"));
        QVERIFY(wiadomosc->isVisible());
        QVERIFY(!stan.projekt().folder());

        // The exports are enabled without a folder and say what they need.
        menu->findChild<QAction *>(QStringLiteral("xlsx"))->trigger();
        QTRY_COMPARE(wiadomosc->text(), QStringLiteral("Eksport XLSX — najpierw wskaż folder projektu"));
        menu->findChild<QAction *>(QStringLiteral("spis"))->trigger();
        QTRY_COMPARE(wiadomosc->text(), QStringLiteral("Spis treści — najpierw wskaż folder projektu"));
    }

    void aSecondMessageReplacesTheFirst()
    {
        TkmShell okno;
        okno.resize(800, 600);
        okno.show();
        okno.komunikat(QStringLiteral("pierwszy"));
        okno.komunikat(QStringLiteral("drugi"));
        // Counted right after the second call, with no event loop in between: an old label merely
        // scheduled with deleteLater() would still be found here and make the size 2.
        const auto etykiety = okno.findChildren<QLabel *>(QStringLiteral("komunikat"));
        QCOMPARE(etykiety.size(), 1);
        QCOMPARE(etykiety.first()->text(), QStringLiteral("drugi"));
        QVERIFY(etykiety.first()->isVisible());
    }

    // The progress counts every file; the table gets the facts on a timer, never a file out
    // of tree order, and all of them at the end.
    void scanShowsProgressAndRefreshesOnATimer()
    {
        QTemporaryDir dir;
        const QString folder = projekt(dir, 10);
        // The expected paths in tree order, 1.001 to 1.010; the number is padded with zeros to
        // three digits.
        QStringList wKolejnosci;
        for (int i = 1; i <= 10; ++i)
            wKolejnosci
                << folder + QStringLiteral("/1 Dokumentacja/1.%1 Opis.pdf").arg(i, 3, 10, QLatin1Char('0'));
        TkmShell okno;
        okno.show();
        TkmShellState &stan = okno.stan();
        auto *tekst = okno.findChild<QLabel *>(QStringLiteral("tekst-postepu"));
        auto *plik = okno.findChild<QLabel *>(QStringLiteral("plik-postepu"));

        QString tekstPrzyTrzech;
        QString plikPrzyTrzech;
        QList<int> odswiezenia;
        QList<qint64> chwile;
        QList<int> postepy;
        bool wKolejnosciDrzewa = true;
        QElapsedTimer zegar;
        zegar.start();
        // Both connections are made before the folder is opened, otherwise the first signals would
        // be missed. Slots run in the order they were connected, so whatever the window connected
        // in its constructor has already run when the labels are read here.
        connect(&stan, &TkmShellState::zmienionoPostep, this, [&] {
            // The progress is empty once the scan has ended, so a signal sent then adds no number
            // to the list.
            if (stan.postepSkanu())
                postepy << stan.postepSkanu()->gotowe;
            if (stan.postepSkanu() && stan.postepSkanu()->gotowe == 3) {
                tekstPrzyTrzech = tekst->text();
                plikPrzyTrzech = plik->text();
            }
        });
        connect(&stan, &TkmShellState::zmieniono, this, [&] {
            odswiezenia << static_cast<int>(stan.projekt().infoPdf().size());
            chwile << zegar.elapsed();
            // Facts must be present for exactly the first files of the tree. With 4 facts, 1.001
            // to 1.004 have to be there and 1.005 to 1.010 must not. The &= keeps a single
            // violation at any refresh until the final check.
            for (qsizetype k = 0; k < wKolejnosci.size(); ++k)
                wKolejnosciDrzewa &= stan.projekt().infoPdf().contains(wKolejnosci[k]) ==
                                     (k < stan.projekt().infoPdf().size());
        });

        stan._otworzFolder(folder);
        // Opening returns with the scan still pending; the files are read only once the event loop
        // runs in the wait below.
        QVERIFY(stan.postepSkanu().has_value());
        QVERIFY(czekajNaKoniecSkanu(stan));
        QCOMPARE(tekstPrzyTrzech, QStringLiteral("Sprawdzam pliki 3/10 (30%)"));
        // With three files done the label already names the fourth, the one whose turn it is.
        QCOMPARE(plikPrzyTrzech, QStringLiteral("1.004 Opis.pdf"));
        QCOMPARE(postepy, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
        // The first refresh belongs to opening the folder, before the scan delivers facts, so it
        // is left out.
        const QList<int> wSkanie = odswiezenia.mid(1);
        QVERIFY(!wSkanie.isEmpty());
        QCOMPARE(wSkanie.last(), 10);
        QVERIFY(wKolejnosciDrzewa);
        // Between two refreshes while the scan runs at least the timer's interval passes.
        for (qsizetype k = 2; k + 1 < odswiezenia.size(); ++k) {
            // The loop skips the refresh made by opening and the final one, since neither waits
            // for the timer. With counts 0, 4, 8, 10 only the step from 4 to 8 is checked. A quick
            // scan may leave no pair at all, and then nothing is compared here.
            QVERIFY(odswiezenia[k] > odswiezenia[k - 1]);
            // One millisecond of tolerance, because elapsed() gives whole milliseconds and the
            // difference of two readings can come out one short.
            QVERIFY(chwile[k] - chwile[k - 1] >= tom::SkanPdf::odstepOdswiezaniaMs - 1);
        }
        QCOMPARE(stan.projekt().numeracja().size(), 10);
        QCOMPARE(okno.findChild<QLabel *>(QStringLiteral("opis-instalacji"))->text(),
                 QStringLiteral("Typ instalacji (z nazwy folderu): EL"));
        QCOMPARE(okno.findChild<QLabel *>(QStringLiteral("stan-ustawien"))->text(),
                 QStringLiteral("ustawienia-projektu.json — brak w folderze"));
        QCOMPARE(okno.findChild<QLabel *>(QStringLiteral("tytul-folderu"))->text(), folder);
        QVERIFY(okno.findChild<QToolButton *>(QStringLiteral("przycisk-odswiez"))->isEnabled());
    }

    void refreshReadsOnlyChangedFiles()
    {
        QTemporaryDir dir;
        const QString folder = projekt(dir, 3);
        TkmShell okno;
        TkmShellState &stan = okno.stan();
        stan._otworzFolder(folder);
        QVERIFY(czekajNaKoniecSkanu(stan));
        const QString pierwszy = folder + QStringLiteral("/1 Dokumentacja/1.001 Opis.pdf");
        const QString drugi = folder + QStringLiteral("/1 Dokumentacja/1.002 Opis.pdf");
        QCOMPARE(stan.projekt().infoPdf().value(pierwszy).strony, 2);

        // Same size and time, other bytes: the cache answers, the file is not read.
        const QDateTime czas = QFileInfo(pierwszy).lastModified();
        // Size and time must be taken before the file is overwritten, as they are what the new
        // content has to imitate.
        const qint64 rozmiar = QFileInfo(pierwszy).size();
        {
            QFile f(pierwszy);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(rozmiar, 'x'));
            f.close();
            // The time is set after the data has been closed, so that writing cannot move it
            // again. setFileTime needs an open file, and ReadWrite opens it without truncating,
            // which WriteOnly would do.
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(czas, QFileDevice::FileModificationTime));
        }
        // A changed size: only that file is parsed again.
        testy::zapiszPlik(drugi, testy::pdfA4(5));
        // odczytanePliki() is a running count that includes the first scan, so only the difference
        // tells what the refresh read.
        const int odczytyPrzed = stan.projekt().skan().odczytanePliki();
        stan._odswiez();
        QVERIFY(czekajNaKoniecSkanu(stan));
        QCOMPARE(stan.projekt().skan().odczytanePliki() - odczytyPrzed, 1);
        // The file now holds nothing but 'x' bytes, so 2 pages and no error can only come from the
        // earlier read.
        QCOMPARE(stan.projekt().infoPdf().value(pierwszy).strony, 2);
        QVERIFY(!stan.projekt().infoPdf().value(pierwszy).blad);
        QCOMPARE(stan.projekt().infoPdf().value(drugi).strony, 5);
    }

    // Whether a file is read again decides by how its read ended: an answer about its bytes
    // (not a PDF, a damaged structure) is kept until the file changes, a failed read is not.
    void refreshRetriesOnlyFailedReads()
    {
        QTemporaryDir dir;
        const QString folder = projekt(dir, 1);
        const QString grupa = folder + QStringLiteral("/1 Dokumentacja/");
        // One file for each way a read can end, next to the ordinary 1.001 from projekt(): no PDF
        // header, a header with no structure behind it, and a page tree too deep to follow.
        testy::zapiszPlik(grupa + QStringLiteral("1.002 Tekst.pdf"), QByteArray("zwykly tekst\n"));
        testy::zapiszPlik(grupa + QStringLiteral("1.003 Pusty.pdf"), QByteArray("%PDF-1.4\n"));
        QByteArray gleboki = "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n";
        const int poziomow = 5000;
        // Builds a chain of 5000 page tree nodes with one child each: object 2 points to 3, and so
        // on until object 5001 points to 5002, the single page added after the loop.
        for (int i = 0; i < poziomow; ++i)
            gleboki += QByteArray::number(i + 2) + " 0 obj << /Type /Pages /Kids [" +
                       QByteArray::number(i + 3) + " 0 R] >> endobj\n";
        gleboki +=
            QByteArray::number(poziomow + 2) + " 0 obj << /Type /Page >> endobj\ntrailer << /Root 1 0 R >>\n";
        testy::zapiszPlik(grupa + QStringLiteral("1.004 Gleboki.pdf"), gleboki);

        TkmShell okno;
        TkmShellState &stan = okno.stan();
        stan._otworzFolder(folder);
        QVERIFY(czekajNaKoniecSkanu(stan));
        QCOMPARE(stan.projekt().infoPdf().value(grupa + QStringLiteral("1.002 Tekst.pdf")).rodzaj,
                 pdf_info::RodzajOdczytu::nieJestPdf);
        const pdf_info::InfoPdf pusty =
            stan.projekt().infoPdf().value(grupa + QStringLiteral("1.003 Pusty.pdf"));
        QVERIFY(pusty.blad);
        // An error text alone does not mean the read failed: this file has one and still counts as
        // read, so a refresh leaves it alone.
        QCOMPARE(pusty.rodzaj, pdf_info::RodzajOdczytu::odczytany);
        QCOMPARE(stan.projekt().infoPdf().value(grupa + QStringLiteral("1.004 Gleboki.pdf")).rodzaj,
                 pdf_info::RodzajOdczytu::nieudany);

        const int odczytyPrzed = stan.projekt().skan().odczytanePliki();
        stan._odswiez();
        QVERIFY(czekajNaKoniecSkanu(stan));
        // Of the four files only 1.004 is read again. It fails again as well, so the next refresh
        // would try it once more.
        QCOMPARE(stan.projekt().skan().odczytanePliki() - odczytyPrzed, 1);
        QCOMPARE(stan.projekt().infoPdf().value(grupa + QStringLiteral("1.004 Gleboki.pdf")).rodzaj,
                 pdf_info::RodzajOdczytu::nieudany);
    }

    void manualEntriesSurviveOnlyARereadOfTheSameFolder()
    {
        QTemporaryDir dir;
        const QString folder = projekt(dir, 1);
        TkmShell okno;
        TkmShellState &stan = okno.stan();
        stan._otworzFolder(folder);
        // The key "x" names no file in the folder, so these entries are kept for their own sake
        // and not because a matching row exists.
        stan.ustawWpisRecznie(tom::RodzajWpisu::nr, QStringLiteral("x"), QStringLiteral("007"));
        stan.ustawWpisRecznie(tom::RodzajWpisu::segregator, QStringLiteral("x"), QStringLiteral("II"));
        stan._odswiez();
        QCOMPARE(stan.projekt().reczneNr().size(), 1);
        QCOMPARE(stan.projekt().reczneSegr().size(), 1);
        // The same folder with a trailing slash. Opening it drops the manual entries, unlike
        // _odswiez(), even though the files are the same.
        stan._otworzFolder(folder + QStringLiteral("/"));
        QVERIFY(stan.projekt().reczneNr().isEmpty());
        QVERIFY(stan.projekt().reczneSegr().isEmpty());
        QVERIFY(czekajNaKoniecSkanu(stan));
    }

    void aNewerScanSupersedesTheOld()
    {
        QTemporaryDir dir;
        const QString a = projekt(dir, 12, QStringLiteral("A"));
        const QString b = projekt(dir, 2, QStringLiteral("B"));
        TkmShell okno;
        TkmShellState &stan = okno.stan();
        stan._otworzFolder(a);
        // No event loop runs between the two calls, so the scan of the 12 files in A is still
        // unfinished when B replaces it.
        stan._otworzFolder(b);
        QVERIFY(czekajNaKoniecSkanu(stan));
        // Gives late results from A time to arrive. They would show up as more than 2 facts or as
        // keys outside B.
        QTest::qWait(50);
        QCOMPARE(stan.projekt().infoPdf().size(), 2);
        for (auto it = stan.projekt().infoPdf().cbegin(); it != stan.projekt().infoPdf().cend(); ++it)
            QVERIFY(it.key().startsWith(b));
    }

    void whichFilesAreScanned()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("Projekt"));
        QDir().mkpath(folder + QStringLiteral("/DWG"));
        QDir().mkpath(folder + QStringLiteral("/2 Schematy"));
        // Four cases for the choice of files: a PDF in the DWG folder, an upper-case extension, a
        // name that only contains ".pdf", and a .pdf whose content is something else. The
        // extension decides about the last one, so it is scanned and ends with an error.
        testy::zapiszPlik(folder + QStringLiteral("/DWG/rys.pdf"), testy::pdfA4(1));
        testy::zapiszPlik(folder + QStringLiteral("/2 Schematy/x.PDF"), testy::pdfA4(2));
        testy::zapiszPlik(folder + QStringLiteral("/2 Schematy/x.pdf.bak"), testy::pdfA4(2));
        testy::zapiszPlik(folder + QStringLiteral("/2 Schematy/nie-pdf.pdf"), "to nie jest PDF");

        TkmShell okno;
        TkmShellState &stan = okno.stan();
        drzewo::PozycjaListy schematy;
        schematy.sciezka = folder + QStringLiteral("/2 Schematy");
        stan._przelaczFolder(schematy); // no folder is open yet: nothing is read
        stan._otworzFolder(folder);
        QVERIFY(czekajNaKoniecSkanu(stan));
        QVERIFY(stan.projekt().infoPdf().isEmpty()); // the collapsed folder's files are not in the tree

        stan.ustawFiltr(0, QStringLiteral("x"));
        stan._odswiez(); // while filtering every folder is read expanded
        QVERIFY(czekajNaKoniecSkanu(stan));
        // The filter text does not narrow the scan: nie-pdf.pdf has no "x" in its name and is read
        // all the same. DWG/rys.pdf stays out even with every folder expanded.
        QCOMPARE(QSet<QString>(stan.projekt().infoPdf().keyBegin(), stan.projekt().infoPdf().keyEnd()),
                 (QSet<QString>{folder + QStringLiteral("/2 Schematy/x.PDF"),
                                folder + QStringLiteral("/2 Schematy/nie-pdf.pdf")}));
        QCOMPARE(stan.projekt().infoPdf().value(folder + QStringLiteral("/2 Schematy/nie-pdf.pdf")).blad,
                 QStringLiteral("nie jest plikiem PDF"));
        QCOMPARE(stan.projekt().numeracja().size(), 1);
    }

    void anUnreadableFolderShowsTheErrorView()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("brak"));
        TkmShell okno;
        okno.show();
        TkmShellState &stan = okno.stan();
        stan._otworzFolder(folder);
        QVERIFY(stan.projekt().blad().has_value());
        QVERIFY(stan.projekt().blad()->startsWith(QStringLiteral("Nie można odczytać folderu: ")));
        // The folder stays set after the failure, so the retry button has a path to read again.
        QCOMPARE(stan.projekt().folder(), folder);
        QVERIFY(!stan.postepSkanu());
        auto *widok = okno.findChild<QWidget *>(QStringLiteral("widok-bledu"));
        QVERIFY(widok->isVisible());
        QCOMPARE(okno.findChild<QLabel *>(QStringLiteral("tekst-bledu"))->text(), *stan.projekt().blad());
        QTRY_COMPARE(okno.findChild<QLabel *>(QStringLiteral("komunikat"))->text(), *stan.projekt().blad());

        auto *ponow = okno.findChild<QPushButton *>(QStringLiteral("sprobuj-ponownie"));
        QCOMPARE(ponow->text(), QStringLiteral("Spróbuj ponownie"));
        // Creates the missing folder under the very path that failed, so the click on the same
        // button now succeeds.
        projekt(dir, 1, QStringLiteral("brak"));
        QTest::mouseClick(ponow, Qt::LeftButton);
        // Checked straight after the click: the folder itself is read within the call, and only
        // the scan of its files needs the wait below.
        QVERIFY(!stan.projekt().blad());
        QVERIFY(okno.findChild<QWidget *>(QStringLiteral("lista"))->isVisible());
        QVERIFY(czekajNaKoniecSkanu(stan));
    }

    // A settings file with a stray comma: its error in place of the table, nothing that writes
    // reachable until it is fixed or the folder starts from the defaults; the damaged file is
    // kept byte for byte.
    void anUnreadableSettingsFileStopsWritingUntilFixedOrReset()
    {
        QTemporaryDir dir;
        const QString folder = projekt(dir, 2);
        const QString ustawienia = folder + QStringLiteral("/ustawienia-projektu.json");
        const QByteArray uszkodzony = "{\n  \"projekt\": \"Hala B\",\n  \"wykluczone_foldery\": [\"1 "
                                      "Dokumentacja\"],\n}\n";
        QVERIFY(testy::zapiszPlik(ustawienia, uszkodzony));
        // A snapshot to compare before and after: files beside the settings by name, which shows
        // one added or removed, and the PDFs by name and hash, which also shows one changed in
        // place. entryInfoList sorts by name, so two snapshots can be compared as lists.
        const auto stanPlikow = [&] {
            QStringList wynik;
            for (const QFileInfo &f : QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot))
                wynik << f.fileName();
            for (const QFileInfo &f :
                 QDir(folder + QStringLiteral("/1 Dokumentacja")).entryInfoList(QDir::Files)) {
                QFile plik(f.filePath());
                plik.open(QIODevice::ReadOnly);
                wynik
                    << f.fileName() + QLatin1Char(' ') +
                           QString::fromLatin1(
                               QCryptographicHash::hash(plik.readAll(), QCryptographicHash::Sha256).toHex());
            }
            return wynik;
        };
        const QStringList przed = stanPlikow();

        TkmShell okno({folder});
        okno.resize(1400, 800);
        okno.show();
        TkmShellState &stan = okno.stan();
        QTRY_COMPARE(stan.projekt().folder(), folder);
        const QString blad = dane_projektu::bladUstawienProjektu(folder);
        QCOMPARE(blad, QStringLiteral("Nie można odczytać ustawienia-projektu.json: "
                                      "błąd składni JSON (wiersz 4, kolumna 1)"));
        QVERIFY(stan.projekt().bladUstawien());
        QVERIFY(okno.findChild<QWidget *>(QStringLiteral("widok-bledu"))->isVisible());
        QVERIFY(!okno.findChild<QWidget *>(QStringLiteral("lista"))->isVisible());
        const QString tekstBledu = okno.findChild<QLabel *>(QStringLiteral("tekst-bledu"))->text();
        QVERIFY2(tekstBledu.startsWith(blad + QStringLiteral("\n\n")), qPrintable(tekstBledu));
        QCOMPARE(okno.findChild<QLabel *>(QStringLiteral("stan-ustawien"))->text(),
                 QStringLiteral("ustawienia-projektu.json — nie można odczytać"));
        auto *domyslne = okno.findChild<QPushButton *>(QStringLiteral("ustawienia-domyslne"));
        QVERIFY(domyslne->isVisible());
        QCOMPARE(domyslne->text(), QStringLiteral("Zacznij od ustawień domyślnych"));

        // The menu as the user opens it: every entry that writes is off, the re-read is on.
        const QStringList piszace{QStringLiteral("dane"),
                                  QStringLiteral("nazwy"),
                                  QStringLiteral("sprawdz"),
                                  QStringLiteral("xlsx"),
                                  QStringLiteral("spis"),
                                  QStringLiteral("pdf"),
                                  QStringLiteral("cofnij"),
                                  QStringLiteral("wsad-stopka"),
                                  QStringLiteral("wsad-tylkostopka"),
                                  QStringLiteral("wsad-numer"),
                                  QStringLiteral("wsad-usunstopke"),
                                  QStringLiteral("wsad-wodny"),
                                  QStringLiteral("wsad-a4"),
                                  QStringLiteral("wsad-a3")};
        auto *przyciskMenu = okno.findChild<QToolButton *>(QStringLiteral("przycisk-menu"));
        QTest::mouseClick(przyciskMenu, Qt::LeftButton);
        auto *menu = okno.findChild<MenuGlowne *>();
        QTRY_VERIFY(menu->isVisible());
        for (const QString &klucz : piszace) {
            QAction *akcja = menu->findChild<QAction *>(klucz);
            QVERIFY2(akcja && !akcja->isEnabled(), qPrintable(klucz));
        }
        QVERIFY(menu->findChild<QAction *>(QStringLiteral("odswiez"))->isEnabled());
        menu->close();

        // Reached anyway (a stale menu, a shortcut): refused with a message, no dialog opens.
        QStringList dialogi;
        QTimer straz;
        // A dialog run with exec() would block the loop below. The timer still fires inside the
        // dialog's own event loop, notes its name and closes it, so the test fails at the
        // comparison instead of hanging.
        connect(&straz, &QTimer::timeout, &okno, [&] {
            if (QWidget *modalny = QApplication::activeModalWidget()) {
                dialogi << modalny->objectName();
                modalny->close();
            }
        });
        straz.start(20);
        for (const QString &klucz : piszace) {
            stan.wybierzZMenu(klucz);
            QCOMPARE(okno.findChild<QLabel *>(QStringLiteral("komunikat"))->text(),
                     QStringLiteral("Najpierw popraw ustawienia-projektu.json i odśwież listę albo zacznij "
                                    "od ustawień domyślnych."));
        }
        // Leaves the timer several ticks, at 20 ms each, to catch a dialog that opens only after
        // the call has returned.
        QTest::qWait(100);
        QCOMPARE(dialogi, QStringList());
        QCOMPARE(stanPlikow(), przed);

        // Fixed by hand and read again: the folder opens with its settings.
        QVERIFY(testy::zapiszPlik(ustawienia, "{\n  \"projekt\": \"Hala B\"\n}\n"));
        QTest::mouseClick(okno.findChild<QPushButton *>(QStringLiteral("sprobuj-ponownie")), Qt::LeftButton);
        QVERIFY(!stan.projekt().bladUstawien());
        QVERIFY(okno.findChild<QWidget *>(QStringLiteral("lista"))->isVisible());
        QCOMPARE(stan.projekt().dane()->projekt, QStringLiteral("Hala B"));
        QVERIFY(czekajNaKoniecSkanu(stan));

        // Broken again; this time the user starts from the defaults.
        QVERIFY(testy::zapiszPlik(ustawienia, uszkodzony));
        const QString kopia = dane_projektu::nazwaKopiiUszkodzonych(QDate::currentDate());
        // Takes the first backup name for today, so the reset has to move on to the second one and
        // must not overwrite this file.
        QVERIFY(testy::zapiszPlik(folder + QLatin1Char('/') + kopia, "wcześniejsza kopia"));
        stan._odswiez();
        QVERIFY(stan.projekt().bladUstawien());
        QVERIFY(domyslne->isVisible());
        QTest::mouseClick(domyslne, Qt::LeftButton);
        QVERIFY(!stan.projekt().bladUstawien());
        QVERIFY(!stan.projekt().blad());
        QVERIFY(!stan.projekt().dane());
        QVERIFY(okno.findChild<QWidget *>(QStringLiteral("lista"))->isVisible());
        QVERIFY(czekajNaKoniecSkanu(stan));
        // Defaults: "1 Dokumentacja" is no longer excluded, both PDFs are numbered.
        QCOMPARE(stan.projekt().numeracja().size(), 2);
        // The damaged file is moved away, not copied: its name is free and its bytes are found
        // under the second backup name.
        QVERIFY(!QFile::exists(ustawienia));
        const QString druga = dane_projektu::nazwaKopiiUszkodzonych(QDate::currentDate(), 2);
        QCOMPARE(testy::czytajPlik(folder + QLatin1Char('/') + druga), uszkodzony);
        QCOMPARE(testy::czytajPlik(folder + QLatin1Char('/') + kopia), QByteArray("wcześniejsza kopia"));
        QCOMPARE(okno.findChild<QLabel *>(QStringLiteral("komunikat"))->text(),
                 dane_projektu::komunikatKopiiUszkodzonych(druga, false));
        QCOMPARE(okno.findChild<QLabel *>(QStringLiteral("stan-ustawien"))->text(),
                 QStringLiteral("ustawienia-projektu.json — brak w folderze"));
        for (const PozycjaMenu &pozycja : stan.pozycjeMenu())
            if (pozycja.klucz == QLatin1String("dane") || pozycja.klucz == QLatin1String("wsad-numer"))
                QVERIFY2(pozycja.wlaczona, qPrintable(pozycja.klucz));
    }

    void aFolderArgumentOpensAtStart()
    {
        QTemporaryDir dir;
        const QString folder = projekt(dir, 1);
        TkmShell okno({folder});
        // The constructor does not have to open the folder itself, so the test polls until the
        // event loop has done it.
        QTRY_COMPARE(okno.stan().projekt().folder(), folder);
        QVERIFY(czekajNaKoniecSkanu(okno.stan()));
    }
};

// Supplies main() with the QApplication that widgets need. As the class is declared in this source
// file, its moc output has to be included after it.
QTEST_MAIN(TestTkmShell)
#include "test_tkm_shell.moc"
