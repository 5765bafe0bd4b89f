/*
 * Runs the shell's state and windows through deleting, printing, opening, updating and help, with
 * no user present. The state puts its questions to a recording conversation object, which answers
 * from preset fields; release files come from a local HTTP server, and programs such as lp and
 * xdg-open are replaced by ones that record their arguments. That server is shared by all the
 * tests, so each one sets the paths it needs before it starts a request. Most outcomes arrive
 * through the event loop, so the checks wait for them instead of reading them at once.
 */
#include "app/services/aktualizacja.h"
#include "app/services/pomoc_widok.h"
#include "app/services/transfer_http.h"
#include "app/services/wersja.h"
#include "app/services/wersja_etykieta.h"
#include "app/shell/stan/tkm_shell_state.h"
#include "app/shell/widzety/okno_pobierania.h"
#include "app/shell/widzety/okno_pomocy.h"
#include "app/shell/widzety/tkm_shell.h"

#include "services/podpis_testowy.h"
#include "services/program_zastepczy.h"
#include "services/serwer_http_testowy.h"
#include "shell/stan_testowy.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>

using namespace tkm;
using namespace tkm::widzety;
using testy::OdpowiedzHttp;

namespace {

// Answers the state's questions without a screen and remembers what it was asked.
class RozmowaTestowa : public testy::RozmowaNagrywana
{
public:
    // One {title, text} pair per question, so a test can check the wording and also how many times
    // the user was asked.
    QList<QStringList> pytaniaOUsuniecie;
    // The answer given to the next question; false cancels, so nothing is deleted unless a test
    // asks for it.
    bool usuwac = false;
    // One {address, target file} pair per download request.
    QList<QStringList> pobrania;
    // When false, the request is still recorded but nothing is fetched, as if the user had
    // declined.
    bool pobierac = true;
    // The text of each help window the state asked to show.
    QStringList pomoce;

    bool potwierdzUsuniecie(const QString &tytul, const QString &tekst) override
    {
        pytaniaOUsuniecie.append({tytul, tekst});
        return usuwac;
    }
    // Downloads for real, as the dialog would, without showing anything.
    std::optional<QString> pobierzInstalator(const QString &adres, const QString &plik) override
    {
        // Recorded before the refusal check, so an empty list proves that no download was even
        // requested.
        pobrania.append({adres, plik});
        if (!pobierac)
            return std::nullopt;
        // Passed as the context of the download. The callback writes to the locals below by
        // reference, so it must not run once this method has returned.
        QObject kontekst;
        bool gotowe = false;
        std::optional<QString> wynik;
        aktualizacja::pobierzPlik(adres, plik, &kontekst, {}, [&](const aktualizacja::WynikPobierania &p) {
            wynik = p.plik;
            gotowe = true;
        });
        // Waiting runs the event loop, which the transfer needs to make progress. After ten
        // seconds the caller gets the same empty result as for a refusal.
        if (!QTest::qWaitFor([&] { return gotowe; }, 10000))
            return std::nullopt;
        // Still empty when the transfer finished with an error, since then the result carries no
        // file.
        return wynik;
    }
    void pokazPomoc(const QString &tekst) override { pomoce.append(tekst); }
};

// Short limits, so that a server which stalls or stays silent is given up on within the time the
// tests are ready to wait.
constexpr aktualizacja::CzasyOczekiwania krotkie{2000, 800, 800};
// The tests hand the program only the server's address, so a match here also checks that the
// program builds this path itself.
const QString sciezkaManifestu = QStringLiteral("/files/update/teczkomat.json");

// Pastes the pieces together without escaping, so the values must already be valid inside JSON,
// and extra fields must start with a comma: "2099.1.1" with ,"data":"2099-01-01" gives
// {"wersja":"2099.1.1","data":"2099-01-01"}.
QByteArray manifest(const QByteArray &wersja, const QByteArray &reszta = {})
{
    return "{\"wersja\":\"" + wersja + "\"" + reszta + "}";
}

// Replaces any earlier content of the file. It returns false when the file cannot be opened, for
// instance because its folder does not exist, or when fewer bytes were taken than given.
bool zapisz(const QString &sciezka, const QByteArray &bajty)
{
    QFile plik(sciezka);
    return plik.open(QIODevice::WriteOnly) && plik.write(bajty) == bajty.size();
}

// Clicks a button of the modal dialog that opens next, once it is shown.
void kliknijWOknie(const QString &przycisk)
{
    // A modal dialog blocks the code that opens it, so the click has to come from a timer running
    // inside the dialog's own event loop. Call this before the action that opens the dialog. The
    // timer belongs to the application because it must live on after this function returns.
    auto *zegar = new QTimer(qApp);
    QObject::connect(zegar, &QTimer::timeout, zegar, [zegar, przycisk] {
        QWidget *okno = QApplication::activeModalWidget();
        if (!okno)
            return;
        // A modal window without the named button is left alone, and the search goes on at the
        // next tick.
        if (auto *b = okno->findChild<QPushButton *>(przycisk)) {
            // Ends the polling, so one call makes one click and a later dialog is not answered by
            // accident.
            zegar->deleteLater();
            b->click();
        }
    });
    zegar->start(20);
}

} // namespace

// Qt Test runs initTestCase first, then the slots in the order they are declared, and
// cleanupTestCase last. The server lives as long as the object: an answer set by one test stays
// until another replaces it, and its list of requests keeps growing.
class TestUslugiShell : public QObject
{
    Q_OBJECT

    testy::SerwerHttp serwer;

private Q_SLOTS:
    void initTestCase()
    {
        aktualizacja::wlaczSiec(); // as the window does at start
        // Must come before the cache path is looked up on the next line. Test mode redirects that
        // path; without it the removal would hit the user's real cache.
        QStandardPaths::setTestModeEnabled(true);
        // Starts from an empty cache, so an installer left by an interrupted run cannot affect the
        // results.
        QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).removeRecursively();
    }
    void cleanupTestCase()
    {
        QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).removeRecursively();
    }

    void deletingAsksOnceAndMovesToTheTrash()
    {
        QTemporaryDir dir;
        const QString projekt = dir.filePath(QStringLiteral("2026-EL-Szkoła"));
        QVERIFY(QDir().mkpath(projekt + QStringLiteral("/3 Rozdzielnice/zdjęcia")));
        QVERIFY(zapisz(projekt + QStringLiteral("/3 Rozdzielnice/3.001 Schemat.pdf"), "x"));
        QVERIFY(zapisz(projekt + QStringLiteral("/3 Rozdzielnice/zdjęcia/a.jpg"), "x"));
        QVERIFY(zapisz(projekt + QStringLiteral("/1.001 Opis.pdf"), "x"));
        // The conversation is handed to the state by reference, so it is declared first and
        // destroyed after it. The other tests keep the same order.
        RozmowaTestowa rozmowa;
        TkmShellState stan(rozmowa);
        stan._otworzFolder(projekt);
        // Looks a row up by name in the current list and returns a copy, because deleting re-reads
        // the list. A name that is not there gives a default row, recognisable by its empty path.
        const auto wiersz = [&](const QString &nazwa) {
            for (const drzewo::PozycjaListy &w : std::as_const(stan.projekt().pozycje()))
                if (w.nazwa == nazwa)
                    return w;
            return drzewo::PozycjaListy{};
        };
        const drzewo::PozycjaListy folder = wiersz(QStringLiteral("3 Rozdzielnice"));
        // Makes sure the lookup found the real folder before the row is handed to the delete
        // action.
        QVERIFY(folder.czyFolder);

        // Cancelled: nothing happens.
        stan._usunPozycje(folder);
        QCOMPARE(rozmowa.pytaniaOUsuniecie.size(), 1);
        QCOMPARE(
            rozmowa.pytaniaOUsuniecie[0],
            (QStringList{QStringLiteral("Usunąć?"),
                         QStringLiteral("Usunąć folder „3 Rozdzielnice” wraz z całą zawartością?\n\nTrafi do "
                                        "kosza systemu — stamtąd można go przywrócić.")}));
        QVERIFY(QFileInfo::exists(folder.sciezka));
        QVERIFY(rozmowa.komunikaty.isEmpty());

        // Confirmed once: the folder goes to the trash with everything in it, and the table is
        // re-read.
        rozmowa.usuwac = true;
        stan._usunPozycje(folder);
        // Two questions in total, the cancelled one and this one: the files inside the folder are
        // not asked about separately.
        QCOMPARE(rozmowa.pytaniaOUsuniecie.size(), 2);
        QVERIFY(!QFileInfo::exists(folder.sciezka));
        QCOMPARE(rozmowa.komunikaty.value(0), QStringLiteral("Usunięto: 3 Rozdzielnice"));
        // The schematic went with its folder, while the file outside it is still listed. Both
        // lookups go through the list as it is after the deletion.
        QVERIFY(wiersz(QStringLiteral("3.001 Schemat.pdf")).sciezka.isEmpty());
        QVERIFY(!wiersz(QStringLiteral("1.001 Opis.pdf")).sciezka.isEmpty());

        const drzewo::PozycjaListy plik = wiersz(QStringLiteral("1.001 Opis.pdf"));
        QVERIFY(QFile::remove(plik.sciezka)); // gone meanwhile: the failure is reported
        stan._usunPozycje(plik);
        // The answer is still yes from the step above. A file gets its own wording, without the
        // part about the contents.
        QCOMPARE(rozmowa.pytaniaOUsuniecie.last().value(1),
                 QStringLiteral("Usunąć plik „1.001 Opis.pdf”?\n\nTrafi do kosza systemu — stamtąd można go "
                                "przywrócić."));
        // Only the beginning is compared, since the rest gives the details of the failure.
        QVERIFY(rozmowa.komunikaty.last().startsWith(QStringLiteral("Nie udało się usunąć: ")));
    }

    void printingAndOpeningReportTheirOutcome()
    {
        QTemporaryDir dir;
        // The apostrophes, ampersand, dash and Polish letters would come out changed if the name
        // passed through a shell command line or were escaped for markup on its way to the program
        // or the message.
        const QString sciezka = dir.filePath(QStringLiteral("Rock 'n' roll & spółka — protokół.pdf"));
        QVERIFY(zapisz(sciezka, "%PDF-1.4\n"));
        // Rows filled in by hand: the name goes into messages, the path goes to the program, and
        // the folder flag decides which actions apply. No project has to be opened for this.
        drzewo::PozycjaListy plik;
        plik.nazwa = QStringLiteral("Rock 'n' roll & spółka — protokół.pdf");
        plik.sciezka = sciezka;
        drzewo::PozycjaListy folder;
        folder.nazwa = QStringLiteral("Folder & 'x'");
        folder.sciezka = dir.path();
        folder.czyFolder = true;
        testy::ProgramyZastepcze zastepcze;
        RozmowaTestowa rozmowa;
        // Held by a pointer so that the test can destroy the state while a printout is still under
        // way.
        auto stan = std::make_unique<TkmShellState>(rozmowa);

        QVERIFY(zastepcze.program(QStringLiteral("lp")));
        stan->_drukujPozycje(plik);
        // The message comes only after the print program has ended, hence the waiting comparison.
        QTRY_COMPARE(rozmowa.komunikaty.value(0),
                     QStringLiteral("Wysłano do drukarki: Rock 'n' roll & spółka — protokół.pdf"));
        // The "--" ends the options, so a path starting with a dash would not be read as one. The
        // path is a single argument, spaces and quotes included.
        QCOMPARE(zastepcze.argumenty(), (QStringList{QStringLiteral("--"), sciezka}));
        stan->_drukujPozycje(folder); // folders are not printed
        // An empty result after 300 ms means the program was not started again; the arguments of
        // the earlier printout were already taken above.
        QCOMPARE(zastepcze.argumenty(300), std::nullopt);

        QVERIFY(zastepcze.program(QStringLiteral("xdg-open")));
        stan->_otworzPozycje(plik);
        QCOMPARE(zastepcze.argumenty(), QStringList{sciezka});
        stan->_otworzPozycje(folder);
        QCOMPARE(zastepcze.argumenty(), QStringList{dir.path()});
        QCOMPARE(rozmowa.komunikaty.size(), 1); // success says nothing

        // With the program gone, starting it fails, which is the only way to reach the two error
        // messages below.
        QVERIFY(zastepcze.usun(QStringLiteral("xdg-open")));
        stan->_otworzPozycje(plik);
        stan->_otworzPozycje(folder);
        // Skips the printing message at index 0. A file and a folder have different wording, and
        // the names appear in it unescaped.
        QCOMPARE(rozmowa.komunikaty.mid(1),
                 (QStringList{
                     QStringLiteral("Nie udało się otworzyć pliku: Rock 'n' roll & spółka — protokół.pdf"),
                     QStringLiteral("Nie udało się otworzyć folderu: Folder & 'x'")}));

        // A printout that ends after the screen has gone reports nothing.
        QVERIFY(zastepcze.program(QStringLiteral("lp")));
        stan->_drukujPozycje(plik);
        stan.reset();
        // Proves the printout really was started before the state was destroyed; otherwise the
        // silence checked below would mean nothing.
        QVERIFY(zastepcze.argumenty());
        QTest::qWait(100);
        // Still three: one for the first printout and two for the failed openings.
        QCOMPARE(rozmowa.komunikaty.size(), 3);
    }

    void theUpdateCheckReportsWhatTheServerSays()
    {
        const QString adresManifestu = serwer.adres() + sciezkaManifestu;
        // Taken from the program itself, so the "equal" case stays equal when the version number
        // changes.
        const QString wlasna = QString::fromLatin1(wersjaProgramu);
        // One row per server answer, with the dialog expected from it. The failures have the same
        // title and a single button and differ in the sentence that names the cause, followed by
        // the manifest's full address. The oversized answer is 2 MiB of spaces, past the 1 MB
        // limit, and a version made only of spaces counts as no version.
        const struct
        {
            // Printed by the QVERIFY2 checks, which is how a failing row is recognised.
            const char *nazwa;
            OdpowiedzHttp odpowiedz;
            QString tytul;
            QString tekst;
            QStringList akcje;
            // True when the state must remember the release and the button must offer it; equal
            // versions and failures leave both unset.
            bool nowsza;
        } przypadki[] = {
            {"newer with date and notes",
             OdpowiedzHttp::zwykla(
                 manifest("2099.1.1", ",\"data\":\"2099-01-01\",\"opis\":\"Nowa stopka.\"")),
             QStringLiteral("Jest nowsza wersja"),
             QStringLiteral("Zainstalowana wersja: %1\nNajnowsza na serwerze: 2099.1.1\nData wydania: "
                            "2099-01-01\n\nNowa "
                            "stopka.")
                 .arg(wlasna),
             {QStringLiteral("Później"), QStringLiteral("Zainstaluj")},
             true},
            {"newer, bare",
             OdpowiedzHttp::zwykla(manifest("2099.1.1")),
             QStringLiteral("Jest nowsza wersja"),
             QStringLiteral("Zainstalowana wersja: %1\nNajnowsza na serwerze: 2099.1.1").arg(wlasna),
             {QStringLiteral("Później"), QStringLiteral("Zainstaluj")},
             true},
            {"equal",
             OdpowiedzHttp::zwykla(manifest(wlasna.toLatin1())),
             QStringLiteral("Masz najnowszą wersję"),
             QStringLiteral("Zainstalowana wersja: %1\nNajnowsza na serwerze: %1").arg(wlasna),
             {QStringLiteral("Zamknij")},
             false},
            // Each failure names its kind: a missing file is not a missing network.
            {"missing",
             OdpowiedzHttp::zwykla("", 404),
             QStringLiteral("Nie udało się sprawdzić"),
             QStringLiteral("Serwer aktualizacji odpowiedział błędem 404.\n\nSprawdź sieć i spróbuj "
                            "ponownie.\nPlik: ") +
                 adresManifestu,
             {QStringLiteral("Zamknij")},
             false},
            {"server error",
             OdpowiedzHttp::zwykla("oops", 500),
             QStringLiteral("Nie udało się sprawdzić"),
             QStringLiteral("Serwer aktualizacji odpowiedział błędem 500.\n\nSprawdź sieć i spróbuj "
                            "ponownie.\nPlik: ") +
                 adresManifestu,
             {QStringLiteral("Zamknij")},
             false},
            {"redirect",
             OdpowiedzHttp::przekierowujaca("http://example.invalid/m.json", 301),
             QStringLiteral("Nie udało się sprawdzić"),
             QStringLiteral("Serwer aktualizacji odsyła pod inny adres (301) — program nie idzie za "
                            "przekierowaniami.\n\nSprawdź sieć i spróbuj ponownie.\nPlik: ") +
                 adresManifestu,
             {QStringLiteral("Zamknij")},
             false},
            {"too large",
             OdpowiedzHttp::zwykla(QByteArray(2 * 1024 * 1024, ' ')),
             QStringLiteral("Nie udało się sprawdzić"),
             QStringLiteral(
                 "Plik wydania na serwerze aktualizacji jest za duży (ponad 1 MB).\n\nSprawdź sieć "
                 "i spróbuj ponownie.\nPlik: ") +
                 adresManifestu,
             {QStringLiteral("Zamknij")},
             false},
            {"not an object",
             OdpowiedzHttp::zwykla("[1, 2]"),
             QStringLiteral("Nie udało się sprawdzić"),
             QStringLiteral(
                 "Plik wydania na serwerze aktualizacji jest nieczytelny (to nie jest opis wydania z "
                 "wersją).\n\nSprawdź sieć i spróbuj ponownie.\nPlik: ") +
                 adresManifestu,
             {QStringLiteral("Zamknij")},
             false},
            {"blank version",
             OdpowiedzHttp::zwykla(manifest("  ")),
             QStringLiteral("Nie udało się sprawdzić"),
             QStringLiteral(
                 "Plik wydania na serwerze aktualizacji jest nieczytelny (to nie jest opis wydania z "
                 "wersją).\n\nSprawdź sieć i spróbuj ponownie.\nPlik: ") +
                 adresManifestu,
             {QStringLiteral("Zamknij")},
             false},
        };
        for (const auto &p : przypadki) {
            const QByteArray nazwa = p.nazwa;
            // Set before the state is created, because both checks below fetch this same path
            // again.
            serwer.ustaw(sciezkaManifestu, p.odpowiedz);
            // A fresh conversation and state for each row, so messages and a remembered release do
            // not carry over.
            RozmowaTestowa rozmowa;
            rozmowa.wyborWOknie = 0; // "Później" or "Zamknij"
            TkmShellState stan(rozmowa);
            aktualizacja::UstawieniaAktualizacji zrodlo;
            zrodlo.serwer = serwer.adres();
            zrodlo.manifest = krotkie;
            stan.ustawAktualizacje(zrodlo);

            // Silent: the state changes, nothing is shown.
            stan._sprawdzWersje(true);
            // The check has only been started at this point. While it runs, the button is
            // disabled, so a second check cannot be started from it.
            QVERIFY2(stan.sprawdzamWersje(), nazwa);
            // The update button is the fifth on the bar. The key is compared further down, so a
            // change in the order of the buttons shows up as a failure there.
            QVERIFY2(!stan.przyciskiPaska().value(4).wlaczony, nazwa);
            QTRY_VERIFY2(!stan.sprawdzamWersje(), nazwa);
            QVERIFY2(rozmowa.okna.isEmpty() && rozmowa.komunikaty.isEmpty(), nazwa);
            // A silent check still stores the release, although nothing was shown for it.
            QCOMPARE(stan.noweWydanie().has_value(), p.nowsza);
            const PrzyciskPaska przycisk = stan.przyciskiPaska().value(4);
            QCOMPARE(przycisk.klucz, QStringLiteral("aktualizacja"));
            QVERIFY2(przycisk.wlaczony, nazwa);
            // After a failed check the hint is the same as when the program is up to date, so a
            // silent failure leaves no trace on the button.
            QCOMPARE(przycisk.podpowiedz, p.nowsza ? QStringLiteral("Aktualizuj — jest wersja 2099.1.1")
                                                   : QStringLiteral("Sprawdź aktualizacje"));

            // From the button: the report dialog says it.
            stan.wybierzPrzycisk(QStringLiteral("aktualizacja"));
            QTRY_COMPARE(rozmowa.okna.size(), 1);
            QCOMPARE(rozmowa.okna[0].tytul, p.tytul);
            QCOMPARE(rozmowa.okna[0].tekst, p.tekst);
            QCOMPARE(rozmowa.okna[0].akcje, p.akcje);
            QVERIFY2(rozmowa.pobrania.isEmpty(), nazwa); // "Później" installs nothing
        }
    }

    void installingStartsOnlyASignedInstaller()
    {
        QTemporaryDir dir;
        // The installer is a shell script whose only action is to create this file, so the file's
        // existence proves that the script was run.
        const QString znacznik = dir.filePath(QStringLiteral("uruchomiony"));
        const QByteArray instalator = "#!/bin/sh\n: > \"" + QFile::encodeName(znacznik) + "\"\n";
        testy::KluczEd25519 klucz;
        testy::KluczEd25519 obcy;
        // The address keeps the space encoded as %20, while the file saved on disk has a real
        // space in its name, as the expected path below shows.
        serwer.ustaw(QStringLiteral("/files/update/Instalator%20TKM.sh"), OdpowiedzHttp::zwykla(instalator));
        serwer.ustaw(sciezkaManifestu,
                     OdpowiedzHttp::zwykla(manifest("2099.1.1", ",\"instalator\":\"Instalator%20TKM.sh\"")));
        const QString folder =
            QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/aktualizacje");
        const QString pobrany = folder + QStringLiteral("/Instalator TKM.sh");

        const struct
        {
            const char *nazwa;
            // The public key the program checks with, in hexadecimal; empty stands for a build
            // that has none.
            QByteArray klucz;
            // No value means the server answers 404 for the signature file.
            std::optional<QByteArray> podpis;
            bool uruchomiony;
            // The message expected when the installer is not started. In each such case it ends
            // with the path of the downloaded file, so the user can find it.
            QString komunikat;
        } przypadki[] = {
            {"good signature", klucz.publicznyHex(), klucz.podpisz(instalator), true, {}},
            {"signature of another key", klucz.publicznyHex(), obcy.podpisz(instalator), false,
             QStringLiteral("Nie udało się uruchomić instalatora: ") + pobrany},
            {"signature of other bytes", klucz.publicznyHex(), klucz.podpisz(instalator + " "), false,
             QStringLiteral("Nie udało się uruchomić instalatora: ") + pobrany},
            {"no signature on the server", klucz.publicznyHex(), std::nullopt, false,
             QStringLiteral("Nie udało się uruchomić instalatora: ") + pobrany},
            {"no key in this build", QByteArray(), klucz.podpisz(instalator), false,
             QStringLiteral(
                 "Pobrano instalator, ale go nie uruchomiono: ta wersja programu nie może sprawdzić jego "
                 "podpisu. Plik zapisano: ") +
                 pobrany},
        };
        for (const auto &p : przypadki) {
            const QByteArray nazwa = p.nazwa;
            // The first row leaves the marker behind; without this, the later rows would look as
            // if their installer had run.
            QFile::remove(znacznik);
            // The signature is expected at the installer's own address with ".sig" added, and it
            // is made over the exact bytes of the installer: one extra space is enough to make it
            // fail.
            serwer.ustaw(QStringLiteral("/files/update/Instalator%20TKM.sh.sig"),
                         p.podpis ? OdpowiedzHttp::zwykla(*p.podpis) : OdpowiedzHttp::zwykla("", 404));
            RozmowaTestowa rozmowa;
            rozmowa.wyborWOknie = 1; // "Zainstaluj"
            TkmShellState stan(rozmowa);
            aktualizacja::UstawieniaAktualizacji zrodlo;
            zrodlo.serwer = serwer.adres();
            zrodlo.kluczPodpisu = p.klucz;
            zrodlo.manifest = krotkie;
            stan.ustawAktualizacje(zrodlo);
            // Attached before the check starts, so a request to quit cannot be missed.
            QSignalSpy koniec(&stan, &TkmShellState::zakonczProgram);

            // Not silent, so the dialog comes up, and the preset answer leads straight on to the
            // download.
            stan._sprawdzWersje();
            // The download is requested in every row, also where the signature is missing or
            // wrong: the decision whether to run the file comes after it.
            QTRY_COMPARE(rozmowa.pobrania.size(), 1);
            QCOMPARE(
                rozmowa.pobrania[0],
                (QStringList{serwer.adres() + QStringLiteral("/files/update/Instalator%20TKM.sh"), pobrany}));
            if (p.uruchomiony) {
                // The script runs as a separate process, so its marker may appear a little later.
                // The program asks to quit once, leaving the installer to work alone.
                QTRY_VERIFY2(QFile::exists(znacznik), nazwa);
                QCOMPARE(koniec.size(), 1);
                QVERIFY2(rozmowa.komunikaty.isEmpty(), nazwa);
            } else {
                QTRY_COMPARE(rozmowa.komunikaty.value(0), p.komunikat);
                // Gives a wrongly started script time to create its marker, so that the check for
                // its absence means something.
                QTest::qWait(100);
                QVERIFY2(!QFile::exists(znacznik), nazwa);
                QCOMPARE(koniec.size(), 0);
            }
        }
    }

    void aReleaseWithoutAUsableInstallerNeverDownloads()
    {
        testy::ProgramyZastepcze zastepcze;
        QVERIFY(zastepcze.program(QStringLiteral("xdg-open")));
        RozmowaTestowa rozmowa;
        TkmShellState stan(rozmowa);
        aktualizacja::UstawieniaAktualizacji zrodlo;
        // No request goes to this address here: the release is handed over directly instead of
        // being read from a manifest.
        zrodlo.serwer = QStringLiteral("http://serwer:8080");
        stan.ustawAktualizacje(zrodlo);

        // A release with a version and a page but no installer, so the browser is the way to get
        // it.
        aktualizacja::Wydanie wydanie{
            QStringLiteral("2099.1.1"), {}, {}, {}, QStringLiteral("https://firma/nowa?a=1&b=2")};
        stan._pobierzIZainstaluj(wydanie);
        // The address arrives as one argument with its "&" intact, so it was neither split nor cut
        // by a shell.
        QCOMPARE(zastepcze.argumenty(), QStringList{QStringLiteral("https://firma/nowa?a=1&b=2")});

        wydanie.strona.reset(); // the program's own page
        stan._pobierzIZainstaluj(wydanie);
        QCOMPARE(zastepcze.argumenty(), QStringList{QString::fromUtf8(stronaProgramu)});

        // An address that does not lead to a web page is reported instead of being passed to the
        // browser.
        wydanie.strona = QStringLiteral("file:///etc/passwd");
        stan._pobierzIZainstaluj(wydanie);
        QCOMPARE(rozmowa.komunikaty.value(0),
                 QStringLiteral("Nie udało się otworzyć przeglądarki: file:///etc/passwd"));

        // Once decoded, none of these ends in a plain file name: "%2e%2e" is "..", "..%2Fbashrc"
        // is "../bashrc", "..%5Cstart.exe" contains a backslash, and the other two end in a slash
        // with nothing after it. Used as they are, they could point outside the download folder.
        // The page is still set, but the installer's address is looked at first.
        for (const char *zly : {"%2e%2e", "katalog/", "..%2Fbashrc", "..%5Cstart.exe", "/"}) {
            wydanie.instalator = QString::fromUtf8(zly);
            stan._pobierzIZainstaluj(wydanie);
            QVERIFY2(
                rozmowa.komunikaty.last().startsWith(QStringLiteral("Adres instalatora nie kończy się nazwą "
                                                                    "pliku: ")),
                zly);
        }
        QVERIFY(rozmowa.pobrania.isEmpty());
        // Covers everything since the program's own page was opened: neither the file address nor
        // a bad installer name reached the browser.
        QCOMPARE(zastepcze.argumenty(300), std::nullopt);
    }

    void theDownloadDialogShowsProgressAndFailures()
    {
        QTemporaryDir dir;
        const QString plik = dir.filePath(QStringLiteral("setup.exe"));
        serwer.ustaw(QStringLiteral("/dobry.exe"), OdpowiedzHttp::zwykla(QByteArray(200000, 'i')));
        serwer.ustaw(QStringLiteral("/krotki.exe"), OdpowiedzHttp::ucieta(QByteArray(900, 'i'), 1000));
        // Announces 1000 bytes and stops after 500, which holds the progress at 50% for as long as
        // the connection stays open.
        serwer.ustaw(QStringLiteral("/wolny.exe"), OdpowiedzHttp::zawieszona(QByteArray(1000, 'i'), 500));

        {
            OknoPobierania okno(serwer.adres() + QStringLiteral("/dobry.exe"), plik, krotkie);
            // The name shown comes from the address, not from the target file, which is called
            // setup.exe.
            QCOMPARE(okno.findChild<QLabel *>(QStringLiteral("pobieranie-tresc"))->text(),
                     QStringLiteral("Plik: dobry.exe"));
            QCOMPARE(okno.findChild<QLabel *>(QStringLiteral("pobieranie-procent"))->text(),
                     QStringLiteral("pobieram…"));
            // No one clicks anything here: the dialog closes itself as accepted once the file is
            // complete.
            QCOMPARE(okno.exec(), int(QDialog::Accepted));
            QCOMPARE(okno.wynik(), plik);
            QCOMPARE(okno.findChild<QLabel *>(QStringLiteral("pobieranie-procent"))->text(),
                     QStringLiteral("100%"));
            QCOMPARE(QFileInfo(plik).size(), 200000);
        }
        {
            // 1000 bytes announced, 900 delivered: the error, "Zamknij" and the browser way out.
            OknoPobierania okno(serwer.adres() + QStringLiteral("/krotki.exe"), plik, krotkie);
            // Shown without blocking, because the test has to look at the dialog while it is open.
            okno.show();
            QTRY_VERIFY(okno.blad.has_value());
            QCOMPARE(okno.windowTitle(), QStringLiteral("Błąd pobierania"));
            QCOMPARE(okno.findChild<QLabel *>(QStringLiteral("pobieranie-tresc"))->text(),
                     QStringLiteral("Nie udało się pobrać instalatora.\nAdres: ") + serwer.adres() +
                         QStringLiteral("/krotki.exe"));
            QVERIFY(!okno.findChild<QProgressBar *>(QStringLiteral("pobieranie-pasek"))->isVisible());
            // The same button serves both purposes: it interrupts a running download and, after a
            // failure, closes the window.
            QCOMPARE(okno.findChild<QPushButton *>(QStringLiteral("pobieranie-przerwij"))->text(),
                     QStringLiteral("Zamknij"));
            QVERIFY(okno.findChild<QPushButton *>(QStringLiteral("pobieranie-przegladarka"))->isVisible());
            QVERIFY(okno.isVisible()); // a failure waits for the user
            okno.findChild<QPushButton *>(QStringLiteral("pobieranie-przerwij"))->click();
            QVERIFY(!okno.isVisible());
            // The file from the first block is still on disk, so the result has to be empty by
            // itself and not merely because the target is missing.
            QCOMPARE(okno.wynik(), std::nullopt);
        }
        {
            // "Przerwij" mid-way: no file, nothing half-written, and nothing happens later.
            QFile::remove(plik);
            // Longer waiting limits than elsewhere, so that the stalled transfer is ended by the
            // click and not by a timeout. The pointer lets the test destroy the dialog right after
            // the interruption.
            auto okno = std::make_unique<OknoPobierania>(serwer.adres() + QStringLiteral("/wolny.exe"), plik,
                                                         aktualizacja::CzasyOczekiwania{2000, 5000, 5000});
            okno->show();
            QTRY_COMPARE(okno->findChild<QLabel *>(QStringLiteral("pobieranie-procent"))->text(),
                         QStringLiteral("50%"));
            okno->findChild<QPushButton *>(QStringLiteral("pobieranie-przerwij"))->click();
            QVERIFY(okno->przerwane);
            QCOMPARE(okno->wynik(), std::nullopt);
            okno.reset();
            // Lets events left over from the transfer run after the dialog is gone; they must
            // neither crash nor write anything.
            QTest::qWait(100);
            QVERIFY(!QFile::exists(plik));
            // The name used while a download is incomplete: the target with ".czesciowy" added.
            QVERIFY(!QFile::exists(plik + QStringLiteral(".czesciowy")));
        }
    }

    void theHelpShowsTheGuideAndTheVersionLabelSitsAboveTheStatusLine()
    {
        // A version made of numbers gets the word "wersja" in front; other text is shown as it is,
        // and empty text stays empty rather than leaving the word on its own.
        QCOMPARE(WersjaEtykieta::tekstDla(QStringLiteral("2026.11.70.0")),
                 QStringLiteral("wersja 2026.11.70.0"));
        QCOMPARE(WersjaEtykieta::tekstDla(QStringLiteral("beta 3")), QStringLiteral("beta 3"));
        QCOMPARE(WersjaEtykieta::tekstDla(QString()), QString());

        RozmowaTestowa rozmowa;
        TkmShellState stan(rozmowa);
        stan.wybierzPrzycisk(QStringLiteral("pomoc"));
        QCOMPARE(rozmowa.pomoce.size(), 1);
        // The guide is handed over as Markdown source, beginning with a heading; turning it into
        // formatted text is the window's job.
        QVERIFY(rozmowa.pomoce[0].startsWith(QStringLiteral("# ")));

        OknoPomocy okno(
            QStringLiteral("# Tytuł\n\nAkapit z **pogrubieniem** i `kodem`.\n\n1. Pierwszy krok\n- punkt"));
        PomocWidok *widok = okno.widok();
        QCOMPARE(widok->size(), QSize(780, 560));
        QCOMPARE(okno.findChild<QLabel *>(QStringLiteral("pomoc-wersja"))->text(),
                 QString::fromLatin1(wersjaProgramu));
        const QTextDocument *dokument = widok->document();
        // Both kinds of list item become the same bullet, and a numbered one keeps its number as
        // text after it. The marks for bold and code disappear from the text.
        QCOMPARE(dokument->toPlainText(),
                 QStringLiteral("Tytuł\nAkapit z pogrubieniem i kodem.\n•  1. Pierwszy krok\n•  punkt"));
        // Block 0 is the title, so block 1 is the paragraph with the bold word and the code.
        const QTextBlock akapit = dokument->findBlockByNumber(1);
        // A fragment is a run of text with one format, so finding one equal to the word shows that
        // the format covers exactly that word. If there is none, the default format comes back and
        // the checks below fail on it.
        const auto formatPrzy = [&](const QString &slowo) {
            for (auto it = akapit.begin(); !it.atEnd(); ++it)
                if (it.fragment().text() == slowo)
                    return it.fragment().charFormat();
            return QTextCharFormat();
        };
        QCOMPARE(formatPrzy(QStringLiteral("pogrubieniem")).fontWeight(), 700);
        QVERIFY(formatPrzy(QStringLiteral("kodem"))
                    .fontFamilies()
                    .toStringList()
                    .contains(QStringLiteral("Consolas")));
        QVERIFY(formatPrzy(QStringLiteral("kodem")).background().style() != Qt::NoBrush);

        // "Pomoc w sieci" opens the online copy and leaves the dialog open, failing quietly.
        testy::ProgramyZastepcze zastepcze;
        QVERIFY(zastepcze.program(QStringLiteral("xdg-open")));
        okno.show();
        okno.findChild<QPushButton *>(QStringLiteral("pomoc-w-sieci"))->click();
        // The online copy is looked for on the program's update server, at a fixed path.
        QCOMPARE(zastepcze.argumenty(), QStringList{QString::fromUtf8(serwerAktualizacji) +
                                                    QStringLiteral("/files/teczkomat/pomoc.md")});
        QVERIFY(okno.isVisible());

        // The label is checked in a complete window, since its place depends on the layout around
        // it.
        TkmShell ekran;
        ekran.resize(900, 600);
        ekran.show();
        auto *etykieta = ekran.findChild<WersjaEtykieta *>(QStringLiteral("wersja"));
        QVERIFY(etykieta);
        QCOMPARE(etykieta->tekst(), QStringLiteral("wersja ") + QString::fromLatin1(wersjaProgramu));
        // It opens the status line at the bottom left, below the table rather than over it.
        const QRect wOknie(etykieta->mapTo(&ekran, QPoint(0, 0)), etykieta->size());
        QVERIFY(wOknie.left() <= 8);
        QVERIFY(wOknie.bottom() < ekran.height());
        // The label must begin within the lowest 40 pixels: at a height of 600, that means at 560
        // or below.
        QVERIFY2(wOknie.top() >= ekran.height() - 40, qPrintable(QString::number(wOknie.top())));
        // Clicks pass through the label to whatever lies beneath it.
        QVERIFY(etykieta->testAttribute(Qt::WA_TransparentForMouseEvents));
    }

    void theWindowChecksSilentlyAfterItsFirstFrame()
    {
        // The server never answers, so the check runs long enough for the busy state to be seen
        // and then ends by its own time limit.
        serwer.ustaw(sciezkaManifestu, OdpowiedzHttp::milczaca());
        // Earlier tests used the same server, so requests are counted from here.
        const qsizetype przed = serwer.zapytania.size();
        TkmShell ekran;
        TkmShellState &stan = ekran.stan();
        aktualizacja::UstawieniaAktualizacji zrodlo;
        zrodlo.serwer = serwer.adres();
        zrodlo.manifest = krotkie;
        // Set before the window is shown, because its first frame starts the check with whatever
        // settings are in place by then.
        stan.ustawAktualizacje(zrodlo);
        QTest::qWait(50);
        QVERIFY(!stan.sprawdzamWersje()); // nothing before the window is drawn
        ekran.show();
        auto *przycisk = ekran.findChild<QToolButton *>(QStringLiteral("przycisk-aktualizacja"));
        QTRY_VERIFY(stan.sprawdzamWersje());
        QVERIFY(!przycisk->isEnabled());
        // The spinner's timer runs only while a check is under way, so it is a direct sign of the
        // animation.
        QVERIFY(przycisk->findChild<QTimer *>(QStringLiteral("spinner"))->isActive());
        QTRY_VERIFY_WITH_TIMEOUT(!stan.sprawdzamWersje(), 5000);
        QVERIFY(przycisk->isEnabled());
        QVERIFY(!przycisk->findChild<QTimer *>(QStringLiteral("spinner"))->isActive());
        // One request in all: the failed check was not repeated by itself.
        QCOMPARE(serwer.zapytania.size(), przed + 1);
        QVERIFY(!QApplication::activeModalWidget()); // silent: no dialog for the failure

        // The button asks again and reports; a newer release marks the button.
        serwer.ustaw(sciezkaManifestu, OdpowiedzHttp::zwykla(manifest("2099.1.1")));
        // Arranged before the click, since the dialog that follows would otherwise stay open with
        // no one to answer it.
        kliknijWOknie(QStringLiteral("okno-info-akcja-0")); // "Później"
        przycisk->click();
        QTRY_VERIFY(stan.noweWydanie().has_value());
        QTRY_COMPARE(przycisk->toolTip(), QStringLiteral("Aktualizuj — jest wersja 2099.1.1"));
        // Waits until the helper has closed the dialog, so that no modal window is left when the
        // shell is destroyed.
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(serwer.zapytania.size(), przed + 2);
    }
};

// Creates the QApplication that the widgets need and runs the slots. The include after it brings
// in the generated meta-object code, required because a class with Q_OBJECT is defined in a source
// file.
QTEST_MAIN(TestUslugiShell)
#include "test_uslugi_shell.moc"
