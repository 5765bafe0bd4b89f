#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QDateTime>
#include <QString>

#include "app/platforma/tozsamosc_pliku.h"

#include <filesystem>
#include <optional>

// Everything that differs between Windows and the other systems lives behind these functions,
// so the rest of the program never tests the platform itself.
namespace tkm::platforma {

// The outcome of a file operation: an empty `blad` means success; otherwise it holds the
// system's reason, ready to be put into a Polish message.
struct WynikOperacji
{
    QString blad;
    // The file was no longer the one that was read (replaced, deleted or renamed meanwhile) and
    // was left as the other program made it; `blad` is `tekstZmienionyWTrakcie`.
    bool zmieniony = false;
    bool ok() const { return blad.isEmpty(); }
};

// File names as the system stores them. On Linux a name is bytes, usually UTF-8 but not always
// (a file from an old archive, a colleague's machine with another code page); each byte that is
// not part of valid UTF-8 becomes the lone surrogate U+DC00+byte in the program's text and the
// byte again on the way out, so that every name round-trips exactly and such a file can be
// read, written and renamed like any other. On Windows names are UTF-16 and pass as they are.
// Every path the program hands to the system goes through `bajtyNazwy` (or `sciezkaSystemowa`).
QByteArray bajtyNazwy(const QString &sciezka);
QString nazwaZBajtow(const QByteArray &bajty);
// The name as people see it and as output that must be valid Unicode carries it: each byte kept
// by the escape above shown as U+FFFD. The same text when the name has none.
QString nazwaDoPokazania(const QString &nazwa);

// Paths cross into std::filesystem (and the C libraries behind it) here and only here: UTF-16
// on Windows, the system's bytes (see `bajtyNazwy`) elsewhere.
std::filesystem::path sciezkaSystemowa(const QString &sciezka);
QString zSciezkiSystemowej(const std::filesystem::path &sciezka);

// What the path holds (links followed), looked at through the system's own bytes of the name.
struct StanPliku
{
    bool istnieje = false;
    bool folder = false;
    bool lacze = false; // the path itself is a symbolic link (not followed for this one)
    qint64 rozmiar = 0;
    QDateTime zmieniony; // invalid when it does not exist
};
StanPliku stanPliku(const QString &sciezka);
// Whether the entry `nazwa` of `folder` is a folder itself (links not followed), looked at
// from the folder, so that an entry whose full path is longer than the system allows is still
// known for what it is; none when it cannot be looked at.
std::optional<bool> wpisJestFolderem(const QString &folder, const QString &nazwa);
// Every link of the path resolved; empty when a part of it does not exist.
QString sciezkaKanoniczna(const QString &sciezka);

// Separator of the paths the program builds itself ("\" on Windows, "/" elsewhere).
QChar separatorSciezki();

// Whether a character separates the parts of a path: "/" everywhere, "\" on Windows only. On
// Linux a backslash is an ordinary character of a file name ("back\slash.pdf" is one name).
bool jestSeparatorem(QChar znak);

// The position of the last separator in `sciezka`, -1 when there is none.
qsizetype ostatniSeparator(const QString &sciezka);

// The path with every separator written as "/" (a backslash that is part of a name stays).
QString ukosnikiWPrzod(QString sciezka);

// Joins a folder and a name with the separator, without doubling one already there.
QString polaczSciezke(const QString &folder, const QString &nazwa);

// How a write may replace what is at its path.
struct OpcjeZapisu
{
    // The file as it was read: it is replaced only while the path still holds exactly that
    // file. A file that was deleted is not recreated, one that was renamed is not duplicated.
    std::optional<TozsamoscPliku> tozsamosc;
    // The project the write belongs to: a write that would land outside it through a symbolic
    // link (the file itself or a folder on the way) is refused. Empty: no such rule.
    QString folderProjektu;
    // The user agreed to replace a read-only file; otherwise it is refused.
    bool zgodaNaTylkoDoOdczytu = false;
};

// Replaces the file's content atomically: the old content stays intact until the new one is
// complete and flushed (a crash or a full disk leaves the previous file as it was).
WynikOperacji zapiszAtomowo(const QString &sciezka, const QByteArray &bajty, const OpcjeZapisu &opcje = {});
// The same with the content given in parts, written one after another (a source and what is
// appended to it, without joining them in memory first).
WynikOperacji zapiszAtomowo(const QString &sciezka, const QByteArrayList &czesci,
                            const OpcjeZapisu &opcje = {});

// The one rule for writes through links: none when a write to `sciezka` stays inside
// `folderProjektu` (after resolving the file and the folders on the way, when they are links),
// otherwise the Polish reason for refusing it.
std::optional<QString> bladLacza(const QString &sciezka, const QString &folderProjektu);

// Creates the folder and its parents, refusing a way out of the project through a link (the
// rule above) and saying why it failed: "Nie można utworzyć folderu {folder}: {powód}".
WynikOperacji utworzFolder(const QString &folder, const QString &folderProjektu = {});

// Creates a new file that must not exist yet; never replaces a file that appeared meanwhile.
WynikOperacji utworzNowyPlik(const QString &sciezka, const QByteArray &bajty);
WynikOperacji utworzNowyPlik(const QString &sciezka, const QByteArrayList &czesci);

// Renames without ever replacing an existing target, also when another program creates the
// target between a check and the rename. `istnieje` is set when the target was in the way.
struct WynikZmianyNazwy
{
    QString blad;
    bool istnieje = false;
    bool zmieniony = false;
    bool ok() const { return blad.isEmpty(); }
};
// With `tozsamosc`, the source is moved only while it is still that file (`zmieniony` otherwise).
WynikZmianyNazwy zmienNazweBezZastepowania(const QString &zrodlo, const QString &cel,
                                           const std::optional<TozsamoscPliku> &tozsamosc = std::nullopt);

} // namespace tkm::platforma
