// The batch PDF commands and the preflight, driven through the main screen's state as the
// window drives them, on a temporary project: the confirmation with its counts and skips,
// the one overwrite question, the progress, "Przerwij", a file failing in the middle, the
// report, and what the footer check reads back afterwards.
#include "app/platforma/tozsamosc_pliku.h"
#include "app/shell/stan/tkm_shell_state.h"
#include "app/tom/kolumny.h"
#include "app/tom/przeglad_wydruku.h"
#include "app/tom/wsad_pdf.h"

#include "app/shell/widzety/tkm_shell.h"

#include "pdf_forming/wzorce_pdf.h"
#include "pdf_testowy.h"
#include "shell/okno_testowe.h"
#include "shell/stan_testowy.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace tkm;
using wsad_pdf::PolecenieWsadu;

namespace {

// Runs the batch commands and the print check on a small numbered project built afresh for each
// test, and compares windows, reports and bytes on disk with fixed expectations. The tests preset
// answers in the recording conversation, send a menu key to the shell state, wait for the
// background work to end, then read what was recorded. Answers have to be set before the command,
// because the question is answered while the command is being started. One test calls the planning
// and running functions directly, and the last one repeats a stopped batch in the real window,
// where a timer presses the dialog buttons.
class RozmowaWsadu : public testy::RozmowaNagrywana
{
public:
    // The preset answer to the overwrite question: true replaces the files, false writes the
    // results to new files beside them, and an empty value stands for the question being closed
    // without a choice, which cancels the command.
    std::optional<bool> nadpisz = false;
    QStringList pytania; // the text of each overwrite question
    std::optional<bool> pytajNadpisz(const QString &tekst, const QString &, const QString &, const QString &,
                                     bool) override
    {
        pytania << tekst;
        return nadpisz;
    }
    // The preflight lists are kept here instead of being shown, so a test can take a problem from
    // the list and act on it as the window would.
    QList<przeglad_wydruku::Przeglad> przeglady;
    void pokazPrzeglad(const przeglad_wydruku::Przeglad &przeglad) override { przeglady << przeglad; }
};

struct Projekt
{
    // Has to stay the first member: members are initialised in the order of declaration, and the
    // two paths below are built from it. The folder is deleted together with this object.
    QTemporaryDir dir;
    QString folder = dir.filePath(QStringLiteral("2026-EL-Test"));
    QString opis = folder + QStringLiteral("/1 Opis");

    Projekt()
    {
        QDir().mkpath(opis);
        QDir().mkpath(folder + QStringLiteral("/DWG"));
        zapisz(QStringLiteral("1.000 Przekładka.pdf"), testy::pdfA4(1));
        zapisz(QStringLiteral("1.001 Opis techniczny.pdf"), testy::pdfA4(2));
        // The header looks like a PDF but nothing readable follows, so the file is listed as a PDF
        // and then fails on reading. It is the one problem that stamping cannot remove.
        zapisz(QStringLiteral("1.002 Zepsuty.pdf"), QByteArray("%PDF-1.4\nśmieci"));
        zapisz(QStringLiteral("1.003 Rzut.pdf"), testy::pdfA4(1));
        zapisz(QStringLiteral("1.004 Schemat.pdf"), testy::pdfA4(3));
        zapisz(QStringLiteral("1.005 Pomiary.pdf"), testy::pdfA4(1));
        // Lies in a folder left out of the numbering: it has to show up among the skipped files,
        // but never in page numbers or in the count of the project's PDFs.
        testy::zapiszPlik(folder + QStringLiteral("/DWG/rzut.pdf"), testy::pdfA4(1));
    }
    void zapisz(const QString &nazwa, const QByteArray &bajty)
    {
        testy::zapiszPlik(opis + u'/' + nazwa, bajty);
    }
    QString plik(const QString &nazwa) const { return opis + u'/' + nazwa; }
};

} // namespace

// The confirmation counts only what will be stamped, 4 files on pages 002 to 008, and lists three
// skips, each with its own reason: the divider, the unreadable file and the one in the excluded
// folder. The report then repeats the skips and gives 7 stamped pages.
TEST(WsadPdf, StampsTheWholeProjectWithTheNumberingShownAtConfirmation)
{
    // Declared before the state, so it is destroyed after it: the project folder still exists
    // while the state is being torn down. The other tests keep the same order.
    Projekt p;
    RozmowaWsadu rozmowa;
    TkmShellState stan(rozmowa);
    ASSERT_TRUE(testy::otworz(stan, p.folder));
    rozmowa.wyborWOknie = 1; // "Wykonaj"
    stan.wybierzZMenu(QStringLiteral("wsad-stopka"));
    // The files are worked on in another thread, so nothing about the report or the files on disk
    // may be read before this wait succeeds.
    ASSERT_TRUE(testy::czekajNaKoniecObrobki(stan));

    ASSERT_EQ(rozmowa.okna.size(), 2);
    // A reference into the list of recorded windows. It is used only before the next command,
    // since another window added to the list could move the elements.
    const testy::RozmowaNagrywana::Okno &pytanie = rozmowa.okna[0];
    EXPECT_EQ(pytanie.tytul, QStringLiteral("Wpisz stopkę i numer strony"));
    EXPECT_EQ(pytanie.akcje, (QStringList{QStringLiteral("Anuluj"), QStringLiteral("Wykonaj")}));
    EXPECT_TRUE(pytanie.tekst.startsWith(
        QStringLiteral("Wpisz stopkę i numer strony: 4 pliki.\n"
                       "Numery stron od 002 do 008, jak w kolumnie NR.\n\n"
                       "Pominięte (3):\n"
                       "• 1.000 Przekładka.pdf — przekładka — bez stopki i numeru strony\n"
                       "• 1.002 Zepsuty.pdf — błąd odczytu: ")))
        << pytanie.tekst.toStdString();
    EXPECT_TRUE(pytanie.tekst.contains(QStringLiteral("• rzut.pdf — folder wykluczony z numeracji")));
    const testy::RozmowaNagrywana::Okno &raport = rozmowa.okna[1];
    EXPECT_EQ(raport.tytul, QStringLiteral("Wpisz stopkę i numer strony — gotowe"));
    EXPECT_TRUE(
        raport.tekst.startsWith(QStringLiteral("Zrobione: 4 pliki\nStrony ze stopką: 7\n\nPominięte (3):")))
        << raport.tekst.toStdString();

    // The folder was read again: every stamped row's check says "OK", and only the broken
    // file stands between the project and the print.
    const przeglad_wydruku::Przeglad przeglad = przeglad_wydruku::sprawdzPrzedWydrukiem(stan.projekt());
    ASSERT_EQ(przeglad.problemy.size(), 1);
    EXPECT_EQ(przeglad.problemy[0].rodzaj, przeglad_wydruku::RodzajProblemu::nieczytelny);
    EXPECT_EQ(przeglad.problemy[0].nazwa, QStringLiteral("1.002 Zepsuty.pdf"));

    // Cancelling the confirmation writes nothing.
    const QByteArray przed = testy::czytajPlik(p.plik(QStringLiteral("1.003 Rzut.pdf")));
    rozmowa.wyborWOknie = 0; // "Anuluj"
    stan.wybierzZMenu(QStringLiteral("wsad-numer"));
    // This command asks the overwrite question rather than the confirmation, so closing that
    // question is its way to cancel. Both cancelled commands are checked together below: no work
    // is running and the bytes are the same.
    rozmowa.nadpisz.reset(); // the overwrite question closed
    stan.wybierzZMenu(QStringLiteral("wsad-usunstopke"));
    EXPECT_FALSE(stan.obrobkaPdf());
    EXPECT_EQ(testy::czytajPlik(p.plik(QStringLiteral("1.003 Rzut.pdf"))), przed);
}

// Stamp, fit, stamp again, as a user renumbers after fitting: the fit says the footer went and
// the check says so too, and after the second stamp every page shows one number.
TEST(WsadPdf, FittingDropsTheFooterSoTheNextStampIsTheOnlyNumberOnThePage)
{
    Projekt p;
    RozmowaWsadu rozmowa;
    TkmShellState stan(rozmowa);
    ASSERT_TRUE(testy::otworz(stan, p.folder));
    rozmowa.wyborWOknie = 1; // "Wykonaj"
    stan.wybierzZMenu(QStringLiteral("wsad-stopka"));
    ASSERT_TRUE(testy::czekajNaKoniecObrobki(stan));

    // The fit has to replace the project's own files here. With false the results would go to new
    // files, the stamped originals would stay, and the second stamp would prove nothing.
    rozmowa.nadpisz = true;
    stan.wybierzZMenu(QStringLiteral("wsad-a4"));
    ASSERT_TRUE(testy::czekajNaKoniecObrobki(stan));
    const testy::RozmowaNagrywana::Okno &raport = rozmowa.okna.last();
    EXPECT_EQ(raport.tytul, QStringLiteral("Dopasuj do A4 pion — gotowe"));
    // 14 is two fields, footer and page number, on each of the 7 stamped pages.
    EXPECT_TRUE(raport.tekst.contains(
        QStringLiteral("Usunięte pola stopki i numeru strony: 14 (4 pliki) — wpisz je ponownie dla aktualnej "
                       "numeracji („Wpisz stopkę i numer strony”).")))
        << raport.tekst.toStdString();
    // Only problems of the footer kind are collected, so the broken file, which is reported under
    // another kind, does not get into the comparison.
    QStringList bezStopki;
    for (const przeglad_wydruku::Problem &problem :
         przeglad_wydruku::sprawdzPrzedWydrukiem(stan.projekt()).problemy)
        if (problem.rodzaj == przeglad_wydruku::RodzajProblemu::stopka)
            bezStopki << problem.nazwa;
    EXPECT_EQ(bezStopki,
              (QStringList{QStringLiteral("1.001 Opis techniczny.pdf"), QStringLiteral("1.003 Rzut.pdf"),
                           QStringLiteral("1.004 Schemat.pdf"), QStringLiteral("1.005 Pomiary.pdf")}));

    // Button 1 is still chosen. It runs the whole batch in both forms of the question, as
    // "Wykonaj" or as "Wszystkie pliki", so all four files are stamped again.
    stan.wybierzZMenu(QStringLiteral("wsad-stopka"));
    ASSERT_TRUE(testy::czekajNaKoniecObrobki(stan));
    EXPECT_EQ(przeglad_wydruku::sprawdzPrzedWydrukiem(stan.projekt()).problemy.size(), 1); // the broken file
    QTemporaryDir katalog;
    const QByteArray schemat = testy::czytajPlik(p.plik(QStringLiteral("1.004 Schemat.pdf")));
    // Page numbers stand alone; the footer's file name holds "1.004".
    static const QRegularExpression numer(QStringLiteral("(?<![\\d.])\\d{3,}(?![\\d.])"));
    // Each page has to hold exactly one number. If the fit left the old one in the page content,
    // the list would have two entries and differ. For the first page 4 + 1 is padded to three
    // digits, giving "005".
    for (int strona = 1; strona <= 3; ++strona) {
        SCOPED_TRACE(strona);
        QStringList numery;
        for (auto it = numer.globalMatch(wzorce::pdfToText(katalog, schemat, strona)); it.hasNext();)
            numery << it.next().captured();
        // 1.004 Schemat.pdf takes pages 005 to 007 of the numbering.
        EXPECT_EQ(numery, QStringList{QStringLiteral("%1").arg(4 + strona, 3, 10, QLatin1Char('0'))});
    }
}

// With rows selected, the batch takes those rows and not the whole project. One overwrite question
// covers all the files, and the error of one file is put in the report without ending the batch.
TEST(WsadPdf, TheSelectionWithOneQuestionAndAFailingFileInTheMiddle)
{
    Projekt p;
    RozmowaWsadu rozmowa;
    TkmShellState stan(rozmowa);
    ASSERT_TRUE(testy::otworz(stan, p.folder));
    for (const char *nazwa : {"1.001 Opis techniczny.pdf", "1.003 Rzut.pdf", "1.004 Schemat.pdf"})
        stan._przelaczZaznaczenie(testy::wiersz(stan, p.plik(QString::fromUtf8(nazwa))), {false, true});
    ASSERT_EQ(stan.zaznaczone().size(), 3);
    // Gone after the table was read: it fails, the files after it are still done.
    QFile::remove(p.plik(QStringLiteral("1.003 Rzut.pdf")));

    rozmowa.nadpisz = false;
    stan.wybierzZMenu(QStringLiteral("wsad-wodny"));
    ASSERT_TRUE(testy::czekajNaKoniecObrobki(stan));
    ASSERT_EQ(rozmowa.pytania.size(), 1);
    // The question still says 3 files: the plan comes from the table read earlier, and the missing
    // file is noticed only when its turn comes.
    EXPECT_TRUE(rozmowa.pytania[0].startsWith(QStringLiteral("Usuń znak wodny/pieczątki: 3 pliki.")));
    EXPECT_TRUE(QFileInfo::exists(p.plik(QStringLiteral("1.001 Opis techniczny_CZYSTE.pdf"))));
    EXPECT_TRUE(QFileInfo::exists(p.plik(QStringLiteral("1.004 Schemat_CZYSTE.pdf"))));
    // 1.005 was not selected, so a result for it would mean that the selection was ignored.
    EXPECT_FALSE(QFileInfo::exists(p.plik(QStringLiteral("1.005 Pomiary_CZYSTE.pdf"))));
    ASSERT_FALSE(rozmowa.okna.isEmpty());
    const testy::RozmowaNagrywana::Okno &raport = rozmowa.okna.last();
    EXPECT_EQ(raport.tytul, QStringLiteral("Usuń znak wodny/pieczątki — z błędami"));
    // Five result pages are the 2 of 1.001 and the 3 of 1.004; the missing 1.003 adds nothing to
    // either count.
    EXPECT_EQ(raport.tekst, QStringLiteral("Zrobione: 2 pliki\nStron w wynikach: 5\n\nBłędy (1):\n"
                                           "• 1.003 Rzut.pdf — nie ma pliku 1.003 Rzut.pdf"));
}

// Two ways for a file to be left alone: the user declines to overwrite a read-only one, and a file
// replaced by another program during the work is detected just before the result would take its
// place. In both cases the batch goes on and the report names the file.
TEST(WsadPdf, FilesChangedMeanwhileOrReadOnlyAreLeftAsTheyAre)
{
    Projekt p;
    RozmowaWsadu rozmowa;
    TkmShellState stan(rozmowa);
    ASSERT_TRUE(testy::otworz(stan, p.folder));
    const QString rzut = p.plik(QStringLiteral("1.003 Rzut.pdf"));
    const QString pomiary = p.plik(QStringLiteral("1.005 Pomiary.pdf"));
    ASSERT_TRUE(QFile::setPermissions(pomiary, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                                   QFileDevice::ReadOther));
    const QByteArray pomiaryPrzed = testy::czytajPlik(pomiary);
    const QByteArray nowszy = testy::pdfA4(7);
    // A colleague saves a newer version of one drawing while the batch works on it.
    platforma::detail::ustawPrzedZastapieniem([&](const QString &sciezka) {
        if (sciezka != rzut)
            return;
        // The newer version is written under a side name and then moved into place, so the path
        // ends up holding a different file and not the old one with new content. The old file is
        // removed first because QFile::rename does not overwrite.
        testy::zapiszPlik(rzut + QStringLiteral(".sync"), nowszy);
        QFile::remove(rzut);
        QFile::rename(rzut + QStringLiteral(".sync"), rzut);
    });
    rozmowa.nadpisz = true;
    rozmowa.wyborWOknie = 0; // "Pomiń je"
    stan.wybierzZMenu(QStringLiteral("wsad-usunstopke"));
    // The result is stored and asserted only after the hook is cleared. A failed ASSERT leaves the
    // test at once, and the hook would then stay set with references to local variables that no
    // longer exist.
    const bool skonczony = testy::czekajNaKoniecObrobki(stan);
    platforma::detail::ustawPrzedZastapieniem({});
    ASSERT_TRUE(skonczony);

    ASSERT_EQ(rozmowa.okna.size(), 2);
    EXPECT_EQ(rozmowa.okna[0].tytul, QStringLiteral("Pliki tylko do odczytu"));
    EXPECT_EQ(rozmowa.okna[0].tekst,
              QStringLiteral("Pliki tylko do odczytu (1):\n• 1.005 Pomiary.pdf\n\nNadpisać je mimo to?"));
    const QString &raport = rozmowa.okna[1].tekst;
    EXPECT_TRUE(
        raport.contains(QStringLiteral("Ostrzeżenia (1):\n• 1.003 Rzut.pdf — zmieniony przez inny program "
                                       "w trakcie — pominięto")))
        << raport.toStdString();
    EXPECT_TRUE(raport.contains(QStringLiteral("plik tylko do odczytu"))) << raport.toStdString();
    // The colleague's seven pages have to survive byte for byte; a warning in the report would be
    // worth nothing if the file had been overwritten anyway.
    EXPECT_EQ(testy::czytajPlik(rzut), nowszy);
    EXPECT_EQ(testy::czytajPlik(pomiary), pomiaryPrzed);
    // The six files are the project's own, 1.000 to 1.005. A seventh would be a temporary file or
    // a result left behind by one of the skipped files.
    EXPECT_EQ(QDir(p.opis).entryList(QDir::Files).size(), 6) << "nothing beside the files";
}

// Runs the plan directly in the test's thread, without the state or any window, so the stop falls
// at an exact file and the result object can be checked field by field.
TEST(WsadPdf, PrzerwijStopsBetweenFilesAndKeepsWhatIsDone)
{
    Projekt p;
    const QByteArray przed = testy::czytajPlik(p.plik(QStringLiteral("1.005 Pomiary.pdf")));
    RozmowaWsadu rozmowa;
    TkmShellState stan(rozmowa);
    ASSERT_TRUE(testy::otworz(stan, p.folder));
    // The empty selection means the whole project, and the plan already holds only files that can
    // be stamped: 1.001, 1.003, 1.004 and 1.005.
    const wsad_pdf::PlanWsadu plan = wsad_pdf::zaplanuj(stan.projekt(), PolecenieWsadu::numer, {});
    ASSERT_EQ(plan.pliki.size(), 4);
    // Stop asked while the second file is worked on: it is finished, the rest is not started.
    const wsad_pdf::WynikWsadu w = wsad_pdf::wykonaj(plan, formowanie_pdf::TrybZapisu::nadpisz,
                                                     [](int i, const wsad_pdf::Plik &) { return i < 2; });
    EXPECT_TRUE(w.przerwany);
    EXPECT_EQ(w.zrobione(), 2);
    EXPECT_EQ(w.nieZrobione, 2);
    EXPECT_EQ(w.tytulRaportu(), QStringLiteral("Wpisz numer strony — przerwane"));
    EXPECT_EQ(w.raport().mid(0, 3),
              (QStringList{QStringLiteral("Zrobione: 2 pliki"), QStringLiteral("Strony ze stopką: 3"),
                           QStringLiteral("Przerwano — nie zrobione: 2 pliki")}));
    EXPECT_EQ(testy::czytajPlik(p.plik(QStringLiteral("1.005 Pomiary.pdf"))), przed);
}

// A stopped batch reports a warning, and the next confirmation of the same command offers
// the files it left; choosing them stamps only those.
TEST(WsadPdf, AfterAStopTheNextRunOffersOnlyTheFilesNotOk)
{
    Projekt p;
    RozmowaWsadu rozmowa;
    TkmShellState stan(rozmowa);
    ASSERT_TRUE(testy::otworz(stan, p.folder));
    // Called from the worker thread before each file. The blocking call makes the worker wait
    // until the state's own thread has recorded the stop, so the third file, index 2, is certain
    // not to start. Without the wait the worker could run ahead; the same call made from the
    // state's thread would deadlock.
    stan.obrobkaWsadowa().przedPlikiem = [&stan](int i) {
        if (i == 2)
            QMetaObject::invokeMethod(
                &stan, [&stan] { stan._przerwijObrobke(); }, Qt::BlockingQueuedConnection);
    };
    rozmowa.wyborWOknie = 1; // "Wykonaj"
    stan.wybierzZMenu(QStringLiteral("wsad-stopka"));
    ASSERT_TRUE(testy::czekajNaKoniecObrobki(stan));
    ASSERT_EQ(rozmowa.okna.size(), 2);
    EXPECT_EQ(rozmowa.okna[1].tytul, QStringLiteral("Wpisz stopkę i numer strony — przerwane"));
    EXPECT_EQ(rozmowa.okna[1].ikona, ikona_info::ostrzezenie);
    // Read after the stopped run, so the first two already carry their stamps and the third does
    // not yet. That is what lets the comparisons below tell files left alone from files written.
    const QByteArray opisPrzed = testy::czytajPlik(p.plik(QStringLiteral("1.001 Opis techniczny.pdf")));
    const QByteArray rzutPrzed = testy::czytajPlik(p.plik(QStringLiteral("1.003 Rzut.pdf")));
    const QByteArray schematPrzed = testy::czytajPlik(p.plik(QStringLiteral("1.004 Schemat.pdf")));

    stan.obrobkaWsadowa().przedPlikiem = {};
    rozmowa.wyborWOknie = 2; // "Tylko pliki, które nie są OK"
    stan.wybierzZMenu(QStringLiteral("wsad-stopka"));
    ASSERT_TRUE(testy::czekajNaKoniecObrobki(stan));
    // Two windows for each run, a confirmation and a report, so the second run's are at indexes 2
    // and 3.
    ASSERT_EQ(rozmowa.okna.size(), 4);
    const testy::RozmowaNagrywana::Okno &pytanie = rozmowa.okna[2];
    EXPECT_EQ(pytanie.akcje, (QStringList{QStringLiteral("Anuluj"), QStringLiteral("Wszystkie pliki"),
                                          QStringLiteral("Tylko pliki, które nie są OK")}));
    EXPECT_TRUE(pytanie.tekst.contains(QStringLiteral("nie są OK — 2 pliki z 4")))
        << pytanie.tekst.toStdString();
    EXPECT_EQ(rozmowa.okna[3].tytul, QStringLiteral("Wpisz stopkę i numer strony — gotowe"));
    EXPECT_EQ(rozmowa.okna[3].ikona, ikona_info::sukces);
    EXPECT_TRUE(rozmowa.okna[3].tekst.startsWith(QStringLiteral("Zrobione: 2 pliki\n")))
        << rozmowa.okna[3].tekst.toStdString();
    // The two files done before were not written again; the two left were.
    EXPECT_EQ(testy::czytajPlik(p.plik(QStringLiteral("1.001 Opis techniczny.pdf"))), opisPrzed);
    EXPECT_EQ(testy::czytajPlik(p.plik(QStringLiteral("1.003 Rzut.pdf"))), rzutPrzed);
    EXPECT_NE(testy::czytajPlik(p.plik(QStringLiteral("1.004 Schemat.pdf"))), schematPrzed);
    const przeglad_wydruku::Przeglad przeglad = przeglad_wydruku::sprawdzPrzedWydrukiem(stan.projekt());
    ASSERT_EQ(przeglad.problemy.size(), 1); // the broken file alone
    // Everything done: the next run asks as the first did.
    stan.wybierzZMenu(QStringLiteral("wsad-stopka"));
    ASSERT_TRUE(testy::czekajNaKoniecObrobki(stan));
    EXPECT_EQ(rozmowa.okna[4].akcje, (QStringList{QStringLiteral("Anuluj"), QStringLiteral("Wykonaj")}));
}

// The main menu offers the same batch commands as the cell menus do over several rows, and a
// selection with gaps is described by its page runs.
TEST(WsadPdf, MainMenuAndCellMenusOfferTheSameBatchesAndGapsAreRuns)
{
    Projekt p;
    RozmowaWsadu rozmowa;
    TkmShellState stan(rozmowa);
    ASSERT_TRUE(testy::otworz(stan, p.folder));
    const QString opis = p.plik(QStringLiteral("1.001 Opis techniczny.pdf"));
    const QString pomiary = p.plik(QStringLiteral("1.005 Pomiary.pdf"));
    stan._przelaczZaznaczenie(testy::wiersz(stan, opis), {false, true});
    stan._przelaczZaznaczenie(testy::wiersz(stan, pomiary), {false, true});
    QStringList zKomorek;
    // The three columns are visited in the order in which the main menu lists their commands. The
    // lists are compared as a whole, so a command missing, repeated or moved in one of the menus
    // fails the test.
    for (const int kolumna : {kolumny::strona, kolumny::wodny, kolumny::format}) {
        rozmowa.menu.clear();
        stan.menuKomorki(testy::wiersz(stan, pomiary), kolumna, QPoint());
        for (const Rozmowa::WpisMenu &w : rozmowa.menu)
            zKomorek << w.klucz;
    }
    QStringList zMenu;
    // The main menu has other entries too; the common prefix of the keys picks out the batch
    // commands.
    for (const PozycjaMenu &m : stan.pozycjeMenu())
        if (m.klucz.startsWith(QLatin1String("wsad-")))
            zMenu << m.klucz;
    EXPECT_EQ(zMenu, zKomorek);

    rozmowa.wyborWOknie = 0; // "Anuluj"
    stan.wybierzZMenu(QStringLiteral("wsad-stopka"));
    ASSERT_FALSE(rozmowa.okna.isEmpty());
    // Opis techniczny takes pages 002–003, Pomiary 008: not "od 002 do 008".
    EXPECT_TRUE(rozmowa.okna.last().tekst.startsWith(QStringLiteral(
        "Wpisz stopkę i numer strony: 2 pliki.\nNumery stron: 002–003, 008 — jak w kolumnie NR.")))
        << rozmowa.okna.last().tekst.toStdString();
}

// A secondary click on one of several selected rows offers the batch commands for all of
// them and keeps the selection; a single row's footer says what it stamped.
TEST(WsadPdf, CellMenuOverSeveralRowsAndTheSingleRowMessage)
{
    Projekt p;
    RozmowaWsadu rozmowa;
    TkmShellState stan(rozmowa);
    ASSERT_TRUE(testy::otworz(stan, p.folder));
    const QString rzut = p.plik(QStringLiteral("1.003 Rzut.pdf"));
    const QString pomiary = p.plik(QStringLiteral("1.005 Pomiary.pdf"));
    stan._przelaczZaznaczenie(testy::wiersz(stan, rzut), {false, true});
    stan._przelaczZaznaczenie(testy::wiersz(stan, pomiary), {false, true});
    const QByteArray schemat = testy::czytajPlik(p.plik(QStringLiteral("1.004 Schemat.pdf")));

    // Both answers are prepared in advance: the entry to pick from the cell menu, and then the
    // button of the confirmation that this entry opens.
    rozmowa.wyborMenu = QStringLiteral("wsad-numer");
    rozmowa.wyborWOknie = 1; // "Wykonaj"
    stan.menuKomorki(testy::wiersz(stan, pomiary), kolumny::strona, QPoint());
    ASSERT_TRUE(testy::czekajNaKoniecObrobki(stan));
    QStringList wpisy;
    for (const Rozmowa::WpisMenu &w : rozmowa.menu)
        wpisy << w.klucz + u'=' + w.tytul;
    // The whole list is compared, so commands for a single row must not appear among these. Each
    // title carries the number of selected rows, which tells the user that the click covers more
    // than the row under the pointer.
    EXPECT_EQ(wpisy, (QStringList{QStringLiteral("wsad-stopka=Wpisz stopkę i numer strony — zaznaczone: 2"),
                                  QStringLiteral("wsad-tylkostopka=Wpisz stopkę — zaznaczone: 2"),
                                  QStringLiteral("wsad-numer=Wpisz numer strony — zaznaczone: 2"),
                                  QStringLiteral("wsad-usunstopke=Usuń pola stopki — zaznaczone: 2")}));
    ASSERT_EQ(rozmowa.okna.size(), 2);
    EXPECT_TRUE(rozmowa.okna[0].tekst.startsWith(QStringLiteral("Wpisz numer strony: 2 pliki.")))
        << rozmowa.okna[0].tekst.toStdString();
    EXPECT_EQ(rozmowa.okna[1].tytul, QStringLiteral("Wpisz numer strony — gotowe"));
    EXPECT_TRUE(rozmowa.okna[1].tekst.startsWith(QStringLiteral("Zrobione: 2 pliki\n")))
        << rozmowa.okna[1].tekst.toStdString();
    EXPECT_EQ(testy::czytajPlik(p.plik(QStringLiteral("1.004 Schemat.pdf"))), schemat); // not selected

    const QString opis = p.plik(QStringLiteral("1.001 Opis techniczny.pdf"));
    // Works on the given row alone, although two other rows are still selected. Success is told by
    // a short message with the page range instead of a report window.
    stan._wpiszStopke(testy::wiersz(stan, opis));
    ASSERT_TRUE(testy::czekajNaKoniecObrobki(stan));
    EXPECT_TRUE(rozmowa.komunikaty.contains(
        QStringLiteral("Wpisano stopkę: 1.001 Opis techniczny.pdf, strony 002–003")))
        << rozmowa.komunikaty.join(u'\n').toStdString();
}

// The check covers the whole project whatever the filter shows, so its list can point at a row
// that is not visible. Going to that row has to make it visible as well as select it.
TEST(PrzegladWydruku, PokazJumpsToTheRowEvenWhenTheFilterHidesIt)
{
    Projekt p;
    RozmowaWsadu rozmowa;
    TkmShellState stan(rozmowa);
    ASSERT_TRUE(testy::otworz(stan, p.folder));
    stan._przelaczFiltr();
    stan.ustawFiltr(0, QStringLiteral("Rzut"));
    stan.wybierzZMenu(QStringLiteral("sprawdz"));
    ASSERT_EQ(rozmowa.przeglady.size(), 1);
    const przeglad_wydruku::Przeglad &przeglad = rozmowa.przeglady[0];
    EXPECT_FALSE(przeglad.gotowe());
    // The second problem is used below, so at least two must exist. An ASSERT ends the test here
    // instead of letting it index past the end of the list.
    ASSERT_GT(przeglad.problemy.size(), 1);
    stan._pokazWiersz(przeglad.problemy[1].sciezka); // "Pokaż" on the second line
    EXPECT_EQ(stan.zaznaczone(), QStringList{przeglad.problemy[1].sciezka});
    // Selection alone is not enough: a row hidden by the filter could be selected and still not be
    // seen, so the list of visible rows is searched too.
    bool widac = false;
    for (const drzewo::PozycjaListy &w : stan.widoczne())
        widac |= w.sciezka == przeglad.problemy[1].sciezka;
    EXPECT_TRUE(widac);
}

// The work list's heading counts problems, files and the project's PDFs apart; a note that is
// never printed is no rename problem; "Napraw" of the "Obróć!" class fits those files and the
// class is gone from the next list.
TEST(PrzegladWydruku, HeadingClassFixesAndNotesThatAreNeverPrinted)
{
    // The two extra files are written before the project is opened, so the first scan already sees
    // them.
    Projekt p;
    p.zapisz(QStringLiteral("notatka do poprawy.txt"), "do zrobienia");
    p.zapisz(QStringLiteral("1.006 Lezacy.pdf"), testy::pdfZeStronami({testy::a4Poziom}));
    RozmowaWsadu rozmowa;
    TkmShellState stan(rozmowa);
    ASSERT_TRUE(testy::otworz(stan, p.folder));
    const przeglad_wydruku::Przeglad przeglad = przeglad_wydruku::sprawdzPrzedWydrukiem(stan.projekt());
    for (const przeglad_wydruku::Problem &problem : przeglad.problemy)
        EXPECT_FALSE(problem.nazwa.endsWith(QLatin1String(".txt"))) << problem.opis.toStdString();
    // Four unstamped files, the broken one, and the lying one twice (footer and orientation).
    EXPECT_EQ(przeglad.naglowek(),
              QStringLiteral("Do poprawienia: 7 problemów w 6 plikach (PDF-ów w projekcie: 7)"));
    EXPECT_EQ(przeglad.podsumowanie(), QStringLiteral("Do poprawienia przed drukiem: 7 (plików PDF: 7)"));
    QStringList klucze;
    std::optional<przeglad_wydruku::Naprawa> obroc;
    for (const przeglad_wydruku::Naprawa &n : przeglad_wydruku::naprawy(stan.projekt(), przeglad)) {
        klucze << n.klucz;
        if (n.klucz == QLatin1String("obroc-a4"))
            obroc = n;
    }
    // Classes with a repair are listed once each, however many files they hold. The unreadable
    // file is a problem without a repair, so it adds no key.
    EXPECT_EQ(klucze, (QStringList{QStringLiteral("stopki"), QStringLiteral("obroc-a4")}));
    ASSERT_TRUE(obroc);
    EXPECT_EQ(obroc->sciezki, QStringList{p.plik(QStringLiteral("1.006 Lezacy.pdf"))});

    rozmowa.nadpisz = true;
    stan._napraw(*obroc);
    ASSERT_TRUE(testy::czekajNaKoniecObrobki(stan));
    // Only the orientation class must be gone. Missing footers are still to be expected, since
    // this repair does not stamp anything.
    for (const przeglad_wydruku::Problem &problem :
         przeglad_wydruku::sprawdzPrzedWydrukiem(stan.projekt()).problemy)
        EXPECT_NE(problem.rodzaj, przeglad_wydruku::RodzajProblemu::obroc) << problem.nazwa.toStdString();
}

// --- The same through the real window -------------------------------------------------------

namespace {

// Answers whatever modal dialog is up: the batch's confirmation with "Wykonaj", a report
// with its one button. Records the titles and texts.
struct Odpowiadacz
{
    QStringList tytuly;
    QStringList teksty;
    QTimer zegar;

    Odpowiadacz()
    {
        zegar.setInterval(20);
        QObject::connect(&zegar, &QTimer::timeout, [this] {
            QWidget *okno = QApplication::activeModalWidget();
            // The title joined with the window's address identifies a dialog already answered, so
            // the following ticks do not click it again while it is closing.
            if (!okno || tytuly.contains(okno->windowTitle() + QString::number(quintptr(okno))))
                return;
            tytuly << okno->windowTitle() + QString::number(quintptr(okno));
            if (auto *tekst = okno->findChild<QLabel *>(QStringLiteral("okno-info-tekst")))
                teksty << okno->windowTitle() + QStringLiteral("|") + tekst->text();
            // Button 1 is the one that proceeds in a confirmation. A report has only button 0, so
            // that is the fallback.
            QAbstractButton *przycisk =
                okno->findChild<QAbstractButton *>(QStringLiteral("okno-info-akcja-1"));
            if (!przycisk)
                przycisk = okno->findChild<QAbstractButton *>(QStringLiteral("okno-info-akcja-0"));
            if (przycisk)
                QMetaObject::invokeMethod(przycisk, &QAbstractButton::click, Qt::QueuedConnection);
        });
        zegar.start();
    }
};

} // namespace

TEST(WsadWOknie, ProgressLineAndPrzerwijAfterTheSecondFile)
{
    Projekt p;
    widzety::TkmShell okno({p.folder});
    ASSERT_TRUE(testy::pokazPoSkanie(okno));

    // The worker is held before the third file until the test has pressed "Przerwij".
    testy::ZatrzymanaPraca zatrzymana;
    // Index 2 is the third file, so exactly two are finished when the stop comes, however fast the
    // machine is.
    okno.stan().obrobkaWsadowa().przedPlikiem = zatrzymana.hak(2);
    // Has to exist before the command is chosen, because the confirmation opens during that call
    // and would otherwise wait for a click for ever.
    Odpowiadacz odpowiadacz;
    okno.stan().wybierzZMenu(QStringLiteral("wsad-stopka"));
    // While the worker is held before the third file, the line still shows the last one done: 2 of
    // 4, which is 1.003.
    EXPECT_EQ(zatrzymana.przerwijWToku(okno),
              QStringLiteral("Wpisz stopkę i numer strony: 2/4 — 1.003 Rzut.pdf"));
    auto *przerwij = okno.findChild<QToolButton *>(QStringLiteral("przerwij-obrobke"));
    ASSERT_NE(przerwij, nullptr);
    // Waits for both conditions: the end of the work, and the report having been recorded by the
    // timer, which may come a little later.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !okno.stan().obrobkaPdf() && odpowiadacz.teksty.size() >= 2; }, 30000));

    ASSERT_EQ(odpowiadacz.teksty.size(), 2);
    EXPECT_TRUE(odpowiadacz.teksty[0].startsWith(
        QStringLiteral("Wpisz stopkę i numer strony|Wpisz stopkę i numer strony: 4 pliki.")));
    EXPECT_TRUE(odpowiadacz.teksty[1].startsWith(
        QStringLiteral("Wpisz stopkę i numer strony — przerwane|Zrobione: 2 pliki\nStrony ze stopką: 3\n"
                       "Przerwano — nie zrobione: 2 pliki")))
        << odpowiadacz.teksty[1].toStdString();
    EXPECT_FALSE(przerwij->isVisible());

    // The preflight names the two files left and "Pokaż" selects the first problem's row.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !okno.stan().skanujeSie(); }, 30000)); // the folder read again
    okno.stan().wybierzZMenu(QStringLiteral("sprawdz"));
    // The list is worked out again from the same project to learn which row the first "Pokaż"
    // button should select; this is why the scan has to be over first.
    const przeglad_wydruku::Przeglad przeglad =
        przeglad_wydruku::sprawdzPrzedWydrukiem(okno.stan().projekt());
    ASSERT_FALSE(przeglad.gotowe());
    auto *pokaz = okno.findChild<QAbstractButton *>(QStringLiteral("przeglad-pokaz-0"));
    ASSERT_NE(pokaz, nullptr);
    QTest::mouseClick(pokaz, Qt::LeftButton);
    EXPECT_EQ(okno.stan().zaznaczone(), QStringList{przeglad.problemy[0].sciezka});
}

// The platform is set before QApplication is constructed, since Qt picks its platform plugin
// there; with "offscreen" the window tests need no display. The application object has to outlive
// all the tests, as widgets, timers and queued calls depend on it.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication aplikacja(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
