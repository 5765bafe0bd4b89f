#include "app/platforma/zapis_atomowy.h"

#include "app/platforma/platforma.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/types.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/vfs.h>
#endif
#endif

namespace tkm::platforma {

namespace {

const QRegularExpression &_wzorzec()
{
    static const QRegularExpression wzorzec(QStringLiteral("^.+\\.~tkm([0-9]{1,10})-[A-Za-z0-9]{6}$"));
    return wzorzec;
}

bool _procesZyje(qint64 pid)
{
    if (pid == QCoreApplication::applicationPid())
        return true;
#ifdef Q_OS_WIN
    HANDLE proces = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (!proces)
        return GetLastError() == ERROR_ACCESS_DENIED; // there, but not ours to look at
    DWORD kod = 0;
    const bool zyje = GetExitCodeProcess(proces, &kod) && kod == STILL_ACTIVE;
    CloseHandle(proces);
    return zyje;
#else
    if (pid <= 0)
        return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
#endif
}

// The longest name a folder entry may have: 255 bytes on the file systems of Linux, 255 UTF-16
// code units on Windows.
qsizetype _dlugoscNazwy(const QString &nazwa)
{
#ifdef Q_OS_WIN
    return nazwa.size();
#else
    return bajtyNazwy(nazwa).size();
#endif
}

#if !defined(Q_OS_WIN) && defined(__linux__)
// Whether the folder lies on a network drive, where a lock taken on another computer may not be
// seen here and a process id names a process of some other machine.
bool _naDyskuSieciowym(const QString &sciezka)
{
    struct statfs s
    {
    };
    if (::statfs(bajtyNazwy(QFileInfo(sciezka).absolutePath()).constData(), &s) != 0)
        return true; // not known: the careful answer
    switch (static_cast<unsigned long>(s.f_type)) {
    case 0x6969UL:     // NFS
    case 0x517BUL:     // SMB
    case 0xFF534D42UL: // CIFS
    case 0xFE534D42UL: // SMB2
    case 0x65735546UL: // FUSE (sshfs and friends)
    case 0x564C5346UL: // virtual file systems of hypervisors' shared folders
        return true;
    default:
        return false;
    }
}
#endif

} // namespace

std::chrono::hours wiekPorzuconegoNaDyskuSieciowym()
{
    return std::chrono::hours(24);
}

QString nazwaTymczasowaZapisu(const QString &nazwa)
{
    static constexpr char znaki[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString losowe;
    for (int i = 0; i < 6; ++i)
        losowe +=
            QLatin1Char(znaki[QRandomGenerator::global()->bounded(static_cast<int>(sizeof(znaki) - 1))]);
    const QString przyrostek =
        QStringLiteral(".~tkm%1-%2").arg(QCoreApplication::applicationPid()).arg(losowe);
    // A long name keeps room for the suffix: its end is cut (never inside a surrogate pair), so
    // a file whose name already nears the system's limit can still be saved.
    QString poczatek = nazwa;
    while (!poczatek.isEmpty() && _dlugoscNazwy(poczatek + przyrostek) > 255) {
        poczatek.chop(1);
        if (!poczatek.isEmpty() && poczatek.back().isHighSurrogate())
            poczatek.chop(1);
    }
    if (poczatek.isEmpty())
        poczatek = QStringLiteral("plik");
    return poczatek + przyrostek;
}

bool plikTymczasowyZapisu(const QString &nazwa, qint64 *pid)
{
    // Matched on the shown text: the pattern engine takes no lone surrogates (the bytes of a
    // name that is not UTF-8), and U+FFFD stands in for each of them one for one.
    const QRegularExpressionMatch dopasowanie = _wzorzec().match(nazwaDoPokazania(nazwa));
    if (!dopasowanie.hasMatch())
        return false;
    if (pid)
        *pid = dopasowanie.captured(1).toLongLong();
    return true;
}

bool usunJesliPorzucony(const QString &sciezka)
{
    qint64 pid = 0;
    const QFileInfo info(sciezka);
    const StanPliku stan = stanPliku(sciezka);
    if (!plikTymczasowyZapisu(info.fileName(), &pid) || stan.lacze || !stan.istnieje || stan.folder)
        return false;
#ifdef Q_OS_WIN
    // A save holds its temporary file open without sharing: deleting one in use fails, on a
    // network drive too. The age keeps a save that is only slow on another computer.
    const QString folder = QDir::toNativeSeparators(info.absolutePath());
    const bool sieciowy =
        folder.startsWith(QLatin1String("\\\\")) ||
        GetDriveTypeW(reinterpret_cast<const wchar_t *>(folder.left(3).utf16())) == DRIVE_REMOTE;
    if (_procesZyje(pid) && !sieciowy)
        return false;
    if (sieciowy &&
        stan.zmieniony.secsTo(QDateTime::currentDateTime()) <
            std::chrono::duration_cast<std::chrono::seconds>(wiekPorzuconegoNaDyskuSieciowym()).count())
        return false;
    return QFile::remove(sciezka);
#else
    // The process id says something only on this computer, and only on a local disk can we be
    // sure that this computer is the one saving there. On a network drive a temporary file is
    // stale only when it is old as well.
    const bool sieciowy =
#if defined(__linux__)
        _naDyskuSieciowym(sciezka);
#else
        true;
#endif
    if (!sieciowy && _procesZyje(pid))
        return false;
    if (sieciowy &&
        stan.zmieniony.secsTo(QDateTime::currentDateTime()) <
            std::chrono::duration_cast<std::chrono::seconds>(wiekPorzuconegoNaDyskuSieciowym()).count())
        return false;
    // A save in progress holds a lock on its file (wherever locks reach): taking it proves
    // nobody is writing there.
    const int fd = ::open(bajtyNazwy(sciezka).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool wolny = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    bool usuniety = false;
    if (wolny)
        usuniety = ::unlink(bajtyNazwy(sciezka).constData()) == 0;
    ::close(fd);
    return usuniety;
#endif
}

std::optional<QString> celZapisu(const QString &sciezka)
{
    if (!stanPliku(sciezka).lacze)
        return sciezka;
    const QString cel = sciezkaKanoniczna(sciezka); // every link of a chain resolved
    if (cel.isEmpty())
        return std::nullopt;
    return cel;
}

bool wewnatrzFolderu(const QString &sciezka, const QString &folder)
{
    const QString plik = sciezkaKanoniczna(sciezka);
    const QString baza = sciezkaKanoniczna(folder);
    if (plik.isEmpty() || baza.isEmpty())
        return false;
#ifdef Q_OS_WIN
    constexpr Qt::CaseSensitivity wielkosc = Qt::CaseInsensitive;
#else
    constexpr Qt::CaseSensitivity wielkosc = Qt::CaseSensitive;
#endif
    const QString przedrostek = baza.endsWith(QLatin1Char('/')) ? baza : baza + QLatin1Char('/');
    return plik.startsWith(przedrostek, wielkosc);
}

QString opisBleduSystemu(qint64 kod)
{
#ifdef Q_OS_WIN
    switch (static_cast<DWORD>(kod)) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return QStringLiteral("brak miejsca na dysku");
    case ERROR_ACCESS_DENIED:
        return QStringLiteral("brak dostępu — sprawdź uprawnienia do pliku i folderu");
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
        return QStringLiteral("plik jest otwarty w innym programie — zamknij go i spróbuj ponownie");
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BUFFER_OVERFLOW:
        return QStringLiteral("ścieżka lub nazwa pliku jest za długa");
    case ERROR_WRITE_PROTECT:
        return QStringLiteral("dysk jest zabezpieczony przed zapisem");
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return QStringLiteral("nie ma takiego pliku ani folderu");
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return QStringLiteral("plik o tej nazwie już istnieje");
    default:
        return QStringLiteral("błąd systemu nr %1: %2").arg(kod).arg(qt_error_string(static_cast<int>(kod)));
    }
#else
    switch (static_cast<int>(kod)) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return QStringLiteral("brak miejsca na dysku");
    case EFBIG:
        return QStringLiteral("plik jest za duży dla tego dysku");
    case EACCES:
    case EPERM:
        return QStringLiteral("brak dostępu — sprawdź uprawnienia do pliku i folderu");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("plik jest otwarty w innym programie — zamknij go i spróbuj ponownie");
    case ENAMETOOLONG:
        return QStringLiteral("ścieżka lub nazwa pliku jest za długa");
    case EROFS:
        return QStringLiteral("dysk jest tylko do odczytu");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("nie ma takiego pliku ani folderu");
    case EEXIST:
        return QStringLiteral("plik o tej nazwie już istnieje");
    case EIO:
        return QStringLiteral("błąd wejścia-wyjścia dysku");
    default:
        return QStringLiteral("błąd systemu nr %1: %2")
            .arg(kod)
            .arg(QString::fromLocal8Bit(std::strerror(static_cast<int>(kod))));
    }
#endif
}

} // namespace tkm::platforma
