/*
 * Checks how project settings travel between DaneProjektu, JSON text and ustawienia-projektu.json
 * in a project folder. File tests write raw bytes or save a record, then read back both the parsed
 * map and the typed record, comparing exact bytes, key order and error texts. Saving merges into
 * the map already on disk, so keys of other features survive, and an unreadable file is first kept
 * as a dated copy. The remaining tests are tables of input and expected result for lenient value
 * reading, folder exclusions, installation codes, dates, titles and sheet counts.
 */
#include "app/project/dane_projektu.h"

#include "pdf_testowy.h"
#include "sciezki_testowe.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include "pelny_dysk.h"

#include <sys/stat.h>
#endif

using namespace tkm::dane_projektu;

namespace {

// The file is closed when the helper returns, so the content is on disk before the settings code
// opens it.
void zapisz(const QString &sciezka, const QByteArray &bajty)
{
    QFile plik(sciezka);
    ASSERT_TRUE(plik.open(QIODevice::WriteOnly));
    plik.write(bajty);
}

// ordered_json keeps keys in the order they stand in the text, so the list shows the file's real
// key order. The parser throws on broken JSON, which fails the calling test.
QStringList klucze(const QByteArray &json)
{
    QStringList wynik;
    const auto obiekt = nlohmann::ordered_json::parse(json.toStdString());
    for (const auto &[klucz, wartosc] : obiekt.items())
        wynik << QString::fromStdString(klucz);
    return wynik;
}

// The 14 keys of the record in the order they must be written. A change of order or a new field in
// DaneProjektu has to be repeated here.
const QStringList kluczeDanych{QStringLiteral("numer_projektu"),
                               QStringLiteral("projekt"),
                               QStringLiteral("instalacja"),
                               QStringLiteral("wykonawca"),
                               QStringLiteral("wykonal"),
                               QStringLiteral("data"),
                               QStringLiteral("max_dlugosc_pliku"),
                               QStringLiteral("separator"),
                               QStringLiteral("licz_strony_przekladka"),
                               QStringLiteral("druk_dwustronny"),
                               QStringLiteral("data_w_stopce"),
                               QStringLiteral("auto_przekladka"),
                               QStringLiteral("auto_rezerwowe_numery"),
                               QStringLiteral("wykluczone_foldery")};

// EXPECT_TRUE is used because ASSERT macros need a void function. On failure the caller gets a
// default record and goes on, with the JSON text in the message.
DaneProjektu dane(const char *json)
{
    const std::optional<DaneProjektu> d = DaneProjektu::zJson(QString::fromUtf8(json));
    EXPECT_TRUE(d.has_value()) << json;
    return d.value_or(DaneProjektu{});
}

// The test framework builds a new fixture for each test, so every test starts with its own empty
// folder, which QTemporaryDir removes afterwards.
class PlikUstawien : public ::testing::Test
{
protected:
    QTemporaryDir tmp;
    QString plik() const { return QDir(tmp.path()).filePath(QStringLiteral("ustawienia-projektu.json")); }
};

} // namespace

TEST_F(PlikUstawien, WritesTheExactFormInKeyOrder)
{
    // The values mix Polish letters and quotes with characters JSON must escape: a double quote, a
    // backslash, a newline and a tab.
    DaneProjektu d;
    d.numerProjektu = QStringLiteral("2026/11");
    d.projekt = QStringLiteral("Hala „B” \"Rumia\" \\ etap 2");
    d.instalacja = QStringLiteral("EL");
    d.wykonawca = QStringLiteral("Elektro-Bud Sp. z o.o.\nul. Portowa 5\t81-300 Gdynia");
    d.wykonal = QStringLiteral("inż. Łukasz Żółkiewski");
    d.data = QStringLiteral("2026-03-05");
    d.maxDlugoscPliku = 120;
    d.separator = QStringLiteral("_");
    d.liczStronyPrzekladka = false;
    d.drukDwustronny = true;
    d.wykluczoneFoldery = {};
    d.autoRezerwoweNumery = true;
    ASSERT_TRUE(zapiszDaneProjektu(tmp.path(), d));

    // The comparison is byte for byte: two-space indent, a newline at the end, Polish letters as
    // plain UTF-8 and an empty list on one line. Inside the raw string, \n and \t are two
    // characters each, as they stand in the file.
    EXPECT_EQ(testy::czytajPlik(plik()), QByteArray(R"({
  "numer_projektu": "2026/11",
  "projekt": "Hala „B” \"Rumia\" \\ etap 2",
  "instalacja": "EL",
  "wykonawca": "Elektro-Bud Sp. z o.o.\nul. Portowa 5\t81-300 Gdynia",
  "wykonal": "inż. Łukasz Żółkiewski",
  "data": "2026-03-05",
  "max_dlugosc_pliku": 120,
  "separator": "_",
  "licz_strony_przekladka": false,
  "druk_dwustronny": true,
  "data_w_stopce": false,
  "auto_przekladka": false,
  "auto_rezerwowe_numery": true,
  "wykluczone_foldery": []
}
)"));
    // Reading back must give an equal record, so the escapes are undone without loss.
    EXPECT_EQ(wczytajDaneProjektu(tmp.path()), d);
    // The platform's separator: no file with a backslash in its name appears beside the folder.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("ustawienia-projektu.json")});

    // A non-empty list is spread over lines, one pattern on each, unlike the [] above.
    ASSERT_TRUE(zapiszDaneProjektu(tmp.path(), domyslneDaneProjektu()));
    EXPECT_TRUE(testy::czytajPlik(plik()).endsWith(R"(  "wykluczone_foldery": [
    "PDF wydruk",
    "DWG"
  ]
}
)"));
}

TEST_F(PlikUstawien, KeepsOtherKeysInTheirPlaces)
{
    // The old file holds two of the record's keys out of their usual order, among keys the record
    // does not know. The number 7 in "numer_projektu" is to be replaced by text.
    zapisz(plik(), R"({"kolumny": {"szerokosci": {"nazwa": 240.5, "nr": 60.0}, "ukryte": [], "puste": {}},
                       "projekt": "Stary", "inny": [1, 2.50, 3e0, null, "ś"], "numer_projektu": 7})");
    DaneProjektu d;
    d.numerProjektu = QStringLiteral("2026/11");
    d.projekt = QStringLiteral("Nowy");
    ASSERT_TRUE(zapiszDaneProjektu(tmp.path(), d));
    const QByteArray poZapisie = testy::czytajPlik(plik());
    // Known keys take new values where they already stood. Foreign numbers keep their value but
    // not their spelling: 2.50 becomes 2.5 and 3e0 becomes 3.0. "instalacja" is the first key the
    // old file lacked, so it starts the appended part.
    EXPECT_TRUE(poZapisie.startsWith(R"({
  "kolumny": {
    "szerokosci": {
      "nazwa": 240.5,
      "nr": 60.0
    },
    "ukryte": [],
    "puste": {}
  },
  "projekt": "Nowy",
  "inny": [
    1,
    2.5,
    3.0,
    null,
    "ś"
  ],
  "numer_projektu": "2026/11",
  "instalacja": "",
)")) << poZapisie.toStdString();
    // Expected order: the four keys already in the file, then the twelve missing data keys in
    // their usual order, 16 in all.
    QStringList oczekiwane{QStringLiteral("kolumny"), QStringLiteral("projekt"), QStringLiteral("inny"),
                           QStringLiteral("numer_projektu")};
    for (const QString &k : kluczeDanych) {
        if (!oczekiwane.contains(k))
            oczekiwane << k;
    }
    EXPECT_EQ(klucze(poZapisie), oczekiwane);

    // The column layout is stored through the same path and replaces "kolumny" in place.
    nlohmann::ordered_json kolumny;
    // The library reads a list of pairs that start with a string as an object, so this is {"nr":
    // 50}.
    kolumny["kolumny"] = {{"nr", 50}};
    kolumny["nowy_klucz"] = true;
    ASSERT_TRUE(dopiszDoUstawienProjektu(tmp.path(), kolumny));
    const QByteArray poDopisaniu = testy::czytajPlik(plik());
    // The value under "kolumny" is replaced whole, not merged: the old widths and the empty
    // members are gone, and "projekt" still follows.
    EXPECT_TRUE(
        poDopisaniu.startsWith("{\n  \"kolumny\": {\n    \"nr\": 50\n  },\n  \"projekt\": \"Nowy\",\n"));
    // A key the file did not have goes to the end.
    EXPECT_EQ(klucze(poDopisaniu), oczekiwane + QStringList{QStringLiteral("nowy_klucz")});
    // The column save must leave the project data unchanged.
    EXPECT_EQ(wczytajDaneProjektu(tmp.path()), d);
}

// The two readers differ here: wczytajUstawieniaProjektu returns whatever object the file holds,
// while wczytajDaneProjektu gives none when the only keys are the columns or the two automatic
// flags. A file made by a column save alone must not pass for filled-in project data.
TEST_F(PlikUstawien, OnlyColumnsOrAutoKeysMeanNoSettingsButAreKept)
{
    for (const QByteArray &tresc :
         {QByteArray(R"({"kolumny": {"nr": 60}})"),
          QByteArray(R"({"auto_przekladka": true, "auto_rezerwowe_numery": true})")}) {
        SCOPED_TRACE(tresc.toStdString());
        zapisz(plik(), tresc);
        EXPECT_TRUE(wczytajUstawieniaProjektu(tmp.path()).has_value());
        EXPECT_FALSE(wczytajDaneProjektu(tmp.path()).has_value());
    }
    zapisz(plik(), R"({"kolumny": {"nr": 60}})");
    ASSERT_TRUE(zapiszDaneProjektu(tmp.path(), domyslneDaneProjektu()));
    // The first save of real data adds all 14 keys after the existing "kolumny".
    EXPECT_EQ(klucze(testy::czytajPlik(plik())), QStringList{QStringLiteral("kolumny")} + kluczeDanych);
    EXPECT_EQ(wczytajDaneProjektu(tmp.path()), domyslneDaneProjektu());
}

TEST_F(PlikUstawien, UnusableFileReadsAsNoneAndIsKeptBeforeTheFirstWrite)
{
    // The cases are an unfinished object, three valid JSON values that are not objects, a byte
    // that is not valid UTF-8, and text after a complete object.
    const QByteArray tresci[] = {
        "{", "[1, 2]", "\"tekst\"", "null", "{\"projekt\": \"\xff\"}", "{\"projekt\": \"x\"} smieci"};
    for (const QByteArray &tresc : tresci) {
        SCOPED_TRACE(tresc.toStdString());
        // Each case has its own folder, so the copy gets the day's first, unnumbered name every
        // time.
        QTemporaryDir folder;
        const QString sciezka = folder.filePath(QStringLiteral("ustawienia-projektu.json"));
        zapisz(sciezka, tresc);
        EXPECT_FALSE(wczytajUstawieniaProjektu(folder.path()).has_value());
        EXPECT_FALSE(wczytajDaneProjektu(folder.path()).has_value());
        // The out parameter receives a bare file name, not a path, so it is joined with the folder
        // below.
        QString kopia;
        ASSERT_TRUE(zapiszDaneProjektu(folder.path(), domyslneDaneProjektu(), &kopia));
        EXPECT_EQ(kopia, nazwaKopiiUszkodzonych(QDate::currentDate()));
        // The copy must hold the unreadable bytes exactly, including the invalid one, so that the
        // user can still recover data from it.
        EXPECT_EQ(testy::czytajPlik(folder.filePath(kopia)), tresc);
        EXPECT_EQ(klucze(testy::czytajPlik(sciezka)), kluczeDanych);
    }
    // An empty file holds nothing to keep: it is simply written.
    zapisz(plik(), "");
    // The starting value "x" proves that the call clears the string when no copy is made.
    QString kopia = QStringLiteral("x");
    ASSERT_TRUE(zapiszDaneProjektu(tmp.path(), domyslneDaneProjektu(), &kopia));
    EXPECT_TRUE(kopia.isEmpty());
    EXPECT_EQ(klucze(testy::czytajPlik(plik())), kluczeDanych);
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files),
              QStringList{QStringLiteral("ustawienia-projektu.json")});
    // A folder that does not exist reads as no data.
    EXPECT_FALSE(wczytajDaneProjektu(tmp.filePath(QStringLiteral("brak"))).has_value());
}

TEST_F(PlikUstawien, AFileThatCannotBeUsedSaysWhereAndWhy)
{
    // This text has 200,000 bytes, well under the size limit, so it is the nesting limit of 64
    // that must stop it.
    QByteArray gleboki(100000, '[');
    gleboki += QByteArray(100000, ']');
    // With "z" that makes 20,001 keys in about 209 KB, again below the size limit, so the key
    // limit is what answers.
    QByteArray kluczy = "{";
    for (int i = 0; i < 20000; ++i)
        kluczy += "\"k" + QByteArray::number(i) + "\":1,";
    kluczy += "\"z\":1}";
    // 1,500 patterns and "x" make 1,501, over the limit of 1,000 but with a single key.
    QByteArray wzorcow = "{\"wykluczone_foldery\": [";
    for (int i = 0; i < 1500; ++i)
        wzorcow += "\"w" + QByteArray::number(i) + "*\",";
    wzorcow += "\"x\"]}";
    const struct
    {
        const char *nazwa;
        QByteArray tresc;
        QString blad;
    } przypadki[] = {
        {"a trailing comma", "{\n  \"projekt\": \"Hala B\",\n}\n",
         QStringLiteral(
             "Nie można odczytać ustawienia-projektu.json: błąd składni JSON (wiersz 3, kolumna 1)")},
        {"a missing quote, after Polish letters", "{\"projekt\": \"Łódź\", x}",
         QStringLiteral(
             "Nie można odczytać ustawienia-projektu.json: błąd składni JSON (wiersz 1, kolumna 21)")},
        {"not an object", "[1, 2]",
         QStringLiteral("Nie można odczytać ustawienia-projektu.json: to nie jest obiekt JSON ({…})")},
        {"100,000 levels of nesting", gleboki,
         QStringLiteral(
             "Nie można odczytać ustawienia-projektu.json: zagnieżdżenie głębsze niż 64 poziomów")},
        {"20,000 keys", kluczy,
         QStringLiteral("Nie można odczytać ustawienia-projektu.json: ponad 10000 kluczy")},
        {"1,500 exclusion patterns", wzorcow,
         QStringLiteral(
             "Nie można odczytać ustawienia-projektu.json: ponad 1000 wzorców w „wykluczone_foldery”")},
        {"50 MB of [", QByteArray(50 * 1024 * 1024, '['),
         QStringLiteral(
             "Nie można odczytać ustawienia-projektu.json: plik ma ponad 1 MB — to nie są ustawienia "
             "projektu")},
    };
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        QTemporaryDir folder;
        zapisz(folder.filePath(QStringLiteral("ustawienia-projektu.json")), p.tresc);
        const OdczytUstawien odczyt = czytajUstawieniaProjektu(folder.path());
        EXPECT_FALSE(odczyt.mapa.has_value());
        EXPECT_EQ(odczyt.blad, p.blad);
        // The separate error function must give the same words as the read itself, so a caller may
        // use either.
        EXPECT_EQ(bladUstawienProjektu(folder.path()), p.blad);
        EXPECT_FALSE(wczytajDaneProjektu(folder.path()).has_value());
    }
    // No file, or an empty one: no settings, and nothing wrong.
    EXPECT_TRUE(bladUstawienProjektu(tmp.path()).isEmpty());
    // A file of blanks and a newline counts as empty, not as broken JSON.
    zapisz(plik(), "  \n");
    EXPECT_TRUE(bladUstawienProjektu(tmp.path()).isEmpty());
    // Within the limits everything reads.
    zapisz(plik(), R"({"projekt": "Hala", "wykluczone_foldery": ["DWG", "dwg", "Archiwum*"]})");
    EXPECT_TRUE(bladUstawienProjektu(tmp.path()).isEmpty());
    // "dwg" repeats "DWG" when case is ignored, so it is dropped and the first spelling stays.
    EXPECT_EQ(wczytajDaneProjektu(tmp.path())->wykluczoneFoldery,
              (QStringList{QStringLiteral("DWG"), QStringLiteral("Archiwum*")}));
}

#ifdef Q_OS_UNIX
TEST_F(PlikUstawien, ANamedPipeForSettingsIsAnErrorNotAWait)
{
    // Opening a pipe for reading normally waits until someone writes to it. No writer exists here,
    // so a reader that did not look at the file type first would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(plik()).constData(), 0644), 0);
    EXPECT_EQ(bladUstawienProjektu(tmp.path()),
              QStringLiteral("Nie można odczytać ustawienia-projektu.json: nie jest zwykłym plikiem"));
}
#endif

// The general save in the platform code follows links, but project settings must stay within their
// folder. A link leading outside makes the save fail, and the file it points to keeps its bytes.
TEST_F(PlikUstawien, ALinkOutOfTheProjectIsNotWrittenThrough)
{
    QTemporaryDir poza;
    const QString obcy = poza.filePath(QStringLiteral("cudze.json"));
    zapisz(obcy, R"({"projekt": "cudzy"})");
    ASSERT_TRUE(QFile::link(obcy, plik()));
    EXPECT_FALSE(zapiszDaneProjektu(tmp.path(), domyslneDaneProjektu()));
    EXPECT_EQ(testy::czytajPlik(obcy), QByteArray(R"({"projekt": "cudzy"})"));
}

TEST_F(PlikUstawien, TrailingCommaLosesNoProjectDataToAColumnSave)
{
    // The project's data with one stray comma, then the table stores its column widths.
    const QByteArray uszkodzony = R"({
  "numer_projektu": "2026/11",
  "projekt": "Hala B",
  "wykonawca": "Elektro-Bud",
})";
    // The comma after "Elektro-Bud" makes the whole file unreadable, so a save that took it for
    // empty would wipe the number, name and contractor.
    zapisz(plik(), uszkodzony);
    const QString dzis = nazwaKopiiUszkodzonych(QDate::currentDate());
    // The first copy of the day is already taken by an earlier one: the next number is used.
    zapisz(tmp.filePath(dzis), "wcześniejsza kopia");
    QString kopia;
    ASSERT_TRUE(dopiszDoUstawienProjektu(tmp.path(), {{"kolumny", {{"NR", 60}}}}, &kopia));
    // With the unnumbered name taken, the copy gets number 2; the earlier copy must not be
    // overwritten.
    EXPECT_EQ(kopia, nazwaKopiiUszkodzonych(QDate::currentDate(), 2));
    EXPECT_EQ(testy::czytajPlik(tmp.filePath(kopia)), uszkodzony);
    EXPECT_EQ(testy::czytajPlik(tmp.filePath(dzis)), "wcześniejsza kopia");
    // Nothing from the broken text is carried over: the new file holds the columns alone, and the
    // project data lives on in the copy.
    EXPECT_EQ(klucze(testy::czytajPlik(plik())), QStringList{QStringLiteral("kolumny")});
    EXPECT_EQ(komunikatKopiiUszkodzonych(kopia),
              QStringLiteral("Plik ustawienia-projektu.json był uszkodzony i nie dało się go odczytać — "
                             "zachowano go jako „%1”, a ustawienia zapisano w nowym pliku.")
                  .arg(kopia));

    // The new file reads: the next write keeps it and makes no further copy.
    ASSERT_TRUE(dopiszDoUstawienProjektu(tmp.path(), {{"kolumny", {{"NR", 70}}}}, &kopia));
    // The same variable still held the last copy's name, so an empty value shows that the second
    // save reset it.
    EXPECT_TRUE(kopia.isEmpty());
    // The three files are the settings, the earlier copy and the copy numbered 2.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files).size(), 3);
    // Without a number the name carries the date alone; a number is added in its own brackets
    // before the extension.
    EXPECT_EQ(nazwaKopiiUszkodzonych(QDate(2026, 3, 7)),
              QStringLiteral("ustawienia-projektu (uszkodzony 2026-03-07).json"));
    EXPECT_EQ(nazwaKopiiUszkodzonych(QDate(2026, 3, 7), 3),
              QStringLiteral("ustawienia-projektu (uszkodzony 2026-03-07) (3).json"));
}

TEST_F(PlikUstawien, FailedWriteReturnsNoAndLeavesTheFile)
{
    // A folder that is gone: no, and nothing is created.
    const QString brak = tmp.filePath(QStringLiteral("brak"));
    // Saving must not create the missing project folder.
    EXPECT_FALSE(zapiszDaneProjektu(brak, domyslneDaneProjektu()));
    EXPECT_FALSE(QDir(brak).exists());

    // The settings path taken by a folder.
    QTemporaryDir zajety;
    // A folder stands where the file should be, so it can be neither read as settings nor replaced
    // by a file.
    ASSERT_TRUE(QDir(zajety.path()).mkdir(QStringLiteral("ustawienia-projektu.json")));
    EXPECT_FALSE(dopiszDoUstawienProjektu(zajety.path(), {{"kolumny", 1}}));

#ifdef Q_OS_UNIX
    // A disk that fills up mid-write (a file size limit stands in for it, and stops root too).
    const QByteArray stary = R"({"projekt": "Stary", "kolumny": {"nr": 60}})";
    zapisz(plik(), stary);
    // Starts as true so that the later EXPECT_FALSE can pass only on a result the save itself
    // returned.
    bool zapisano = true;
    {
        // The old content fits in 100 bytes and was written before the limit. The merged settings
        // are longer, so the write breaks off part way.
        const testy::PelnyDysk pelny(100);
        ASSERT_TRUE(pelny.ok);
        zapisano = zapiszDaneProjektu(tmp.path(), domyslneDaneProjektu());
    }
    EXPECT_FALSE(zapisano);
    EXPECT_EQ(testy::czytajPlik(plik()), stary);
    // No temporary file is left, and no dated copy either, because the old file was readable.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files),
              QStringList{QStringLiteral("ustawienia-projektu.json")});
#endif
}

TEST(DaneProjektuZJson, ValuesFallBackToDefaults)
{
    struct Dlugosc
    {
        const char *json;
        int oczekiwana;
    };
    // Accepted lengths run from 20 to 250 inclusive, and anything else gives the default 95. Text
    // is trimmed and read as a number, so " 120 " gives 120. A number with a decimal point is
    // refused even when whole: 120.0 gives 95. 99999999999 does not fit in an int and must fall
    // back too, not wrap round.
    const Dlugosc dlugosci[] = {
        {R"({"max_dlugosc_pliku": 19})", 95},          {R"({"max_dlugosc_pliku": 20})", 20},
        {R"({"max_dlugosc_pliku": 250})", 250},        {R"({"max_dlugosc_pliku": 251})", 95},
        {R"({"max_dlugosc_pliku": 95.0})", 95},        {R"({"max_dlugosc_pliku": 120.0})", 95},
        {R"({"max_dlugosc_pliku": "abc"})", 95},       {R"({"max_dlugosc_pliku": " 120 "})", 120},
        {R"({"max_dlugosc_pliku": 99999999999})", 95}, {R"({"max_dlugosc_pliku": null})", 95},
        {R"({"max_dlugosc_pliku": [120]})", 95},       {R"({})", 95},
    };
    for (const Dlugosc &p : dlugosci) {
        SCOPED_TRACE(p.json);
        EXPECT_EQ(dane(p.json).maxDlugoscPliku, p.oczekiwana);
    }

    struct Tekst
    {
        const char *json;
        QString separator, numer;
    };
    // "_" is accepted after trimming, while "-", "__" and null fall back to ".". The project
    // number is turned into text instead of refused: 2026 gives "2026", 11.5 gives "11.5", true
    // gives "true", and null gives an empty string.
    const Tekst teksty[] = {
        {R"({"separator": "-", "numer_projektu": 2026})", QStringLiteral("."), QStringLiteral("2026")},
        {R"({"separator": " _ ", "numer_projektu": "  2026/11 "})", QStringLiteral("_"),
         QStringLiteral("2026/11")},
        {R"({"separator": null, "numer_projektu": null})", QStringLiteral("."), QString()},
        {R"({"separator": "__", "numer_projektu": true})", QStringLiteral("."), QStringLiteral("true")},
        {R"({"numer_projektu": 11.5})", QStringLiteral("."), QStringLiteral("11.5")},
    };
    for (const Tekst &p : teksty) {
        SCOPED_TRACE(p.json);
        const DaneProjektu d = dane(p.json);
        EXPECT_EQ(d.separator, p.separator);
        EXPECT_EQ(d.numerProjektu, p.numer);
    }
}

TEST(DaneProjektuZJson, FlagsReadYesWordsOnly)
{
    struct Flaga
    {
        const char *wartosc; // nullptr: the key is missing
        bool liczPrzekladke, drukDwustronny;
    };
    // The two flags have opposite defaults, so a missing key and null show up as true and false. A
    // value that is present decides both alike: true, the integer 1, "1", "Tak" and "YES" mean
    // yes, with case and outer blanks ignored. The rest mean no, even 1.0 and [true], and do not
    // return to the default.
    const Flaga flagi[] = {
        {nullptr, true, false},      {"null", true, false},     {"true", true, true},
        {"false", false, false},     {"\"NIE\"", false, false}, {"\"0\"", false, false},
        {"\"false\"", false, false}, {"0", false, false},       {"\" Tak \"", true, true},
        {"\"1\"", true, true},       {"1", true, true},         {"\"YES\"", true, true},
        {"1.0", false, false},       {"[true]", false, false},  {"\"prawda\"", false, false},
    };
    for (const Flaga &f : flagi) {
        SCOPED_TRACE(f.wartosc ? f.wartosc : "missing");
        // Both flags get the same raw JSON value. The extra "projekt" key keeps the object from
        // being empty when the flags are left out.
        const std::string json = f.wartosc
                                     ? std::string("{\"projekt\": \"x\", \"licz_strony_przekladka\": ") +
                                           f.wartosc + ", \"druk_dwustronny\": " + f.wartosc + "}"
                                     : std::string("{\"projekt\": \"x\"}");
        const DaneProjektu d = dane(json.c_str());
        EXPECT_EQ(d.liczStronyPrzekladka, f.liczPrzekladke);
        EXPECT_EQ(d.drukDwustronny, f.drukDwustronny);
    }
}

TEST(DaneProjektuZJson, ExcludedFolders)
{
    struct Przypadek
    {
        const char *json;
        QStringList oczekiwane;
    };
    // A missing key and null give the default list, but [] is the user's choice of no exclusions
    // and stays empty. Items are trimmed, blanks and null are skipped, and repeats are dropped
    // without regard to case. One string is split at line ends of every kind; an array item with a
    // newline is split as well, and the number 7 becomes "7".
    const Przypadek przypadki[] = {
        {R"({})", {QStringLiteral("PDF wydruk"), QStringLiteral("DWG")}},
        {R"({"wykluczone_foldery": null})", {QStringLiteral("PDF wydruk"), QStringLiteral("DWG")}},
        {R"({"wykluczone_foldery": []})", {}},
        {R"({"wykluczone_foldery": ["DWG", "dwg", "", " *stare* ", null]})",
         {QStringLiteral("DWG"), QStringLiteral("*stare*")}},
        {R"({"wykluczone_foldery": "Archiwum\r\nDWG\rarchiwum"})",
         {QStringLiteral("Archiwum"), QStringLiteral("DWG")}},
        {R"({"wykluczone_foldery": ["a\nb", 7]})",
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("7")}},
    };
    for (const Przypadek &p : przypadki) {
        SCOPED_TRACE(p.json);
        EXPECT_EQ(dane(p.json).wykluczoneFoldery, p.oczekiwane);
    }
}

// At this level empty text is no record either, just like broken JSON or a value that is not an
// object.
TEST(DaneProjektuZJson, NotAnObjectGivesNone)
{
    for (const char *json : {"", "{", "[]", "\"x\"", "12", "null", "{\"a\": 1,}"}) {
        SCOPED_TRACE(json);
        EXPECT_FALSE(DaneProjektu::zJson(QString::fromUtf8(json)).has_value());
    }
}

TEST(DaneProjektuRekord, ToJsonKopiaAndDefaults)
{
    DaneProjektu d;
    d.instalacja = QStringLiteral("SN");
    d.wykluczoneFoldery = {QStringLiteral("Stare*")};
    const MapaUstawien m = d.toJson();
    QStringList kolejnosc;
    for (const auto &[klucz, wartosc] : m.items())
        kolejnosc << QString::fromStdString(klucz);
    EXPECT_EQ(kolejnosc, kluczeDanych);
    // The values must keep their JSON types; a number or flag stored as text would change the
    // file's form.
    EXPECT_TRUE(m["max_dlugosc_pliku"].is_number_integer());
    EXPECT_TRUE(m["licz_strony_przekladka"].is_boolean());
    EXPECT_EQ(m["wykluczone_foldery"], nlohmann::ordered_json::array({"Stare*"}));
    // Going to JSON and back must give an equal record.
    EXPECT_EQ(DaneProjektu::zObiektuJson(m), d);

    const DaneProjektu k = d.kopia(QStringLiteral("PV"));
    EXPECT_EQ(k.instalacja, QStringLiteral("PV"));
    // Setting the old code again gives back the original record, which shows that the copy changes
    // no other field.
    EXPECT_EQ(k.kopia(QStringLiteral("SN")), d);

    const DaneProjektu &x = domyslneDaneProjektu();
    EXPECT_EQ(x.maxDlugoscPliku, 95);
    EXPECT_EQ(x.separator, QStringLiteral("."));
    EXPECT_TRUE(x.liczStronyPrzekladka);
    // One joined condition covers four flags, so a failure here does not tell which of them is on.
    EXPECT_FALSE(x.drukDwustronny || x.dataWStopce || x.autoPrzekladka || x.autoRezerwoweNumery);
    EXPECT_EQ(x.wykluczoneFoldery, (QStringList{QStringLiteral("PDF wydruk"), QStringLiteral("DWG")}));
}

TEST(Wykluczenia, PatternsParseAndMatch)
{
    // One pattern stands on each line, with either line ending. Outer blanks are cut, empty lines
    // skipped and "dwg" dropped as a repeat of "DWG".
    EXPECT_EQ(wzorceWykluczen(QStringLiteral("DWG\ndwg\n\n *stare* \r\nPDF*")),
              (QStringList{QStringLiteral("DWG"), QStringLiteral("*stare*"), QStringLiteral("PDF*")}));
    // Joining a list into text and parsing it again must return the same list.
    EXPECT_EQ(wzorceWykluczen(tekstWykluczen({QStringLiteral("A"), QStringLiteral("B*")})),
              (QStringList{QStringLiteral("A"), QStringLiteral("B*")}));

    struct Przypadek
    {
        QString nazwa;
        QStringList wzorce;
        bool oczekiwane;
    };
    // A pattern must cover the whole name, with case and outer blanks ignored, and * stands for
    // any run of characters, even none. Pieces may not overlap: "a*a" needs two letters, so "a"
    // fails. The dot, plus and brackets are plain characters, not regular expression signs. A
    // blank name is not matched even by "*", blank patterns match nothing, and one matching
    // pattern in the list is enough.
    const Przypadek przypadki[] = {
        {QStringLiteral("PDF wydruk"), {QStringLiteral("PDF*")}, true},
        {QStringLiteral("PDF"), {QStringLiteral("PDF*")}, true},
        {QStringLiteral("Wydruk PDF"), {QStringLiteral("PDF*")}, false},
        {QStringLiteral("dwg"), {QStringLiteral("DWG")}, true},
        {QStringLiteral("DWG 2"), {QStringLiteral("DWG")}, false},
        {QStringLiteral(" DWG "), {QStringLiteral(" dwg ")}, true},
        {QStringLiteral("Rysunki DWG"), {QStringLiteral("*dwg")}, true},
        {QStringLiteral("Bardzo stare rzeczy"), {QStringLiteral("*STARE*")}, true},
        {QStringLiteral("ac"), {QStringLiteral("a*c")}, true},
        {QStringLiteral("a"), {QStringLiteral("a*a")}, false},
        {QStringLiteral("aba"), {QStringLiteral("a*b*a")}, true},
        {QStringLiteral("aab"), {QStringLiteral("a*b*a")}, false},
        {QStringLiteral("x**y"), {QStringLiteral("x**y")}, true},
        {QStringLiteral("axb"), {QStringLiteral("a.b*")}, false},
        {QStringLiteral("a+b(1)"), {QStringLiteral("a+b(*)")}, true},
        {QStringLiteral("Złe Rysunki"), {QStringLiteral("złe*")}, true},
        {QStringLiteral("cokolwiek"), {QStringLiteral("*")}, true},
        {QStringLiteral("   "), {QStringLiteral("*")}, false},
        {QStringLiteral("x"), {QString(), QStringLiteral("  ")}, false},
        {QStringLiteral("x"), {QStringLiteral("y"), QStringLiteral("X")}, true},
    };
    for (const Przypadek &p : przypadki) {
        // The QString(...) around the sum makes a real string first; where + yields a string
        // builder object, toStdString could not be called on it.
        SCOPED_TRACE(
            QString(p.nazwa + QStringLiteral(" ~ ") + p.wzorce.join(QLatin1Char('|'))).toStdString());
        EXPECT_EQ(folderWykluczony(p.nazwa, p.wzorce), p.oczekiwane);
    }

    const QStringList dom = domyslneWykluczenia();
    // One matching folder anywhere above the entry is enough.
    EXPECT_TRUE(sciezkaWykluczona(QStringLiteral("/p/Hala/DWG/rzut.dwg"), dom));
    EXPECT_TRUE(
        sciezkaWykluczona(testy::sciezkaNatywna(QStringLiteral("C:\\p\\PDF wydruk\\pod\\a.pdf")), dom));
    // Both kinds of slash in one path must split it into folders.
    EXPECT_TRUE(sciezkaWykluczona(testy::sciezkaNatywna(QStringLiteral("D:\\dwg/Hala\\a.pdf")),
                                  dom)); // every folder of the path
    // Given the entry's depth in the project, only the project's own folders are tested.
    EXPECT_FALSE(sciezkaWykluczona(testy::sciezkaNatywna(QStringLiteral("D:\\dwg/Hala\\a.pdf")), dom, 1));
    EXPECT_TRUE(sciezkaWykluczona(testy::sciezkaNatywna(QStringLiteral("D:\\dwg/Hala\\a.pdf")), dom, 2));
    EXPECT_TRUE(sciezkaWykluczona(QStringLiteral("/DWG/Projekt/PDF wydruk/a.pdf"), dom, 1));
    EXPECT_FALSE(sciezkaWykluczona(QStringLiteral("/DWG/Projekt/a.pdf"), dom, 0));
    // Depth 0 means the entry lies directly in the project, so no folder is tested and even "*"
    // excludes nothing. With depth 1 the folder x is tested and matches.
    EXPECT_FALSE(sciezkaWykluczona(QStringLiteral("/DWG/Projekt/x/a.pdf"), {QStringLiteral("*")}, 0));
    EXPECT_TRUE(sciezkaWykluczona(QStringLiteral("/DWG/Projekt/x/a.pdf"), {QStringLiteral("*")}, 1));
    EXPECT_FALSE(sciezkaWykluczona(QStringLiteral("DWG"), dom, 3));      // fewer folders than the depth
    EXPECT_FALSE(sciezkaWykluczona(QStringLiteral("/p/Hala/DWG"), dom)); // the entry's own name
    EXPECT_FALSE(sciezkaWykluczona(QStringLiteral("/p/Hala/DWG 2/a.pdf"), dom));
    // With an empty list nothing is excluded.
    EXPECT_FALSE(sciezkaWykluczona(QStringLiteral("/p/Hala/DWG/a.pdf"), {}));
}

TEST(Instalacja, CodesAndFolderNames)
{
    struct Kod
    {
        QString nazwa, kod;
    };
    // A code counts only as a whole part with a dash on both sides: "EL-SP" has its parts at the
    // ends, and "ELE" is not "EL". Case does not matter, and the result is in capitals. Where SP
    // comes before EL, the result is EL.
    const Kod kody[] = {
        {QStringLiteral("2026-EL-Szpital"), QStringLiteral("EL")},
        {QStringLiteral("A-SP-EL-B"), QStringLiteral("EL")},
        {QStringLiteral("EL-SP"), QString()},
        {QStringLiteral("2026-kzm-rumia"), QStringLiteral("KZM")},
        {QStringLiteral("x-POM-y-PV-z"), QStringLiteral("PV")},
        {QStringLiteral("x-ELE-y"), QString()},
    };
    for (const Kod &k : kody) {
        SCOPED_TRACE(k.nazwa.toStdString());
        EXPECT_EQ(kodInstalacji(k.nazwa), k.kod);
    }

    // The result keeps only the letters A to Z, in capitals. Digits, dashes and blanks go, and
    // Polish letters are dropped rather than replaced: "EŁK" gives "EK", and "ąę" leaves nothing.
    EXPECT_EQ(czyscKodInstalacji(QStringLiteral("kzm-1")), QStringLiteral("KZM"));
    EXPECT_EQ(czyscKodInstalacji(QStringLiteral("EŁK")), QStringLiteral("EK"));
    EXPECT_EQ(czyscKodInstalacji(QStringLiteral(" e l ")), QStringLiteral("EL"));
    EXPECT_EQ(czyscKodInstalacji(QStringLiteral("ąę")), QString());

    struct Folder
    {
        QString sciezka, nazwa, typ;
    };
    // A drive or file system root has no folder name, so both results are empty. Trailing slashes
    // and blanks are cut first. A name without a known code becomes the type itself, as "Budowa 7"
    // does. In the last case the colon belongs to a folder name, so it must not be taken for a
    // drive.
    const Folder foldery[] = {
        {QStringLiteral("C:\\"), QString(), QString()},
        {QStringLiteral(" d: "), QString(), QString()},
        {QStringLiteral("/"), QString(), QString()},
        {QStringLiteral("/prace/Budowa 7/"), QStringLiteral("Budowa 7"), QStringLiteral("Budowa 7")},
        {QStringLiteral("D:\\x\\2026-EL-Hala \\ "), QStringLiteral("2026-EL-Hala"), QStringLiteral("EL")},
        {QStringLiteral("C:\\AB:"), QStringLiteral("AB:"), QStringLiteral("AB:")},
    };
    for (const Folder &f : foldery) {
        SCOPED_TRACE(f.sciezka.toStdString());
        EXPECT_EQ(nazwaFolderu(testy::sciezkaNatywna(f.sciezka)), f.nazwa);
        EXPECT_EQ(typInstalacjiZFolderu(testy::sciezkaNatywna(f.sciezka)), f.typ);
    }

    const QString hala = QStringLiteral("/p/2026-EL-Hala");
    // Without data the result is the default record with EL, the code found in the folder name.
    EXPECT_EQ(uzupelnijInstalacje(std::nullopt, hala), domyslneDaneProjektu().kopia(QStringLiteral("EL")));
    DaneProjektu sn;
    sn.instalacja = QStringLiteral("SN");
    // A code already set wins over the folder's EL.
    EXPECT_EQ(uzupelnijInstalacje(sn, hala), sn);
    DaneProjektu puste;
    puste.instalacja = QStringLiteral("  ");
    // A code made of blanks counts as missing and is filled in.
    EXPECT_EQ(uzupelnijInstalacje(puste, hala).instalacja, QStringLiteral("EL"));
    // A drive root offers no type, so the record comes back unchanged, with its blanks still in
    // the field.
    EXPECT_EQ(uzupelnijInstalacje(puste, testy::sciezkaNatywna(QStringLiteral("C:\\"))), puste);
}

TEST(Daty, ParseAndFormat)
{
    struct Przypadek
    {
        QString tekst;
        QDate oczekiwana; // invalid: none
    };
    // Only four, two and two ASCII digits with dashes are accepted, after outer blanks are cut.
    // The day must exist: 2024 was a leap year, so 29 February passes, and in 2023 it does not.
    // Full-width digits and a leading plus are refused, though a looser number parser might take
    // them.
    const Przypadek przypadki[] = {
        {QStringLiteral(" 2024-02-29 "), QDate(2024, 2, 29)},
        {QStringLiteral("2026-12-31"), QDate(2026, 12, 31)},
        {QStringLiteral("2023-02-29"), {}},
        {QStringLiteral("2025-02-30"), {}},
        {QStringLiteral("2025-13-01"), {}},
        {QStringLiteral("2025-00-10"), {}},
        {QStringLiteral("2025-01-00"), {}},
        {QStringLiteral("2024-2-9"), {}},
        {QStringLiteral("2024/02/09"), {}},
        {QStringLiteral("2024-02-09x"), {}},
        {QStringLiteral("２０２４-02-09"), {}},
        {QStringLiteral("+024-02-09"), {}},
        {QString(), {}},
    };
    for (const Przypadek &p : przypadki) {
        SCOPED_TRACE(p.tekst.toStdString());
        const std::optional<QDate> d = dataZ(p.tekst);
        EXPECT_EQ(d.has_value(), p.oczekiwana.isValid());
        // The value is read only when there is one; for a wrong result without a value the line
        // above has already recorded the failure.
        if (d) {
            EXPECT_EQ(*d, p.oczekiwana);
        }
    }
    EXPECT_EQ(formatujDateIso(QDate(2026, 3, 5)), QStringLiteral("2026-03-05"));
    // The year is not padded to four digits.
    EXPECT_EQ(formatujDateIso(QDate(987, 11, 20)), QStringLiteral("987-11-20"));
    // Only the form of today's date is checked, since its value changes from day to day.
    EXPECT_TRUE(dataZ(dataDzisiejsza()).has_value());
}

TEST(TytulIKartki, TitleLine)
{
    DaneProjektu pelne;
    pelne.numerProjektu = QStringLiteral(" 2026/11 ");
    pelne.projekt = QStringLiteral("rozbudowa instalacji");
    DaneProjektu numer;
    numer.numerProjektu = QStringLiteral("2026/11");
    DaneProjektu nazwa;
    nazwa.projekt = QStringLiteral("Hala");
    struct Przypadek
    {
        std::optional<DaneProjektu> dane;
        QString typ, oczekiwany;
    };
    // A missing part takes its separator with it: number alone gives "2026/11", name and type give
    // "Hala - SN". When number and name are both empty, the placeholder appears even though a type
    // is known. All parts are trimmed.
    const Przypadek przypadki[] = {
        {pelne, QStringLiteral("EL"), QStringLiteral("2026/11 · rozbudowa instalacji - EL")},
        {std::nullopt, QStringLiteral("EL"), QStringLiteral("Nowy projekt — brak danych")},
        {DaneProjektu{}, QStringLiteral("EL"), QStringLiteral("Nowy projekt — brak danych")},
        {numer, QStringLiteral("  "), QStringLiteral("2026/11")},
        {nazwa, QStringLiteral(" SN "), QStringLiteral("Hala - SN")},
    };
    for (const Przypadek &p : przypadki) {
        SCOPED_TRACE(p.oczekiwany.toStdString());
        EXPECT_EQ(tytulProjektu(p.dane, p.typ), p.oczekiwany);
    }
}

TEST(TytulIKartki, SheetCounts)
{
    struct Dodatek
    {
        QString format;
        int kartki;
    };
    // These are extra sheets on top of the page count, so A4 or smaller gives 0, and 211x298, just
    // over A4, already gives 2. The 6 for 594x420 agrees with 594/210 and 420/297 rounded up to 3
    // and 2. Unknown names, lower case, a trailing "!" and malformed or infinite sizes give 0.
    // Huge finite sizes stop at 1,000,000, which still fits in an int.
    const Dodatek dodatki[] = {
        {QStringLiteral("A3"), 2},
        {QStringLiteral("594x420"), 6},
        {QStringLiteral("841x594"), 8},
        {QStringLiteral("200x290"), 0},
        {QStringLiteral("210x297"), 0},
        {QStringLiteral("211x298"), 2},
        {QStringLiteral("594x420!"), 0},
        {QStringLiteral("A4"), 0},
        {QStringLiteral("a3"), 0},
        {QStringLiteral("A3!"), 0},
        {QStringLiteral("1x2x3"), 0},
        {QStringLiteral("x"), 0},
        {QStringLiteral(""), 0},
        {QStringLiteral("infx297"), 0},
        {QStringLiteral("1e300x1e300"), 1'000'000},
    };
    for (const Dodatek &d : dodatki) {
        SCOPED_TRACE(d.format.toStdString());
        EXPECT_EQ(dodatekKartekFormatu(d.format), d.kartki);
    }

    DaneProjektu jednostronny;
    DaneProjektu dwustronny;
    dwustronny.drukDwustronny = true;
    // Without pages there are no sheets, so the A3 extra is not added either.
    EXPECT_EQ(jednostronny.kartki(0, QStringLiteral("A3")), 0);
    EXPECT_EQ(jednostronny.kartki(-3, QStringLiteral("A3")), 0);
    EXPECT_EQ(jednostronny.kartki(5, QStringLiteral("A4")), 5);
    // Five pages on both sides need 2.5 sheets, rounded up to 3.
    EXPECT_EQ(dwustronny.kartki(5, QStringLiteral("A4")), 3);
    // Four pages on both sides take 2 sheets and the A3 extra adds 2. The extra is added once, not
    // for each page, and is not halved.
    EXPECT_EQ(dwustronny.kartki(4, QStringLiteral("A3")), 4);
    EXPECT_EQ(jednostronny.kartki(1, QStringLiteral("594x420")), 7);
}

TEST(StanProjektu, InstallationTypeTitleAndTooltip)
{
    const std::optional<QString> hala = QStringLiteral("/p/2026-EL-Hala");
    DaneProjektu sn;
    // The code is stored with a dash, so the expected "SNX" below shows that it is cleaned before
    // use.
    sn.instalacja = QStringLiteral("sn-x");
    sn.numerProjektu = QStringLiteral("2026/11");
    DaneProjektu nieczytelna;
    // Cleaning leaves nothing of this code, so the folder name must decide.
    nieczytelna.instalacja = QStringLiteral("ąę");

    struct Przypadek
    {
        const char *nazwa;
        std::optional<QString> folder;
        std::optional<DaneProjektu> dane;
        QString typ, opis;
    };
    // The code from the settings comes first, then the one from the folder name. The description
    // follows the folder more strictly: with settings but no folder the type is still SNX, yet the
    // text asks the user to choose a folder. An open drive root gives no type and is reported as
    // not recognised.
    const Przypadek przypadki[] = {
        {"nothing open", std::nullopt, std::nullopt, QString(),
         QStringLiteral("Typ instalacji: — (wybierz folder)")},
        {"settings without a folder", std::nullopt, sn, QStringLiteral("SNX"),
         QStringLiteral("Typ instalacji: — (wybierz folder)")},
        {"from the folder", hala, std::nullopt, QStringLiteral("EL"),
         QStringLiteral("Typ instalacji (z nazwy folderu): EL")},
        {"settings win", hala, sn, QStringLiteral("SNX"),
         QStringLiteral("Typ instalacji (z ustawień projektu): SNX")},
        {"unusable code falls back", hala, nieczytelna, QStringLiteral("EL"),
         QStringLiteral("Typ instalacji (z nazwy folderu): EL")},
        {"drive root", testy::sciezkaNatywna(QStringLiteral("C:\\")), std::nullopt, QString(),
         QStringLiteral("Typ instalacji: nie rozpoznano")},
    };
    for (const Przypadek &p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        EXPECT_EQ(typInstalacji(p.folder, p.dane), p.typ);
        EXPECT_EQ(opisInstalacji(p.folder, p.dane), p.opis);
    }
    // This overload works out the type itself, from the settings when they hold a usable code.
    EXPECT_EQ(tytulProjektu(hala, sn), QStringLiteral("2026/11 - SNX"));
    // The folder would give EL, but without data the placeholder is shown with no type.
    EXPECT_EQ(tytulProjektu(hala, std::nullopt), QStringLiteral("Nowy projekt — brak danych"));

    // Without project data the hint names the default exclusions.
    EXPECT_EQ(podpowiedzPominieta(std::nullopt),
              QStringLiteral("folder wykluczony w danych projektu (PDF wydruk, DWG): bez liczby stron, znaku "
                             "wodnego i numeracji"));
    DaneProjektu bez;
    // With an empty list there are no patterns to name, so the brackets hold a general phrase
    // instead of staying empty.
    bez.wykluczoneFoldery = {};
    EXPECT_EQ(podpowiedzPominieta(bez),
              QStringLiteral("folder wykluczony w danych projektu (lista wykluczeń): bez "
                             "liczby stron, znaku wodnego i numeracji"));
}
