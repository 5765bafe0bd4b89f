#include "app/platforma/tozsamosc_pliku.h"

#include "app/platforma/platforma.h"
#include "app/platforma/zapis_atomowy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

#include <algorithm>
#include <cstdint>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tkm::platforma {

namespace {

QMutex &_zamekHaka()
{
    static QMutex zamek;
    return zamek;
}

std::function<void(const QString &)> &_hak()
{
    static std::function<void(const QString &)> hak;
    return hak;
}

#ifdef Q_OS_WIN
TozsamoscPliku _zUchwytu(const BY_HANDLE_FILE_INFORMATION &i)
{
    TozsamoscPliku t;
    t.urzadzenie = i.dwVolumeSerialNumber;
    t.wezel = (static_cast<quint64>(i.nFileIndexHigh) << 32) | i.nFileIndexLow;
    t.rozmiar = static_cast<qint64>((static_cast<quint64>(i.nFileSizeHigh) << 32) | i.nFileSizeLow);
    t.zmianaNs = static_cast<qint64>((static_cast<quint64>(i.ftLastWriteTime.dwHighDateTime) << 32) |
                                     i.ftLastWriteTime.dwLowDateTime);
    return t;
}
#else
TozsamoscPliku _zeStat(const struct stat &s)
{
    TozsamoscPliku t;
    t.urzadzenie = static_cast<quint64>(s.st_dev);
    t.wezel = static_cast<quint64>(s.st_ino);
    t.rozmiar = static_cast<qint64>(s.st_size);
    t.zmianaNs = static_cast<qint64>(s.st_mtim.tv_sec) * 1000000000 + s.st_mtim.tv_nsec;
    return t;
}

// A regular file opened for reading, or why not.
struct OtwartyZwykly
{
    int fd = -1;
    struct stat s
    {
    };
    QString blad;
    bool nieZwykly = false;
};

// Looks before it opens, so that a device is never touched, and opens without blocking, so
// that a regular file swapped for a named pipe after the look still cannot make the open wait;
// the type is checked again on what was opened.
OtwartyZwykly _otworzZwykly(const QString &sciezka)
{
    OtwartyZwykly wynik;
    const QByteArray nazwa = bajtyNazwy(sciezka);
    if (::stat(nazwa.constData(), &wynik.s) != 0) {
        wynik.blad = opisBleduSystemu(errno);
        return wynik;
    }
    if (S_ISREG(wynik.s.st_mode)) {
        wynik.fd = ::open(nazwa.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (wynik.fd < 0) {
            wynik.blad = opisBleduSystemu(errno);
            return wynik;
        }
        if (::fstat(wynik.fd, &wynik.s) == 0 && S_ISREG(wynik.s.st_mode))
            return wynik;
        ::close(wynik.fd);
        wynik.fd = -1;
    }
    wynik.blad = tekstNieZwyklyPlik();
    wynik.nieZwykly = true;
    return wynik;
}
#endif

// Reads to the end straight into the result, sized from the length the file had when opened:
// one copy from the system, not a second one through a bounce buffer. `czytaj` returns the
// bytes read, 0 at the end, or minus the system's error code.
template <typename Czytaj> void _czytajWszystko(OdczytPliku &wynik, qint64 limitBajtow, Czytaj czytaj)
{
    constexpr qsizetype zapas = 1 << 16; // room to see the end, or a file grown meanwhile
    qsizetype dlugosc = 0;
    // Allocated at exactly this size: a resize of an empty array rounds its block up to the
    // next power of two, a third more than a 24 MB file needs.
    wynik.bajty = QByteArray(static_cast<qsizetype>(wynik.tozsamosc.rozmiar) + zapas, Qt::Uninitialized);
#ifndef Q_OS_WIN
    // A large file fills fresh memory: in huge pages that is a fault per 2 MB, not per 4 KB,
    // which is most of the time a large scan takes to read.
    constexpr std::uintptr_t duzaStrona = std::uintptr_t(2) << 20;
    const auto poczatek = reinterpret_cast<std::uintptr_t>(wynik.bajty.data());
    const std::uintptr_t od = (poczatek + duzaStrona - 1) & ~(duzaStrona - 1);
    const std::uintptr_t doKonca =
        (poczatek + static_cast<std::uintptr_t>(wynik.bajty.size())) & ~(duzaStrona - 1);
    if (doKonca > od)
        ::madvise(reinterpret_cast<void *>(od), doKonca - od, MADV_HUGEPAGE);
#endif
    for (;;) {
        if (dlugosc == wynik.bajty.size())
            wynik.bajty.resize(wynik.bajty.size() + std::max(wynik.bajty.size() / 2, zapas));
        const qint64 n = czytaj(wynik.bajty.data() + dlugosc, wynik.bajty.size() - dlugosc);
        if (n < 0) {
            wynik.blad = opisBleduSystemu(-n);
            break;
        }
        if (n == 0)
            break;
        dlugosc += static_cast<qsizetype>(n);
        if (limitBajtow >= 0 && dlugosc > limitBajtow) {
            wynik.blad = QStringLiteral("plik jest za duży");
            break;
        }
    }
    wynik.bajty.resize(dlugosc);
}

} // namespace

QString tekstZmienionyWTrakcie()
{
    return QStringLiteral("zmieniony przez inny program w trakcie — pominięto");
}

QString tekstTylkoDoOdczytu()
{
    return QStringLiteral("plik tylko do odczytu");
}

QString tekstNieZwyklyPlik()
{
    return QStringLiteral("nie jest zwykłym plikiem");
}

std::optional<TozsamoscPliku> tozsamoscPliku(const QString &sciezka)
{
#ifdef Q_OS_WIN
    const std::wstring w = QDir::toNativeSeparators(sciezka).toStdWString();
    HANDLE h = CreateFileW(w.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool ok = GetFileInformationByHandle(h, &info);
    CloseHandle(h);
    if (!ok)
        return std::nullopt;
    return _zUchwytu(info);
#else
    struct stat s
    {
    };
    if (::stat(bajtyNazwy(sciezka).constData(), &s) != 0)
        return std::nullopt;
    return _zeStat(s);
#endif
}

bool tylkoDoOdczytu(const QString &sciezka)
{
#ifdef Q_OS_WIN
    const std::wstring w = QDir::toNativeSeparators(sciezka).toStdWString();
    const DWORD atrybuty = GetFileAttributesW(w.c_str());
    return atrybuty != INVALID_FILE_ATTRIBUTES && !(atrybuty & FILE_ATTRIBUTE_DIRECTORY) &&
           (atrybuty & FILE_ATTRIBUTE_READONLY);
#else
    // The mode, not access(): a program run as root may write anything, yet a file the user
    // made read-only must not be replaced behind their back.
    struct stat s
    {
    };
    return ::stat(bajtyNazwy(sciezka).constData(), &s) == 0 && S_ISREG(s.st_mode) && (s.st_mode & 0222) == 0;
#endif
}

OdczytPliku czytajPlik(const QString &sciezka, qint64 limitBajtow)
{
    OdczytPliku wynik;
    const auto zaDuzy = [&](qint64 rozmiar) { return limitBajtow >= 0 && rozmiar > limitBajtow; };
#ifdef Q_OS_WIN
    const std::wstring w = QDir::toNativeSeparators(sciezka).toStdWString();
    const DWORD atrybuty = GetFileAttributesW(w.c_str());
    if (atrybuty == INVALID_FILE_ATTRIBUTES) {
        wynik.blad = opisBleduSystemu(GetLastError());
        return wynik;
    }
    if (atrybuty & FILE_ATTRIBUTE_DIRECTORY) {
        wynik.blad = tekstNieZwyklyPlik();
        wynik.nieZwykly = true;
        return wynik;
    }
    HANDLE h = CreateFileW(w.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        wynik.blad = opisBleduSystemu(GetLastError());
        return wynik;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info)) {
        CloseHandle(h);
        wynik.blad = tekstNieZwyklyPlik();
        wynik.nieZwykly = true;
        return wynik;
    }
    wynik.tozsamosc = _zUchwytu(info);
    if (zaDuzy(wynik.tozsamosc.rozmiar)) {
        CloseHandle(h);
        wynik.blad = QStringLiteral("plik jest za duży");
        return wynik;
    }
    _czytajWszystko(wynik, limitBajtow, [h](char *dokad, qsizetype ile) -> qint64 {
        DWORD n = 0;
        if (!ReadFile(h, dokad, static_cast<DWORD>(std::min<qsizetype>(ile, 1 << 30)), &n, nullptr))
            return -static_cast<qint64>(GetLastError());
        return n;
    });
    BY_HANDLE_FILE_INFORMATION potem{};
    if (wynik.ok() && GetFileInformationByHandle(h, &potem) && !(_zUchwytu(potem) == wynik.tozsamosc))
        wynik.blad = QStringLiteral("plik zmieniał się w trakcie odczytu");
    CloseHandle(h);
#else
    OtwartyZwykly otwarty = _otworzZwykly(sciezka);
    if (otwarty.fd < 0) {
        wynik.blad = otwarty.blad;
        wynik.nieZwykly = otwarty.nieZwykly;
        return wynik;
    }
    const int fd = otwarty.fd;
    struct stat &s = otwarty.s;
    wynik.tozsamosc = _zeStat(s);
    if (zaDuzy(wynik.tozsamosc.rozmiar)) {
        ::close(fd);
        wynik.blad = QStringLiteral("plik jest za duży");
        return wynik;
    }
    _czytajWszystko(wynik, limitBajtow, [fd](char *dokad, qsizetype ile) -> qint64 {
        for (;;) {
            const ssize_t n = ::read(fd, dokad, static_cast<size_t>(ile));
            if (n >= 0)
                return n;
            if (errno != EINTR)
                return -static_cast<qint64>(errno);
        }
    });
    if (wynik.ok() && (::fstat(fd, &s) != 0 || !(_zeStat(s) == wynik.tozsamosc)))
        wynik.blad = QStringLiteral("plik zmieniał się w trakcie odczytu");
    ::close(fd);
#endif
    if (!wynik.ok())
        wynik.bajty.clear();
    return wynik;
}

std::optional<QString> otworzDoOdczytu(QFile &plik, const QString &sciezka)
{
#ifdef Q_OS_WIN
    const QFileInfo info(sciezka);
    if (info.exists() && !info.isFile())
        return tekstNieZwyklyPlik();
    plik.setFileName(sciezka);
    if (!plik.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return opisBleduSystemu(GetLastError());
    return std::nullopt;
#else
    const OtwartyZwykly otwarty = _otworzZwykly(sciezka);
    if (otwarty.fd < 0)
        return otwarty.blad;
    const int fd = otwarty.fd;
    if (!plik.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return QStringLiteral("nie można otworzyć pliku");
    }
    return std::nullopt;
#endif
}

namespace detail {

void ustawPrzedZastapieniem(std::function<void(const QString &)> hak)
{
    const QMutexLocker blokada(&_zamekHaka());
    _hak() = std::move(hak);
}

void przedZastapieniem(const QString &sciezka)
{
    std::function<void(const QString &)> hak;
    {
        const QMutexLocker blokada(&_zamekHaka());
        hak = _hak();
    }
    if (hak)
        hak(sciezka);
}

} // namespace detail

} // namespace tkm::platforma
