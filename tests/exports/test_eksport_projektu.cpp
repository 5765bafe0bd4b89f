/*
 * Runs the two project exports, the table and the table of contents, against a temporary folder
 * and judges them by the result they return and by the files on disk. The helpers build a view by
 * hand: the rows, the folder to write to and the callbacks that supply each row's cells. The first
 * test exports the same view twice and compares the bytes of the first workbook before and after.
 * The second drives the exports into their failure branches and checks the wording of each
 * message.
 */
#include "app/exports/eksport_projektu.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tkm;
using eksport_projektu::WidokProjektu;
using eksport_projektu::WynikEksportu;

namespace {

// Fills in the name and path and creates no file, so the table export in the first test succeeds
// on rows whose files do not exist on disk.
drzewo::PozycjaListy plik(const QTemporaryDir &katalog, const QString &nazwa)
{
    drzewo::PozycjaListy wiersz;
    wiersz.nazwa = nazwa;
    wiersz.sciezka = katalog.filePath(nazwa);
    return wiersz;
}

// A view over a temporary folder whose rows are given; every file row exports its name and
// a page count, and takes no manual entries.
WidokProjektu widok(const QTemporaryDir &katalog, const QList<drzewo::PozycjaListy> &pozycje)
{
    WidokProjektu w;
    w.folder = katalog.path();
    w.pozycje = pozycje;
    w.komorkiWiersza = [](const drzewo::PozycjaListy &wiersz) { return QVariantList{wiersz.nazwa, 3}; };
    w.wpisyRowu = [](const drzewo::PozycjaListy &) { return spis_tresci::WpisyRowu{}; };
    return w;
}

} // namespace

TEST(EksportProjektu, TheTableExportReturnsWhatItWroteAndNeverReplacesAWorkbook)
{
    QTemporaryDir katalog;
    drzewo::PozycjaListy folder = plik(katalog, QStringLiteral("Rysunki"));
    folder.czyFolder = true;
    // Four rows go in and two count: the folder row is dropped, and so is Stary.XLSX, whose
    // upper-case extension shows that the match ignores case.
    WidokProjektu w =
        widok(katalog, {folder, plik(katalog, QStringLiteral("a.pdf")),
                        plik(katalog, QStringLiteral("Stary.XLSX")), plik(katalog, QStringLiteral("b.dwg"))});
    // A slash cannot stand in a file name, so the expected name below has 12-2026.
    w.dane.numerProjektu = QStringLiteral("12/2026");
    w.pozaTabela = {QStringLiteral("Poza tabelą: 1 plik")};

    const WynikEksportu pierwszy = eksport_projektu::eksportujTabele(w);
    ASSERT_TRUE(pierwszy.ok()) << pierwszy.blad.toStdString();
    EXPECT_EQ(pierwszy.pozycji, 2); // the folder and the workbook are no rows of the sheet
    EXPECT_TRUE(pierwszy.nazwa.startsWith(QStringLiteral("dokumentacja 12-2026 ")));
    EXPECT_TRUE(QFile::exists(pierwszy.sciezka));
    EXPECT_EQ(pierwszy.tytul, QStringLiteral("Eksport XLSX — gotowe"));
    // value() gives an empty string past the end of the list, so a report that is too short fails
    // the comparison instead of stopping the program.
    EXPECT_EQ(pierwszy.raport.value(0), QStringLiteral("Plik: ") + pierwszy.nazwa);
    EXPECT_EQ(pierwszy.raport.value(2), QStringLiteral("Pozycji w arkuszu: 2"));
    EXPECT_EQ(pierwszy.raport.constLast(), QStringLiteral("Poza tabelą: 1 plik"));

    // The lambda closes the file before the second export runs, so an open handle cannot influence
    // how that export picks its name.
    const QByteArray bajty = [&] {
        QFile f(pierwszy.sciezka);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    const WynikEksportu drugi = eksport_projektu::eksportujTabele(w);
    ASSERT_TRUE(drugi.ok());
    EXPECT_NE(drugi.sciezka, pierwszy.sciezka);
    EXPECT_TRUE(drugi.nazwa.endsWith(QStringLiteral(" (2).xlsx"))) << drugi.nazwa.toStdString();
    QFile f(pierwszy.sciezka);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bajty);
}

TEST(EksportProjektu, FailuresSayWhyAndWriteNothing)
{
    QTemporaryDir katalog;
    // Nothing to describe: no file rows.
    const WynikEksportu pusty = eksport_projektu::eksportujTabele(widok(katalog, {}));
    EXPECT_FALSE(pusty.ok());
    EXPECT_EQ(pusty.blad, QStringLiteral("Eksport XLSX — brak plików do opisania"));
    EXPECT_TRUE(pusty.sciezka.isEmpty());

    // A folder that is gone: the system's reason after the export's own words.
    WidokProjektu brak = widok(katalog, {plik(katalog, QStringLiteral("a.pdf"))});
    // The view keeps one file row, so the export gets past the "nothing to describe" check and
    // fails on the missing folder.
    brak.folder = katalog.filePath(QStringLiteral("usunięty"));
    const WynikEksportu tabela = eksport_projektu::eksportujTabele(brak);
    EXPECT_FALSE(tabela.ok());
    EXPECT_TRUE(tabela.blad.startsWith(QStringLiteral("Eksport XLSX — błąd: "))) << tabela.blad.toStdString();
    const WynikEksportu spis = eksport_projektu::eksportujSpisTresci(brak);
    EXPECT_FALSE(spis.ok());
    EXPECT_TRUE(spis.blad.startsWith(QStringLiteral("Spis treści — błąd: "))) << spis.blad.toStdString();

    // A folder with no PDF: no table of contents, and no file left behind.
    QFile notatka(katalog.filePath(QStringLiteral("notatka.txt")));
    ASSERT_TRUE(notatka.open(QIODevice::WriteOnly));
    notatka.close();
    const WynikEksportu bezPdf = eksport_projektu::eksportujSpisTresci(widok(katalog, {}));
    EXPECT_EQ(bezPdf.blad, QStringLiteral("Spis treści — brak plików do opisania"));
    // Comparing the whole listing also catches a leftover temporary or half-written workbook.
    EXPECT_EQ(QDir(katalog.path()).entryList(QDir::Files), QStringList{QStringLiteral("notatka.txt")});
}
