/*
 * Turns each request for a desktop service into one operating-system action, with the platform
 * branch chosen at compile time: the shell's open operation on Windows, QProcess elsewhere.
 * Deleting and trashing share an order: first the entry itself is looked up without following
 * links, then it is acted on, so a missing file gets its own message. Failures come back as
 * values, a bool or a text for the user, and the filesystem calls report through an error_code
 * instead of throwing filesystem_error.
 */
#include "app/services/platforma_uslugi.h"

#include "app/platforma/zapis_atomowy.h"
#include "app/services/druk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <filesystem>
#include <system_error>

#ifdef Q_OS_WIN
#include <shellapi.h>
#include <windows.h>
#endif

namespace tkm::platforma {

namespace {

#ifdef Q_OS_WIN
// The shell's open operation: no command interpreter, the target as one parameter.
bool otworzPowloka(const QString &cel)
{
    const std::wstring w = cel.toStdWString();
    const auto wynik = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", w.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    return wynik > 32; // ShellExecute reports failure as a value of 32 or less
}
#endif

} // namespace

// Only builds the command; starting it, and showing brakProgramu when the program is absent, is
// left to the caller.
Polecenie polecenieDruku(const QString &sciezka)
{
#ifdef Q_OS_WIN
    return {QStringLiteral("powershell"),
            {QStringLiteral("-NoProfile"), QStringLiteral("-NonInteractive"), QStringLiteral("-Command"),
             druk::skryptDruku(QDir::toNativeSeparators(sciezka))},
            QStringLiteral("Brak polecenia powershell — włącz Windows PowerShell w funkcjach systemu")};
#else
    // "--" ends lp's options, so a file name beginning with a dash is still a file.
    return {QStringLiteral("lp"),
            {QStringLiteral("--"), sciezka},
            QStringLiteral("Brak polecenia lp — zainstaluj CUPS")};
#endif
}

bool otworzWSystemie(const QString &sciezkaLubAdres)
{
    if (sciezkaLubAdres.isEmpty())
        return false;
#ifdef Q_OS_WIN
    const bool adres = sciezkaLubAdres.contains(QLatin1String("://"));
    return otworzPowloka(adres ? sciezkaLubAdres : QDir::toNativeSeparators(sciezkaLubAdres));
#elif defined(Q_OS_MACOS)
    return QProcess::startDetached(QStringLiteral("open"), {sciezkaLubAdres});
#else
    return QProcess::startDetached(QStringLiteral("xdg-open"), {sciezkaLubAdres});
#endif
}

bool uruchomOdlaczony(const QString &sciezka)
{
#ifdef Q_OS_WIN
    // The shell starts installers that ask for elevation too, which a plain process start
    // refuses.
    return otworzPowloka(QDir::toNativeSeparators(sciezka));
#else
    // The empty argument list is passed apart from the program, so a path with spaces stays one
    // program name.
    return QProcess::startDetached(sciezka, {});
#endif
}

WynikOperacji usunTrwale(const QString &sciezka)
{
    const std::filesystem::path p = sciezkaSystemowa(sciezka);
    // exists() is false for a missing entry and also for a status that could not be read, so a
    // code left in blad takes precedence over the plain "no such file" text.
    std::error_code blad;
    // symlink_status: a link is an entry of its own here, its target is never touched.
    if (!std::filesystem::exists(std::filesystem::symlink_status(p, blad)))
        return {blad ? opisBleduSystemu(blad.value()) : QStringLiteral("Nie ma takiego pliku")};
    // Handles a single file and a whole folder alike; an entry that vanished since the check above
    // counts as deleted.
    std::filesystem::remove_all(p, blad);
    if (blad)
        return {opisBleduSystemu(blad.value())};
    return {};
}

WynikKosza doKosza(const QString &sciezka)
{
    std::error_code blad;
    if (!std::filesystem::exists(std::filesystem::symlink_status(sciezkaSystemowa(sciezka), blad)))
        return {blad ? opisBleduSystemu(blad.value()) : QStringLiteral("Nie ma takiego pliku"), false};
    if (QFile::moveToTrash(sciezka))
        return {};
    // moveToTrash gives no reason for a refusal, so a refusal for an entry known to exist is
    // reported as bezKosza, with an empty error text.
    return {QString(), true};
}

QString folderAktualizacji()
{
#ifdef Q_OS_WIN
    QString baza = qEnvironmentVariable("LOCALAPPDATA");
    if (baza.isEmpty())
        baza = qEnvironmentVariable("TEMP");
    if (baza.isEmpty())
        baza = QDir::toNativeSeparators(QDir::tempPath());
    return polaczSciezke(polaczSciezke(baza, QStringLiteral("Teczkomat")), QStringLiteral("aktualizacje"));
#else
    // CacheLocation is already specific to the application, unlike LOCALAPPDATA, so the program's
    // own folder name is not added here.
    const QString pamiec = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (pamiec.isEmpty())
        return {};
    return polaczSciezke(pamiec, QStringLiteral("aktualizacje"));
#endif
}

#ifndef Q_OS_WIN
// Windows has its own definition in platforma_zaufanie_win.cpp, hence the guard. The empty
// optional means "no verdict", which callers must keep apart from false.
std::optional<bool> zaufanieSystemowe(const QString &)
{
    return std::nullopt;
}
#endif

bool ustawWykonywalny(const QString &sciezka)
{
#ifdef Q_OS_WIN
    Q_UNUSED(sciezka);
    return true;
#else
    QFile plik(sciezka);
    // setPermissions replaces the whole set, so the current bits are read first and the two owner
    // bits added to them.
    return plik.setPermissions(plik.permissions() | QFileDevice::ExeOwner | QFileDevice::ReadOwner);
#endif
}

} // namespace tkm::platforma
