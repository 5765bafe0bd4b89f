/*
 * Gives callers one set of file operations on Windows and POSIX systems: name conversion, file
 * state, path handling, saving and renaming. On POSIX, names go to the system through bajtyNazwy
 * and come back through nazwaZBajtow, which carry bytes that are not UTF-8 as lone low surrogates.
 * A save first checks links, identity and the read-only state, then writes and flushes a
 * PlikTymczasowy beside the target, and only then moves it into place. Unless umieszczony is set,
 * the destructor removes whatever has the temporary name, so early returns need no cleanup of
 * their own. Failed saves and renames come back as a text in the result.
 */
#include "app/platforma/platforma.h"
#include "app/platforma/tozsamosc_pliku.h"
#include "app/platforma/zapis_atomowy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/syscall.h>
#endif
#endif

namespace tkm::platforma {

#ifndef Q_OS_WIN
namespace {

constexpr char16_t pierwszyBajtUcieczki = 0xDC80; // U+DC00 + 0x80: the escape of byte 0x80
constexpr char16_t ostatniBajtUcieczki = 0xDCFF;

bool _bajtUcieczki(QChar znak)
{
    return znak.unicode() >= pierwszyBajtUcieczki && znak.unicode() <= ostatniBajtUcieczki;
}

// The length of the valid UTF-8 sequence at `i` (1–4), 0 when the byte there does not start
// one. Strict: no overlong forms, no encoded surrogates, nothing past U+10FFFF — whatever is
// not valid UTF-8 is escaped byte by byte, and a valid sequence never decodes to an escape.
int _dlugoscSekwencji(const QByteArray &b, qsizetype i)
{
    // The cast matters where char is signed: byte 0xE9 would otherwise be negative and pass the `<
    // 0x80` test as ASCII.
    const auto u = [&](qsizetype k) { return static_cast<unsigned char>(b.at(k)); };
    const unsigned char c = u(i);
    if (c < 0x80)
        return 1;
    // Also answers false past the end of the array, so a sequence cut off by the end of the name
    // counts as invalid instead of being read beyond it.
    const auto dalszy = [&](qsizetype k, unsigned char od = 0x80, unsigned char dO = 0xBF) {
        return k < b.size() && u(k) >= od && u(k) <= dO;
    };
    // Starts at C2 because C0 and C1 could only begin overlong forms of ASCII. Stray continuation
    // bytes, 80 to BF, match no branch and end in the final 0.
    if (c >= 0xC2 && c <= 0xDF)
        return dalszy(i + 1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        // After E0 a second byte below A0 would be an overlong form; after ED one above 9F would
        // encode a surrogate. ED B2 80, for example, would decode to U+DC80, the very escape of
        // byte 0x80, so it is refused and its three bytes are escaped one by one.
        const unsigned char od = c == 0xE0 ? 0xA0 : 0x80;
        const unsigned char dO = c == 0xED ? 0x9F : 0xBF;
        return dalszy(i + 1, od, dO) && dalszy(i + 2) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        // After F0 a second byte below 90 would be an overlong form of a character under U+10000;
        // after F4 one above 8F would lie past U+10FFFF.
        const unsigned char od = c == 0xF0 ? 0x90 : 0x80;
        const unsigned char dO = c == 0xF4 ? 0x8F : 0xBF;
        return dalszy(i + 1, od, dO) && dalszy(i + 2) && dalszy(i + 3) ? 4 : 0;
    }
    return 0;
}

} // namespace
#endif

// The inverse of nazwaZBajtow: runs of ordinary text become UTF-8 and each lone escape becomes its
// single raw byte again. System calls on POSIX must get names through here, because plain toUtf8()
// would not restore the escaped bytes and the file would not be found.
QByteArray bajtyNazwy(const QString &sciezka)
{
#ifdef Q_OS_WIN
    return QFile::encodeName(sciezka);
#else
    qsizetype ucieczki = 0;
    for (const QChar znak : sciezka)
        ucieczki += _bajtUcieczki(znak) ? 1 : 0;
    // Counts pairs too, as U+10080 ends in the unit 0xDC80; that only sends the name down the
    // slower way below, which tells them apart.
    if (ucieczki == 0)
        return sciezka.toUtf8();
    QByteArray wynik;
    // One UTF-16 unit needs at most three bytes of UTF-8; a surrogate pair needs four for its two
    // units.
    wynik.reserve(sciezka.size() * 3);
    qsizetype poczatek = 0;
    // Runs one step past the end, so that the text after the last escape is written by the same
    // code as the text before each one.
    for (qsizetype i = 0; i <= sciezka.size(); ++i) {
        // A low surrogate right after a high one is half of a pair, never an escape.
        const bool ucieczka = i < sciezka.size() && _bajtUcieczki(sciezka.at(i)) &&
                              !(i > 0 && sciezka.at(i - 1).isHighSurrogate());
        if (i < sciezka.size() && !ucieczka)
            continue;
        wynik += QStringView(sciezka).mid(poczatek, i - poczatek).toUtf8();
        // 0xDCE9 minus 0xDC00 gives back the byte 0xE9.
        if (i < sciezka.size())
            wynik += static_cast<char>(sciezka.at(i).unicode() - 0xDC00);
        poczatek = i + 1;
    }
    return wynik;
#endif
}

// Valid stretches are decoded together and each other byte becomes one escape. The bytes 61 E9 62
// give "a", U+DCE9, "b", because 62 cannot continue a sequence begun by E9; bajtyNazwy turns that
// back into the same three bytes.
QString nazwaZBajtow(const QByteArray &bajty)
{
#ifdef Q_OS_WIN
    return QFile::decodeName(bajty);
#else
    QString wynik;
    wynik.reserve(bajty.size());
    qsizetype poczatek = 0;
    for (qsizetype i = 0; i < bajty.size();) {
        const int dlugosc = _dlugoscSekwencji(bajty, i);
        if (dlugosc > 0) {
            i += dlugosc;
            continue;
        }
        // The valid run before the bad byte goes first, to keep the order; it is empty when two
        // bad bytes stand side by side.
        wynik += QString::fromUtf8(bajty.constData() + poczatek, i - poczatek);
        wynik += QChar(static_cast<char16_t>(0xDC00 + static_cast<unsigned char>(bajty.at(i))));
        poczatek = ++i;
    }
    wynik += QString::fromUtf8(bajty.constData() + poczatek, bajty.size() - poczatek);
    return wynik;
#endif
}

// For display only: every unpaired surrogate becomes U+FFFD, so the escaped byte is lost and the
// result must not be used to open the file. Replacement is one unit for one, so the length and the
// positions stay the same, and real pairs are kept.
QString nazwaDoPokazania(const QString &nazwa)
{
    QString wynik = nazwa;
    for (qsizetype i = 0; i < wynik.size(); ++i)
        if (wynik.at(i).isLowSurrogate() && !(i > 0 && wynik.at(i - 1).isHighSurrogate()))
            wynik[i] = QChar::ReplacementCharacter;
        else if (wynik.at(i).isHighSurrogate() && !(i + 1 < wynik.size() && wynik.at(i + 1).isLowSurrogate()))
            wynik[i] = QChar::ReplacementCharacter;
    return wynik;
}

// Takes wide text on Windows and the raw bytes elsewhere, so a name that is not UTF-8 survives the
// way to std::filesystem and back through zSciezkiSystemowej.
std::filesystem::path sciezkaSystemowa(const QString &sciezka)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(QDir::toNativeSeparators(sciezka).toStdWString());
#else
    return std::filesystem::path(bajtyNazwy(sciezka).toStdString());
#endif
}

QString zSciezkiSystemowej(const std::filesystem::path &sciezka)
{
#ifdef Q_OS_WIN
    return QString::fromStdWString(sciezka.native());
#else
    return nazwaZBajtow(QByteArray::fromStdString(sciezka.native()));
#endif
}

// `lacze` describes the name itself, the other fields what it leads to. A link to a missing file
// therefore gives lacze true and istnieje false, so a caller asking whether a name is taken must
// look at both.
StanPliku stanPliku(const QString &sciezka)
{
    StanPliku wynik;
#ifdef Q_OS_WIN
    const QFileInfo info(sciezka);
    wynik.lacze = info.isSymLink();
    if (!info.exists())
        return wynik;
    wynik.istnieje = true;
    wynik.folder = info.isDir();
    wynik.rozmiar = info.size();
    wynik.zmieniony = info.lastModified();
#else
    const QByteArray nazwa = bajtyNazwy(sciezka);
    struct stat s
    {
    };
    // lstat looks at the link and stat follows it. The link test must finish first because both
    // calls fill the same structure.
    wynik.lacze = ::lstat(nazwa.constData(), &s) == 0 && S_ISLNK(s.st_mode);
    if (::stat(nazwa.constData(), &s) != 0)
        return wynik;
    wynik.istnieje = true;
    wynik.folder = S_ISDIR(s.st_mode);
    wynik.rozmiar = static_cast<qint64>(s.st_size);
    wynik.zmieniony = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(s.st_mtim.tv_sec) * 1000 +
                                                     s.st_mtim.tv_nsec / 1000000);
#endif
    return wynik;
}

// Looks at the entry itself: a link to a folder answers false. No value means that the folder
// could not be opened or the entry could not be examined, which differs from "not a folder".
std::optional<bool> wpisJestFolderem(const QString &folder, const QString &nazwa)
{
#ifdef Q_OS_WIN
    const QFileInfo info(polaczSciezke(folder, nazwa));
    if (!info.exists() && !info.isSymLink())
        return std::nullopt;
    return info.isDir() && !info.isSymLink();
#else
    // The entry is looked up relative to the opened folder, so both names are converted apart and
    // no joined path is needed.
    const int fd = ::open(bajtyNazwy(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat s
    {
    };
    const bool ok = ::fstatat(fd, bajtyNazwy(nazwa).constData(), &s, AT_SYMLINK_NOFOLLOW) == 0;
    ::close(fd);
    if (!ok)
        return std::nullopt;
    return S_ISDIR(s.st_mode);
#endif
}

// Resolves links and gives an empty text when the path does not lead to anything that exists;
// bladLacza relies on that to notice a dangling link.
QString sciezkaKanoniczna(const QString &sciezka)
{
#ifdef Q_OS_WIN
    return QFileInfo(sciezka).canonicalFilePath();
#else
    char *pelna = ::realpath(bajtyNazwy(sciezka).constData(), nullptr);
    if (!pelna)
        return {};
    const QString wynik = nazwaZBajtow(QByteArray(pelna));
    // realpath allocated this buffer because it was given a null one; the text has already been
    // copied out of it.
    std::free(pelna);
    return wynik;
#endif
}

QChar separatorSciezki()
{
#ifdef Q_OS_WIN
    return QLatin1Char('\\');
#else
    return QLatin1Char('/');
#endif
}

// A backslash is an ordinary character in a POSIX file name, so it separates only on Windows.
bool jestSeparatorem(QChar znak)
{
#ifdef Q_OS_WIN
    return znak == QLatin1Char('/') || znak == QLatin1Char('\\');
#else
    return znak == QLatin1Char('/');
#endif
}

// Gives -1 when there is no separator, so adding one yields the start of the last name in either
// case.
qsizetype ostatniSeparator(const QString &sciezka)
{
    for (qsizetype i = sciezka.size() - 1; i >= 0; --i)
        if (jestSeparatorem(sciezka.at(i)))
            return i;
    return -1;
}

QString ukosnikiWPrzod(QString sciezka)
{
    for (QChar &znak : sciezka)
        if (jestSeparatorem(znak))
            znak = QLatin1Char('/');
    return sciezka;
}

// An empty folder adds no separator, which would turn a relative name into one at the root. A
// folder already ending in a separator, such as "/", does not get a second one.
QString polaczSciezke(const QString &folder, const QString &nazwa)
{
    if (folder.isEmpty())
        return nazwa;
    if (jestSeparatorem(folder.back()))
        return folder + nazwa;
    return folder + separatorSciezki() + nazwa;
}

namespace {

#ifdef Q_OS_WIN
using KodBledu = DWORD;
#else
using KodBledu = int;
#endif

// One open temporary file of a save, removed unless it was put in place.
struct PlikTymczasowy
{
    QString sciezka;
#ifdef Q_OS_WIN
    HANDLE uchwyt = INVALID_HANDLE_VALUE;
#else
    int fd = -1;
#endif
    // Set once the temporary name is no longer ours to delete; the destructor then leaves it
    // alone.
    bool umieszczony = false;

    ~PlikTymczasowy()
    {
        // Closing comes before removal: the Windows handle is opened with no sharing, so the file
        // could not be deleted while it is open.
        zamknij();
        if (!umieszczony && !sciezka.isEmpty()) {
#ifdef Q_OS_WIN
            QFile::remove(sciezka);
#else
            ::unlink(bajtyNazwy(sciezka).constData());
#endif
        }
    }
    // Can be called again: the handle is reset at the first call and later ones return 0. The
    // error of closing is handed on because some file systems report a failed write only then.
    KodBledu zamknij()
    {
#ifdef Q_OS_WIN
        if (uchwyt == INVALID_HANDLE_VALUE)
            return 0;
        const bool ok = CloseHandle(uchwyt);
        uchwyt = INVALID_HANDLE_VALUE;
        return ok ? 0 : GetLastError();
#else
        if (fd < 0)
            return 0;
        const int wynik = ::close(fd);
        fd = -1;
        return wynik == 0 ? 0 : errno;
#endif
    }
};

// Creates the temporary file beside `cel` under the one pattern of our saves.
KodBledu _utworzTymczasowy(const QString &cel, PlikTymczasowy &plik)
{
    // The target's own folder is used because a rename works only within one file system, and the
    // final step has to be a rename.
    const QFileInfo info(cel);
    for (int proba = 0; proba < 100; ++proba) {
        plik.sciezka = polaczSciezke(info.absolutePath(), nazwaTymczasowaZapisu(info.fileName()));
#ifdef Q_OS_WIN
        const std::wstring w = QDir::toNativeSeparators(plik.sciezka).toStdWString();
        plik.uchwyt =
            CreateFileW(w.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (plik.uchwyt != INVALID_HANDLE_VALUE)
            return 0;
        const KodBledu kod = GetLastError();
        if (kod != ERROR_FILE_EXISTS && kod != ERROR_ALREADY_EXISTS) {
            plik.sciezka.clear();
            return kod;
        }
#else
        // The new file takes the permissions of the one it replaces.
        struct stat stary
        {
        };
        const mode_t tryb = ::stat(bajtyNazwy(cel).constData(), &stary) == 0 ? (stary.st_mode & 07777) : 0666;
        // O_EXCL makes the call fail with EEXIST on a taken name, even a link, so no existing file
        // is opened for writing. That error leads to another try; others end the save.
        plik.fd = ::open(bajtyNazwy(plik.sciezka).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, tryb);
        if (plik.fd >= 0) {
            // Held until the file is closed: tells a cleaner anywhere the lock reaches that the
            // save is alive (a process id alone cannot, on a drive shared by computers).
            ::flock(plik.fd, LOCK_EX | LOCK_NB);
            return 0;
        }
        const KodBledu kod = errno;
        if (kod != EEXIST) {
            plik.sciezka.clear();
            return kod;
        }
#endif
    }
#ifdef Q_OS_WIN
    return ERROR_FILE_EXISTS;
#else
    return EEXIST;
#endif
}

// Writes everything, part after part, and flushes it to the disk.
KodBledu _zapiszWszystko(PlikTymczasowy &plik, const QByteArrayList &czesci)
{
    for (const QByteArray &bajty : czesci) {
        qsizetype zapisane = 0;
#ifdef Q_OS_WIN
        while (zapisane < bajty.size()) {
            // WriteFile takes a 32-bit length, so a part goes in pieces of at most 1 GiB: 2.5 GiB
            // takes pieces of 1, 1 and 0.5.
            const DWORD kawalek = static_cast<DWORD>(std::min<qsizetype>(bajty.size() - zapisane, 1 << 30));
            DWORD n = 0;
            if (!WriteFile(plik.uchwyt, bajty.constData() + zapisane, kawalek, &n, nullptr))
                return GetLastError();
            zapisane += n;
        }
#else
        while (zapisane < bajty.size()) {
            const ssize_t n =
                ::write(plik.fd, bajty.constData() + zapisane, static_cast<size_t>(bajty.size() - zapisane));
            if (n < 0) {
                // A signal stopped the call before it wrote anything, so the same range is tried
                // again. A short write is no error either: the loop goes on from where it ended.
                if (errno == EINTR)
                    continue;
                return errno;
            }
            zapisane += n;
        }
#endif
    }
#ifdef Q_OS_WIN
    if (!FlushFileBuffers(plik.uchwyt))
        return GetLastError();
#else
    // The data must reach the disk before the rename; otherwise a power failure could leave the
    // final name on a file whose contents were not yet written.
    if (::fsync(plik.fd) != 0)
        return errno;
#endif
    // A failed close counts as a failed save. On Windows closing is also needed for the move that
    // follows, since the handle shares nothing.
    return plik.zamknij();
}

} // namespace

namespace {

// The flag lets a caller tell a file changed by someone else from an ordinary error without
// comparing texts.
WynikOperacji _zmieniony()
{
    WynikOperacji wynik{tekstZmienionyWTrakcie()};
    wynik.zmieniony = true;
    return wynik;
}

// A file whose identity cannot be obtained counts as a different one, so a target deleted
// meanwhile stops the save.
bool _tenSam(const QString &sciezka, const TozsamoscPliku &tozsamosc)
{
    const std::optional<TozsamoscPliku> teraz = tozsamoscPliku(sciezka);
    return teraz && *teraz == tozsamosc;
}

// Puts the written temporary file in place of `cel` only while `cel` is still the file that was
// read. Where the system can swap two names atomically the check is on the very file that was
// swapped out, so nothing another program does at that moment is lost; elsewhere the check
// comes just before the rename.
WynikOperacji _zastapTenSam(PlikTymczasowy &plik, const QString &cel, const TozsamoscPliku &tozsamosc)
{
#if !defined(Q_OS_WIN) && defined(__linux__) && defined(SYS_renameat2)
    const QByteArray z = bajtyNazwy(plik.sciezka);
    const QByteArray c = bajtyNazwy(cel);
    constexpr unsigned int renameExchange = 2; // RENAME_EXCHANGE
    if (syscall(SYS_renameat2, AT_FDCWD, z.constData(), AT_FDCWD, c.constData(), renameExchange) == 0) {
        // The temporary name now holds what was at `cel`.
        if (_tenSam(plik.sciezka, tozsamosc))
            return {}; // the old file under the temporary name goes with `plik`
        // The file swapped out is not the one that was read, so a second exchange puts it back
        // under its own name and ours under the temporary one, where the destructor removes it.
        if (syscall(SYS_renameat2, AT_FDCWD, z.constData(), AT_FDCWD, c.constData(), renameExchange) != 0) {
            plik.umieszczony = true; // both files stay; neither is ours to delete
            return {QStringLiteral("%1; plik innego programu został pod nazwą %2")
                        .arg(tekstZmienionyWTrakcie(), QDir::toNativeSeparators(plik.sciezka))};
        }
        return _zmieniony();
    }
    if (errno == ENOENT)
        return _zmieniony(); // deleted or renamed: not recreated
    // These two codes mean that the kernel or the file system does not offer the exchange, so the
    // check and rename below take over. Other errors end the save.
    if (errno != EINVAL && errno != ENOSYS)
        return {opisBleduSystemu(errno)};
#endif
    if (!_tenSam(cel, tozsamosc))
        return _zmieniony();
#ifdef Q_OS_WIN
    const std::wstring z = QDir::toNativeSeparators(plik.sciezka).toStdWString();
    const std::wstring c = QDir::toNativeSeparators(cel).toStdWString();
    if (!MoveFileExW(z.c_str(), c.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return {opisBleduSystemu(GetLastError())};
#else
    if (::rename(bajtyNazwy(plik.sciezka).constData(), bajtyNazwy(cel).constData()) != 0)
        return {opisBleduSystemu(errno)};
#endif
    // The temporary name is gone after the rename; without the mark the destructor would still try
    // to remove a file under it.
    plik.umieszczony = true;
    return {};
}

// Makes the path absolute and removes "." and ".." by text alone. Links stay unresolved, which
// bladLacza needs in order to see them.
QString _czystaSciezka(const QString &sciezka)
{
    return QDir::cleanPath(QDir(sciezka).absolutePath());
}

// The folder itself counts as inside. The added slash keeps "/a/projekt2" out of "/a/projekt";
// both arguments must already be clean and use forward slashes.
bool _wPodfolderze(const QString &sciezka, const QString &folder)
{
#ifdef Q_OS_WIN
    constexpr Qt::CaseSensitivity wielkosc = Qt::CaseInsensitive;
#else
    constexpr Qt::CaseSensitivity wielkosc = Qt::CaseSensitive;
#endif
    if (sciezka.compare(folder, wielkosc) == 0)
        return true;
    const QString przedrostek = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    return sciezka.startsWith(przedrostek, wielkosc);
}

} // namespace

// Gives the refusal to show, or no value when the path may be written. The path is first compared
// as text, to learn whether it is named inside the project, and then by its resolved form, to
// learn where it really leads. A project folder that cannot be resolved turns the check off.
std::optional<QString> bladLacza(const QString &sciezka, const QString &folderProjektu)
{
    const QString projekt = _czystaSciezka(folderProjektu);
    const QString baza = sciezkaKanoniczna(projekt);
    const QString pelna = _czystaSciezka(sciezka);
    // A place outside the project was named on purpose (an explicit output path); the rule
    // is about ways out that a name inside the project hides.
    if (baza.isEmpty() || !_wPodfolderze(pelna, projekt))
        return std::nullopt;
    const QFileInfo plik(pelna);
    // The last name is itself a link: it passes when it stays inside the project, otherwise the
    // message names its target.
    if (const StanPliku stan = stanPliku(pelna); stan.lacze) {
        if (wewnatrzFolderu(pelna, projekt))
            return std::nullopt;
        const std::optional<QString> cel = celZapisu(pelna);
        return QStringLiteral("„%1” jest łączem do %2 poza folderem projektu (%3) — nie zapisuję przez nie.")
            .arg(nazwaDoPokazania(plik.fileName()),
                 stan.folder ? QStringLiteral("folderu") : QStringLiteral("pliku"),
                 cel ? QDir::toNativeSeparators(nazwaDoPokazania(*cel))
                     : QStringLiteral("plik, którego nie ma"));
    }
    // The folders on the way: the deepest one that exists must resolve into the project.
    QString folder = plik.absolutePath();
    // Climbs past folders that do not exist yet. For project /p and file /p/a/b/x.pdf with only
    // /p/a present, it goes from /p/a/b to /p/a and stops. A link stops it even when dangling,
    // because climbing past would hide it.
    for (StanPliku stan = stanPliku(folder);
         !stan.istnieje && !stan.lacze && _wPodfolderze(folder, projekt) && folder != projekt;
         stan = stanPliku(folder))
        folder = QFileInfo(folder).absolutePath();
    // Resolved against the project's own resolved path, so a project that is itself reached
    // through a link still matches. A dangling link resolves to an empty text and is refused.
    const QString kanon = sciezkaKanoniczna(folder);
    if (!kanon.isEmpty() && _wPodfolderze(kanon, baza))
        return std::nullopt;
    return QStringLiteral("„%1” prowadzi przez łącze poza folder projektu (%2) — nie zapisuję tam.")
        .arg(QDir::toNativeSeparators(pelna),
             kanon.isEmpty() ? QStringLiteral("folder, którego nie ma") : QDir::toNativeSeparators(kanon));
}

// Creates the missing parents too, and an existing folder counts as success. With an empty
// folderProjektu the link rule is not applied.
WynikOperacji utworzFolder(const QString &folder, const QString &folderProjektu)
{
    const auto blad = [&](const QString &powod) {
        return WynikOperacji{
            QStringLiteral("Nie można utworzyć folderu %1: %2").arg(QDir::toNativeSeparators(folder), powod)};
    };
    if (!folderProjektu.isEmpty())
        if (const std::optional<QString> lacze = bladLacza(folder, folderProjektu))
            return blad(*lacze);
    std::error_code kod;
    std::filesystem::create_directories(sciezkaSystemowa(folder), kod);
    if (kod)
        return blad(opisBleduSystemu(kod.value()));
    if (!QFileInfo(folder).isDir())
        return blad(QStringLiteral("pod tą nazwą jest plik"));
    // Checked again because a link may have appeared on the way between the first check and the
    // creation; the caller must not go on to write through it.
    if (!folderProjektu.isEmpty())
        if (const std::optional<QString> lacze = bladLacza(folder, folderProjektu))
            return blad(*lacze);
    return {};
}

WynikOperacji zapiszAtomowo(const QString &sciezka, const QByteArray &bajty, const OpcjeZapisu &opcje)
{
    return zapiszAtomowo(sciezka, QByteArrayList{bajty}, opcje);
}

// Everything that can refuse the save comes before the temporary file is created, and the target
// is touched only after the new contents are complete on disk. A failure while writing therefore
// leaves the old file as it was.
WynikOperacji zapiszAtomowo(const QString &sciezka, const QByteArrayList &czesci, const OpcjeZapisu &opcje)
{
    if (!opcje.folderProjektu.isEmpty())
        if (const std::optional<QString> lacze = bladLacza(sciezka, opcje.folderProjektu))
            return {*lacze};
    // A link is written through: the file it leads to is replaced, the link itself stays.
    const std::optional<QString> cel = celZapisu(sciezka);
    if (!cel)
        return {QStringLiteral("łącze prowadzi do pliku, którego nie ma")};
    // An early look that spares writing a file that would be refused; _zastapTenSam repeats it at
    // the moment of replacing, because the target can change during the write.
    if (opcje.tozsamosc && !_tenSam(*cel, *opcje.tozsamosc))
        return _zmieniony();
    // Needs its own check: on POSIX a rename asks for rights to the folder, not to the file, and
    // would replace a read-only one without an error.
    if (!opcje.zgodaNaTylkoDoOdczytu && tylkoDoOdczytu(*cel))
        return {tekstTylkoDoOdczytu()};
    PlikTymczasowy plik;
    if (const KodBledu kod = _utworzTymczasowy(*cel, plik))
        return {opisBleduSystemu(kod)};
    if (const KodBledu kod = _zapiszWszystko(plik, czesci))
        return {opisBleduSystemu(kod)};
    detail::przedZastapieniem(*cel);
    if (opcje.tozsamosc)
        return _zastapTenSam(plik, *cel, *opcje.tozsamosc);
#ifdef Q_OS_WIN
    const std::wstring z = QDir::toNativeSeparators(plik.sciezka).toStdWString();
    const std::wstring c = QDir::toNativeSeparators(*cel).toStdWString();
    // MoveFileExW refuses to replace a read-only file, so with consent given the attribute is
    // cleared just before.
    if (opcje.zgodaNaTylkoDoOdczytu)
        SetFileAttributesW(c.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!MoveFileExW(z.c_str(), c.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return {opisBleduSystemu(GetLastError())};
#else
    // The name passes from the old file to the new one in a single step, so another program
    // opening it finds one of them whole.
    if (::rename(bajtyNazwy(plik.sciezka).constData(), bajtyNazwy(*cel).constData()) != 0)
        return {opisBleduSystemu(errno)};
#endif
    plik.umieszczony = true;
    return {};
}

WynikOperacji utworzNowyPlik(const QString &sciezka, const QByteArray &bajty)
{
    return utworzNowyPlik(sciezka, QByteArrayList{bajty});
}

// The path is used as given, without following a link at its end. A name that is already taken
// makes the last step fail; its text is returned and the destructor removes the temporary file.
WynikOperacji utworzNowyPlik(const QString &sciezka, const QByteArrayList &czesci)
{
    // Written whole under a temporary name first: a kill mid-write leaves no half file
    // under the new name, only a temporary one the next opening of the folder clears.
    PlikTymczasowy plik;
    if (const KodBledu kod = _utworzTymczasowy(sciezka, plik))
        return {opisBleduSystemu(kod)};
    if (const KodBledu kod = _zapiszWszystko(plik, czesci))
        return {opisBleduSystemu(kod)};
    const WynikZmianyNazwy wynik = zmienNazweBezZastepowania(plik.sciezka, sciezka);
    if (!wynik.ok())
        return {wynik.blad};
    plik.umieszczony = true;
    return {};
}

namespace {
WynikZmianyNazwy _zmienNazwe(const QString &zrodlo, const QString &cel);
} // namespace

// Without an identity this is the plain rename. With one, the source is compared just before the
// move and the moved file just after it, and a mismatch at either point comes back with
// `zmieniony` set.
WynikZmianyNazwy zmienNazweBezZastepowania(const QString &zrodlo, const QString &cel,
                                           const std::optional<TozsamoscPliku> &tozsamosc)
{
    if (!tozsamosc)
        return _zmienNazwe(zrodlo, cel);
    WynikZmianyNazwy zmieniony;
    zmieniony.blad = tekstZmienionyWTrakcie();
    zmieniony.zmieniony = true;
    detail::przedZastapieniem(zrodlo);
    if (!_tenSam(zrodlo, *tozsamosc))
        return zmieniony;
    WynikZmianyNazwy wynik = _zmienNazwe(zrodlo, cel);
    // Swapped in the instant between the look and the move: the other program's file goes back
    // where it was put.
    if (wynik.ok() && !_tenSam(cel, *tozsamosc)) {
        _zmienNazwe(cel, zrodlo);
        return zmieniony;
    }
    return wynik;
}

namespace {

// Tries the strongest means first: a rename that the system itself refuses on a taken name, then a
// hard link followed by removal of the old name, and last a check followed by a rename. `istnieje`
// in the result separates a taken name from other failures.
WynikZmianyNazwy _zmienNazwe(const QString &zrodlo, const QString &cel)
{
#ifdef Q_OS_WIN
    const std::wstring z = QDir::toNativeSeparators(zrodlo).toStdWString();
    const std::wstring c = QDir::toNativeSeparators(cel).toStdWString();
    // With no flags the call fails when the target exists, and it does not copy a file to another
    // volume.
    if (MoveFileExW(z.c_str(), c.c_str(), 0))
        return {};
    const DWORD kod = GetLastError();
    WynikZmianyNazwy wynik;
    wynik.istnieje = kod == ERROR_ALREADY_EXISTS || kod == ERROR_FILE_EXISTS;
    wynik.blad = opisBleduSystemu(kod);
    return wynik;
#else
    const QByteArray z = bajtyNazwy(zrodlo);
    const QByteArray c = bajtyNazwy(cel);
    const auto porazka = [](int kod) {
        WynikZmianyNazwy wynik;
        wynik.istnieje = kod == EEXIST;
        wynik.blad = opisBleduSystemu(kod);
        return wynik;
    };
#if defined(__linux__) && defined(SYS_renameat2)
    constexpr unsigned int renameNoReplace = 1; // RENAME_NOREPLACE
    if (syscall(SYS_renameat2, AT_FDCWD, z.constData(), AT_FDCWD, c.constData(), renameNoReplace) == 0)
        return {};
    if (errno != EINVAL && errno != ENOSYS)
        return porazka(errno);
        // The file system cannot rename without replacing: fall back below.
#endif
    // link() fails with EEXIST when the target exists, so a file is never replaced.
    if (::link(z.constData(), c.constData()) == 0) {
        ::unlink(z.constData());
        return {};
    }
    // These codes say that a hard link cannot be made here, for instance EPERM for a folder, so
    // the last way is tried. Others are final, and EEXIST among them is reported as a taken name.
    if (errno != EPERM && errno != EXDEV && errno != ENOTSUP && errno != EMLINK)
        return porazka(errno);
    // Folders and file systems without hard links: check, then rename (a small window remains).
    if (stanPliku(cel).istnieje || stanPliku(cel).lacze)
        return porazka(EEXIST);
    // Reached also after EXDEV; between two file systems this call fails with the same code, which
    // is then reported.
    if (::rename(z.constData(), c.constData()) != 0)
        return porazka(errno);
    return {};
#endif
}

} // namespace

} // namespace tkm::platforma
