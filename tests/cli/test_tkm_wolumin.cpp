// The whole volume from the command line: several files per PDF command, `tkm numeruj` and
// `tkm sprawdz`, run as a script would run them on projects built in a temporary folder.
#include "pdf_testowy.h"
#include "uruchom_tkm.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using nlohmann::ordered_json;

namespace {

// Both parts are joined with a plain '/', and the relative part is decoded as UTF-8, so names such
// as "1.000 Przekładka.pdf" keep their Polish letters.
QString sciezka(const QString &folder, const char *wzgledna)
{
    return folder + QLatin1Char('/') + QString::fromUtf8(wzgledna);
}

void zapisz(const QString &folder, const char *wzgledna, const QByteArray &bajty)
{
    // The parent folders are made before the write, so a test can name "1 Opis/x.pdf" without
    // creating "1 Opis" first. ASSERT_TRUE needs a function returning void, and when it fails it
    // leaves only this helper: the test is marked as failed but runs on.
    const QString s = sciezka(folder, wzgledna);
    QDir().mkpath(QFileInfo(s).absolutePath());
    ASSERT_TRUE(testy::zapiszPlik(s, bajty)) << wzgledna;
}

// Parsing throws when the output is not JSON, so callers mostly assert the exit code first to get
// a clearer failure.
ordered_json json(const WynikTkm &w)
{
    return ordered_json::parse(w.wyjscie.toStdString());
}

// Problems of `tkm sprawdz` as "kind path" texts.
std::vector<std::string> problemy(const ordered_json &wynik)
{
    // Each entry must hold "rodzaj" and "sciezka" as strings; get throws on another type. The
    // order of the report is kept.
    std::vector<std::string> lista;
    for (const ordered_json &p : wynik["problemy"])
        lista.push_back(p["rodzaj"].get<std::string>() + " " + p["sciezka"].get<std::string>());
    return lista;
}

// Compares whole entries, so both the kind and the full path must match; a part of a path is not
// enough.
bool zawiera(const std::vector<std::string> &lista, const std::string &tekst)
{
    return std::find(lista.begin(), lista.end(), tekst) != lista.end();
}

} // namespace

// The bad file stands between two good ones: a.pdf shows that work done before the failure is
// kept, b.pdf that the run goes on after it.
TEST(TkmWieluPlikow, EveryFileIsWrittenAndOneBadFileNeverStopsTheOthers)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.pdf"));
    const QString zly = dir.filePath(QStringLiteral("zły.pdf"));
    const QString b = dir.filePath(QStringLiteral("b.pdf"));
    ASSERT_TRUE(testy::zapiszPlik(a, testy::pdfA4(2)));
    // This file has a PDF header but no objects behind it, so it can only fail once its content is
    // read, not because of its name or first bytes.
    ASSERT_TRUE(testy::zapiszPlik(zly, QByteArray("%PDF-1.4\nśmieci")));
    ASSERT_TRUE(testy::zapiszPlik(b, testy::pdfZeStronami({testy::a4Poziom})));

    struct Przypadek
    {
        QStringList polecenie;
        QString przyrostek;
    };
    // The words of "polecenie" come before the file paths, which is why "a4", the argument of
    // dopasuj, is part of the command. Each case has its own suffix, so outputs left by one case
    // cannot satisfy the checks of the next.
    const Przypadek przypadki[] = {
        {{QStringLiteral("usun-wodny")}, QStringLiteral("_CZYSTE")},
        {{QStringLiteral("usun-stopke")}, QStringLiteral("_STOPKA")},
        {{QStringLiteral("dopasuj"), QStringLiteral("a4")}, QStringLiteral("_A4")},
    };
    for (const Przypadek &p : przypadki) {
        SCOPED_TRACE(p.polecenie.join(QLatin1Char(' ')).toStdString());
        const QByteArray przedZlym = testy::czytajPlik(zly);
        const WynikTkm w = uruchomTkm(p.polecenie + QStringList{a, zly, b});
        // One failed file makes the exit code 1 even though the other two were written.
        EXPECT_EQ(w.kod, 1);
        // For usun-wodny the report must open with "Plik źródłowy: a.pdf" and then "Zapisano jako:
        // a_CZYSTE.pdf". Only file names are printed here, not the full paths passed in.
        EXPECT_TRUE(w.wyjscie.startsWith(
            QStringLiteral("Plik źródłowy: a.pdf\nZapisano jako: a%1.pdf\n").arg(p.przyrostek)))
            << w.wyjscie.toStdString();
        // The two leading line breaks require a blank line between the blocks of the two good
        // files.
        EXPECT_TRUE(w.wyjscie.contains(
            QStringLiteral("\n\nPlik źródłowy: b.pdf\nZapisano jako: b%1.pdf\n").arg(p.przyrostek)))
            << w.wyjscie.toStdString();
        EXPECT_TRUE(w.bledy.contains(QStringLiteral("Plik: zły.pdf\n"))) << w.bledy.toStdString();
        EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("a%1.pdf").arg(p.przyrostek))));
        EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("b%1.pdf").arg(p.przyrostek))));
        EXPECT_EQ(testy::czytajPlik(zly), przedZlym);
    }

    // Both good files overwritten in place: the sources change, no new file appears.
    const qsizetype plikow = QDir(dir.path()).entryList(QDir::Files).size();
    // Taken after the loop, because the commands above must leave their sources in place; only
    // --nadpisz is expected to change a.pdf.
    const QByteArray przedA = testy::czytajPlik(a);
    const WynikTkm nadpisz = uruchomTkm({QStringLiteral("usun-wodny"), a, b, QStringLiteral("--nadpisz")});
    EXPECT_EQ(nadpisz.kod, 0) << nadpisz.bledy.toStdString();
    EXPECT_NE(testy::czytajPlik(a), przedA);
    // With the three sources and two outputs from each of three commands the folder holds nine
    // files, and it must hold as many after overwriting.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), plikow);

    // One output path cannot take several files.
    EXPECT_EQ(uruchomTkm({QStringLiteral("usun-wodny"), a, b, QStringLiteral("--wyjscie"),
                          dir.filePath(QStringLiteral("x.pdf"))})
                  .kod,
              2);
    // Exit code 2 stands for a wrong command line, here a format with no file after it, while 1
    // means that the work itself failed.
    EXPECT_EQ(uruchomTkm({QStringLiteral("dopasuj"), QStringLiteral("a4")}).kod, 2);
}

TEST(TkmNumeruj, StampsEveryCountedPdfSoThatTheCheckSaysOkAndTheVolumeIsReady)
{
    // The steps share one folder and depend on their order: check the unstamped project, list,
    // stamp with --tak, read the table, check again. The last two pass only because of the
    // stamping before them.
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("2026-EL-Test"));
    // Dividers and reserve files made at opening, two-sided printing and the date in the footer:
    // every kind of field the footer writes and the check reads back.
    zapisz(folder, "ustawienia-projektu.json",
           R"({"numer_projektu": "1/2026", "data": "2026-03-16", "druk_dwustronny": true,
               "data_w_stopce": true, "auto_przekladka": true, "auto_rezerwowe_numery": true})");
    zapisz(folder, "1 Opis/1.001 Opis techniczny.pdf", testy::pdfA4(3));
    zapisz(folder, "1 Opis/1.002 Rzut parteru.pdf", testy::pdfZeStronami({testy::a3Poziom}));
    zapisz(folder, "2 Schematy/2.001 Schemat zasilania.pdf", testy::pdfA4(2));
    // A PDF in a folder that the volume leaves out. It must not appear among the problems, in the
    // six files to stamp or in the nine counted rows.
    zapisz(folder, "DWG/rzut.pdf", testy::pdfA4(1));

    const WynikTkm przed = uruchomTkm({QStringLiteral("sprawdz"), folder});
    // Exit code 1 here means that problems were found, and the JSON is still printed in full, so
    // it can be parsed below.
    ASSERT_EQ(przed.kod, 1) << przed.bledy.toStdString();
    const std::vector<std::string> doPoprawy = problemy(json(przed));
    EXPECT_TRUE(zawiera(doPoprawy, "stopka 1 Opis/1.001 Opis techniczny.pdf"));
    EXPECT_TRUE(zawiera(doPoprawy, "stopka 2 Schematy/2.001 Schemat zasilania.pdf"));
    for (const std::string &p : doPoprawy)
        EXPECT_EQ(p.find("DWG"), std::string::npos) << p; // excluded folders are not problems

    // Without --tak: the list, nothing written.
    const QByteArray opisPrzed = testy::czytajPlik(sciezka(folder, "1 Opis/1.001 Opis techniczny.pdf"));
    const WynikTkm lista = uruchomTkm({QStringLiteral("numeruj"), folder});
    ASSERT_EQ(lista.kod, 0) << lista.bledy.toStdString();
    // Six files are the three documents and the three reserve files. The dividers are counted in
    // the page numbers but get no footer, so they are listed as skipped.
    EXPECT_TRUE(lista.wyjscie.startsWith(QStringLiteral("Wpisz stopkę i numer strony: 6 plików.\n")))
        << lista.wyjscie.toStdString();
    // Page 008 follows from seven pages ahead of it: the project's own divider (1), its reserve
    // file (5) and the divider of "1 Opis" (1). Going on, 1.002 takes 011, the reserve 012–016,
    // the divider 017 and 2.001 018–019, so the reserve of "2 Schematy" starts at 020.
    EXPECT_TRUE(
        lista.wyjscie.contains(QStringLiteral("  1 Opis/1.001 Opis techniczny.pdf — strony 008–010\n")))
        << lista.wyjscie.toStdString();
    EXPECT_TRUE(lista.wyjscie.contains(QStringLiteral(
        "  pominięty: 1 Opis/1.000 Przekładka.pdf — przekładka — bez stopki i numeru strony\n")));
    // A reserve file is stamped with every number it holds back, not only its own page.
    EXPECT_TRUE(lista.wyjscie.contains(
        QStringLiteral("  2 Schematy/2.999 PUSTE REZEROWE NUMERY STRON (5).pdf — strony 020–024\n")));
    EXPECT_EQ(testy::czytajPlik(sciezka(folder, "1 Opis/1.001 Opis techniczny.pdf")), opisPrzed);

    const WynikTkm numeruj = uruchomTkm({QStringLiteral("numeruj"), folder, QStringLiteral("--tak")});
    ASSERT_EQ(numeruj.kod, 0) << numeruj.bledy.toStdString() << numeruj.wyjscie.toStdString();
    // The stamped range must be the one the list announced, 008–010.
    EXPECT_TRUE(numeruj.wyjscie.contains(
        QStringLiteral("Wpisano stopkę: 1.001 Opis techniczny.pdf, strony 008–010\n")))
        << numeruj.wyjscie.toStdString();
    EXPECT_TRUE(numeruj.wyjscie.contains(
        QStringLiteral("Wpisz stopkę i numer strony — gotowe\nZrobione: 6 plików\n")))
        << numeruj.wyjscie.toStdString();
    // Progress goes to the error stream, which leaves the report on the output stream free of it.
    EXPECT_TRUE(numeruj.bledy.contains(QStringLiteral("Wpisz stopkę i numer strony: 1/6 — ")));

    // The table reads every counted PDF back as "OK"…
    const WynikTkm tabela = uruchomTkm({QStringLiteral("tabela"), folder});
    ASSERT_EQ(tabela.kod, 0);
    int pdf = 0;
    // The rows are copied into a variable of their own because json(tabela) is a temporary; a loop
    // straight over its "wiersze" would refer to an object already destroyed.
    const ordered_json wiersze = json(tabela)["wiersze"];
    for (const ordered_json &w : wiersze) {
        // Folder rows and rows without a page range, such as the excluded drawing, have nothing to
        // be read back. Dividers do have a range and must show "OK" too, although they carry no
        // footer.
        if (w["folder"].get<bool>() || w["zakres"].is_null())
            continue;
        ++pdf;
        EXPECT_EQ(w["kolumny"]["OK"], "OK") << w["sciezka"] << " " << w["kontrola"];
    }
    // The count also keeps the loop honest: with no rows at all it would have checked nothing and
    // passed.
    EXPECT_EQ(pdf, 9); // 3 documents, 3 dividers, 3 reserve files (the project folder's own included)
    // …and the volume is ready.
    const WynikTkm po = uruchomTkm({QStringLiteral("sprawdz"), folder});
    EXPECT_EQ(po.kod, 0) << po.wyjscie.toStdString();
    EXPECT_EQ(json(po)["podsumowanie"], "Gotowe do druku");
    EXPECT_EQ(json(po)["problemy"], ordered_json::array());

    struct Zle
    {
        QStringList argumenty;
    };
    // Wrong command lines in turn: no folder, two options that exclude each other, an unknown
    // option, no folder for sprawdz, and two folders.
    const Zle zle[] = {{{QStringLiteral("numeruj")}},
                       {{QStringLiteral("numeruj"), folder, QStringLiteral("--tylko-numer"),
                         QStringLiteral("--tylko-stopka")}},
                       {{QStringLiteral("numeruj"), folder, QStringLiteral("--cos")}},
                       {{QStringLiteral("sprawdz")}},
                       {{QStringLiteral("sprawdz"), folder, folder}}};
    for (const Zle &z : zle) {
        SCOPED_TRACE(z.argumenty.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(uruchomTkm(z.argumenty).kod, 2);
    }
    // The command line is well formed but the folder does not exist, so the code is 1 and not 2.
    EXPECT_EQ(uruchomTkm({QStringLiteral("sprawdz"), dir.filePath(QStringLiteral("nie ma"))}).kod, 1);
    EXPECT_EQ(uruchomTkm({QStringLiteral("numeruj"), dir.filePath(QStringLiteral("nie ma")),
                          QStringLiteral("--tak")})
                  .kod,
              1);
}

TEST(TkmSprawdz, NamesEveryKindOfProblemWithItsRow)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("2026-EL-Test"));
    // Only dividers are switched on, so no reserve files are added to this project.
    zapisz(folder, "ustawienia-projektu.json", R"({"numer_projektu": "1/2026", "auto_przekladka": true})");
    zapisz(folder, "1 Opis/1.001 Opis techniczny.pdf", testy::pdfA4(1));
    // From here each file of "1 Opis" carries one fault of its own, and its name tells which one
    // the list below expects.
    zapisz(folder, "1 Opis/1.002 Nieczytelny.pdf", QByteArray("%PDF-1.4\nśmieci"));
    zapisz(folder, "1 Opis/1.003 Bez stron.pdf", testy::pdfZeStronami({}));
    zapisz(folder, "1 Opis/1.004 Rozne strony.pdf", testy::pdfZeStronami({testy::a4Pion, testy::a3Poziom}));
    // A single A4 page lying on its side is reported as "obroc", while the A3 landscape page of
    // the previous test belongs to a volume that is ready.
    zapisz(folder, "1 Opis/1.005 Lezacy.pdf", testy::pdfZeStronami({testy::a4Poziom}));
    zapisz(folder, "1 Opis/1_006 Zla nazwa.pdf", testy::pdfA4(1));
    zapisz(folder, "1 Opis/1.009 Przeskok.pdf", testy::pdfA4(1));
    // Unreadable on purpose: a fault in an excluded folder must still not be reported.
    zapisz(folder, "DWG/1.001 nieczytelny.pdf", QByteArray("śmieci"));
    // The divider cannot be made where a folder already takes its name.
    QDir().mkpath(sciezka(folder, "2 Schematy/2.000 Przekładka.pdf"));
    zapisz(folder, "2 Schematy/2.001 Schemat.pdf", testy::pdfA4(1));
    // A footer stamped with another number than the volume gives it.
    ASSERT_EQ(uruchomTkm({QStringLiteral("stopka"), sciezka(folder, "1 Opis/1.001 Opis techniczny.pdf"),
                          QStringLiteral("--typ"), QStringLiteral("EL"), QStringLiteral("--od"),
                          QStringLiteral("50"), QStringLiteral("--nadpisz")})
                  .kod,
              0);

    const WynikTkm w = uruchomTkm({QStringLiteral("sprawdz"), folder});
    ASSERT_EQ(w.kod, 1) << w.bledy.toStdString();
    const ordered_json wynik = json(w);
    EXPECT_EQ(wynik["gotowe"], false);
    const std::vector<std::string> lista = problemy(wynik);
    // A missing divider is reported on the folder, since there is no file to name; the other kinds
    // name the file itself.
    for (const char *oczekiwany :
         {"stopka 1 Opis/1.001 Opis techniczny.pdf", "nieczytelny 1 Opis/1.002 Nieczytelny.pdf",
          "bezStron 1 Opis/1.003 Bez stron.pdf", "rozneFormaty 1 Opis/1.004 Rozne strony.pdf",
          "obroc 1 Opis/1.005 Lezacy.pdf", "nazwa 1 Opis/1_006 Zla nazwa.pdf",
          "numeracjaPlikow 1 Opis/1.009 Przeskok.pdf", "brakPrzekladki 2 Schematy"})
        EXPECT_TRUE(zawiera(lista, oczekiwany)) << oczekiwany << "\n" << w.wyjscie.toStdString();
    for (const std::string &p : lista)
        EXPECT_EQ(p.find("DWG"), std::string::npos) << p;
    for (const ordered_json &p : wynik["problemy"])
        if (p["rodzaj"] == "stopka" && p["sciezka"] == "1 Opis/1.001 Opis techniczny.pdf") {
            // rfind from position 0 tests the start of the text, so the number the volume expects
            // after "≠" is left open. The entry is known to exist, because the loop above has
            // already looked for it.
            EXPECT_EQ(
                p["opis"].get<std::string>().rfind("Stopka się nie zgadza (BŁ): numer strony 050 ≠ ", 0), 0u)
                << p["opis"];
        }
    // The summary must agree with the report it belongs to: its first number is the length of the
    // problem list, its second the "plikiPdf" field.
    EXPECT_EQ(wynik["podsumowanie"], "Do poprawienia przed drukiem: " + std::to_string(lista.size()) +
                                         " (plików PDF: " + std::to_string(wynik["plikiPdf"].get<int>()) +
                                         ")");
}

TEST(TkmSprawdz, ATreeCutAtTheRowLimitIsNotReady)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("2026-EL-Test"));
    QDir().mkpath(folder + QStringLiteral("/1 Opis"));
    // Padding to four digits gives 1.0001 to 1.3005, so order by name is also order by number;
    // without it 1.10 would sort before 1.2.
    for (int i = 0; i < 3005; ++i)
        ASSERT_TRUE(testy::zapiszPlik(
            folder + QStringLiteral("/1 Opis/1.%1 notatka.txt").arg(i + 1, 4, 10, QLatin1Char('0')), "x"));
    const WynikTkm w = uruchomTkm({QStringLiteral("sprawdz"), folder});
    EXPECT_EQ(w.kod, 1);
    // The problem is put on the last row that still fits. The folder row and notes 0001 to 2999
    // make 3000 rows, so notes 3000 to 3005 are cut off.
    EXPECT_TRUE(zawiera(problemy(json(w)), "limitWierszy 1 Opis/1.2999 notatka.txt"))
        << w.wyjscie.left(2000).toStdString();
}
