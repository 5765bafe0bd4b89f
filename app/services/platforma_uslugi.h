#pragma once

#include "app/platforma/platforma.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// What the desktop services hand to the operating system: printing, opening, starting a
// downloaded installer, its trust check and the folder it is downloaded to. No command
// interpreter ever sees a path or an address: each goes to the system as one argument.
namespace tkm::platforma {

// A program and its argument vector, started without a shell.
struct Polecenie
{
    QString program;
    QStringList argumenty;
    // What the user is told when the program is not on the system at all: which command is
    // missing and where it comes from.
    QString brakProgramu;
};

// The program that prints a file on the default printer: PowerShell's print verb on Windows,
// CUPS's `lp` elsewhere.
Polecenie polecenieDruku(const QString &sciezka);

// Hands a file, a folder or a web address to the desktop's open operation (the program
// registered for the file's type, the file manager, the browser), detached. On Windows the
// shell's open operation; elsewhere `xdg-open` (or `open` on macOS) with the path or address
// as its only argument. True when the hand-over itself succeeded.
bool otworzWSystemie(const QString &sciezkaLubAdres);

// Starts a program file as a new detached process without arguments.
bool uruchomOdlaczony(const QString &sciezka);

// Deletes a file, or a folder with all its contents, for good (not to the recycle bin).
// Symbolic links are removed, never followed. What was deleted before a failure stays deleted.
WynikOperacji usunTrwale(const QString &sciezka);

// Moves a file or folder to the system's trash (the recycle bin on Windows). `bezKosza` when
// it exists but the system keeps no trash for it (a network drive, a removable disk): the
// caller decides whether to delete it for good.
struct WynikKosza
{
    QString blad;
    bool bezKosza = false;
    bool ok() const { return blad.isEmpty() && !bezKosza; }
};
WynikKosza doKosza(const QString &sciezka);

// The per-user folder that downloaded installers go to (not created here): under
// LOCALAPPDATA on Windows, the per-user cache folder elsewhere — never a folder that other
// users can write to. Empty when the system names no such folder.
QString folderAktualizacji();

// The system's own verdict on a downloaded program's signature: on Windows the Authenticode
// check (WinVerifyTrust); elsewhere none, meaning the caller must check a detached signature.
std::optional<bool> zaufanieSystemowe(const QString &sciezka);

// Whether `podpis` (64 bytes) is a valid Ed25519 signature of the file's whole content under
// `kluczHex`, a raw 32-byte public key written in hexadecimal. A malformed key, signature or
// an unreadable file is never valid.
bool podpisEd25519Poprawny(const QString &sciezka, const QByteArray &podpis, const QByteArray &kluczHex);

// Makes a downloaded program executable for its owner (nothing to do on Windows).
bool ustawWykonywalny(const QString &sciezka);

} // namespace tkm::platforma
