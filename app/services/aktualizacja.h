#pragma once

#include "app/services/wersja.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// Updates from the firm's own server: the manifest that names the newest release, the
// version comparison, the installer's address and download folder, the download itself and
// starting the installer or the browser.
namespace tkm::aktualizacja {

// A release named by the manifest.
struct Wydanie
{
    QString wersja;
    std::optional<QString> data;
    std::optional<QString> opis;
    std::optional<QString> instalator;
    std::optional<QString> strona;

    // None unless the text is a JSON object whose "wersja" is a text that is not blank.
    static std::optional<Wydanie> zJson(const QString &tekst);

    bool operator==(const Wydanie &) const = default;
};

// Time-outs of one HTTP transfer in milliseconds: making the connection, then waiting for the
// response head after the request went out, then the body (for the manifest the whole body,
// for a download the longest pause between two pieces).
// A download must also keep up a minimum rate: fewer than `minimalnaPredkosc` bytes per second
// on average over `oknoPredkosci` milliseconds ends it (a server trickling one byte at a time
// would otherwise restart the pause time-out forever). 0: no such rule.
struct CzasyOczekiwania
{
    int polaczenie = 0;
    int naglowek = 0;
    int tresc = 0;
    qint64 minimalnaPredkosc = 0;
    int oknoPredkosci = 60000;
};
inline constexpr CzasyOczekiwania czasyManifestu{8000, 8000, 8000};
inline constexpr CzasyOczekiwania czasyPobierania{15000, 600000, 600000, 1024, 60000};

// A download holds at most this much of the body in memory; the rest waits in the network.
inline constexpr qint64 buforPobierania = 1024 * 1024;

// Where updates come from, what installers must be signed with and how long to wait: the
// build's settings unless a test says otherwise.
struct UstawieniaAktualizacji
{
    QString serwer = QString::fromUtf8(serwerAktualizacji);
    QByteArray kluczPodpisu = QByteArray(kluczPodpisuInstalatora); // Ed25519, hexadecimal
    CzasyOczekiwania manifest = czasyManifestu;
    CzasyOczekiwania pobieranie = czasyPobierania;
};

// The manifest's address on the update server (a build setting unless given).
QString adresManifestu(const QString &serwer = QString::fromUtf8(serwerAktualizacji));

// Reads the manifest without blocking; `gotowe` receives none on every failure (no
// connection, a time-out, a status other than 200, bad UTF-8, no valid release). It is not
// called once `kontekst` is gone.
void pobierzWydanie(QObject *kontekst, std::function<void(std::optional<Wydanie>)> gotowe,
                    const QString &adres = adresManifestu(), CzasyOczekiwania czasy = czasyManifestu);

// Why the manifest gave no release.
enum class BladManifestu {
    brakPolaczenia, // no connection, a time-out
    bladSerwera,    // a status other than 200 (and not a redirect)
    przekierowanie, // a 3xx status: redirects are never followed
    zaDuzy,         // a body longer than `najwiekszyManifest`
    nieczytelny,    // not UTF-8, not JSON, not an object with a "wersja"
};
struct WynikManifestu
{
    std::optional<Wydanie> wydanie;
    BladManifestu blad = BladManifestu::brakPolaczenia; // when there is no release
    int status = 0;                                     // the HTTP status, 0 without an answer

    // The first line of the explicit check's failure: what went wrong, in Polish.
    QString opis() const;
};

// pobierzWydanie with the kind of failure.
void sprawdzManifest(QObject *kontekst, std::function<void(const WynikManifestu &)> gotowe,
                     const QString &adres = adresManifestu(), CzasyOczekiwania czasy = czasyManifestu);

// Whether `wersja` is newer than `wlasna` (by default this program's version). Missing
// segments count as 0; a two-digit year is widened, so 26.11.71 is newer than 2026.11.70.0.
bool czyNowsza(const QString &wersja, const QString &wlasna = QString::fromLatin1(wersjaProgramu));

// The absolute address of an installer entry of the manifest: an http(s) address as it is, a
// path beginning with "/" on the manifest's server, anything else in the manifest's folder.
QString adresPliku(const QString &tekst, const QString &manifest = adresManifestu());

// The file name an installer is saved under: the last path component of its address, decoded.
// None when that is empty, "." or "..", or holds a path separator, so that a manifest can
// never make the program write outside the download folder.
std::optional<QString> nazwaPlikuZAdresu(const QString &adres);

// The per-user download folder, created with its parents; none when it cannot be made.
std::optional<QString> katalogAktualizacji();

// A download whose server announces no length stops here: no installer is that large, and a
// body that never ends must not fill the user's disk.
inline constexpr qint64 najwiekszyPlikBezDlugosci = 1024LL * 1024 * 1024;
// The manifest is a few hundred bytes; a longer body is no manifest.
inline constexpr qint64 najwiekszyManifest = 1024 * 1024;

// The outcome of a download: the file, or none with the reason when one is known ("" for a
// failed connection, a time-out, another status).
struct WynikPobierania
{
    std::optional<QString> plik;
    QString powod;
};

// Downloads `adres` into `plik` through the partial file `plik` + ".czesciowy" without
// blocking. Redirects are not followed (a status other than 200 is a failure). The transfer
// stops at the announced length, or at `limitBezDlugosci` bytes when none is announced.
// `postep` receives the received fraction after every piece when the server announced a
// length. `gotowe` receives `plik`, or none when the transfer failed, timed out, or
// delivered another length than announced; the partial file is then deleted. Neither is
// called once `kontekst` is gone; the transfer then stops and its partial file is deleted.
void pobierzPlik(const QString &adres, const QString &plik, QObject *kontekst,
                 std::function<void(double)> postep, std::function<void(const WynikPobierania &)> gotowe,
                 CzasyOczekiwania czasy = czasyPobierania,
                 qint64 limitBezDlugosci = najwiekszyPlikBezDlugosci);

// The download dialog's error text for the address and the reason (empty when unknown).
QString tekstBleduPobierania(const QString &adres, const QString &powod);

// Removes the partial files (".czesciowy") a killed or crashed download left in the folder,
// unless a download of a running program holds the folder. Called once at the start.
void usunPorzuconePobrania(const QString &folder);

// Reads a small file (a detached signature) into memory; none on failure or when it is larger
// than `limit` bytes.
void pobierzMalyPlik(const QString &adres, qint64 limit, QObject *kontekst,
                     std::function<void(std::optional<QByteArray>)> gotowe,
                     CzasyOczekiwania czasy = czasyManifestu);

// Starts the installer as a detached process; true when it started.
bool uruchomInstalator(const QString &sciezka);

// Opens an http or https address in the default browser; any other address is refused.
bool otworzStrone(const QString &adres);

} // namespace tkm::aktualizacja
