/*
 * Exercises the program's update code against a local HTTP server: comparing versions, reading the
 * manifest, resolving addresses, downloading files and checking signatures. The network calls
 * report through callbacks, so the fixture's helpers pair each call with a context object, a
 * completion flag and an event-loop wait, and the tests can then read results like return values.
 * A typical test registers an answer under a path, builds the address from the server's base, and
 * checks both the result and what is left on disk. A QCoreApplication has to exist before the
 * first wait, and the network client is installed during static initialisation.
 */
#include "app/services/aktualizacja.h"
#include "app/services/platforma_uslugi.h"
#include "app/services/transfer_http.h"

#include "podpis_testowy.h"
#include "serwer_http_testowy.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtCore/qtestsupport_core.h>

#include <gtest/gtest.h>

using namespace tkm::aktualizacja;
using testy::OdpowiedzHttp;

namespace {

// The transfers go through the network client the window installs at start.
const bool siecWlaczona = (wlaczSiec(), true);

// Short time-outs, so a stalled server fails the test run in a second, not in minutes.
constexpr CzasyOczekiwania krotkie{2000, 500, 500};

// GoogleTest builds a new object of this class for each TEST_F, so registered answers, recorded
// requests and files in the folder do not carry over from one test to the next.
class Aktualizacja : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite. The arguments are static because
    // QCoreApplication keeps referring to argc and argv for as long as it lives.
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char nazwa[] = "test_aktualizacja";
        static char *argv[] = {nazwa, nullptr};
        // Qt allows one application object per process, so an existing one is reused.
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
    }

    // Turns the callback of pobierzWydanie into a return value. nullopt can mean a failed read or
    // a wait that ran out after 20 s; the EXPECT_TRUE tells them apart by failing the test in the
    // second case.
    std::optional<Wydanie> czytajWydanie(const QString &adres, CzasyOczekiwania czasy = krotkie)
    {
        QObject kontekst;
        bool gotowe = false;
        std::optional<Wydanie> wynik;
        // The lambda writes to locals by reference, so it must not run after this function
        // returns. kontekst dies together with those locals and is what ties the call to their
        // lifetime.
        pobierzWydanie(
            &kontekst, [&](std::optional<Wydanie> w) { wynik = std::move(w), gotowe = true; }, adres, czasy);
        EXPECT_TRUE(QTest::qWaitFor([&] { return gotowe; }, 20000));
        return wynik;
    }

    // Everything one download reported: plik stays nullopt when nothing was saved, postep keeps
    // the progress values in order of arrival, and powod is the reason that came with the result.
    struct Pobrane
    {
        std::optional<QString> plik;
        QList<double> postep;
        QString powod;
    };
    // Waits like czytajWydanie, but for pobierzPlik. The default limit is the program's own cap of
    // 1 GB, so a test of the cap passes a smaller one.
    Pobrane pobierz(const QString &adres, const QString &plik, CzasyOczekiwania czasy = krotkie,
                    qint64 limit = najwiekszyPlikBezDlugosci)
    {
        QObject kontekst;
        bool gotowe = false;
        Pobrane wynik;
        // Progress values are appended, not overwritten, so a test can check their order as well
        // as the last one.
        pobierzPlik(
            adres, plik, &kontekst, [&](double p) { wynik.postep.append(p); },
            [&](const WynikPobierania &p) { wynik.plik = p.plik, wynik.powod = p.powod, gotowe = true; },
            czasy, limit);
        EXPECT_TRUE(QTest::qWaitFor([&] { return gotowe; }, 20000));
        return wynik;
    }

    // An unreadable file gives the marker text instead of an empty array, so a missing file cannot
    // pass for an empty one in a comparison.
    static QByteArray czytaj(const QString &sciezka)
    {
        QFile plik(sciezka);
        return plik.open(QIODevice::ReadOnly) ? plik.readAll() : QByteArray("<brak>");
    }

    testy::SerwerHttp serwer;
    // QTemporaryDir deletes the folder with its contents when the fixture object goes, so tests
    // may leave files behind.
    QTemporaryDir katalog;
};

} // namespace

// The first differing segment decides. 26.11.71 has three segments, so 26 becomes 2026 and the
// third segment settles it, 71 against 70. 99.1 has only two, stays 99 and loses to 2026 at once.
// An empty text counts as zeros, so it is older than a real version.
TEST(Wersje, ComparesSegmentByNumberWithMissingAsZero)
{
    const struct
    {
        const char *wersja;
        const char *wlasna;
        // Equal versions expect false: newer is meant strictly.
        bool nowsza;
    } przypadki[] = {
        {"2026.12.1", "2026.11.70.0", true},
        {"2026.11.70", "2026.11.70.0", false}, // a missing segment is 0
        {"26.11.71", "2026.11.70.0", true},    // two-digit year widened
        {"26.11.70", "2026.11.70.0", false},
        {"2026.11.70.0-beta", "2026.11.70.0", false}, // the suffix is no segment
        {"2026.11.70.1", "2026.11.70.0", true},
        {"2026.9.99", "2026.11.70.0", false}, // 9 < 11 as numbers, not as text
        {"2027", "2026.11.70.0", true},
        {"99.1", "2026.11.70.0", false},       // fewer than 3 segments: no widening
        {"v2026_11_71", "2026.11.70.0", true}, // any run of non-digits separates
        {"", "2026.11.70.0", false},
        {"2026.11.70.0", "", true},
    };
    for (const auto &p : przypadki) {
        SCOPED_TRACE(std::string(p.wersja) + " vs " + p.wlasna);
        EXPECT_EQ(czyNowsza(QString::fromUtf8(p.wersja), QString::fromUtf8(p.wlasna)), p.nowsza);
    }
    // Against the program's own version by default.
    EXPECT_FALSE(czyNowsza(QString::fromLatin1(tkm::wersjaProgramu)));
    // The call above compares the program's version with itself, which is equal and so not newer.
    // This one holds as long as the program's own first segment stays below 9999.
    EXPECT_TRUE(czyNowsza(QStringLiteral("9999.1.1")));
}

// A release needs status 200 and a JSON object with a non-blank text under wersja; otherwise the
// whole result is nullopt. The other fields are optional: blank or non-text values are left empty
// and unknown keys are ignored. Whether the release is newer plays no part here, as 1.0 is
// returned too.
TEST_F(Aktualizacja, ReadsTheManifestOverHttp)
{
    // The 404 row carries a well-formed manifest, which shows that the status decides and not the
    // body. In the bad UTF-8 row, byte C5 opens a two-byte sequence but the closing quote follows,
    // so the whole document is refused although wersja itself is readable.
    const struct
    {
        const char *nazwa;
        OdpowiedzHttp odpowiedz;
        std::optional<Wydanie> wydanie;
    } przypadki[] = {
        {"newer, every field trimmed",
         OdpowiedzHttp::zwykla(
             R"({"wersja":" 2026.12.1 ","data":" 2026-12-01","opis":"Poprawki\nstopki","instalator":"setup.exe",
                   "strona":"http://x/y","inny":1})",
             200),
         Wydanie{QStringLiteral("2026.12.1"), QStringLiteral("2026-12-01"),
                 QStringLiteral("Poprawki\nstopki"), QStringLiteral("setup.exe"),
                 QStringLiteral("http://x/y")}},
        {"equal version, blank and non-text fields absent",
         OdpowiedzHttp::zwykla(R"({"wersja":"2026.11.70.0","data":"  ","opis":5,"instalator":null})", 200),
         Wydanie{QStringLiteral("2026.11.70.0"), {}, {}, {}, {}}},
        {"Polish text in UTF-8",
         OdpowiedzHttp::zwykla("{\"wersja\":\"1.0\",\"opis\":\"Zażółć gęślą jaźń\"}", 200),
         Wydanie{QStringLiteral("1.0"), {}, QStringLiteral("Zażółć gęślą jaźń"), {}, {}}},
        {"missing manifest", OdpowiedzHttp::zwykla("{\"wersja\":\"9.9.9\"}", 404), std::nullopt},
        {"server error", OdpowiedzHttp::zwykla("", 500), std::nullopt},
        {"blank version", OdpowiedzHttp::zwykla(R"({"wersja":"   ","data":"2026-12-01"})", 200),
         std::nullopt},
        {"no version", OdpowiedzHttp::zwykla(R"({"data":"2026-12-01"})", 200), std::nullopt},
        {"version not a text", OdpowiedzHttp::zwykla(R"({"wersja":2026})", 200), std::nullopt},
        {"not an object", OdpowiedzHttp::zwykla(R"(["2026.12.1"])", 200), std::nullopt},
        {"JSON syntax error", OdpowiedzHttp::zwykla(R"({"wersja":"2026.12.1",)", 200), std::nullopt},
        {"bad UTF-8", OdpowiedzHttp::zwykla("{\"wersja\":\"2026.12.1\",\"opis\":\"\xC5\"}", 200),
         std::nullopt},
        {"empty body", OdpowiedzHttp::zwykla("", 200), std::nullopt},
    };
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        // Each row replaces the answer under the same path, so one server serves the whole table.
        serwer.ustaw(QStringLiteral("/files/update/teczkomat.json"), p.odpowiedz);
        const std::optional<Wydanie> wynik = czytajWydanie(adresManifestu(serwer.adres()));
        EXPECT_EQ(wynik, p.wydanie);
    }
    // Rows that expect nullopt would also pass if the address were wrong and the server answered
    // 404. The recorded path shows that adresManifestu leads to the registered answer.
    EXPECT_EQ(serwer.zapytania.value(0), QStringLiteral("/files/update/teczkomat.json"));
}

// The time-outs in krotkie are 2000 ms at most. The bound of 5000 leaves room for a slow machine
// and still lies far below the 20 s after which the helper itself gives up.
TEST_F(Aktualizacja, AStalledOrAbsentServerGivesNoRelease)
{
    // Never answers: the response-head time-out ends the wait.
    serwer.ustaw(QStringLiteral("/files/update/teczkomat.json"), OdpowiedzHttp::milczaca());
    QElapsedTimer zegar;
    zegar.start();
    EXPECT_EQ(czytajWydanie(adresManifestu(serwer.adres())), std::nullopt);
    EXPECT_LT(zegar.elapsed(), 5000);

    // Answers the head and part of the body, then stalls: the body time-out ends it.
    serwer.ustaw(QStringLiteral("/files/update/teczkomat.json"),
                 OdpowiedzHttp::zawieszona(R"({"wersja":"2026.12.1"})", 5));
    // Restarted so that the first wait is not counted. The full text would be a valid manifest,
    // but only 5 bytes arrive, so nullopt also shows that a fragment is not taken for a release.
    zegar.restart();
    EXPECT_EQ(czytajWydanie(adresManifestu(serwer.adres())), std::nullopt);
    EXPECT_LT(zegar.elapsed(), 5000);

    // Nobody listens at all.
    EXPECT_EQ(czytajWydanie(QStringLiteral("http://127.0.0.1:1/files/update/teczkomat.json")), std::nullopt);
}

// A plain name replaces the last segment of the manifest's path, a leading slash replaces the
// whole path, and an entry with its own http or https scheme is kept as written, in any letter
// case. Outer spaces are trimmed, while the one inside "setup 2.exe" stays unencoded.
TEST(Adresy, ResolveTheThreeInstallerForms)
{
    // The query and fragment are here to show that they do not leak into the resolved addresses.
    const QString manifest = QStringLiteral("http://serwer:8080/files/update/teczkomat.json?x=1#y");
    const struct
    {
        const char *wpis;
        const char *adres;
    } przypadki[] = {
        {"setup.exe", "http://serwer:8080/files/update/setup.exe"},
        {"  nowe/setup 2.exe ", "http://serwer:8080/files/update/nowe/setup 2.exe"},
        {"/inne/setup.exe", "http://serwer:8080/inne/setup.exe"},
        {"https://cdn.example/setup.exe", "https://cdn.example/setup.exe"},
        {"HTTP://cdn.example/a.exe", "HTTP://cdn.example/a.exe"},
    };
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.wpis);
        EXPECT_EQ(adresPliku(QString::fromUtf8(p.wpis), manifest), QString::fromUtf8(p.adres));
    }
    // A server address with a trailing slash must not lead to a double slash in the path.
    EXPECT_EQ(adresManifestu(QStringLiteral("http://serwer/")),
              QStringLiteral("http://serwer/files/update/teczkomat.json"));
}

// The name has to be judged after percent-decoding: %2E%2E turns into two dots and ..%2F gains its
// slash only then. A backslash is refused like a slash, since it separates folders on Windows, and
// so is a NUL character. A path without a last segment gives no name either.
TEST(Adresy, TheInstallerNameNeverLeavesTheDownloadFolder)
{
    const struct
    {
        const char *adres;
        // In the second row the query and fragment are dropped, %20 becomes a space, and the bytes
        // C5 BC join into the single letter ż.
        std::optional<QString> nazwa;
    } przypadki[] = {
        {"http://s/files/update/setup.exe", QStringLiteral("setup.exe")},
        {"http://s/files/Instalator%20TKM%C5%BC.exe?v=2#x", QStringLiteral("Instalator TKMż.exe")},
        {"http://s/files/update/", std::nullopt},
        {"http://s", std::nullopt},
        {"http://s/files/.", std::nullopt},
        {"http://s/files/%2E%2E", std::nullopt},
        {"http://s/files/..%2F..%2Fbashrc", std::nullopt},
        {"http://s/files/..%5C..%5Cstart.exe", std::nullopt},
        {"http://s/files/a%00.exe", std::nullopt},
    };
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.adres);
        EXPECT_EQ(nazwaPlikuZAdresu(QString::fromUtf8(p.adres)), p.nazwa);
    }
}

// Chains adresPliku with the download, so a resolved address must really reach the server and not
// only look right.
TEST_F(Aktualizacja, DownloadsEachInstallerFormFromTheServer)
{
    // Each body is 3001 bytes long and differs only in the last one, which tells which of the
    // three paths was served.
    const QByteArray instalator(3000, 'i');
    serwer.ustaw(QStringLiteral("/files/update/setup.exe"), OdpowiedzHttp::zwykla(instalator + "A"));
    serwer.ustaw(QStringLiteral("/inne/setup.exe"), OdpowiedzHttp::zwykla(instalator + "B"));
    serwer.ustaw(QStringLiteral("/abs/setup.exe"), OdpowiedzHttp::zwykla(instalator + "C"));
    const QString manifest = adresManifestu(serwer.adres());
    const struct
    {
        QString wpis;
        char koniec;
    } przypadki[] = {
        {QStringLiteral("setup.exe"), 'A'},
        {QStringLiteral("/inne/setup.exe"), 'B'},
        {serwer.adres() + QStringLiteral("/abs/setup.exe"), 'C'},
    };
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.wpis.toStdString());
        const QString plik = katalog.filePath(QStringLiteral("setup.exe"));
        const Pobrane wynik = pobierz(adresPliku(p.wpis, manifest), plik);
        // Stops the test here on failure, because the checks of content and progress mean nothing
        // without a file.
        ASSERT_EQ(wynik.plik, plik);
        EXPECT_EQ(czytaj(plik), instalator + p.koniec); // a second download replaces the first
        ASSERT_FALSE(wynik.postep.isEmpty());
        EXPECT_EQ(wynik.postep.last(), 1.0);
        // is_sorted accepts equal neighbours, so a repeated progress value is fine and only a step
        // back fails.
        EXPECT_TRUE(std::is_sorted(wynik.postep.cbegin(), wynik.postep.cend()));
        // Data is collected under this second name while the transfer runs; after success only the
        // final name may remain.
        EXPECT_FALSE(QFile::exists(plik + QStringLiteral(".czesciowy")));
    }
}

// All steps use the same target path, so their order matters: the failures come first and the
// success last, because a file saved earlier would break the checks that nothing exists.
TEST_F(Aktualizacja, ADownloadThatFallsShortOrFailsGivesNoFile)
{
    const QString plik = katalog.filePath(QStringLiteral("setup.exe"));
    const QString czesciowy = plik + QStringLiteral(".czesciowy");

    // Announces 1000 bytes, delivers 900 and closes.
    serwer.ustaw(QStringLiteral("/krotki.exe"), OdpowiedzHttp::ucieta(QByteArray(900, 'x'), 1000));
    // The status is 200 here, so only the count, 900 of 1000 announced bytes, shows that the file
    // is incomplete.
    Pobrane wynik = pobierz(serwer.adres() + QStringLiteral("/krotki.exe"), plik);
    EXPECT_EQ(wynik.plik, std::nullopt);
    EXPECT_FALSE(QFile::exists(plik));
    // 900 of 1000 is 0.9, so a reported 1.0 would claim a finished download. An empty list passes
    // too.
    for (double p : wynik.postep)
        EXPECT_LT(p, 1.0);

    // Stalls after 100 bytes: the pause between pieces times out, the partial file goes.
    serwer.ustaw(QStringLiteral("/zawieszony.exe"), OdpowiedzHttp::zawieszona(QByteArray(1000, 'x'), 100));
    QElapsedTimer zegar;
    zegar.start();
    wynik = pobierz(serwer.adres() + QStringLiteral("/zawieszony.exe"), plik);
    EXPECT_EQ(wynik.plik, std::nullopt);
    // The pause time-out is 500 ms, so this ends long before the bound; the helper's own 20 s wait
    // would exceed it.
    EXPECT_LT(zegar.elapsed(), 5000);
    EXPECT_FALSE(QFile::exists(plik));
    EXPECT_FALSE(QFile::exists(czesciowy));

    // Another status: nothing written.
    wynik = pobierz(serwer.adres() + QStringLiteral("/brak.exe"), plik);
    // No answer was registered for this path, so the server does not reply with 200.
    EXPECT_EQ(wynik.plik, std::nullopt);
    EXPECT_FALSE(QFile::exists(plik));
    EXPECT_FALSE(QFile::exists(czesciowy));

    // No announced length: whatever came is the file.
    serwer.ustaw(QStringLiteral("/bez.exe"), OdpowiedzHttp::bezZapowiedzi("abc"));
    wynik = pobierz(serwer.adres() + QStringLiteral("/bez.exe"), plik);
    EXPECT_EQ(wynik.plik, plik);
    // Saving into the same path after three failures also shows that none of them left anything in
    // the way.
    EXPECT_EQ(czytaj(plik), QByteArray("abc"));
}

// Two caps are at work: the manifest has a fixed one, so czytajWydanie passes no limit, while the
// file download takes its limit as an argument. The 10 s bounds lie below the 20 s time-outs, so a
// pass means that size ended the transfer and not time.
TEST_F(Aktualizacja, ABodyThatNeverEndsStopsAtTheCap)
{
    // Long time-outs: only the cap can end these transfers early.
    const CzasyOczekiwania dlugie{5000, 20000, 20000};
    // Leading spaces are legal in JSON, so the content itself gives no reason to refuse the body
    // early.
    serwer.ustaw(QStringLiteral("/files/update/teczkomat.json"),
                 OdpowiedzHttp::nieskonczona(QByteArray(65536, ' ')));
    QElapsedTimer zegar;
    zegar.start();
    EXPECT_EQ(czytajWydanie(adresManifestu(serwer.adres()), dlugie), std::nullopt);
    EXPECT_LT(zegar.elapsed(), 10000);

    const QString plik = katalog.filePath(QStringLiteral("setup.exe"));
    serwer.ustaw(QStringLiteral("/bez-konca.exe"), OdpowiedzHttp::nieskonczona(QByteArray(65536, 'x')));
    // This is 4194304 bytes, reached after 64 pieces of 65536; anything beyond goes over. The
    // message shows it as 4 MB, so its unit is 1024 * 1024 bytes.
    constexpr qint64 limit = 4 * 1024 * 1024;
    zegar.restart();
    const Pobrane wynik = pobierz(serwer.adres() + QStringLiteral("/bez-konca.exe"), plik, dlugie, limit);
    EXPECT_LT(zegar.elapsed(), 10000);
    EXPECT_EQ(wynik.plik, std::nullopt);
    EXPECT_EQ(wynik.powod, QStringLiteral("serwer nie podał wielkości pliku i przysłał już ponad 4 MB"));
    EXPECT_FALSE(QFile::exists(plik));
    EXPECT_FALSE(QFile::exists(plik + QStringLiteral(".czesciowy")));
    // The reason is placed after a colon and the full stop is added behind it, so reasons must be
    // written without one. With an empty reason the colon disappears as well.
    EXPECT_EQ(
        tekstBleduPobierania(QStringLiteral("http://s/x.exe"), wynik.powod),
        QStringLiteral("Nie udało się pobrać instalatora: serwer nie podał wielkości pliku i przysłał już "
                       "ponad 4 MB.\nAdres: http://s/x.exe"));
    EXPECT_EQ(tekstBleduPobierania(QStringLiteral("http://s/x.exe"), {}),
              QStringLiteral("Nie udało się pobrać instalatora.\nAdres: http://s/x.exe"));
    // Pins the default at 1073741824 bytes; changing the constant means changing this line too.
    EXPECT_EQ(najwiekszyPlikBezDlugosci, 1024LL * 1024 * 1024);

    // Below the cap a body without a length is the file.
    serwer.ustaw(QStringLiteral("/maly.exe"), OdpowiedzHttp::bezZapowiedzi(QByteArray(1000, 'y')));
    // 1000 bytes with a limit of 1000 still succeed: the cap refuses only what goes above it.
    EXPECT_EQ(pobierz(serwer.adres() + QStringLiteral("/maly.exe"), plik, dlugie, 1000).plik, plik);
}

// Each byte restarts the pause time-out, so that alone would let the transfer run on: 100000 bytes
// at 20 per second take 5000 s. Only the minimum rate can end it in time.
TEST_F(Aktualizacja, ATricklingServerFailsTheMinimumRate)
{
    // One byte every 50 ms: the pause time-out (500 ms) never fires, the file never completes.
    const QString plik = katalog.filePath(QStringLiteral("setup.exe"));
    serwer.ustaw(QStringLiteral("/wolny.exe"), OdpowiedzHttp::powolna(QByteArray(100000, 'x'), 50));
    // The floor is set on a copy, so the other tests keep their values. About 20 B/s arrive where
    // 1000 B/s are required over a window of 1000 ms.
    CzasyOczekiwania czasy = krotkie;
    czasy.minimalnaPredkosc = 1000;
    czasy.oknoPredkosci = 1000;
    QElapsedTimer zegar;
    zegar.start();
    const Pobrane wynik = pobierz(serwer.adres() + QStringLiteral("/wolny.exe"), plik, czasy);
    EXPECT_LT(zegar.elapsed(), 8000);
    EXPECT_EQ(wynik.plik, std::nullopt);
    // The numbers in the text come from the two values set above, with the window turned from
    // milliseconds into seconds.
    EXPECT_EQ(wynik.powod, QStringLiteral("serwer przysyła dane za wolno (poniżej 1000 B/s przez 1 s)"));
    EXPECT_FALSE(QFile::exists(plik + QStringLiteral(".czesciowy")));
    // The program's own download has such a floor.
    EXPECT_GT(czasyPobierania.minimalnaPredkosc, 0);
}

// Calls sprawdzManifest directly, because czytajWydanie folds every failure into nullopt and the
// kind would be lost.
TEST_F(Aktualizacja, EachManifestFailureNamesItsKind)
{
    const struct
    {
        const char *nazwa;
        OdpowiedzHttp odpowiedz;
        // 404 and 503 share one kind, so only the status tells them apart. Status 200 next to an
        // error means that the answer arrived but its content was refused.
        BladManifestu blad;
        int status;
    } przypadki[] = {
        {"server error", OdpowiedzHttp::zwykla("x", 503), BladManifestu::bladSerwera, 503},
        {"missing", OdpowiedzHttp::zwykla("x", 404), BladManifestu::bladSerwera, 404},
        {"redirect", OdpowiedzHttp::przekierowujaca("/inny.json", 302), BladManifestu::przekierowanie, 302},
        {"too large", OdpowiedzHttp::zwykla(QByteArray(najwiekszyManifest + 10, ' ')), BladManifestu::zaDuzy,
         200},
        {"not json", OdpowiedzHttp::zwykla("{\"wersja\": "), BladManifestu::nieczytelny, 200},
        {"not an object", OdpowiedzHttp::zwykla("\"2026.1.1\""), BladManifestu::nieczytelny, 200},
    };
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        serwer.ustaw(QStringLiteral("/files/update/teczkomat.json"), p.odpowiedz);
        QObject kontekst;
        // Declared anew for each row, since a value left from the row before would satisfy the
        // wait at once.
        std::optional<WynikManifestu> wynik;
        sprawdzManifest(
            &kontekst, [&](const WynikManifestu &w) { wynik = w; }, adresManifestu(serwer.adres()), krotkie);
        // Must be an ASSERT: the lines below dereference wynik, which is empty if the callback did
        // not come.
        ASSERT_TRUE(QTest::qWaitFor([&] { return wynik.has_value(); }, 20000));
        EXPECT_EQ(wynik->wydanie, std::nullopt);
        EXPECT_EQ(wynik->blad, p.blad);
        EXPECT_EQ(wynik->status, p.status);
    }
    // Here no HTTP answer exists at all, so the status is not checked, only the kind and the text
    // shown for it.
    QObject kontekst;
    std::optional<WynikManifestu> wynik;
    sprawdzManifest(
        &kontekst, [&](const WynikManifestu &w) { wynik = w; },
        QStringLiteral("http://127.0.0.1:1/files/update/teczkomat.json"), krotkie);
    ASSERT_TRUE(QTest::qWaitFor([&] { return wynik.has_value(); }, 20000));
    EXPECT_EQ(wynik->blad, BladManifestu::brakPolaczenia);
    EXPECT_EQ(wynik->opis(), QStringLiteral("Brak połączenia z serwerem aktualizacji."));
}

// nullopt alone could also mean that a redirect was followed and failed later. The request lists
// at the end give the proof: the other server received nothing, and /setup2.exe was not asked for.
TEST_F(Aktualizacja, RedirectsAreNotFollowed)
{
    // Another server (another host name and port) holds a manifest and an installer; the
    // update server only points there.
    testy::SerwerHttp obcy;
    // Both names reach this machine, but to the client they are different hosts.
    const QString obcyAdres = obcy.adres().replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost"));
    // Both targets would give a valid result, so following a redirect would turn the nullopt
    // checks below into failures.
    obcy.ustaw(QStringLiteral("/m.json"), OdpowiedzHttp::zwykla(R"({"wersja":"2099.1.1"})"));
    obcy.ustaw(QStringLiteral("/setup.exe"), OdpowiedzHttp::zwykla("MZ obcy"));
    serwer.ustaw(QStringLiteral("/files/update/teczkomat.json"),
                 OdpowiedzHttp::przekierowujaca((obcyAdres + QStringLiteral("/m.json")).toUtf8()));
    serwer.ustaw(QStringLiteral("/setup.exe"),
                 OdpowiedzHttp::przekierowujaca((obcyAdres + QStringLiteral("/setup.exe")).toUtf8(), 301));
    serwer.ustaw(QStringLiteral("/tutaj.exe"), OdpowiedzHttp::przekierowujaca("/setup2.exe", 307));
    serwer.ustaw(QStringLiteral("/setup2.exe"), OdpowiedzHttp::zwykla("MZ"));

    EXPECT_EQ(czytajWydanie(adresManifestu(serwer.adres())), std::nullopt);
    const QString plik = katalog.filePath(QStringLiteral("setup.exe"));
    EXPECT_EQ(pobierz(serwer.adres() + QStringLiteral("/setup.exe"), plik).plik, std::nullopt);
    // Not even on the same server: any status other than 200 gives nothing.
    EXPECT_EQ(pobierz(serwer.adres() + QStringLiteral("/tutaj.exe"), plik).plik, std::nullopt);
    EXPECT_FALSE(QFile::exists(plik));
    EXPECT_TRUE(obcy.zapytania.isEmpty());
    EXPECT_FALSE(serwer.zapytania.contains(QStringLiteral("/setup2.exe")));
}

// Only names that end in .czesciowy count as leftovers. uwagi.czesciowy.txt merely contains that
// text and has to stay, and so does the finished setup.exe.
TEST_F(Aktualizacja, PartialFilesOfAKilledDownloadGoAtTheNextStart)
{
    const QDir folder(katalog.path());
    for (const char *nazwa :
         {"setup.exe.czesciowy", "inny.msi.czesciowy", "setup.exe", "uwagi.czesciowy.txt"}) {
        QFile plik(folder.filePath(QString::fromLatin1(nazwa)));
        ASSERT_TRUE(plik.open(QIODevice::WriteOnly));
        plik.write("x");
    }

    // A download of a running program holds the folder: its partial file stays.
    {
        // The lock is held until the end of this block, where the destructor releases it.
        // tryLock(0) does not wait, so a folder already in use fails the test at once.
        QLockFile trwajace(folder.filePath(QStringLiteral("teczkomat-pobieranie.lock")));
        ASSERT_TRUE(trwajace.tryLock(0));
        usunPorzuconePobrania(folder.path());
        EXPECT_TRUE(folder.exists(QStringLiteral("setup.exe.czesciowy")));
    }
    usunPorzuconePobrania(folder.path());
    // entryList sorts by name, which fixes the order of the expected list. The lock file is
    // missing from it because releasing a QLockFile removes the file.
    EXPECT_EQ(folder.entryList(QDir::Files),
              (QStringList{QStringLiteral("setup.exe"), QStringLiteral("uwagi.czesciowy.txt")}));
    usunPorzuconePobrania(folder.filePath(QStringLiteral("brak"))); // no folder yet: nothing to do
}

// The owner is kontekst. Destroying it in mid-transfer must stop the download, keep the callback
// from running and remove the partial file.
TEST_F(Aktualizacja, ADownloadWhoseOwnerGoesAwayLeavesNothing)
{
    const QString plik = katalog.filePath(QStringLiteral("setup.exe"));
    serwer.ustaw(QStringLiteral("/wolny.exe"), OdpowiedzHttp::zawieszona(QByteArray(1000, 'x'), 100));
    bool wywolane = false;
    {
        QObject kontekst;
        // The pauses of 5000 ms keep a time-out from ending the transfer first, which would remove
        // the partial file for a different reason.
        pobierzPlik(
            serwer.adres() + QStringLiteral("/wolny.exe"), plik, &kontekst, [&](double) {},
            [&](const WynikPobierania &) { wywolane = true; }, {2000, 5000, 5000});
        // Waits until the partial file is on disk; without this its absence at the end would prove
        // nothing.
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return QFile::exists(plik + QStringLiteral(".czesciowy")); }, 5000));
    }
    // Runs the event loop a little longer, so that a late callback or a deferred deletion has its
    // chance before the checks.
    QTest::qWait(100);
    EXPECT_FALSE(wywolane);
    EXPECT_FALSE(QFile::exists(plik + QStringLiteral(".czesciowy")));
    EXPECT_FALSE(QFile::exists(plik));
}

TEST_F(Aktualizacja, TheDownloadFolderIsPerUser)
{
    // Test mode moves the standard locations away from the user's real ones. It applies to the
    // whole process, hence the switch back at the end.
    QStandardPaths::setTestModeEnabled(true);
    const std::optional<QString> folder = katalogAktualizacji();
    ASSERT_TRUE(folder);
    EXPECT_EQ(QDir(*folder), QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
                                  QStringLiteral("/aktualizacje")));
    EXPECT_TRUE(QFileInfo(*folder).isDir());
    // The added slash keeps a neighbouring folder whose name merely begins like the temporary one
    // from counting as inside it.
    EXPECT_FALSE(QDir::cleanPath(*folder).startsWith(QDir::cleanPath(QDir::tempPath()) + QLatin1Char('/')));
    // Has to come before test mode is switched off, because afterwards the same call would name
    // the user's real cache folder and delete that.
    QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).removeRecursively();
    QStandardPaths::setTestModeEnabled(false);
}

// The signature is passed as 64 raw bytes, but the public key as 64 hexadecimal digits in either
// letter case. Every defect in file, signature or key gives false.
TEST_F(Aktualizacja, DetachedSignaturesAreCheckedWithTheBuildKey)
{
    testy::KluczEd25519 klucz;
    testy::KluczEd25519 obcy;
    const QByteArray instalator = QByteArray("MZ") + QByteArray(5000, '\x90');
    const QString plik = katalog.filePath(QStringLiteral("setup.exe"));
    {
        // The inner block closes the file, so its content is fully written before the check reads
        // it.
        QFile f(plik);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(instalator);
    }
    const QByteArray dobry = klucz.podpisz(instalator);
    ASSERT_EQ(dobry.size(), 64);
    QByteArray zmieniony = dobry;
    // Flips one bit and keeps the size at 64, so the refusal must come from the signature itself
    // and not from its length.
    zmieniony[10] = static_cast<char>(zmieniony[10] ^ 1);
    const QByteArray kluczHex = klucz.publicznyHex();

    const struct
    {
        const char *nazwa;
        QByteArray podpis;
        // The key with a typo keeps its length of 64, but z is not a hexadecimal digit.
        QByteArray klucz;
        bool poprawny;
    } przypadki[] = {
        {"good signature", dobry, kluczHex, true},
        {"key written in capitals", dobry, kluczHex.toUpper(), true},
        {"altered signature", zmieniony, kluczHex, false},
        {"signed by another key", obcy.podpisz(instalator), kluczHex, false},
        {"no key", dobry, QByteArray(), false},
        {"key with a typo", dobry, kluczHex.left(63) + "z", false},
        {"truncated signature", dobry.left(63), kluczHex, false},
        {"empty signature", QByteArray(), kluczHex, false},
    };
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        EXPECT_EQ(tkm::platforma::podpisEd25519Poprawny(plik, p.podpis, p.klucz), p.poprawny);
    }
    // A changed installer no longer matches its signature.
    {
        // Comes after the table, because the rows above need the file as it was signed. One added
        // byte is enough to spoil the match.
        QFile f(plik);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("!");
    }
    EXPECT_FALSE(tkm::platforma::podpisEd25519Poprawny(plik, dobry, kluczHex));
    EXPECT_FALSE(
        tkm::platforma::podpisEd25519Poprawny(katalog.filePath(QStringLiteral("brak")), dobry, kluczHex));
}

// With a limit of 4096, 64 bytes pass and 5000 do not. The oversized file gives nullopt rather
// than its first 4096 bytes, the same result as for a missing one.
TEST_F(Aktualizacja, SmallFilesHaveALimit)
{
    serwer.ustaw(QStringLiteral("/a.sig"), OdpowiedzHttp::zwykla(QByteArray(64, 's')));
    serwer.ustaw(QStringLiteral("/duzy.sig"), OdpowiedzHttp::zwykla(QByteArray(5000, 's')));
    const auto czytajMaly = [&](const QString &sciezka) {
        QObject kontekst;
        bool gotowe = false;
        std::optional<QByteArray> wynik;
        pobierzMalyPlik(
            serwer.adres() + sciezka, 4096, &kontekst,
            [&](std::optional<QByteArray> b) { wynik = std::move(b), gotowe = true; }, krotkie);
        EXPECT_TRUE(QTest::qWaitFor([&] { return gotowe; }, 20000));
        return wynik;
    };
    EXPECT_EQ(czytajMaly(QStringLiteral("/a.sig")), QByteArray(64, 's'));
    EXPECT_EQ(czytajMaly(QStringLiteral("/duzy.sig")), std::nullopt);
    EXPECT_EQ(czytajMaly(QStringLiteral("/brak.sig")), std::nullopt);
}
