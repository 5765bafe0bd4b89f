// The footer text, the footer check, the PDF remarks and the PDF description.
#include "app/pdf_info/kontrola_pliku.h"
#include "app/pdf_info/opis_pliku.h"
#include "app/pdf_info/wiersz_pdf.h"

#include <gtest/gtest.h>

using namespace tkm::kontrola_pliku;
using tkm::pdf_info::InfoPdf;
using tkm::pdf_info::infoZBledem;

namespace {

// Builds the facts of a readable portrait A4 file. An empty optional stands for a field the PDF
// lacks, which the checks report differently from a field that is there but blank.
InfoPdf plik(int strony, std::optional<QString> numer, std::optional<QString> stopka)
{
    InfoPdf info;
    info.strony = strony;
    info.szerokosc = 210;
    info.wysokosc = 297;
    info.numerStrony = std::move(numer);
    info.polePliku = std::move(stopka);
    return info;
}

// Takes the facts by value, so a file shared by several table rows, such as przekladka below, is
// not changed for the others.
InfoPdf zWtopionymi(InfoPdf info, std::vector<int> strony)
{
    info.wtopioneStopki = std::move(strony);
    return info;
}

// Only the path and the name are filled in. The name is what follows the last slash: "/p/1 Rys/100
// Rysunek.pdf" gives "100 Rysunek.pdf".
tkm::drzewo::PozycjaListy wiersz(const QString &sciezka)
{
    tkm::drzewo::PozycjaListy w;
    w.sciezka = sciezka;
    w.nazwa = sciezka.section(u'/', -1);
    return w;
}

} // namespace

TEST(Stopka, TrescIPorownanie)
{
    // The outer parts are trimmed before joining, so " EL " and "2026-03-01 " leave no double
    // spaces around the separators.
    EXPECT_EQ((OpisStopki{QStringLiteral(" EL "), QStringLiteral("07.01 Schemat.pdf"),
                          QStringLiteral("2026-03-01 ")}
                   .tresc(2, 5)),
              QStringLiteral("EL | 07.01 Schemat.pdf (strona 2 z 5) | 2026-03-01"));
    // An empty or blank part goes together with its separator. The "%1" belongs to the file name
    // and must survive: filling the text by chained QString::arg calls could put a page number in
    // its place.
    EXPECT_EQ((OpisStopki{QString(), QStringLiteral("a%1.pdf"), QStringLiteral("  ")}.tresc(1, 1)),
              QStringLiteral("a%1.pdf (strona 1 z 1)"));
    // Tabs, line breaks and the no-break space count as white too; a run of them becomes one space
    // and the ends are trimmed.
    EXPECT_EQ(zwienBiale(QStringLiteral("  a \t\n b\u00A0 c  ")), QStringLiteral("a b c"));
    // Everything from the separator after the page marker is dropped, not just one part, and the
    // doubled space before the name shrinks to one.
    EXPECT_EQ(stopkaBezDaty(QStringLiteral("EL |  Plik.pdf (strona 1 z 3) | 2026-01-01 | x")),
              QStringLiteral("EL | Plik.pdf (strona 1 z 3)"));
    // A bar without spaces around it is not a separator, so nothing is cut here.
    EXPECT_EQ(stopkaBezDaty(QStringLiteral("Plik.pdf (strona 1 z 3)|2026")),
              QStringLiteral("Plik.pdf (strona 1 z 3)|2026"));
    // The expected text is that of the file's first page and has no date, so a file stamped on
    // another day still compares equal.
    EXPECT_EQ(oczekiwanaStopka(QStringLiteral("Plik.pdf"), QStringLiteral("EL"), 3),
              QStringLiteral("EL | Plik.pdf (strona 1 z 3)"));
}

TEST(Kontrola, ZwyklePliki)
{
    const QString nazwa = QStringLiteral("Plik.pdf");
    // The doubled space and the trailing date are deliberate differences from the expected footer;
    // neither may count as an error.
    const QString dobra = QStringLiteral("EL | Plik.pdf  (strona 1 z 3) | 2026-02-02");
    const struct
    {
        const char *opis;
        InfoPdf info;
        // The page numbers given to the file, both ends included: three pages starting at 12 take
        // 12 to 14. Empty means the file is outside the numbering.
        std::optional<Zakres> zakres;
        QString wynik;
        QStringList bledy;
        QStringList niesprawdzone;
        // Three states: true when the field agrees with the start of the range, false when it is
        // missing, unreadable as a number or different, and empty when there is no range to
        // compare with.
        std::optional<bool> numerZgodny;
    } przypadki[] = {
        {"wszystko zgodne",
         plik(3, QStringLiteral(" 12 "), dobra),
         Zakres{12, 14},
         QStringLiteral("OK"),
         {},
         {},
         true},
        {"stopka z inna liczba stron",
         plik(3, QStringLiteral("12"), QStringLiteral("EL | Plik.pdf (strona 1 z 4)")),
         Zakres{12, 14},
         QStringLiteral("BŁ"),
         {QStringLiteral("stopka „EL | Plik.pdf (strona 1 z 4)” ≠ „EL | Plik.pdf (strona 1 z 3)”")},
         {},
         true},
        {"poza numeracja bez stopki",
         plik(3, std::nullopt, std::nullopt),
         std::nullopt,
         QString(),
         {},
         {QStringLiteral("brak numeracji — numeru strony nie sprawdzono"),
          QStringLiteral("brak pola stopki (PolePliku) — stopki nie sprawdzono")},
         std::nullopt},
        {"litery w numerze",
         plik(3, QStringLiteral("abc"), dobra),
         Zakres{12, 14},
         QStringLiteral("BŁ"),
         {QStringLiteral("pole numeru strony puste (ma być 012)")},
         {},
         false},
        {"brak pola numeru",
         plik(3, std::nullopt, dobra),
         Zakres{7, 9},
         QStringLiteral("BŁ"),
         {QStringLiteral("brak pola numeru strony (ma być 007)")},
         {},
         false},
        {"inny numer",
         plik(3, QStringLiteral("5"), dobra),
         Zakres{1234, 1236},
         QStringLiteral("BŁ"),
         {QStringLiteral("numer strony 005 ≠ 1234")},
         {},
         false},
        // Fields that agree do not help a page that prints an old number beside them.
        {"stary numer wtopiony pod zgodnymi polami",
         zWtopionymi(plik(3, QStringLiteral("12"), dobra), {2}),
         Zakres{12, 14},
         QStringLiteral("BŁ"),
         {QStringLiteral("stary numer strony lub stopka wtopione w treść (strona: 2) — wydrukują się obok "
                         "aktualnych; usuń je poleceniem „Usuń znak wodny/pieczątki”")},
         {},
         true},
        {"wtopione na wielu stronach pliku poza numeracja",
         zWtopionymi(plik(7, std::nullopt, std::nullopt), {1, 2, 3, 4, 5, 6, 7}),
         std::nullopt,
         QStringLiteral("BŁ"),
         {QStringLiteral(
             "stary numer strony lub stopka wtopione w treść (strony: 1, 2, 3, 4, 5 i 2 innych) — "
             "wydrukują się obok aktualnych; usuń je poleceniem „Usuń znak wodny/pieczątki”")},
         {QStringLiteral("brak numeracji — numeru strony nie sprawdzono"),
          QStringLiteral("brak pola stopki (PolePliku) — stopki nie sprawdzono")},
         std::nullopt},
    };
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.opis);
        const KontrolaPliku k = kontrolaPliku(p.info, nazwa, QStringLiteral("1 Rozdział"),
                                              QStringLiteral("EL"), false, false, p.zakres);
        // Errors decide the result even when other checks could not be made. A null and an empty
        // QString compare equal, so the row outside the numbering accepts either.
        EXPECT_EQ(k.wynik, p.wynik);
        EXPECT_EQ(k.bledy, p.bledy);
        EXPECT_EQ(k.niesprawdzone, p.niesprawdzone);
        EXPECT_EQ(k.numerZgodny, p.numerZgodny);
        // The description puts errors before the checks that were not made, all joined by "; ".
        // With neither it is empty.
        EXPECT_EQ(k.opis(), (p.bledy + p.niesprawdzone).join(QStringLiteral("; ")));
    }
}

TEST(Kontrola, PrzekladkiRezerwyINieczytelne)
{
    // A divider with neither number nor footer field. The extra spaces in its chapter field test
    // that white space is evened out before comparing.
    InfoPdf przekladka = plik(1, std::nullopt, std::nullopt);
    przekladka.poleRozdzialu = QStringLiteral("  3   Rozdzielnice ");
    const struct
    {
        const char *opis;
        InfoPdf info;
        QString rozdzial;
        QString wynik;
        QStringList bledy;
        QStringList niesprawdzone;
    } przypadki[] = {
        {"zgodny z dokladnoscia do bialych znakow",
         przekladka,
         QStringLiteral("3 Rozdzielnice"),
         QStringLiteral("OK"),
         {},
         {}},
        {"inny rozdzial",
         przekladka,
         QStringLiteral("4 Oprawy"),
         QStringLiteral("BŁ"),
         {QStringLiteral("rozdział „3 Rozdzielnice” ≠ „4 Oprawy”")},
         {}},
        {"bez pola",
         plik(1, std::nullopt, std::nullopt),
         QStringLiteral("4 Oprawy"),
         QStringLiteral("N/D"),
         {},
         {QStringLiteral("brak pola rozdziału (PoleRozdzialu) — nie sprawdzono")}},
        {"bez nazwy folderu",
         przekladka,
         QStringLiteral(" "),
         QStringLiteral("N/D"),
         {},
         {QStringLiteral("brak nazwy rozdziału — nie sprawdzono")}},
        {"zgodny, ale ze starym numerem wtopionym w strone",
         zWtopionymi(przekladka, {1}),
         QStringLiteral("3 Rozdzielnice"),
         QStringLiteral("BŁ"),
         {QStringLiteral("stary numer strony lub stopka wtopione w treść (strona: 1) — wydrukują się obok "
                         "aktualnych; usuń je poleceniem „Usuń znak wodny/pieczątki”")},
         {}},
    };
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.opis);
        // The fifth argument marks a divider. A range is passed on purpose: the missing number and
        // footer must still bring no remark, since only the chapter and melted-in old text count
        // here.
        const KontrolaPliku k = kontrolaPliku(p.info, QStringLiteral("000 Przekładka.pdf"), p.rozdzial,
                                              QStringLiteral("EL"), true, false, Zakres{5, 5});
        EXPECT_EQ(k.wynik, p.wynik);
        EXPECT_EQ(k.bledy, p.bledy);
        EXPECT_EQ(k.niesprawdzone, p.niesprawdzone);
        EXPECT_EQ(k.numerZgodny, std::nullopt);
    }
    // A blank chapter field is an error, while an absent one, as in the "bez pola" row, only
    // leaves the check unmade.
    InfoPdf pustePole = przekladka;
    pustePole.poleRozdzialu = QStringLiteral(" ");
    EXPECT_EQ(
        kontrolaPliku(pustePole, QString(), QStringLiteral("4 Oprawy"), QString(), true, false, std::nullopt)
            .bledy,
        QStringList{QStringLiteral("pole rozdziału puste, ma być „4 Oprawy”")});

    const QString nazwa = QStringLiteral("999 PUSTE REZEROWE NUMERY STRON (5).pdf");
    // Number 20 and "strona 1 z 5" agree with the range 20 to 24, so in the calls below only the
    // reserve text can cause a remark.
    InfoPdf rezerwa =
        plik(5, QStringLiteral("20"), QStringLiteral("EL | ") + nazwa + QStringLiteral(" (strona 1 z 5)"));
    rezerwa.poleRezerwowe = QStringLiteral("Rezerwowe numery stron od 020 do 024");
    EXPECT_EQ(
        kontrolaPliku(rezerwa, nazwa, QString(), QStringLiteral("EL"), false, true, Zakres{20, 24}).wynik,
        QStringLiteral("OK"));
    // Moving just the end of the range to 25 keeps the number and footer right, as both depend on
    // the start or the page count. The one error comes from the reserve text, which is built from
    // both ends with three digits each.
    EXPECT_EQ(
        kontrolaPliku(rezerwa, nazwa, QString(), QStringLiteral("EL"), false, true, Zakres{20, 25}).bledy,
        QStringList{QStringLiteral(
            "rezerwa „Rezerwowe numery stron od 020 do 024” ≠ „Rezerwowe numery stron od 020 do 025”")});
    // Without a range there is nothing to build the expected reserve text from, so both the number
    // and the reserve are left unchecked, though both fields are present.
    EXPECT_EQ(kontrolaPliku(rezerwa, nazwa, QString(), QStringLiteral("EL"), false, true, std::nullopt)
                  .niesprawdzone,
              (QStringList{QStringLiteral("brak numeracji — numeru strony nie sprawdzono"),
                           QStringLiteral("brak numeracji — rezerwy nie sprawdzono")}));
    rezerwa.poleRezerwowe.reset();
    EXPECT_EQ(kontrolaPliku(rezerwa, nazwa, QString(), QStringLiteral("EL"), false, true, Zakres{20, 24})
                  .niesprawdzone,
              QStringList{QStringLiteral("brak pola rezerwy (PoleRezerwowe) — nie sprawdzono")});

    // An unreadable file ends the check at once: despite both kind flags and a range, the reason
    // is the only remark and no field is reported as missing.
    const KontrolaPliku zly = kontrolaPliku(infoZBledem(QStringLiteral("nie jest plikiem PDF")), nazwa,
                                            QString(), QString(), true, true, Zakres{1, 1});
    EXPECT_EQ(zly.wynik, QStringLiteral("?"));
    EXPECT_EQ(zly.bledy, QStringList{QStringLiteral("PDF nieczytelny: nie jest plikiem PDF")});
    EXPECT_TRUE(zly.niesprawdzone.isEmpty());
}

TEST(WierszPdf, UwagiPodpowiedzIOpis)
{
    using namespace tkm::wiersz_pdf;
    // A3 held upright, 297 x 420 mm, with no number field: one file that earns several remarks at
    // the same time.
    InfoPdf a3pion = plik(2, std::nullopt, std::nullopt);
    a3pion.szerokosc = 297;
    a3pion.wysokosc = 420;
    a3pion.rozneFormaty = true;
    // The lists are compared in order, so the sequence of the remarks is part of what is tested.
    EXPECT_EQ(uwagiPdf(wiersz(QStringLiteral("/p/1 Rys/100 Rysunek.pdf")), a3pion),
              (QStringList{QStringLiteral("Obróć!"), QStringLiteral("Różne strony"),
                           QStringLiteral("Plik A3"), QStringLiteral("Brak numeru")}));
    a3pion.rozneFormaty = false;
    a3pion.zaszyfrowany = true;
    // The "a3" in the name, in lower case, is enough to drop "Plik A3". On an encrypted file
    // "Zaszyfrowany" appears and "Brak numeru" does not, although the field is still missing.
    EXPECT_EQ(uwagiPdf(wiersz(QStringLiteral("/p/1 Rys/100 Rysunek a3.pdf")), a3pion),
              (QStringList{QStringLiteral("Obróć!"), QStringLiteral("Zaszyfrowany")}));
    // The row holds only a path and a name, and these are enough for the missing number to bring
    // no remark on a divider.
    EXPECT_EQ(
        uwagiPdf(wiersz(QStringLiteral("/p/1 Rys/000 Przekładka.pdf")), plik(1, std::nullopt, std::nullopt)),
        QStringList{});
    EXPECT_EQ(uwagiPdf(wiersz(QStringLiteral("/p/x.pdf")), infoZBledem(QStringLiteral("x"))),
              QStringList{QStringLiteral("Błąd PDF")});

    // With no remarks to show, the hint falls back to saying what the check covers.
    EXPECT_EQ(podpowiedzOk(KontrolaPliku{}),
              QStringLiteral("kontrola numeru strony, stopki, rozdziału i rezerwy"));

    // The check of a divider compares the chapter field with the folder that holds the file.
    InfoPdf przekladka = plik(1, std::nullopt, std::nullopt);
    przekladka.poleRozdzialu = QStringLiteral("3 Rozdzielnice");
    const KontekstWiersza kontekst{QStringLiteral("/p"), QStringLiteral("EL"), Zakres{3, 3}};
    // "Przekladka" without the Polish letter is still taken for a divider. As an ordinary file it
    // would fail, having a range but no number field.
    EXPECT_EQ(
        kontrola(wiersz(QStringLiteral("/p/3 Rozdzielnice/3000 Przekladka.pdf")), przekladka, kontekst).wynik,
        QStringLiteral("OK"));
    // The spelling "rezerowe" is what marks a reserve file, in either letter case; the next line
    // shows that "rezerwowe" does not. Changing the match changes which files get the reserve
    // check.
    EXPECT_TRUE(czyRezerwa(QStringLiteral("3999 Puste rezerowe numery stron (5).pdf")));
    EXPECT_FALSE(czyRezerwa(QStringLiteral("3999 Puste rezerwowe numery stron (5).pdf")));

    // Four pages, but a footer that says three: the number agrees with the range 1 to 4 and only
    // the footer is wrong.
    InfoPdf czteryStrony = plik(4, QStringLiteral("1"), QStringLiteral("EL | Plik.pdf (strona 1 z 3)"));
    czteryStrony.obrot = 90;
    czteryStrony.znakWodny = true;
    const tkm::drzewo::PozycjaListy w = wiersz(QStringLiteral("/p/Plik.pdf"));
    const KontekstWiersza numerowany{QStringLiteral("/p"), QStringLiteral("EL"), Zakres{1, 4}};
    EXPECT_EQ(opisPdf(w, czteryStrony, numerowany),
              QStringLiteral("PDF: 4 stron, A4 (210 x 297 mm), obrót 90°, znak wodny: jest\n"
                             "Numer strony w pliku: 1 — zgodny z NR\n"
                             "stopka „EL | Plik.pdf (strona 1 z 3)” ≠ „EL | Plik.pdf (strona 1 z 4)”"));
    // Now the number is wrong and the footer absent. The description gives the mismatch in its
    // number line, against the whole range, and repeats neither the number error nor the unchecked
    // footer.
    czteryStrony.numerStrony = QStringLiteral("2");
    czteryStrony.polePliku.reset();
    czteryStrony.zaszyfrowany = true;
    czteryStrony.obrot = 0;
    EXPECT_EQ(opisPdf(w, czteryStrony, numerowany),
              QStringLiteral("PDF: 4 stron, A4 (210 x 297 mm), znak wodny: jest, plik zaszyfrowany\n"
                             "Numer strony w pliku: 2 — w NR: 001 do 004"));
    czteryStrony.numerStrony.reset();
    // A range of one page is written as a single number, "007", without "do".
    EXPECT_EQ(opisPdf(w, czteryStrony, KontekstWiersza{QStringLiteral("/p"), QString(), Zakres{7, 7}}),
              QStringLiteral("PDF: 4 stron, A4 (210 x 297 mm), znak wodny: jest, plik zaszyfrowany\n"
                             "Numer strony w pliku: brak — w NR: 007"));
    // With no range the number line is left out altogether.
    EXPECT_EQ(opisPdf(w, czteryStrony, KontekstWiersza{}),
              QStringLiteral("PDF: 4 stron, A4 (210 x 297 mm), znak wodny: jest, plik zaszyfrowany"));
    // Default facts have no page size, so format and dimensions are skipped, while the watermark
    // is stated even when there is none.
    EXPECT_EQ(opisPdf(w, InfoPdf{}, KontekstWiersza{}), QStringLiteral("PDF: 0 stron, znak wodny: brak"));
    // For an unreadable file the reason replaces the whole description, even though a range is
    // given.
    EXPECT_EQ(opisPdf(w, infoZBledem(QStringLiteral("nie jest plikiem PDF")), numerowany),
              QStringLiteral("PDF: nie jest plikiem PDF"));
}
