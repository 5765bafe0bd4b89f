#pragma once

// Runs the real `tkm` executable, as a script would, and collects what it printed.
#include <QProcess>
#include <QString>
#include <QStringList>

struct WynikTkm
{
    int kod = -1;
    QString wyjscie;
    QString bledy;
};

inline WynikTkm uruchomTkm(const QStringList &argumenty, const QString &katalog = {})
{
    QProcess proces;
    if (!katalog.isEmpty())
        proces.setWorkingDirectory(katalog);
    proces.start(QStringLiteral(TKM_EXE), argumenty);
    proces.waitForFinished(120000);
    return {proces.exitStatus() == QProcess::NormalExit ? proces.exitCode() : -1,
            QString::fromUtf8(proces.readAllStandardOutput()), QString::fromUtf8(proces.readAllStandardError())};
}
