// Opens the writer's workbooks in openpyxl, a reader written independently of ours, so that
// the exact-XML tests cannot agree with a mistaken idea of the format.

#include "app/exports/eksport_xlsx.h"

#include "arkusze_testowe.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Only the files are written here; the checks on their contents are in the Python script, which
// reports through its exit code.
TEST(EksportXlsxOpenpyxl, WorkbooksReadBackWithCellsStylesAndPrintSetup)
{
    const QString python = QStringLiteral("/usr/bin/python3");
    if (!QFile::exists(python))
        GTEST_SKIP() << "no /usr/bin/python3 on this machine";

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::pair<const char *, tkm::eksport_xlsx::ArkuszDokumentacji> skoroszyty[] = {
        {"tabela.xlsx", testy_xlsx::arkuszTabeli()},
        {"spis.xlsx", testy_xlsx::arkuszSpisu()},
    };
    // The file object lives for one pass, so its destructor flushes and closes the workbook before
    // Python opens it.
    for (const auto &[nazwa, arkusz] : skoroszyty) {
        QFile plik(folder.filePath(QString::fromLatin1(nazwa)));
        ASSERT_TRUE(plik.open(QIODevice::WriteOnly));
        const QByteArray bajty = tkm::eksport_xlsx::zbudujXlsx(arkusz);
        ASSERT_EQ(plik.write(bajty), bajty.size());
    }

    QProcess proces;
    // Joins stderr to stdout, so that a Python traceback appears in the failure message printed
    // from readAll below.
    proces.setProcessChannelMode(QProcess::MergedChannels);
    proces.start(python, {QStringLiteral(TKM_SOURCE_DIR "/tests/exports/sprawdz_xlsx.py"), folder.path()});
    // The exit status and code mean something only once the process has ended. The limit is 60
    // seconds, after which the test fails instead of hanging.
    ASSERT_TRUE(proces.waitForFinished(60000));
    EXPECT_EQ(proces.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(proces.exitCode(), 0) << proces.readAll().toStdString();
}
