// The table export and the table of contents of a 3000-row project, run the way the menu runs
// them (names, facts and numbering of an opened project). Prints figures; asserts nothing.

#include "app/exports/eksport_projektu.h"
#include "app/tom/projekt.h"

#include "pdf_testowy.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication aplikacja(argc, argv);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("2026-EL-Duzy projekt"));
    const QByteArray pdf = testy::pdfA4(2);
    for (int g = 1; g <= 30; ++g) {
        const QString grupa = folder + QStringLiteral("/%1 Grupa").arg(g);
        QDir().mkpath(grupa);
        for (int i = 1; i <= 99; ++i)
            testy::zapiszPlik(
                grupa + QStringLiteral("/%1.%2 Dokument numer %2.pdf").arg(g).arg(i, 3, 10, QLatin1Char('0')),
                pdf);
    }
    tkm::tom::Projekt projekt;
    if (!projekt.otworzIZeskanuj(folder).isEmpty())
        return 1;

    for (int proba = 1; proba <= 3; ++proba) {
        QElapsedTimer zegar;
        zegar.start();
        if (!tkm::eksport_projektu::eksportujTabele(projekt._widokEksportu()).ok())
            return 1;
        const double xlsx = zegar.nsecsElapsed() / 1e6;
        zegar.restart();
        if (!tkm::eksport_projektu::eksportujSpisTresci(projekt._widokEksportu()).ok())
            return 1;
        const double spis = zegar.nsecsElapsed() / 1e6;
        std::printf("run %d: table export of %lld rows %.1f ms, table of contents %.1f ms\n", proba,
                    static_cast<long long>(projekt.pozycje().size()), xlsx, spis);
    }
    return 0;
}
