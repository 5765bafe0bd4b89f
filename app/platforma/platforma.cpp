#include "app/platforma/platforma.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/syscall.h>
#endif
#endif

namespace tkm::platforma {

std::filesystem::path sciezkaSystemowa(const QString &sciezka)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(QDir::toNativeSeparators(sciezka).toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(sciezka).toStdString());
#endif
}

QString zSciezkiSystemowej(const std::filesystem::path &sciezka)
{
#ifdef Q_OS_WIN
    return QString::fromStdWString(sciezka.native());
#else
    return QFile::decodeName(QByteArray::fromStdString(sciezka.native()));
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

QString polaczSciezke(const QString &folder, const QString &nazwa)
{
    if (folder.isEmpty())
        return nazwa;
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder + nazwa;
    return folder + separatorSciezki() + nazwa;
}

WynikOperacji zapiszAtomowo(const QString &sciezka, const QByteArray &bajty)
{
    QSaveFile plik(sciezka);
    if (!plik.open(QIODevice::WriteOnly))
        return {plik.errorString()};
    if (plik.write(bajty) != bajty.size()) {
        const QString blad = plik.errorString();
        plik.cancelWriting();
        return {blad};
    }
    // QSaveFile::commit() does not notice a failure while flushing its buffer (it would rename
    // a truncated file into place), so flush and check first.
    if (!plik.flush()) {
        const QString blad = plik.errorString();
        plik.cancelWriting();
        return {blad};
    }
    if (!plik.commit())
        return {plik.errorString()};
    return {};
}

WynikOperacji utworzNowyPlik(const QString &sciezka, const QByteArray &bajty)
{
    QFile plik(sciezka);
    if (!plik.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return {plik.errorString()};
    if (plik.write(bajty) != bajty.size() || !plik.flush()) {
        const QString blad = plik.errorString();
        plik.close();
        plik.remove(); // a half-written new file is worth nothing to the user
        return {blad};
    }
    plik.close();
    return {};
}

WynikZmianyNazwy zmienNazweBezZastepowania(const QString &zrodlo, const QString &cel)
{
#ifdef Q_OS_WIN
    const std::wstring z = QDir::toNativeSeparators(zrodlo).toStdWString();
    const std::wstring c = QDir::toNativeSeparators(cel).toStdWString();
    if (MoveFileExW(z.c_str(), c.c_str(), 0))
        return {};
    const DWORD kod = GetLastError();
    WynikZmianyNazwy wynik;
    wynik.istnieje = kod == ERROR_ALREADY_EXISTS || kod == ERROR_FILE_EXISTS;
    wynik.blad = qt_error_string(static_cast<int>(kod));
    return wynik;
#else
    const QByteArray z = QFile::encodeName(zrodlo);
    const QByteArray c = QFile::encodeName(cel);
    const auto porazka = [](int kod) {
        WynikZmianyNazwy wynik;
        wynik.istnieje = kod == EEXIST;
        wynik.blad = QString::fromLocal8Bit(std::strerror(kod));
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
    if (errno != EPERM && errno != EXDEV && errno != ENOTSUP && errno != EMLINK)
        return porazka(errno);
    // Folders and file systems without hard links: check, then rename (a small window remains).
    if (QFileInfo::exists(cel))
        return porazka(EEXIST);
    if (::rename(z.constData(), c.constData()) != 0)
        return porazka(errno);
    return {};
#endif
}

} // namespace tkm::platforma
