#include "app/platforma/zapis_atomowy.h"

#include <QCoreApplication>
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
#include <sys/types.h>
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

} // namespace

QString nazwaTymczasowaZapisu(const QString &nazwa)
{
    static constexpr char znaki[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString losowe;
    for (int i = 0; i < 6; ++i)
        losowe +=
            QLatin1Char(znaki[QRandomGenerator::global()->bounded(static_cast<int>(sizeof(znaki) - 1))]);
    return nazwa + QStringLiteral(".~tkm%1-%2").arg(QCoreApplication::applicationPid()).arg(losowe);
}

bool plikTymczasowyZapisu(const QString &nazwa, qint64 *pid)
{
    const QRegularExpressionMatch dopasowanie = _wzorzec().match(nazwa);
    if (!dopasowanie.hasMatch())
        return false;
    if (pid)
        *pid = dopasowanie.captured(1).toLongLong();
    return true;
}

bool usunJesliPorzucony(const QString &sciezka)
{
    qint64 pid = 0;
    if (!plikTymczasowyZapisu(QFileInfo(sciezka).fileName(), &pid) || _procesZyje(pid))
        return false;
    return QFile::remove(sciezka);
}

std::optional<QString> celZapisu(const QString &sciezka)
{
    const QFileInfo info(sciezka);
    if (!info.isSymLink())
        return sciezka;
    const QString cel = info.canonicalFilePath(); // every link of a chain resolved
    if (cel.isEmpty())
        return std::nullopt;
    return cel;
}

bool wewnatrzFolderu(const QString &sciezka, const QString &folder)
{
    const QString plik = QFileInfo(sciezka).canonicalFilePath();
    const QString baza = QFileInfo(folder).canonicalFilePath();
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
