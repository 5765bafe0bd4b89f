/*
 * Runs `tkm nazwy` on temporary project folders and compares its JSON rows, its messages on
 * standard error and its exit codes with the expected ones. The files to be named are empty, as
 * these tests check names alone; only the settings file has content. One helper lays out the
 * files, two others build the expected rows with their marks. The first test compares whole rows,
 * the later ones the fields they are about, and the last also runs `zmien-nazwy` for the folder
 * depth limit.
 */
#include "uruchom_tkm.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using nlohmann::ordered_json;

namespace {

// Creates missing parent folders and replaces a file that is already there, which the
// installation-type test needs to change its settings. A failed ASSERT leaves only this helper:
// the test is marked as failed but runs on.
void zapisz(const QString &sciezka, const QByteArray &tresc = {})
{
    QDir().mkpath(QFileInfo(sciezka).absolutePath());
    QFile plik(sciezka);
    ASSERT_TRUE(plik.open(QIODevice::WriteOnly));
    plik.write(tresc);
}

// The keys stand in the order the command prints them, since the dumps are compared too.
// `zmianaNazwy` follows from the two names; std::string makes that a comparison of text, not of
// pointers.
ordered_json wiersz(const char *sciezka, const char *nazwa, const char *grupa, const char *numer,
                    const char *opis, const char *nowaNazwa, ordered_json oznaczenia, ordered_json uwagi,
                    ordered_json znaczniki)
{
    return {{"sciezka", sciezka},       {"nazwa", nazwa},
            {"grupa", grupa},           {"segregator", ""},
            {"numer", numer},           {"opis", opis},
            {"nowaNazwa", nowaNazwa},   {"zmianaNazwy", std::string(nazwa) != nowaNazwa},
            {"oznaczenia", oznaczenia}, {"uwagi", uwagi},
            {"znaczniki", znaczniki}};
}

ordered_json znacznik(const char *oznaczenie, int poczatek, int koniec, const char *rodzaj = "blad")
{
    return {{"oznaczenie", oznaczenie}, {"poczatek", poczatek}, {"koniec", koniec}, {"rodzaj", rodzaj}};
}

// The project folder's own files come first, then the subfolder's, then those of the folder nested
// in it. Where a folder's name has no leading number of its own, as with "Pusty", the whole name
// makes the group.
TEST(TkmNazwy, PrintsEveryFileRowInTableOrder)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString projekt = tmp.filePath(QStringLiteral("2026-EL-Szpital"));
    // The project date decides the validity rule; the separator and limit come from here too.
    zapisz(projekt + QStringLiteral("/ustawienia-projektu.json"),
           R"({"data": "2024-05-02", "separator": ".", "max_dlugosc_pliku": 40})");
    zapisz(projekt + QStringLiteral("/Opis techniczny.pdf"));
    // Numbers in the names steer the numbering: 3.004 keeps 004, 3.5 becomes 005, and the file
    // without a number takes the next one, 006.
    zapisz(projekt + QStringLiteral("/3 Rozdzielnice/3.004 RG@szkic.pdf"));
    zapisz(projekt + QStringLiteral("/3 Rozdzielnice/3.5 Schemat RG1.PDF"));
    // Valid until the day before the project date 2024-05-02, so it counts as expired whatever the
    // day of the run.
    zapisz(projekt + QStringLiteral("/3 Rozdzielnice/Atest 😀 do 2024-05-01.pdf"));
    zapisz(projekt + QStringLiteral("/3 Rozdzielnice/Pusty/Notatka.txt"));
    QDir().mkpath(projekt + QStringLiteral("/Pusty folder"));

    const WynikTkm wynik = uruchomTkm({QStringLiteral("nazwy"), projekt});
    ASSERT_EQ(wynik.kod, 0) << wynik.bledy.toStdString();

    const ordered_json oczekiwane = ordered_json::array({
        wiersz("Opis techniczny.pdf", "Opis techniczny.pdf", "2026-EL-Szpital.", "001", "Opis techniczny.pdf",
               "2026-EL-Szpital.001 Opis techniczny.pdf", ordered_json::array(), ordered_json::array(),
               ordered_json::array()),
        wiersz("3 Rozdzielnice/3.004 RG@szkic.pdf", "3.004 RG@szkic.pdf", "3.", "004", "RG@szkic.pdf",
               "3.004 RG@szkic.pdf", {"Plik info: szkic;"},
               {"Notatka autora nazwy po znaku „@” — nie jest błędem, trafia tylko do uwag: szkic;"},
               {znacznik("Plik info: szkic;", 8, 18, "informacja")}),
        wiersz(
            "3 Rozdzielnice/3.5 Schemat RG1.PDF", "3.5 Schemat RG1.PDF", "3.", "005", "Schemat RG1.PDF",
            "3.005 Schemat RG1.PDF", {"PDF", "NrPlik;"},
            {"Rozszerzenie zapisane wielkimi literami — ma być „.pdf”.",
             "Numer w nazwie („5”) różni się od numeru docelowego („005”) — po zmianie nazwy numer zostanie "
             "poprawiony."},
            {znacznik("PDF", 15, 19), znacznik("NrPlik;", 2, 3)}),
        wiersz("3 Rozdzielnice/Atest 😀 do 2024-05-01.pdf", "Atest 😀 do 2024-05-01.pdf", "3.", "006",
               "Atest 😀 do 2024-05-01.pdf", "3.006 Atest 😀 do 2024-05-01.pdf", {"DATA;"},
               {"Data ważności „do 2024-05-01” już minęła — dokument stracił ważność."},
               {znacznik("DATA;", 12, 22)}),
        wiersz("3 Rozdzielnice/Pusty/Notatka.txt", "Notatka.txt", "Pusty.", "001", "Notatka.txt",
               "Pusty.001 Notatka.txt", ordered_json::array(), ordered_json::array(), ordered_json::array()),
    });
    const ordered_json wypisane = ordered_json::parse(wynik.wyjscie.toStdString());
    EXPECT_EQ(wypisane, oczekiwane) << wypisane.dump(2);
    // Key order is part of the format scripts read.
    EXPECT_EQ(wypisane.dump(), oczekiwane.dump());
}

TEST(TkmNazwy, WithoutSettingsUsesDefaultsAndToday)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString projekt = tmp.filePath(QStringLiteral("3_ Rozdzielnice"));
    // With no project date today's decides, so the two dates lie far enough apart to give the same
    // result on any day.
    zapisz(projekt + QStringLiteral("/Atest do 2000-01-01.pdf"));
    zapisz(projekt + QStringLiteral("/Atest do 9999-01-01.pdf"));

    // A relative folder argument names the project by its real name.
    const WynikTkm wynik = uruchomTkm({QStringLiteral("nazwy"), QStringLiteral(".")}, projekt);
    ASSERT_EQ(wynik.kod, 0) << wynik.bledy.toStdString();
    const ordered_json wypisane = ordered_json::parse(wynik.wyjscie.toStdString());
    ASSERT_EQ(wypisane.size(), 2u);
    // The group "3." comes from the number that starts the project folder's real name.
    EXPECT_EQ(wypisane[0]["nowaNazwa"], "3.001 Atest do 2000-01-01.pdf");
    EXPECT_EQ(wypisane[0]["oznaczenia"], ordered_json({"DATA;"}));
    EXPECT_EQ(wypisane[1]["nowaNazwa"], "3.002 Atest do 9999-01-01.pdf");
    EXPECT_EQ(wypisane[1]["oznaczenia"], ordered_json::array());
}

TEST(TkmNazwy, WrongUsageAndUnreadableFolder)
{
    EXPECT_EQ(uruchomTkm({QStringLiteral("nazwy")}).kod, 2);
    EXPECT_EQ(uruchomTkm({QStringLiteral("nazwy"), QStringLiteral("a"), QStringLiteral("b")}).kod, 2);

    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const WynikTkm wynik = uruchomTkm({QStringLiteral("nazwy"), tmp.filePath(QStringLiteral("nie-ma"))});
    EXPECT_EQ(wynik.kod, 1);
    EXPECT_TRUE(wynik.bledy.startsWith(QStringLiteral("Nie można odczytać folderu: ")))
        << wynik.bledy.toStdString();
    // Standard output stays empty, so a script cannot take the failed run for a list without rows.
    EXPECT_TRUE(wynik.wyjscie.isEmpty());
}

} // namespace

TEST(TkmNazwy, TheNameRulesGetTheCleanedInstallationType)
{
    // "kzm-1" in the settings is KZM, as the window shows it: no file-number remark then.
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString projekt = tmp.filePath(QStringLiteral("Budowa"));
    zapisz(projekt + QStringLiteral("/3 Rozdzielnice/3.5 Schemat RG1.pdf"));
    // The first two spellings are cleaned to KZM; the last shows that for another type the 5
    // against 005 does raise the mark.
    for (const auto &[instalacja, oznaczenia] :
         {std::pair{"kzm-1", ordered_json::array()}, std::pair{" KZM ", ordered_json::array()},
          std::pair{"el", ordered_json({"NrPlik;"})}}) {
        SCOPED_TRACE(instalacja);
        zapisz(projekt + QStringLiteral("/ustawienia-projektu.json"),
               QByteArray(R"({"instalacja": ")") + instalacja + R"("})");
        const WynikTkm wynik = uruchomTkm({QStringLiteral("nazwy"), projekt});
        ASSERT_EQ(wynik.kod, 0) << wynik.bledy.toStdString();
        const ordered_json wypisane = ordered_json::parse(wynik.wyjscie.toStdString());
        ASSERT_EQ(wypisane.size(), 1u);
        EXPECT_EQ(wypisane[0]["nowaNazwa"], "3.005 Schemat RG1.pdf");
        EXPECT_EQ(wypisane[0]["oznaczenia"], oznaczenia);
    }
}

TEST(TkmNazwy, RowsLeftOutByTheLimitsAreSaid)
{
    // 3001 files: the table holds 3000 rows, and stderr says the one left out; a folder
    // nested deeper than the depth limit is named.
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString projekt = tmp.filePath(QStringLiteral("Projekt"));
    ASSERT_TRUE(QDir().mkpath(projekt));
    // Names run from 0000.pdf to 3000.pdf, one file more than the table holds.
    for (int i = 0; i < 3001; ++i)
        zapisz(projekt + QStringLiteral("/%1.pdf").arg(i, 4, 10, QLatin1Char('0')));
    WynikTkm wynik = uruchomTkm({QStringLiteral("nazwy"), projekt});
    ASSERT_EQ(wynik.kod, 0) << wynik.bledy.toStdString();
    EXPECT_EQ(ordered_json::parse(wynik.wyjscie.toStdString()).size(), 3000u);
    // Rows left out are a notice, not a failure: the exit code is 0 and standard output is still
    // plain JSON.
    EXPECT_EQ(wynik.bledy,
              QStringLiteral("Limit 3000 wierszy: pominięto 1 wiersz — nie są pokazane, numerowane, "
                             "eksportowane ani przemianowywane.\n"));

    QTemporaryDir gleboki;
    QString lancuch = gleboki.filePath(QStringLiteral("P"));
    // Nine folders, d0 to d8, one past the eight levels: the message names d8, but the file in it
    // is not listed.
    for (int i = 0; i <= 8; ++i)
        lancuch += QStringLiteral("/d%1").arg(i);
    zapisz(lancuch + QStringLiteral("/ukryty.pdf"));
    wynik = uruchomTkm({QStringLiteral("zmien-nazwy"), gleboki.filePath(QStringLiteral("P"))});
    ASSERT_EQ(wynik.kod, 0) << wynik.bledy.toStdString();
    EXPECT_EQ(wynik.bledy,
              QStringLiteral("Limit głębokości folderów (8 poziomów): nie pokazano zawartości 1 folderu: "
                             "d0/d1/d2/d3/d4/d5/d6/d7/d8\n"));
    EXPECT_FALSE(wynik.wyjscie.contains(QStringLiteral("ukryty")));
}
