/*
 * Looks up the newest release on a server, compares versions and downloads the installer.
 * adresManifestu gives the address that sprawdzManifest fetches and Wydanie::zJson parses;
 * czyNowsza decides whether the release is newer, adresPliku resolves the installer entry and
 * pobierzPlik stores it. Transfers go through detail::uruchomHttp, a replaceable function that
 * reports in pieces and then with one end call, so results arrive by callback. A download is
 * written beside its target under a temporary suffix and takes the final name after the length
 * check. A lock file in the folder tells usunPorzuconePobrania to leave a running download alone.
 */
#include "app/services/aktualizacja.h"

#include "app/services/platforma_uslugi.h"
#include "app/services/transfer_http.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QPointer>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <memory>

namespace tkm::aktualizacja {

namespace {

// Takes the runs of digits as numbers and treats the rest as separators, so "v25.3.1" gives {2025,
// 3, 1}. A run too long for 64 bits counts as 0 instead of being dropped, which keeps the later
// segments in their places.
QList<qint64> _segmenty(const QString &tekst)
{
    static const QRegularExpression nieCyfry(QStringLiteral("[^0-9]+"));
    QList<qint64> segmenty;
    for (const QString &kawalek : tekst.split(nieCyfry, Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 liczba = kawalek.toLongLong(&ok);
        segmenty.append(ok ? liczba : 0);
    }
    // Lets a two-digit year compare equal to the full one. It needs at least three segments:
    // "25.3" stays {25, 3}.
    if (segmenty.size() >= 3 && segmenty.first() < 100)
        segmenty.first() += 2000;
    return segmenty;
}

// Tests the scheme alone, in any letter case. adresPliku uses it to tell a full address from a
// relative one, otworzStrone to refuse other schemes.
bool adresHttp(const QString &tekst)
{
    return tekst.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           tekst.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

constexpr QLatin1String koncowkaCzesciowego{".czesciowy"};

// Held by a running download in its folder, so that another start of the program leaves the
// partial file alone; a lock of a program that is gone counts as free.
QString _blokadaFolderu(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("teczkomat-pobieranie.lock"));
}

// Whole gigabytes are given in GB, other sizes from 1 MB up in MB rounded to the nearest: 2 GB
// gives "2 GB", 1.5 GB gives "1536 MB" and 1.5 MB gives "2 MB". Smaller sizes are given in bytes.
QString _rozmiarTekstem(qint64 bajty)
{
    constexpr qint64 mb = 1024 * 1024;
    constexpr qint64 gb = 1024 * mb;
    if (bajty >= gb && bajty % gb == 0)
        return QStringLiteral("%1 GB").arg(bajty / gb);
    if (bajty >= mb)
        return QStringLiteral("%1 MB").arg((bajty + mb / 2) / mb);
    return QStringLiteral("%1 B").arg(bajty);
}

// The state of one file download: the partial file and the counts for the length check.
class Pobieranie : public QObject
{
public:
    // The partial file lies in the same folder as the target, so the final rename stays within one
    // volume. The file is opened by the first piece and not here, so a transfer that fails before
    // any data creates none.
    Pobieranie(const QString &plik, qint64 limitBezDlugosci, QObject *rodzic)
        : QObject(rodzic)
        , plik(plik)
        , czesciowy(plik + koncowkaCzesciowego)
        , limitBezDlugosci(limitBezDlugosci)
        , blokada(_blokadaFolderu(QFileInfo(plik).absolutePath()))
    {
        // Advisory only: a second download at the same time still runs. Only a holder that is
        // gone frees the lock, never its age: a slow download may take long.
        blokada.setStaleLockTime(0);
        blokada.tryLock(0);
    }

    // Stopped before its end (the caller's context went away): nothing half-written stays.
    ~Pobieranie() override
    {
        if (!zakonczone)
            _usunCzesciowy();
    }

    // Returns false to stop the transfer. The length announced with the first piece is the one
    // kept; later values are not read. Both size checks run before the write, so the partial file
    // never grows past the announced length or, without one, past the limit.
    bool kawalek(std::optional<qint64> dlugosc, const QByteArray &bajty)
    {
        if (!czesciowy.isOpen()) {
            zapowiedziane = dlugosc;
            // Truncate discards what an earlier broken download left under the same name; a
            // download starts from zero and does not resume.
            if (!czesciowy.open(QIODevice::WriteOnly | QIODevice::Truncate))
                return false;
        }
        if (zapowiedziane && odebrane + bajty.size() > *zapowiedziane) {
            powod = QStringLiteral("serwer przysłał więcej danych, niż zapowiedział");
            return false;
        }
        if (!zapowiedziane && odebrane + bajty.size() > limitBezDlugosci) {
            powod = QStringLiteral("serwer nie podał wielkości pliku i przysłał już ponad %1")
                        .arg(_rozmiarTekstem(limitBezDlugosci));
            return false;
        }
        if (czesciowy.write(bajty) != bajty.size()) {
            powod = QStringLiteral("zapis na dysk nie powiódł się — sprawdź wolne miejsce i uprawnienia");
            return false;
        }
        odebrane += bajty.size();
        // Without an announced length there is no fraction to report, so progress stays silent
        // until the 1.0 in zakoncz.
        if (zapowiedziane && *zapowiedziane > 0 && postep)
            postep(std::min(1.0, static_cast<double>(odebrane) / static_cast<double>(*zapowiedziane)));
        return true;
    }

    // Turns the partial file into the final one or removes it, and gives the path or the reason.
    // An empty reason is possible, for instance when the connection broke; tekstBleduPobierania
    // then leaves it out of the message.
    WynikPobierania zakoncz(bool ok)
    {
        // Set before anything else because a successful rename makes czesciowy carry the final
        // file's name: the destructor would otherwise delete the finished download.
        zakonczone = true;
        const auto porazka = [this] {
            _usunCzesciowy();
            return WynikPobierania{std::nullopt, powod};
        };
        if (!ok)
            return porazka();
        if (!czesciowy.isOpen() && !czesciowy.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return porazka(); // an empty body still needs its (empty) file
        // Data still in the buffer reaches the disk here, so a full disk can show up at this point
        // although each write() succeeded.
        if (!czesciowy.flush())
            return porazka();
        czesciowy.close();
        // A short body is worth nothing: it goes at once rather than waiting in the user's
        // folder for the next download.
        if (zapowiedziane && odebrane != *zapowiedziane)
            return porazka();
        // QFile::rename refuses to overwrite, so an older copy has to go first. This comes after
        // the length check, so a download that came up short leaves the older copy in place.
        if (QFile::exists(plik))
            QFile::remove(plik);
        if (!czesciowy.rename(plik))
            return porazka();
        if (postep)
            postep(1.0);
        return {plik, {}};
    }

    std::function<void(double)> postep;

    // The reason the transfer itself found, when no piece gave one.
    void ustawPowod(const QString &tekst)
    {
        // The first reason stays: one found while handling a piece is more exact than the one
        // derived from the end of the transfer.
        if (powod.isEmpty())
            powod = tekst;
    }

private:
    void _usunCzesciowy()
    {
        // Closed first because Windows does not delete a file that is held open. Harmless when the
        // file was never opened.
        czesciowy.close();
        QFile::remove(czesciowy.fileName());
    }

    QString plik;
    QFile czesciowy;
    qint64 limitBezDlugosci;
    QLockFile blokada;
    std::optional<qint64> zapowiedziane;
    qint64 odebrane = 0;
    QString powod;
    bool zakonczone = false;
};

// Without the network client installed a transfer fails as without a connection: on the next
// turn of the event loop, never from inside the call that started it.
QObject *bezSieci(detail::ZadanieHttp zadanie, QObject *kontekst)
{
    // Owned by the context and used as the timer's receiver, so if the context is destroyed before
    // the next turn, the callback is not run.
    auto *transfer = new QObject(kontekst);
    QTimer::singleShot(0, transfer, [transfer, koniec = std::move(zadanie.koniec)] {
        // The deletion is deferred, so the transfer and the download object attached to it still
        // exist while koniec runs.
        transfer->deleteLater();
        koniec(detail::KoniecTransferu{});
    });
    return transfer;
}

// Atomic, so that the function can be replaced while another thread is starting a transfer.
std::atomic<detail::UruchomHttp> uruchomHttpWSieci{&bezSieci};

} // namespace

namespace detail {

QObject *uruchomHttp(ZadanieHttp zadanie, QObject *kontekst)
{
    return uruchomHttpWSieci.load()(std::move(zadanie), kontekst);
}

void ustawHttp(UruchomHttp uruchom)
{
    uruchomHttpWSieci.store(uruchom);
}

} // namespace detail

// Only "wersja" is required; without it the whole text is no release. The other fields become none
// when they are missing, are not strings or are blank. A version written as a JSON number counts
// as missing too.
std::optional<Wydanie> Wydanie::zJson(const QString &tekst)
{
    QJsonParseError blad{};
    const QJsonDocument dokument = QJsonDocument::fromJson(tekst.toUtf8(), &blad);
    if (blad.error != QJsonParseError::NoError || !dokument.isObject())
        return std::nullopt;
    const QJsonObject obiekt = dokument.object();
    const auto pole = [&obiekt](const char *klucz) -> std::optional<QString> {
        const QJsonValue wartosc = obiekt.value(QLatin1String(klucz));
        if (!wartosc.isString())
            return std::nullopt;
        const QString przyciety = wartosc.toString().trimmed();
        if (przyciety.isEmpty())
            return std::nullopt;
        return przyciety;
    };
    const std::optional<QString> wersja = pole("wersja");
    if (!wersja)
        return std::nullopt;
    return Wydanie{*wersja, pole("data"), pole("opis"), pole("instalator"), pole("strona")};
}

QString adresManifestu(const QString &serwer)
{
    QString baza = serwer.trimmed();
    // Trailing slashes go, however many, because the path appended below begins with one.
    while (baza.endsWith(QLatin1Char('/')))
        baza.chop(1);
    return baza + QStringLiteral("/files/update/teczkomat.json");
}

// Words the failure for the user; meant for a result without a release, since `blad` has a value
// after a successful read too.
QString WynikManifestu::opis() const
{
    switch (blad) {
    case BladManifestu::brakPolaczenia:
        return QStringLiteral("Brak połączenia z serwerem aktualizacji.");
    case BladManifestu::bladSerwera:
        return QStringLiteral("Serwer aktualizacji odpowiedział błędem %1.").arg(status);
    case BladManifestu::przekierowanie:
        return QStringLiteral("Serwer aktualizacji odsyła pod inny adres (%1) — program nie idzie za "
                              "przekierowaniami.")
            .arg(status);
    case BladManifestu::zaDuzy:
        return QStringLiteral("Plik wydania na serwerze aktualizacji jest za duży (ponad 1 MB).");
    case BladManifestu::nieczytelny:
        return QStringLiteral(
            "Plik wydania na serwerze aktualizacji jest nieczytelny (to nie jest opis wydania "
            "z wersją).");
    }
    return {};
}

// Collects the body in memory and sorts the outcome into a release or a kind of failure. The
// buffer and the flag are shared pointers because both callbacks use them after this function has
// returned.
void sprawdzManifest(QObject *kontekst, std::function<void(const WynikManifestu &)> gotowe,
                     const QString &adres, CzasyOczekiwania czasy)
{
    detail::ZadanieHttp zadanie;
    zadanie.adres = adres;
    zadanie.czasy = czasy;
    auto tresc = std::make_shared<QByteArray>();
    auto zaDuzy = std::make_shared<bool>(false);
    zadanie.kawalek = [tresc, zaDuzy](std::optional<qint64>, const QByteArray &bajty) {
        tresc->append(bajty);
        *zaDuzy = tresc->size() > najwiekszyManifest; // a body that never ends is no manifest
        return !*zaDuzy;
    };
    zadanie.koniec = [tresc, zaDuzy, gotowe](const detail::KoniecTransferu &koniec) {
        WynikManifestu wynik;
        wynik.status = koniec.status;
        // The order of these tests matters. The size flag comes first, since stopping an oversized
        // body also ends the transfer early and would otherwise pass for a lost connection. The
        // status comes before ok, so that a server's refusal is reported with its code.
        if (*zaDuzy) {
            wynik.blad = BladManifestu::zaDuzy;
        } else if (koniec.status >= 300 && koniec.status < 400) {
            wynik.blad = BladManifestu::przekierowanie;
        } else if (koniec.status != 0 && koniec.status != 200) {
            wynik.blad = BladManifestu::bladSerwera;
        } else if (!koniec.ok) {
            wynik.blad = BladManifestu::brakPolaczenia;
        } else {
            QStringDecoder utf8(QStringDecoder::Utf8);
            const QString tekst = utf8.decode(*tresc);
            // Invalid UTF-8 is rejected here instead of letting replacement characters slip into
            // the version or the description.
            if (!utf8.hasError())
                wynik.wydanie = Wydanie::zJson(tekst);
            // Set in this branch whether or not the parsing succeeded, so `wydanie` has to be
            // tested before `blad` is read.
            wynik.blad = BladManifestu::nieczytelny;
        }
        gotowe(wynik);
    };
    detail::uruchomHttp(std::move(zadanie), kontekst);
}

void pobierzWydanie(QObject *kontekst, std::function<void(std::optional<Wydanie>)> gotowe,
                    const QString &adres, CzasyOczekiwania czasy)
{
    sprawdzManifest(
        kontekst, [gotowe](const WynikManifestu &wynik) { gotowe(wynik.wydanie); }, adres, czasy);
}

// Compares segment by segment as numbers, the first difference deciding: "25.10.1" is newer than
// "2025.9.30" because 10 > 9, where a text comparison would say the opposite. A missing segment
// counts as 0, so "2025.3" and "2025.3.0" are equal, and equal versions are not newer.
bool czyNowsza(const QString &wersja, const QString &wlasna)
{
    const QList<qint64> a = _segmenty(wersja);
    const QList<qint64> b = _segmenty(wlasna);
    const qsizetype n = std::max(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const qint64 x = a.value(i, 0);
        const qint64 y = b.value(i, 0);
        if (x != y)
            return x > y;
    }
    return false;
}

// Handles three forms of entry: a full http or https address is returned as it is, one starting
// with "/" is put after the manifest's server, and any other is put in the manifest's folder. With
// the manifest at /files/update/teczkomat.json, "setup.exe" becomes /files/update/setup.exe on the
// same server.
QString adresPliku(const QString &tekst, const QString &manifest)
{
    const QString wpis = tekst.trimmed();
    if (adresHttp(wpis))
        return wpis;
    // Query and fragment go first; they would otherwise remain in `serwer` and end up before the
    // appended path.
    const QUrl baza = QUrl(manifest).adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment);
    const QString serwer = baza.adjusted(QUrl::RemovePath).toString(QUrl::FullyEncoded);
    if (wpis.startsWith(QLatin1Char('/')))
        return serwer + wpis;
    // Resolved in the manifest's folder: its path up to the last slash stays.
    const QString sciezka = baza.path(QUrl::FullyEncoded);
    const qsizetype ostatni = sciezka.lastIndexOf(QLatin1Char('/'));
    return serwer + (ostatni < 0 ? QStringLiteral("/") : sciezka.left(ostatni + 1)) + wpis;
}

// Cuts out the last path segment while it is still encoded and decodes it afterwards, so
// "a%20b.exe" gives "a b.exe". An encoded slash or ".." shows up only after decoding, which is why
// the checks run on the decoded name: the result is joined to a folder and must not lead out of
// it. An address ending in "/" has an empty last segment and gives none.
std::optional<QString> nazwaPlikuZAdresu(const QString &adres)
{
    const QUrl url(adres.trimmed());
    const QString sciezka = url.path(QUrl::FullyEncoded);
    const QString ostatni = sciezka.section(QLatin1Char('/'), -1);
    const QString nazwa = QUrl::fromPercentEncoding(ostatni.toUtf8());
    if (nazwa.isEmpty() || nazwa == QLatin1String(".") || nazwa == QLatin1String("..") ||
        nazwa.contains(QLatin1Char('/')) || nazwa.contains(QLatin1Char('\\')) || nazwa.contains(QChar(0)))
        return std::nullopt;
    return nazwa;
}

// Creates the folder when it is missing; none means that there is nowhere to save.
std::optional<QString> katalogAktualizacji()
{
    const QString folder = platforma::folderAktualizacji();
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return std::nullopt;
    return folder;
}

void pobierzPlik(const QString &adres, const QString &plik, QObject *kontekst,
                 std::function<void(double)> postep, std::function<void(const WynikPobierania &)> gotowe,
                 CzasyOczekiwania czasy, qint64 limitBezDlugosci)
{
    detail::ZadanieHttp zadanie;
    zadanie.adres = adres;
    zadanie.czasy = czasy;
    // The length check compares received bytes with the announced length, and a compressed body
    // would be counted after unpacking.
    zadanie.bezKompresji = true;
    zadanie.przerwaMiedzyKawalkami = true;
    // Made before the transfer and handed to it once it exists: it dies with the transfer.
    auto *pobieranie = new Pobieranie(plik, limitBezDlugosci, nullptr);
    pobieranie->postep = std::move(postep);
    // The callbacks hold a bare pointer, valid because the object becomes a child of the transfer
    // at the end of this function. This relies on the transfer not calling back before uruchomHttp
    // returns.
    zadanie.kawalek = [pobieranie](std::optional<qint64> dlugosc, const QByteArray &bajty) {
        return pobieranie->kawalek(dlugosc, bajty);
    };
    zadanie.koniec = [pobieranie, gotowe, czasy](const detail::KoniecTransferu &koniec) {
        // Slowness is tested before the status because a transfer that is too slow can have begun
        // with 200. The window is kept in milliseconds and shown in seconds: 1500 gives "1.5".
        if (koniec.zaWolno)
            pobieranie->ustawPowod(QStringLiteral("serwer przysyła dane za wolno (poniżej %1 B/s przez %2 s)")
                                       .arg(czasy.minimalnaPredkosc)
                                       .arg(czasy.oknoPredkosci / 1000.0, 0, 'g', 3));
        else if (koniec.status != 0 && koniec.status != 200)
            pobieranie->ustawPowod(QStringLiteral("serwer odpowiedział kodem %1").arg(koniec.status));
        // The file is renamed or removed before the caller hears of it, so the path in the result
        // can be used at once.
        gotowe(pobieranie->zakoncz(koniec.ok));
    };
    pobieranie->setParent(detail::uruchomHttp(std::move(zadanie), kontekst));
}

QString tekstBleduPobierania(const QString &adres, const QString &powod)
{
    if (powod.isEmpty())
        return QStringLiteral("Nie udało się pobrać instalatora.\nAdres: %1").arg(adres);
    return QStringLiteral("Nie udało się pobrać instalatora: %1.\nAdres: %2").arg(powod, adres);
}

// Clears partial files left by downloads that never reached their end. Files in this folder alone
// are looked at, hidden ones included, not those in its subfolders. The lock taken here is held
// until the function returns.
void usunPorzuconePobrania(const QString &folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    QLockFile blokada(_blokadaFolderu(folder));
    blokada.setStaleLockTime(0);
    if (!blokada.tryLock(0))
        return; // a download of a running program: its partial file is alive
    const QStringList nazwy =
        QDir(folder).entryList({QStringLiteral("*") + koncowkaCzesciowego}, QDir::Files | QDir::Hidden);
    for (const QString &nazwa : nazwy)
        QFile::remove(QDir(folder).filePath(nazwa));
}

// Keeps the body in memory and writes nothing to disk. A body of exactly `limit` bytes is
// accepted; one byte more makes the piece callback return false. The result then rests on ok
// alone, so the caller gets none for any failure, without a reason.
void pobierzMalyPlik(const QString &adres, qint64 limit, QObject *kontekst,
                     std::function<void(std::optional<QByteArray>)> gotowe, CzasyOczekiwania czasy)
{
    detail::ZadanieHttp zadanie;
    zadanie.adres = adres;
    zadanie.czasy = czasy;
    zadanie.bezKompresji = true;
    auto tresc = std::make_shared<QByteArray>();
    zadanie.kawalek = [tresc, limit](std::optional<qint64>, const QByteArray &bajty) {
        tresc->append(bajty);
        return tresc->size() <= limit;
    };
    zadanie.koniec = [tresc, gotowe](const detail::KoniecTransferu &koniec) {
        gotowe(koniec.ok ? std::optional<QByteArray>(*tresc) : std::nullopt);
    };
    detail::uruchomHttp(std::move(zadanie), kontekst);
}

bool uruchomInstalator(const QString &sciezka)
{
    return platforma::uruchomOdlaczony(sciezka);
}

// The system opener would also take local paths and other schemes, so anything but a valid http or
// https address is turned down before reaching it.
bool otworzStrone(const QString &adres)
{
    const QString wpis = adres.trimmed();
    if (!adresHttp(wpis) || !QUrl(wpis).isValid())
        return false;
    return platforma::otworzWSystemie(wpis);
}

} // namespace tkm::aktualizacja
