#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>
#include <optional>

// Never act on what was not read: a file is read together with what it was (which file on which
// disk, its size and modification time), and every in-place write and rename checks, at the last
// moment, that the path still holds that file. A colleague's newer version, a sync client's
// replacement, a deletion or a rename in between is then left alone instead of being
// overwritten, resurrected or duplicated.
namespace tkm::platforma {

struct TozsamoscPliku
{
    quint64 urzadzenie = 0; // st_dev, or the volume's serial number on Windows
    quint64 wezel = 0;      // st_ino, or the file index on Windows
    qint64 rozmiar = 0;
    qint64 zmianaNs = 0; // modification time, nanoseconds since 1970 (100 ns steps on Windows)

    bool operator==(const TozsamoscPliku &) const = default;
};

// What the path holds now (links followed); none when nothing is there or it cannot be looked at.
std::optional<TozsamoscPliku> tozsamoscPliku(const QString &sciezka);

// "zmieniony przez inny program w trakcie — pominięto"
QString tekstZmienionyWTrakcie();
// "plik tylko do odczytu"
QString tekstTylkoDoOdczytu();
// "nie jest zwykłym plikiem"
QString tekstNieZwyklyPlik();

// A whole file read together with its identity. `blad` says why it could not be read, in Polish.
struct OdczytPliku
{
    QByteArray bajty;
    TozsamoscPliku tozsamosc;
    QString blad;
    bool nieZwykly = false; // a folder, a named pipe, a device or a socket: never opened for reading
    bool ok() const { return blad.isEmpty(); }
};

// Reads a regular file whole. Anything else is refused before it is opened for reading, so a named
// pipe never blocks waiting for a writer and a device is never touched; a file that changes while
// it is read is reported rather than half read. `limitBajtow` (when not negative) refuses larger
// files without reading them.
OdczytPliku czytajPlik(const QString &sciezka, qint64 limitBajtow = -1);

// Opens a regular file for reading into `plik` (unbuffered, for readers that seek), refusing
// anything else as czytajPlik does; the Polish reason, or none when it is open.
std::optional<QString> otworzDoOdczytu(QFile &plik, const QString &sciezka);

// Whether the path is a regular file (links followed) that nothing but its permissions keeps from
// being replaced: no write permission for anyone on POSIX, the read-only attribute on Windows.
bool tylkoDoOdczytu(const QString &sciezka);

namespace detail {
// Runs just before an in-place write or a rename looks at the file one last time (the path it is
// about to replace or move). Tests put another program's work here; empty in the program.
void ustawPrzedZastapieniem(std::function<void(const QString &sciezka)> hak);
void przedZastapieniem(const QString &sciezka);
} // namespace detail

} // namespace tkm::platforma
