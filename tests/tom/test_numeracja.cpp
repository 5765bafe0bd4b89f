/*
 * Checks how the PDFs of a project list get running page numbers, sheet counts and the texts built
 * from them. The tests on rows fill a Projekt with file rows and page facts joined by path, number
 * them with numerujPdf and look the results up by path again. Ranges typed by hand come in as a
 * separate map: they replace the automatic range in zakresStrony and move the last page of the
 * header total, but leave the sheet count alone. The last two tests need no rows and pin down how
 * numbers are padded, parsed and continued.
 */
#include "app/tom/numeracja.h"

#include <gtest/gtest.h>

using namespace tkm::numeracja;
using tkm::dane_projektu::DaneProjektu;

namespace {

// The path built here is the key for facts, ranges, totals and typed entries, so two rows with the
// same name and folder would share one fact.
PozycjaListy plik(const QString &nazwa, const QString &folder = QStringLiteral("/p/1 Grupa"))
{
    PozycjaListy w;
    w.nazwa = nazwa;
    w.sciezka = folder + QLatin1Char('/') + nazwa;
    w.poziom = 1;
    return w;
}

// The default size is A4 in millimetres; a test passes 420 by 297 to get an A3 page with its extra
// sheets.
InfoPdf pdf(int strony, double szer = 210, double wys = 297)
{
    InfoPdf info;
    info.strony = strony;
    info.szerokosc = szer;
    info.wysokosc = wys;
    return info;
}

struct Projekt
{
    QList<PozycjaListy> wiersze;
    FaktyPdf fakty;
    // With std::nullopt the row is listed but has no entry in fakty, which is a different case
    // from an entry with zero pages or with an error.
    void dodaj(const PozycjaListy &w, std::optional<InfoPdf> info)
    {
        wiersze << w;
        if (info)
            fakty.insert(w.sciezka, *info);
    }
};

} // namespace

TEST(Numeracja, RunningRangesSkipWhatDoesNotCount)
{
    Projekt p;
    p.dodaj(plik(QStringLiteral("1.001 A.pdf")), pdf(2));
    p.dodaj(plik(QStringLiteral("1.002 B.pdf")), pdf(1));
    p.dodaj(plik(QStringLiteral("1.003 Pusty.pdf")), pdf(0));
    p.dodaj(plik(QStringLiteral("1.004 Zepsuty.pdf")),
            tkm::pdf_info::infoZBledem(QStringLiteral("nie jest plikiem PDF")));
    p.dodaj(plik(QStringLiteral("1.005 Nieprzeczytany.pdf")), std::nullopt);
    // Nine readable pages, yet none is counted, even with no settings given; otherwise C below
    // would start at 013 instead of 004.
    p.dodaj(plik(QStringLiteral("rys.pdf"), QStringLiteral("/p/DWG")), pdf(9));
    p.dodaj(plik(QStringLiteral("1.006 C.pdf")), pdf(3));

    const std::optional<DaneProjektu> brak;
    const Numeracja n = numerujPdf(p.wiersze, {brak, p.fakty});
    // Just A, B and C get an entry: 2 + 1 + 3 pages give 001 to 006 without gaps, because a
    // skipped file uses up no number.
    EXPECT_EQ(n.size(), 3);
    EXPECT_EQ(zakresAutomatyczny(p.wiersze[0].sciezka, n), QStringLiteral("001 do 002"));
    EXPECT_EQ(zakresAutomatyczny(p.wiersze[1].sciezka, n), QStringLiteral("003"));
    EXPECT_EQ(zakresAutomatyczny(p.wiersze[6].sciezka, n), QStringLiteral("004 do 006"));
    // Looking up a file that has no range gives an empty string.
    EXPECT_EQ(zakresAutomatyczny(p.wiersze[2].sciezka, n), QString());

    const Sumy s = policzSumy(p.wiersze, {brak, p.fakty});
    // The pair holds running totals up to and including this row, pages first and sheets second;
    // for one-sided A4 both are 2 + 1 + 3 = 6.
    EXPECT_EQ(s.value(p.wiersze[6].sciezka), std::make_pair(6, 6));
    EXPECT_FALSE(s.contains(p.wiersze[2].sciezka));
    EXPECT_FALSE(s.contains(p.wiersze[5].sciezka)); // excluded folder DWG
}

TEST(Numeracja, DividersAndReserveFiles)
{
    Projekt p;
    p.dodaj(plik(QStringLiteral("1.001 A.pdf")), pdf(2));
    // Numbers follow the order of the list, not the number in the name, so 1.000 comes after 1.001
    // here.
    p.dodaj(plik(QStringLiteral("1.000 Przekładka.pdf")), pdf(1));
    // The PDF has one page, but the 5 in parentheses decides how many numbers the file takes.
    p.dodaj(plik(QStringLiteral("1.999 PUSTE REZEROWE NUMERY STRON (5).pdf")), pdf(1));
    p.dodaj(plik(QStringLiteral("1.998 PUSTE REZEROWE NUMERY STRON (0).pdf")), pdf(2));
    p.dodaj(plik(QStringLiteral("1.997 PUSTE REZEROWE NUMERY STRON.pdf")), pdf(1));

    struct Przypadek
    {
        const char *nazwa;
        std::optional<DaneProjektu> dane;
        QString przekladka;
        QString rezerwa;
        QString koniec;
    };
    DaneProjektu bezPrzekladek;
    bezPrzekladek.liczStronyPrzekladka = false;
    // With the divider counted, A takes 001 to 002, the divider 003, the reserve 004 to 008, the
    // two-page "(0)" file 009 to 010 and the last file 011. Without it the divider has no range
    // and the files after it move down by one.
    const Przypadek przypadki[] = {
        {"no settings: divider counted", std::nullopt, QStringLiteral("003"), QStringLiteral("004 do 008"),
         QStringLiteral("011")},
        {"divider pages left out", bezPrzekladek, QString(), QStringLiteral("003 do 007"),
         QStringLiteral("010")},
    };
    for (const Przypadek &c : przypadki) {
        SCOPED_TRACE(c.nazwa);
        const Numeracja n = numerujPdf(p.wiersze, {c.dane, p.fakty});
        EXPECT_EQ(zakresAutomatyczny(p.wiersze[1].sciezka, n), c.przekladka);
        EXPECT_EQ(zakresAutomatyczny(p.wiersze[2].sciezka, n), c.rezerwa);
        EXPECT_EQ(zakresAutomatyczny(p.wiersze[4].sciezka, n),
                  c.koniec); // "(0)" and no number: ordinary files
        // The divider adds one sheet either way, the reserve file one sheet for five numbers.
        const Sumy s = policzSumy(p.wiersze, {c.dane, p.fakty});
        EXPECT_EQ(s.value(p.wiersze[1].sciezka).second, 3);
        EXPECT_EQ(s.value(p.wiersze[2].sciezka).second, 4);
        EXPECT_EQ(kartkiPozycji(p.wiersze[2], p.fakty[p.wiersze[2].sciezka], c.dane), 1);
    }
    EXPECT_TRUE(przekladka(p.wiersze[1]));
    EXPECT_EQ(stronyRezerwy(p.wiersze[2]), 5);
    // std::nullopt means the file is not a reserve, so its page count comes from the PDF; a zero
    // in the name does not make it take zero numbers.
    EXPECT_EQ(stronyRezerwy(p.wiersze[3]), std::nullopt);
    EXPECT_EQ(stronyRezerwy(p.wiersze[4]), std::nullopt);
}

TEST(Numeracja, SheetsAndHeaderTotals)
{
    Projekt p;
    p.dodaj(plik(QStringLiteral("1.001 Opis.pdf")), pdf(7));
    p.dodaj(plik(QStringLiteral("1.002 Plan.pdf")), pdf(1, 420, 297)); // A3: two extra sheets
    DaneProjektu dwustronnie;
    dwustronnie.drukDwustronny = true;
    // Seven pages printed on both sides need four sheets, the last with an empty back; without
    // settings the print is one-sided.
    EXPECT_EQ(kartkiPozycji(p.wiersze[0], p.fakty[p.wiersze[0].sciezka], dwustronnie), 4);
    EXPECT_EQ(kartkiPozycji(p.wiersze[0], p.fakty[p.wiersze[0].sciezka], std::nullopt), 7);

    const std::optional<DaneProjektu> brak;
    const Numeracja n = numerujPdf(p.wiersze, {brak, p.fakty});
    ReczneWpisy reczne{{p.wiersze[1].sciezka, QStringLiteral("020 do 030")}};
    const PodsumowanieStron suma = podsumowanieStron(p.wiersze, {brak, p.fakty}, n, reczne);
    // The automatic numbering would end at 7 + 1 = 8; the range typed for the plan ends at 30 and
    // wins.
    EXPECT_EQ(suma.ostatniaStrona, 30);
    // Sheets come from the PDFs, not from the typed range: 7 for the A4 file and 1 + 2 for the A3
    // plan, although 020 to 030 covers eleven numbers.
    EXPECT_EQ(suma.kartkiRazem, 7 + 3);
    ASSERT_EQ(suma.dodatkiFormatu.size(), 1u);
    EXPECT_EQ(suma.dodatkiFormatu[0], std::make_pair(QStringLiteral("A3"), 2));
    EXPECT_EQ(podpowiedzKartek(suma, false),
              QStringLiteral("Liczba kartek do wydruku: 10 = 8 z liczby stron + 2 za format A3 (druk "
                             "jednostronny, stron: 30)"));
    // A typed range wins for its own row; the row without one falls back to the automatic range.
    EXPECT_EQ(zakresStrony(p.wiersze[1].sciezka, n, reczne), QStringLiteral("020 do 030"));
    EXPECT_EQ(zakresStrony(p.wiersze[0].sciezka, n, reczne), QStringLiteral("001 do 007"));
}

TEST(Numeracja, StronTooltip)
{
    Projekt p;
    p.dodaj(plik(QStringLiteral("1.001 Plan.pdf")), pdf(1, 420, 297));
    p.dodaj(plik(QStringLiteral("1.999 PUSTE REZEROWE NUMERY STRON (5).pdf")), pdf(1));
    const std::optional<DaneProjektu> brak;
    const Numeracja n = numerujPdf(p.wiersze, {brak, p.fakty});
    const Sumy s = policzSumy(p.wiersze, {brak, p.fakty});
    const ReczneWpisy reczne{{p.wiersze[0].sciezka, QStringLiteral("100")}};
    const StanWiersza stan{n, s, reczne};

    // The typed 100 does not hide the automatic 001: the label reads "numeracja automatyczna",
    // where a row without an entry has plain "numeracja".
    EXPECT_EQ(
        podpowiedzStron(p.wiersze[0], &p.fakty[p.wiersze[0].sciezka], false, brak, stan),
        QStringLiteral("1 strona, A3\nkartki: 1 + 2 za format A3 = 3 (druk jednostronny) · razem 3 kartki\n"
                       "numeracja automatyczna: 001 · razem 1 strona"));
    // The two totals grow differently: five reserved numbers give 1 + 5 = 6 pages, one printed
    // sheet gives 3 + 1 = 4 sheets.
    EXPECT_EQ(podpowiedzStron(p.wiersze[1], &p.fakty[p.wiersze[1].sciezka], false, brak, stan),
              QStringLiteral(
                  "1 strona, A4\nrezerwa: 5 stron z nazwy pliku (w PDF-ie 1) · na wydruku jedna kartka\n"
                  "kartki: 1 (druk jednostronny) · razem 4 kartki\nnumeracja: 002 do 006 · razem 6 stron"));
    EXPECT_EQ(podpowiedzStron(p.wiersze[0], nullptr, false, brak, stan),
              QStringLiteral("liczba stron (PDF)"));
    const InfoPdf zly = tkm::pdf_info::infoZBledem(QStringLiteral("nie jest plikiem PDF"));
    EXPECT_EQ(podpowiedzStron(p.wiersze[0], &zly, false, brak, stan), QStringLiteral("nie jest plikiem PDF"));
    // The exclusion outranks missing facts: the pointer is null as in the check above, yet the
    // text names the folder.
    EXPECT_TRUE(podpowiedzStron(p.wiersze[0], nullptr, true, brak, stan)
                    .startsWith(QStringLiteral("folder wykluczony")));
}

TEST(Numeracja, LongNumbersAreNotCut)
{
    // Each entry is a first and a last number, and equal ends print as one number. Three digits
    // are a minimum width, so 7 is padded to 007 while 1000 keeps all four.
    Numeracja n{{QStringLiteral("a"), {1000, 1003}}, {QStringLiteral("b"), {1000, 1000}}};
    EXPECT_EQ(zakresAutomatyczny(QStringLiteral("a"), n), QStringLiteral("1000 do 1003"));
    EXPECT_EQ(zakresAutomatyczny(QStringLiteral("b"), n), QStringLiteral("1000"));
    EXPECT_EQ(numerStrony(7), QStringLiteral("007"));
}

TEST(Numeracja, TypedRanges)
{
    const std::pair<QString, QString> normalne[] = {
        {QStringLiteral("1-4"), QStringLiteral("001 do 004")},
        {QStringLiteral("7"), QStringLiteral("007")},
        {QStringLiteral("12 DO 15"), QStringLiteral("012 do 015")},
        {QStringLiteral(" 3 – 5 "), QStringLiteral("003 do 005")},
        {QStringLiteral("1000"), QStringLiteral("1000")},
    };
    for (const auto &[wejscie, wynik] : normalne) {
        SCOPED_TRACE(wejscie.toStdString());
        EXPECT_EQ(normalizujNr(wejscie), wynik);
    }
    EXPECT_EQ(numerujKolejno(QStringLiteral("009"), 4),
              (QStringList{QStringLiteral("009"), QStringLiteral("010"), QStringLiteral("011"),
                           QStringLiteral("012")}));
    // Reversed ends are put in order first; 008 to 010 spans three numbers, so the next range
    // starts at 011 and spans three as well.
    EXPECT_EQ(numerujKolejno(QStringLiteral("010 do 008"), 2),
              (QStringList{QStringLiteral("008 do 010"), QStringLiteral("011 do 013")}));
    EXPECT_EQ(numerujKolejno(QStringLiteral("004 do 005"), 3),
              (QStringList{QStringLiteral("004 do 005"), QStringLiteral("006 do 007"),
                           QStringLiteral("008 do 009")}));
    // A count of zero still gives the start itself, padded; text that is no number gives an empty
    // list, so a caller must expect no entries.
    EXPECT_EQ(numerujKolejno(QStringLiteral("5"), 0), QStringList{QStringLiteral("005")});
    EXPECT_TRUE(numerujKolejno(QStringLiteral("abc"), 2).isEmpty());
}
