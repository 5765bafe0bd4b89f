// `tkm stopka --nadpisz`, `tkm numeruj --tak` and `tkm cofnij --tak` killed at random moments while
// they write: every file is always either the old one or a complete new one, the journal stays
// usable, and once the folder is opened again nothing of the interrupted saves is left beside it.
#include "app/pdf_info/pdf_info.h"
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

// What a folder holds besides the project's journal (which the program keeps there on purpose).
QStringList wpisy(const QString &folder)
{
    QStringList wynik =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    wynik.removeAll(QStringLiteral(".teczkomat"));
    return wynik;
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

// `plikow` drawings of a project, the first `odMB` megabytes large and each next one more.
std::pair<QStringList, QList<QByteArray>> rysunki(int plikow, int odMB)
{
    QStringList nazwy;
    QList<QByteArray> oryginaly;
    for (int i = 0; i < plikow; ++i) {
        nazwy << QStringLiteral("EL.%1 Rysunek.pdf").arg(i + 1, 2, 10, QLatin1Char('0'));
        oryginaly << wzorce::duzyRysunek((odMB + i) * 1024 * 1024);
    }
    return {nazwy, oryginaly};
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

// `tkm numeruj --tak` over many files, killed at random moments while another process replaces
// some of them with a colleague's newer version (7 pages instead of 1) and deletes one: whatever
// the other program did survives (a newer version is never overwritten with a stamped old one,
// a deleted file never comes back), no file is duplicated or left half written, and the next
// opening of the folder leaves nothing of the interrupted saves.
TEST(ZabicieZapisu, KillsDuringABatchWhileAnotherProgramReplacesFiles)
{
    constexpr int plikow = 6;
    QTemporaryDir katalog;
    const QString projekt = katalog.filePath(QStringLiteral("Projekt"));
    ASSERT_TRUE(QDir().mkpath(projekt));
    const auto [nazwy, oryginaly] = rysunki(plikow, 3);
    // The colleague's version, prepared beside the project.
    const QString nowsza = katalog.filePath(QStringLiteral("nowsza.pdf"));
    ASSERT_TRUE(testy::zapiszPlik(nowsza, testy::pdfA4(7)));
    const auto przywroc = [&] {
        for (const QString &n : wpisy(projekt))
            QFile::remove(projekt + QLatin1Char('/') + n);
        for (int i = 0; i < plikow; ++i)
            ASSERT_TRUE(testy::zapiszPlik(projekt + QLatin1Char('/') + nazwy[i], oryginaly[i]));
    };
    const auto strony = [](const QByteArray &bajty) {
        const std::optional<tkm::pdf_info::InfoPdf> info = tkm::pdf_info::czytajPdf(bajty);
        return info && !info->blad ? info->strony : -1;
    };

    QRandomGenerator los(35);
    int trafionych = 0;
    for (int proba = 0; proba < 12; ++proba) {
        SCOPED_TRACE(proba);
        przywroc();
        // Which files the other program replaces, which one it deletes, and when.
        QStringList kolejka;
        for (int i = 0; i < plikow; ++i)
            if (los.bounded(2) == 0)
                kolejka << nazwy[i];
        const QString usuwany = nazwy[static_cast<int>(los.bounded(plikow))];
        kolejka.removeAll(usuwany);
        QString skrypt = QStringLiteral("cd \"$1\" || exit 1\n");
        for (const QString &n : std::as_const(kolejka))
            skrypt += QStringLiteral("sleep 0.0%1; cp ../nowsza.pdf '.%2.sync' && mv -f '.%2.sync' '%2'\n")
                          .arg(los.bounded(1, 9))
                          .arg(n);
        skrypt += QStringLiteral("sleep 0.0%1; rm -f '%2'\n").arg(los.bounded(1, 9)).arg(usuwany);

        QProcess numeruj;
        numeruj.start(QStringLiteral(TKM_EXE), {QStringLiteral("numeruj"), projekt, QStringLiteral("--tak")});
        ASSERT_TRUE(numeruj.waitForStarted());
        QProcess inny;
        inny.start(QStringLiteral("sh"), {QStringLiteral("-c"), skrypt, QStringLiteral("sh"), projekt});
        ASSERT_TRUE(inny.waitForStarted());
        QThread::msleep(static_cast<unsigned long>(los.bounded(200, 1500)));
        const bool trwal = numeruj.state() != QProcess::NotRunning;
        numeruj.kill();
        numeruj.waitForFinished(30000);
        ASSERT_TRUE(inny.waitForFinished(30000));
        ASSERT_EQ(inny.exitCode(), 0) << inny.readAllStandardError().toStdString();
        trafionych += trwal ? 1 : 0;

        // The next opening clears the killed save's leftovers.
        const WynikTkm tabela = uruchomTkm({QStringLiteral("tabela"), projekt});
        ASSERT_EQ(tabela.kod, 0) << tabela.bledy.toStdString();
        QStringList oczekiwane = nazwy;
        oczekiwane.removeAll(usuwany);
        EXPECT_EQ(wpisy(projekt), oczekiwane) << "a deleted file came back, or a file was duplicated or left";
        for (int i = 0; i < plikow; ++i) {
            if (nazwy[i] == usuwany)
                continue;
            SCOPED_TRACE(nazwy[i].toStdString());
            const QByteArray teraz = testy::czytajPlik(projekt + QLatin1Char('/') + nazwy[i]);
            // Replaced: the colleague's 7 pages, stamped or not; never our stamped old page.
            EXPECT_EQ(strony(teraz), kolejka.contains(nazwy[i]) ? 7 : 1);
            if (teraz != oryginaly[i] && teraz != testy::czytajPlik(nowsza)) {
                EXPECT_EQ(wzorce::qpdfCheck(katalog, teraz), 0);
            }
        }
    }
    EXPECT_GT(trafionych, 6) << "the kills must fall while the batch runs";
}

// `tkm cofnij --tak` killed at random moments while it takes a stamped batch back: every file is
// at each moment the stamped one or its original, byte for byte, and an undo run to its end
// afterwards finishes the job, so the whole project comes back as it was.
TEST(ZabicieZapisu, KillsDuringAnUndoLeaveEveryFileOldOrNewAndTheJournalUsable)
{
    constexpr int plikow = 6;
    QTemporaryDir katalog;
    const QString projekt = katalog.filePath(QStringLiteral("Projekt"));
    ASSERT_TRUE(QDir().mkpath(projekt));
    const auto [nazwy, oryginaly] = rysunki(plikow, 2);
    QRandomGenerator los(31);
    int trafionych = 0;
    for (int proba = 0; proba < 8; ++proba) {
        SCOPED_TRACE(proba);
        for (int i = 0; i < plikow; ++i)
            ASSERT_TRUE(testy::zapiszPlik(projekt + QLatin1Char('/') + nazwy[i], oryginaly[i]));
        const WynikTkm numeruj = uruchomTkm({QStringLiteral("numeruj"), projekt, QStringLiteral("--tak")});
        ASSERT_EQ(numeruj.kod, 0) << numeruj.bledy.toStdString();
        QList<QByteArray> ostemplowane;
        for (int i = 0; i < plikow; ++i)
            ostemplowane << testy::czytajPlik(projekt + QLatin1Char('/') + nazwy[i]);

        QProcess cofnij;
        cofnij.start(QStringLiteral(TKM_EXE), {QStringLiteral("cofnij"), projekt, QStringLiteral("--tak")});
        ASSERT_TRUE(cofnij.waitForStarted());
        QThread::msleep(static_cast<unsigned long>(los.bounded(0, 120)));
        trafionych += cofnij.state() != QProcess::NotRunning ? 1 : 0;
        cofnij.kill();
        cofnij.waitForFinished(30000);
        for (int i = 0; i < plikow; ++i) {
            SCOPED_TRACE(nazwy[i].toStdString());
            const QByteArray teraz = testy::czytajPlik(projekt + QLatin1Char('/') + nazwy[i]);
            EXPECT_TRUE(teraz == oryginaly[i] || teraz == ostemplowane[i]);
        }

        const WynikTkm dokoncz = uruchomTkm({QStringLiteral("cofnij"), projekt, QStringLiteral("--tak")});
        EXPECT_EQ(dokoncz.kod, 0) << dokoncz.wyjscie.toStdString() << dokoncz.bledy.toStdString();
        for (int i = 0; i < plikow; ++i)
            EXPECT_EQ(testy::czytajPlik(projekt + QLatin1Char('/') + nazwy[i]), oryginaly[i]) << i;
        const WynikTkm nic = uruchomTkm({QStringLiteral("cofnij"), projekt});
        EXPECT_EQ(nic.wyjscie.trimmed(), QStringLiteral("Nic do cofnięcia"));
        const WynikTkm tabela = uruchomTkm({QStringLiteral("tabela"), projekt});
        ASSERT_EQ(tabela.kod, 0);
        EXPECT_EQ(wpisy(projekt), nazwy);
    }
    EXPECT_GT(trafionych, 2) << "some kills must fall while the undo runs";
}
