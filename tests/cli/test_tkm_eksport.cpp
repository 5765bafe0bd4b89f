// tkm xlsx and tkm spis on a small project: the workbooks are read back with openpyxl and the
// table export's values compared with what tkm tabela prints for the same folder.
#include "pdf_testowy.h"
#include "uruchom_tkm.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using json = nlohmann::json;

namespace {

// Builds the project both tests export. Of its eight files six become table rows: the workbook and
// the settings file do not. Only the three PDFs under "1 Dokumentacja" reach the table of
// contents.
QString projekt(const QTemporaryDir &dir)
{
    const QString folder = dir.filePath(QStringLiteral("2026-EL-Szpital"));
    QDir().mkpath(folder + QStringLiteral("/1 Dokumentacja/Głęboko/Niżej"));
    QDir().mkpath(folder + QStringLiteral("/2 Puste"));
    QDir().mkpath(folder + QStringLiteral("/DWG"));
    testy::zapiszPlik(folder + QStringLiteral("/1 Dokumentacja/1.001 Opis techniczny.pdf"), testy::pdfA4(3));
    testy::zapiszPlik(folder + QStringLiteral("/1 Dokumentacja/Schemat zasilania.pdf"),
                      testy::pdfZeStronami({testy::a3Poziom}));
    testy::zapiszPlik(folder + QStringLiteral("/1 Dokumentacja/Głęboko/Niżej/Plan.pdf"), testy::pdfA4(1));
    testy::zapiszPlik(folder + QStringLiteral("/1 Dokumentacja/notatka.txt"), "tekst");
    testy::zapiszPlik(folder + QStringLiteral("/2 Puste/rys.dwg"), "dwg");
    testy::zapiszPlik(folder + QStringLiteral("/DWG/rys.pdf"), testy::pdfA4(2));
    testy::zapiszPlik(folder + QStringLiteral("/stary.xlsx"), "x");
    testy::zapiszPlik(folder + QStringLiteral("/ustawienia-projektu.json"),
                      R"({"numer_projektu": "12/2024", "projekt": "Szpital"})");
    return folder;
}

// Has a Python script turn the workbook into JSON. The parser is told not to throw: output that is
// no JSON gives a discarded value, which is no object, so callers check is_object() before they
// index it. The exit code uses EXPECT because ASSERT needs a function returning void.
json czytajXlsx(const QString &sciezka)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(TKM_SOURCE_DIR "/tests/cli/odczyt_xlsx.py"), sciezka});
    python.waitForFinished(60000);
    const QByteArray wyjscie = python.readAllStandardOutput();
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return json::parse(wyjscie.toStdString(), nullptr, false);
}

} // namespace

// Exports the same folder twice, then checks the first workbook cell by cell against the rows `tkm
// tabela` prints, matching them by path rather than by order.
TEST(TkmEksport, TableExportMatchesTkmTabelaAndTakesAFreeName)
{
    QTemporaryDir dir;
    const QString folder = projekt(dir);
    const QString dzis = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // The slash of project number 12/2024 cannot stand in a file name, so a dash takes its place;
    // the sheet itself keeps the slash.
    const QString pierwsza = QStringLiteral("dokumentacja 12-2024 %1.xlsx").arg(dzis);
    const QString druga = QStringLiteral("dokumentacja 12-2024 %1 (2).xlsx").arg(dzis);

    const WynikTkm wynik = uruchomTkm({QStringLiteral("xlsx"), folder});
    ASSERT_EQ(wynik.kod, 0) << wynik.bledy.toStdString();
    EXPECT_TRUE(wynik.wyjscie.startsWith(QStringLiteral("Eksport XLSX — gotowe\nPlik: ") + pierwsza +
                                         QLatin1Char('\n')));
    EXPECT_TRUE(wynik.wyjscie.contains(QStringLiteral("Pozycji w arkuszu: 6\nKolumny: 16\n")));
    EXPECT_TRUE(
        wynik.wyjscie.contains(QStringLiteral("Zakładka „Dane”, wydruk A4 poziomo, marginesy 2 cm / 1 cm")));

    // The first run has taken the name, so this one adds (2); the first workbook is the one read
    // below.
    const WynikTkm drugi = uruchomTkm({QStringLiteral("xlsx"), folder});
    ASSERT_EQ(drugi.kod, 0);
    EXPECT_TRUE(drugi.wyjscie.contains(QStringLiteral("Plik: ") + druga));
    EXPECT_TRUE(QFile::exists(folder + QLatin1Char('/') + druga));

    // Every value of the sheet is the one tkm tabela prints for the same row.
    const json arkusz = czytajXlsx(folder + QLatin1Char('/') + pierwsza);
    ASSERT_TRUE(arkusz.is_object());
    EXPECT_EQ(arkusz["nazwa"], "Dane");
    const json &wiersze = arkusz["wiersze"];
    EXPECT_EQ(wiersze[0][0], "NUMER PROJEKTU: 12/2024        PROJEKT: Szpital");
    // The settings name no installation, contractor or author: those lines are left out.
    EXPECT_EQ(wiersze[1][0], QStringLiteral("POZYCJI: 6        WYGENEROWANO: %1").arg(dzis).toStdString());
    EXPECT_EQ(wiersze[2][0], "NAZWA PLIKU");
    EXPECT_EQ(wiersze[2][1], "STRON");

    const WynikTkm tabela = uruchomTkm({QStringLiteral("tabela"), folder});
    ASSERT_EQ(tabela.kod, 0);
    // Parsed keeping the key order: the titles follow the sheet's columns.
    const nlohmann::ordered_json tab = nlohmann::ordered_json::parse(tabela.wyjscie.toStdString());
    // Folder rows are skipped, as the sheet holds files only.
    std::map<std::string, nlohmann::ordered_json> kolumnyWierszy;
    for (const nlohmann::ordered_json &w : tab["wiersze"])
        if (!w["folder"].get<bool>())
            kolumnyWierszy[w["sciezka"].get<std::string>()] = w["kolumny"];
    size_t porownane = 0;
    // Rows 0 to 2 are the project line, the count line and the column titles, so the files start
    // at row 3.
    for (size_t r = 3; r < wiersze.size(); ++r) {
        const std::string sciezka = wiersze[r][0];
        SCOPED_TRACE(sciezka);
        // Checked first because operator[] would add an empty entry for an unknown path, and the
        // loop over its columns would then compare nothing.
        ASSERT_TRUE(kolumnyWierszy.count(sciezka));
        const nlohmann::ordered_json &oczekiwane = kolumnyWierszy[sciezka];
        // Cell 0 holds the path, so the first printed column belongs to cell 1, the next to cell 2
        // and so on.
        size_t k = 1;
        for (const auto &[tytul, wartosc] : oczekiwane.items()) {
            SCOPED_TRACE(tytul);
            const json &komorka = wiersze[r][k++];
            // An empty text is an empty cell in the sheet, which reads back as null. The other
            // values are compared as dumps, which tell 3 from 3.0 where == would take them as
            // equal.
            if (wartosc.is_string() && wartosc.get<std::string>().empty())
                EXPECT_TRUE(komorka.is_null());
            else
                EXPECT_EQ(komorka.dump(), wartosc.dump());
        }
        ++porownane;
    }
    EXPECT_EQ(porownane, 6u); // workbooks are no rows of their own export, folders never
    // This PDF has two pages, but in the DWG folder it gets N/D instead of a count, and an empty
    // format.
    const nlohmann::ordered_json &dwg = kolumnyWierszy["DWG/rys.pdf"];
    EXPECT_EQ(dwg["STRON"], "N/D");
    EXPECT_EQ(dwg["WODNY"], "N/D");
    EXPECT_EQ(dwg["OK"], "N/D");
    EXPECT_EQ(dwg["FORMAT"], "");
}

// The table of contents has a fixed file name, unlike the dated export, and shows nested folders
// as group lines above their files.
TEST(TkmEksport, TableOfContents)
{
    QTemporaryDir dir;
    const QString folder = projekt(dir);
    const WynikTkm wynik = uruchomTkm({QStringLiteral("spis"), folder});
    ASSERT_EQ(wynik.kod, 0) << wynik.bledy.toStdString();
    EXPECT_TRUE(wynik.wyjscie.startsWith(QStringLiteral("Spis treści — gotowe\nPlik: Spis treści.xlsx\n")));
    EXPECT_TRUE(wynik.wyjscie.contains(QStringLiteral("Pozycji w spisie: 3\nWierszy grup: 3\n")));

    const json arkusz = czytajXlsx(folder + QStringLiteral("/Spis treści.xlsx"));
    ASSERT_TRUE(arkusz.is_object());
    EXPECT_EQ(arkusz["nazwa"], "Spis treści");
    const json &w = arkusz["wiersze"];
    // Title and header, three group lines and three documents: 2 + 3 + 3 = 8.
    ASSERT_EQ(w.size(), 8u);
    EXPECT_EQ(w[0][0], "SPIS TREŚCI — 12/2024 Szpital");
    EXPECT_EQ(w[1], json::array({"L.p.", "Opis dokumentu", "Strona"}));
    EXPECT_EQ(w[2], json::array({"1.", "> 1 Dokumentacja", "-"}));
    EXPECT_EQ(w[3], json::array({"1.001", "Opis techniczny", "001 do 003"}));
    EXPECT_EQ(w[4][0], "1.003"); // the name computation gave notatka.txt the number 002
    EXPECT_EQ(w[4][1], "Schemat zasilania");
    EXPECT_EQ(w[5][1], "> Głęboko");
    EXPECT_EQ(w[6][1], "> Niżej");
    EXPECT_EQ(w[7][1], "Plan");
    EXPECT_EQ(arkusz["pogrubione"], json::array({0, 1, 2, 5, 6})); // title, header, group lines

    // A second run replaces it; without a folder argument the usage is wrong.
    EXPECT_EQ(uruchomTkm({QStringLiteral("spis"), folder}).kod, 0);
    EXPECT_EQ(uruchomTkm({QStringLiteral("spis")}).kod, 2);
    // A folder that does not exist is a failed run, code 1, while the missing argument above is
    // wrong usage, code 2.
    const WynikTkm pusty = uruchomTkm({QStringLiteral("spis"), dir.filePath(QStringLiteral("nie-ma"))});
    EXPECT_EQ(pusty.kod, 1);
    EXPECT_TRUE(pusty.bledy.startsWith(QStringLiteral("Nie można odczytać folderu: ")));
}
