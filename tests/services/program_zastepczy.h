#pragma once

// Programs the services start (lp, xdg-open) replaced by shell scripts on PATH that record
// their arguments NUL-separated, so each argument is seen exactly as it arrived. PATH holds
// nothing else while the object lives, so no real printer or browser is ever reached.
#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QtCore/qtestsupport_core.h>

#include <optional>

namespace testy {

class ProgramyZastepcze
{
public:
    ProgramyZastepcze()
        : staraSciezka(qgetenv("PATH"))
        , zapis(bin.filePath(QStringLiteral("argumenty")))
    {
        qputenv("PATH", QFile::encodeName(bin.path()));
    }
    ~ProgramyZastepcze() { qputenv("PATH", staraSciezka); }
    ProgramyZastepcze(const ProgramyZastepcze &) = delete;
    ProgramyZastepcze &operator=(const ProgramyZastepcze &) = delete;

    // A program on PATH that records its arguments, writes `bledy` (printf format) to stderr
    // and exits with `kod`. Shell built-ins only: PATH holds nothing but the replacements.
    bool program(const QString &nazwa, int kod = 0, const QByteArray &bledy = {})
    {
        QFile plik(bin.filePath(nazwa));
        if (!plik.open(QIODevice::WriteOnly))
            return false;
        const QByteArray cel = QFile::encodeName(zapis);
        plik.write("#!/bin/sh\n{ for a in \"$@\"; do printf '%s\\0' \"$a\"; done; } > \"" + cel +
                   "\"\n: > \"" + cel + ".gotowe\"\nprintf '" + bledy + "' >&2\nexit " +
                   QByteArray::number(kod) + "\n");
        plik.close();
        return plik.setPermissions(plik.permissions() | QFileDevice::ExeOwner);
    }
    bool usun(const QString &nazwa) { return QFile::remove(bin.filePath(nazwa)); }

    // The arguments of the last run of a replacement; none when none ran within `czekajMs`.
    std::optional<QStringList> argumenty(int czekajMs = 5000)
    {
        const QString gotowe = zapis + QStringLiteral(".gotowe");
        if (!QTest::qWaitFor([&] { return QFile::exists(gotowe); }, czekajMs))
            return std::nullopt;
        QFile plik(zapis);
        if (!plik.open(QIODevice::ReadOnly))
            return std::nullopt;
        QStringList wynik;
        for (const QByteArray &a : plik.readAll().split('\0'))
            wynik.append(QFile::decodeName(a));
        wynik.removeLast(); // the empty piece after the last NUL
        plik.close();
        plik.remove();
        QFile::remove(gotowe);
        return wynik;
    }

private:
    QTemporaryDir bin;
    QByteArray staraSciezka;
    QString zapis;
};

} // namespace testy
