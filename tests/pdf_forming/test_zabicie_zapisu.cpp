// `tkm stopka --nadpisz` killed at random moments while it writes over a large drawing: the
// source is always either the old file or a complete new one, and once the folder is opened
// again nothing of the interrupted saves is left beside it.
#include "pdf_forming/wzorce_pdf.h"
#include "pdf_testowy.h"
#include "uruchom_tkm.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <gtest/gtest.h>

namespace {

QStringList wpisy(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The file without its /ID: a writer makes a new one each run when the source has none, so
// two whole runs of the same command differ only there.
QByteArray bezId(QByteArray bajty)
{
    const qsizetype id = bajty.lastIndexOf("/ID [");
    const qsizetype koniec = id < 0 ? -1 : bajty.indexOf(']', id);
    if (koniec > id)
        bajty.remove(id, koniec - id + 1);
    return bajty;
}

} // namespace

TEST(ZabicieZapisu, TwentyKillsDuringAnOverwriteLoseNothingAndLeaveNothing)
{
    QTemporaryDir katalog;
    const QString projekt = katalog.filePath(QStringLiteral("Projekt"));
    ASSERT_TRUE(QDir().mkpath(projekt));
    const QString zrodlo = projekt + QStringLiteral("/Rysunek.pdf");
    const QByteArray stary = wzorce::duzyRysunek(40 * 1024 * 1024);
    ASSERT_TRUE(testy::zapiszPlik(zrodlo, stary));
    const QStringList polecenie{QStringLiteral("stopka"), zrodlo, QStringLiteral("--nadpisz")};

    // One whole run on a copy: how long the write (from the first new file in the folder
    // to the end) takes, so that the kills fall inside it.
    qint64 zapisMs = 0;
    {
        QProcess proces;
        proces.start(QStringLiteral(TKM_EXE), polecenie);
        ASSERT_TRUE(proces.waitForStarted());
        QElapsedTimer zegar;
        zegar.start();
        std::optional<qint64> poczatekZapisu;
        while (proces.state() != QProcess::NotRunning) {
            if (!poczatekZapisu && wpisy(projekt).size() > 1)
                poczatekZapisu = zegar.elapsed();
            proces.waitForFinished(1);
        }
        ASSERT_EQ(proces.exitCode(), 0) << proces.readAllStandardError().toStdString();
        zapisMs = poczatekZapisu ? zegar.elapsed() - *poczatekZapisu : 50;
    }
    const QByteArray nowy = bezId(testy::czytajPlik(zrodlo));
    ASSERT_NE(nowy, stary);
    ASSERT_TRUE(testy::zapiszPlik(zrodlo, stary));

    QRandomGenerator los(2024);
    int trafionych = 0;
    for (int proba = 0; proba < 20; ++proba) {
        SCOPED_TRACE(proba);
        QProcess proces;
        proces.start(QStringLiteral(TKM_EXE), polecenie);
        ASSERT_TRUE(proces.waitForStarted());
        // Wait for the save to begin, then kill after a random part of its usual length.
        QElapsedTimer zegar;
        zegar.start();
        while (proces.state() != QProcess::NotRunning && wpisy(projekt).size() < 2 &&
               zegar.elapsed() < 120000)
            QThread::usleep(200);
        const int opoznienie =
            static_cast<int>(los.bounded(static_cast<quint32>(std::max<qint64>(zapisMs, 1))));
        QThread::msleep(static_cast<unsigned long>(opoznienie));
        const bool trwal = proces.state() != QProcess::NotRunning;
        proces.kill();
        proces.waitForFinished(30000);
        trafionych += trwal ? 1 : 0;

        const QByteArray teraz = testy::czytajPlik(zrodlo);
        ASSERT_TRUE(teraz == stary || bezId(teraz) == nowy)
            << "the source is neither the old nor the new file";
        if (teraz != stary) {
            EXPECT_EQ(wzorce::qpdfCheck(katalog, teraz), 0);
            ASSERT_TRUE(testy::zapiszPlik(zrodlo, stary)); // the next kill starts from the old file again
        }
    }
    EXPECT_GT(trafionych, 10) << "the kills must fall while the command runs";

    // The next opening of the folder clears what the killed saves left, and shows none of it.
    const WynikTkm tabela = uruchomTkm({QStringLiteral("tabela"), projekt});
    ASSERT_EQ(tabela.kod, 0) << tabela.bledy.toStdString();
    EXPECT_EQ(wpisy(projekt), QStringList{QStringLiteral("Rysunek.pdf")});
    EXPECT_FALSE(tabela.wyjscie.contains(QStringLiteral("Rysunek.pdf."))) << tabela.wyjscie.toStdString();
}
