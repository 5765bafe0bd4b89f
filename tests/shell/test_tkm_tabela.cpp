// `tkm tabela` run as a script would run it, on a small project built in a temporary folder.
#include "pdf_testowy.h"
#include "uruchom_tkm.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using nlohmann::ordered_json;

namespace {

// Collects the keys in the order the document holds them. ordered_json keeps insertion order, so
// comparing the result with a vector checks the order of the printed keys as well as their names.
// An empty object gives an empty vector.
std::vector<std::string> klucze(const ordered_json &obiekt)
{
    std::vector<std::string> wynik;
    for (auto it = obiekt.begin(); it != obiekt.end(); ++it)
        wynik.push_back(it.key());
    return wynik;
}

// Finds a row by its path relative to the project, the first match winning. The result is a
// reference into the document passed in, so that document must outlive it. A missing row is
// recorded as a failure without stopping the test by itself; the caller gets a JSON null, and
// reading a key from that const null throws, which ends the test.
const ordered_json &wiersz(const ordered_json &wynik, const std::string &sciezka)
{
    for (const ordered_json &w : wynik["wiersze"])
        if (w["sciezka"] == sciezka)
            return w;
    // Static because a reference to it is returned; a local value would be gone by the time the
    // caller reads it.
    static const ordered_json brak;
    ADD_FAILURE() << "no row " << sciezka;
    return brak;
}

} // namespace

TEST(TkmTabela, PrintsTheTableAsTheProgramShowsIt)
{
    // Each test builds its project in a temporary folder of its own, removed when the object goes
    // out of scope, so no test sees another's files.
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("2026-EL-Test"));
    QDir().mkpath(folder + QStringLiteral("/1 Opis"));
    QDir().mkpath(folder + QStringLiteral("/DWG"));
    // The two spaces in "Opis  techniczny" are deliberate: the remark and the marker checked
    // further down come from them.
    ASSERT_TRUE(
        testy::zapiszPlik(folder + QStringLiteral("/1 Opis/1.001 Opis  techniczny.pdf"), testy::pdfA4(2)));
    ASSERT_TRUE(testy::zapiszPlik(folder + QStringLiteral("/1 Opis/1.002 Rzut.pdf"),
                                  testy::pdfZeStronami({testy::a3Poziom, testy::a3Poziom})));
    ASSERT_TRUE(testy::zapiszPlik(folder + QStringLiteral("/DWG/rzut.pdf"), testy::pdfA4(1)));

    // The project is given by its bare name, with the temporary folder as the second argument; the
    // other tests pass a full path instead. The "folder" value below is therefore the bare name
    // too.
    const WynikTkm wynik = uruchomTkm({QStringLiteral("tabela"), QStringLiteral("2026-EL-Test")}, dir.path());
    ASSERT_EQ(wynik.kod, 0) << wynik.bledy.toStdString();
    const ordered_json json = ordered_json::parse(wynik.wyjscie.toStdString());
    // Scripts read this output, so the exact set of top-level keys and their order are pinned
    // here, not just the values.
    EXPECT_EQ(klucze(json), (std::vector<std::string>{"folder", "maUstawienia", "typInstalacji",
                                                      "opisInstalacji", "tytul", "wiersze", "podsumowanie"}));
    EXPECT_EQ(json["folder"], "2026-EL-Test");
    EXPECT_EQ(json["maUstawienia"], false);
    EXPECT_EQ(json["typInstalacji"], "EL");
    EXPECT_EQ(json["opisInstalacji"], "Typ instalacji (z nazwy folderu): EL");
    // Two folders and three files: the excluded DWG folder and its drawing still get rows. This is
    // an ASSERT because the lookups below make no sense on a table of another size.
    ASSERT_EQ(json["wiersze"].size(), 5u);

    const ordered_json &opis = wiersz(json, "1 Opis");
    EXPECT_EQ(klucze(opis),
              (std::vector<std::string>{"sciezka", "nazwa", "folder", "poziom", "blad", "kolumny", "uwagi",
                                        "znaczniki", "kontrola", "podpis", "zakres", "sumy"}));
    EXPECT_EQ(opis["blad"], nullptr); // a folder that was listed
    EXPECT_EQ(opis["folder"], true);
    // A folder's "kolumny" is an empty object, not null and not a set of empty columns, so a
    // reader can index it the same way for every row.
    EXPECT_EQ(opis["kolumny"], ordered_json::object());
    EXPECT_TRUE(opis["kontrola"].is_null());

    const ordered_json &pierwszy = wiersz(json, "1 Opis/1.001 Opis  techniczny.pdf");
    EXPECT_EQ(pierwszy["poziom"], 1);
    EXPECT_EQ(
        klucze(pierwszy["kolumny"]),
        (std::vector<std::string>{"STRON", "NR", "DATA PLIKU", "WIELKOŚĆ", "UWAGI/TEMAT", "WODNY", "STRONA",
                                  "OK", "FORMAT", "SEGR", "GR", "NR PLIKU", "PLIK", "NOWA NAZWA", "BEZ PL"}));
    EXPECT_EQ(pierwszy["kolumny"]["STRON"], 2); // a number, as the export writes it
    // Two pages starting at 1, padded to three digits. The same range appears as plain numbers in
    // "zakres" below.
    EXPECT_EQ(pierwszy["kolumny"]["NR"], "001 do 002");
    // Only the length is checked, since the date is that of a file written a moment ago; ten
    // characters fit a full date without a time.
    EXPECT_EQ(pierwszy["kolumny"]["DATA PLIKU"].get<std::string>().size(), 10u);
    EXPECT_EQ(pierwszy["kolumny"]["WODNY"], "NIE");
    EXPECT_EQ(pierwszy["kolumny"]["FORMAT"], "A4");
    EXPECT_EQ(pierwszy["kolumny"]["NR PLIKU"], "001");
    EXPECT_EQ(pierwszy["kolumny"]["UWAGI/TEMAT"], "2spacja; Brak numeru");
    ASSERT_EQ(pierwszy["znaczniki"].size(), 1u);
    // Offsets count characters of the file name from 0, and the end is exclusive. In "1.001 Opis
    // techniczny.pdf" the spaces stand at 10 and 11, so [11, 12) marks just the second one.
    EXPECT_EQ(
        pierwszy["znaczniki"][0],
        (ordered_json{{"oznaczenie", "2spacja;"}, {"poczatek", 11}, {"koniec", 12}, {"rodzaj", "blad"}}));
    ASSERT_EQ(pierwszy["uwagi"].size(), 1u);
    EXPECT_TRUE(pierwszy["kontrola"].is_string());
    EXPECT_EQ(pierwszy["zakres"], ordered_json::array({1, 2}));
    // Running totals up to and including this row: the last page number, then the sheets. Two A4
    // pages give 2 and 2.
    EXPECT_EQ(pierwszy["sumy"], ordered_json::array({2, 2}));

    const ordered_json &rzut = wiersz(json, "1 Opis/1.002 Rzut.pdf");
    EXPECT_EQ(rzut["kolumny"]["FORMAT"], "A3");
    // Numbering continues from the previous file: pages 1 and 2 are taken, so these two pages
    // become 3 and 4.
    EXPECT_EQ(rzut["zakres"], ordered_json::array({3, 4}));
    EXPECT_EQ(rzut["sumy"], ordered_json::array({4, 6})); // two A3 pages: 2 sheets + 2 for the format

    // A file in an excluded folder: "N/D", no facts, outside the numbering.
    const ordered_json &wykluczony = wiersz(json, "DWG/rzut.pdf");
    EXPECT_EQ(wykluczony["kolumny"]["STRON"], "N/D");
    EXPECT_EQ(wykluczony["kolumny"]["WODNY"], "N/D");
    EXPECT_EQ(wykluczony["kolumny"]["OK"], "N/D");
    // The format is empty here, unlike the neighbouring columns, which say "N/D".
    EXPECT_EQ(wykluczony["kolumny"]["FORMAT"], "");
    EXPECT_TRUE(wykluczony["kontrola"].is_null());
    EXPECT_TRUE(wykluczony["zakres"].is_null());

    // The totals match the running sums of the last numbered row, [4, 6]: 2 A4 sheets, 2 A3 sheets
    // and 2 extra for the A3 format. The one-page drawing in DWG adds nothing. Key order counts in
    // this comparison as well.
    EXPECT_EQ(json["podsumowanie"],
              (ordered_json{{"kartkiRazem", 6}, {"ostatniaStrona", 4}, {"dodatkiFormatu", {{"A3", 2}}}}));
}

TEST(TkmTabela, AFolderThatCannotBeReadFails)
{
    QTemporaryDir dir;
    // The folder "brak" is never created, so reading it must fail.
    const WynikTkm wynik = uruchomTkm({QStringLiteral("tabela"), dir.filePath(QStringLiteral("brak"))});
    EXPECT_EQ(wynik.kod, 1);
    // Only the start of the message is fixed, because what follows depends on the temporary path.
    EXPECT_TRUE(wynik.bledy.startsWith(QStringLiteral("Nie można odczytać folderu: ")))
        << wynik.bledy.toStdString();
    // Nothing goes to standard output on failure, so a script never receives half a document.
    EXPECT_TRUE(wynik.wyjscie.isEmpty());
    // Leaving out the folder argument gives a different exit code, 2, so a script can tell a wrong
    // call from a folder that cannot be read.
    EXPECT_EQ(uruchomTkm({QStringLiteral("tabela")}).kod, 2);
}

TEST(TkmTabela, AProjectUnderAFolderNamedLikeAPatternIsNumbered)
{
    // Projects kept under "DWG" or "PDF wydruk", and a project whose pattern is "*": only the
    // folders inside the project are matched, so its own files keep their numbers and totals.
    struct Przypadek
    {
        const char *nadrzedny;
        const char *ustawienia; // none: the default patterns
    };
    for (const Przypadek &p : {Przypadek{"DWG", nullptr}, Przypadek{"PDF wydruk", nullptr},
                               Przypadek{"Archiwum", R"({"wykluczone_foldery": ["*"]})"}}) {
        // Adds the parent folder's name to every failure message in this pass of the loop, since
        // all three cases share the same assertions.
        SCOPED_TRACE(p.nadrzedny);
        QTemporaryDir dir;
        // The project sits one level below the folder whose name is under test, so that name is
        // part of the full path but not of any path inside the project.
        const QString folder = dir.filePath(QString::fromUtf8(p.nadrzedny) + QStringLiteral("/Projekt"));
        QDir().mkpath(folder + QStringLiteral("/1 Opis"));
        QDir().mkpath(folder + QStringLiteral("/DWG"));
        // A null pointer means no settings file is written at all, which is what makes the default
        // patterns apply.
        if (p.ustawienia) {
            ASSERT_TRUE(
                testy::zapiszPlik(folder + QStringLiteral("/ustawienia-projektu.json"), p.ustawienia));
        }
        // This file lies directly in the project, in no inner folder, so it must be numbered even
        // when the pattern is "*".
        ASSERT_TRUE(
            testy::zapiszPlik(folder + QStringLiteral("/0.001 Strona tytułowa.pdf"), testy::pdfA4(1)));
        ASSERT_TRUE(testy::zapiszPlik(folder + QStringLiteral("/1 Opis/1.001 Opis.pdf"), testy::pdfA4(2)));
        ASSERT_TRUE(testy::zapiszPlik(folder + QStringLiteral("/DWG/rzut.pdf"), testy::pdfA4(1)));

        const WynikTkm wynik = uruchomTkm({QStringLiteral("tabela"), folder});
        ASSERT_EQ(wynik.kod, 0) << wynik.bledy.toStdString();
        const ordered_json json = ordered_json::parse(wynik.wyjscie.toStdString());
        const ordered_json &tytulowa = wiersz(json, "0.001 Strona tytułowa.pdf");
        EXPECT_EQ(tytulowa["kolumny"]["STRON"], 1);
        EXPECT_EQ(tytulowa["zakres"], ordered_json::array({1, 1}));
        EXPECT_TRUE(wiersz(json, "DWG/rzut.pdf")["zakres"].is_null()); // the project's own DWG still is
        const ordered_json &opis = wiersz(json, "1 Opis/1.001 Opis.pdf");
        if (p.ustawienia) {
            EXPECT_TRUE(opis["zakres"].is_null()); // "*" excludes every folder inside the project
            EXPECT_EQ(json["podsumowanie"]["ostatniaStrona"], 1);
        } else {
            // The title page takes number 1, so the two pages of the description take 2 and 3.
            EXPECT_EQ(opis["zakres"], ordered_json::array({2, 3}));
            EXPECT_EQ(json["podsumowanie"]["ostatniaStrona"], 3);
        }
    }
}

TEST(TkmTabela, RowsLeftOutByTheLimitAreSaidByTheTableAndTheExports)
{
    // 3001 files: one row cannot be in the table; the table, the XLSX report and the table of
    // contents say so, on stderr and in the reports.
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Projekt"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // The names run from 0000.txt to 3000.txt. With the PDF added below there are 3002 files,
    // which is 2 more than the limit of 3000.
    for (int i = 0; i < 3001; ++i)
        ASSERT_TRUE(
            testy::zapiszPlik(folder + QStringLiteral("/%1.txt").arg(i, 4, 10, QLatin1Char('0')), "x"));
    ASSERT_TRUE(testy::zapiszPlik(folder + QStringLiteral("/0000 Opis.pdf"), testy::pdfA4(1)));
    const QString linia =
        QStringLiteral("Limit 3000 wierszy: pominięto 2 wiersze — nie są pokazane, numerowane, "
                       "eksportowane ani przemianowywane.");

    const WynikTkm tabela = uruchomTkm({QStringLiteral("tabela"), folder});
    ASSERT_EQ(tabela.kod, 0) << tabela.bledy.toStdString();
    // Compared whole, not searched: the notice must be the only thing on stderr, and it must
    // appear once.
    EXPECT_EQ(tabela.bledy, linia + QLatin1Char('\n'));
    EXPECT_EQ(ordered_json::parse(tabela.wyjscie.toStdString())["wiersze"].size(), 3000u);

    // Each export adds its workbook to the folder: one more row left out for the next one.
    const WynikTkm spis = uruchomTkm({QStringLiteral("spis"), folder});
    ASSERT_EQ(spis.kod, 0) << spis.bledy.toStdString();
    EXPECT_TRUE(spis.wyjscie.contains(linia)) << spis.wyjscie.toStdString();
    EXPECT_EQ(spis.bledy, linia + QLatin1Char('\n'));
    // The replacement works in place, so it is done on a copy; the original line stays usable. The
    // count is 3 because the workbook written by "spis" is now a file in the folder too.
    const QString trzy = QString(linia).replace(QStringLiteral("2 wiersze"), QStringLiteral("3 wiersze"));
    const WynikTkm xlsx = uruchomTkm({QStringLiteral("xlsx"), folder});
    ASSERT_EQ(xlsx.kod, 0) << xlsx.bledy.toStdString();
    EXPECT_TRUE(xlsx.wyjscie.contains(trzy)) << xlsx.wyjscie.toStdString();
    EXPECT_EQ(xlsx.bledy, trzy + QLatin1Char('\n'));
}

TEST(TkmTabela, ThePreflightNamesTheFoldersPastTheDepthLimit)
{
    QTemporaryDir dir;
    QString gleboki = dir.filePath(QStringLiteral("P"));
    // Makes nine nested folders, g0 to g8, so the last one is a single level past the limit of 8.
    for (int i = 0; i <= 8; ++i)
        gleboki += QStringLiteral("/g%1").arg(i);
    ASSERT_TRUE(QDir().mkpath(gleboki));
    ASSERT_TRUE(testy::zapiszPlik(gleboki + QStringLiteral("/ukryty.pdf"), testy::pdfA4(1)));
    const WynikTkm w = uruchomTkm({QStringLiteral("sprawdz"), dir.filePath(QStringLiteral("P"))});
    // The command exits with 1 because it found a problem, yet the JSON report is still complete
    // on standard output.
    EXPECT_EQ(w.kod, 1);
    const ordered_json json = ordered_json::parse(w.wyjscie.toStdString());
    // One problem for the whole branch: the folder is named, and the PDF inside it gets no entry
    // of its own.
    ASSERT_EQ(json["problemy"].size(), 1u) << json.dump(2);
    EXPECT_EQ(json["problemy"][0]["rodzaj"], "limitGlebokosci");
    EXPECT_EQ(json["problemy"][0]["sciezka"], "g0/g1/g2/g3/g4/g5/g6/g7/g8");
    EXPECT_EQ(json["problemy"][0]["opis"],
              "Folder głębiej niż 8 poziomów: jego zawartości nie ma ani w tabeli, ani w numeracji stron.");
}

TEST(TkmTabela, AReserveFileWithoutPagesKeepsItsNumbers)
{
    // A reserve file stands for the numbers in its name whatever its PDF holds, an empty page
    // tree included; an ordinary file with the same empty tree stays out as damaged.
    const char *bezStron = "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
                           "2 0 obj << /Type /Pages /Kids [] /Count 0 >> endobj\n"
                           "trailer << /Root 1 0 R >>\n%%EOF\n";
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Projekt"));
    QDir().mkpath(folder + QStringLiteral("/1 Opis"));
    ASSERT_TRUE(testy::zapiszPlik(folder + QStringLiteral("/1 Opis/1.001 Opis.pdf"), testy::pdfA4(6)));
    // The "(2)" in the name is where the count of two reserved numbers comes from; the PDF itself
    // has no pages to count.
    ASSERT_TRUE(testy::zapiszPlik(
        folder + QStringLiteral("/1 Opis/1.002 PUSTE REZEROWE NUMERY STRON (2).pdf"), bezStron));
    ASSERT_TRUE(testy::zapiszPlik(folder + QStringLiteral("/1 Opis/1.003 Pusty.pdf"), bezStron));
    ASSERT_TRUE(testy::zapiszPlik(folder + QStringLiteral("/1 Opis/1.004 Rzut.pdf"), testy::pdfA4(3)));

    const WynikTkm wynik = uruchomTkm({QStringLiteral("tabela"), folder});
    ASSERT_EQ(wynik.kod, 0) << wynik.bledy.toStdString();
    const ordered_json json = ordered_json::parse(wynik.wyjscie.toStdString());
    const ordered_json &rezerwa = wiersz(json, "1 Opis/1.002 PUSTE REZEROWE NUMERY STRON (2).pdf");
    EXPECT_EQ(rezerwa["kolumny"]["STRON"], 2);
    EXPECT_EQ(rezerwa["kolumny"]["NR"], "007 do 008");
    // The first file uses 1 to 6, so the two reserved numbers are 7 and 8.
    EXPECT_EQ(rezerwa["zakres"], ordered_json::array({7, 8}));
    // Pages and sheets part ways here: the page number rises from 6 to 8, while the sheets rise
    // only from 6 to 7.
    EXPECT_EQ(rezerwa["sumy"], ordered_json::array({8, 7})); // one sheet for the reserve
    EXPECT_EQ(rezerwa["kolumny"]["UWAGI/TEMAT"].get<std::string>().find("Błąd PDF"), std::string::npos);

    const ordered_json &pusty = wiersz(json, "1 Opis/1.003 Pusty.pdf");
    EXPECT_TRUE(pusty["zakres"].is_null());
    EXPECT_NE(pusty["kolumny"]["UWAGI/TEMAT"].get<std::string>().find("Błąd PDF"), std::string::npos);
    // The damaged file between them used up no numbers, so these three pages follow the reserve
    // directly: 9 to 11.
    EXPECT_EQ(wiersz(json, "1 Opis/1.004 Rzut.pdf")["zakres"], ordered_json::array({9, 11}));
    EXPECT_EQ(json["podsumowanie"]["ostatniaStrona"], 11);
}
