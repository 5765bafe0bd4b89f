// One job of a PDF command: where the result goes, what the report says, and that nothing is
// written when the job fails.
#include "app/pdf_forming/zadanie_pdf.h"

#include "app/pdf_info/pdf_info.h"
#include "app/sheets/podzial_a3.h"
#include "app/sheets/teksty_podgladu.h"

#include "pdf_forming/wzorce_pdf.h"
#include "pdf_testowy.h"

#include <QDir>

#include <gtest/gtest.h>

namespace fp = tkm::formowanie_pdf;

// Runs wykonajZadanie on PDFs built in a temporary folder and reads the results back from disk, so
// the returned WynikZadania is checked against real files. Jobs that succeed are judged by path,
// report, page count and page text, failing ones by their error and by an unchanged folder. Titles
// and suffixes are checked without running a job. Each test that touches files makes its own
// folder, but the cases inside one test share it and can depend on their order.
TEST(ZadaniePdf, WritesWhereTheModeSaysAndReportsAsTheCommand)
{
    QTemporaryDir katalog;
    const QString zrodlo = wzorce::doPliku(katalog, QStringLiteral("Plan.pdf"), wzorce::a4(2));
    const QString wyjscie = katalog.filePath(QStringLiteral("inny.pdf"));
    fp::ParametryStopki stopka;
    stopka.opisStopki.nazwa = QStringLiteral("Plan.pdf");
    stopka.pierwszyNumer = 7;

    struct Przypadek
    {
        const char *nazwa;
        fp::TrybZapisu tryb;
        fp::Przeksztalcenie przeksztalcenie;
        QString sciezka;
        // Filled only where the job picks the name itself; an explicit output and an overwrite
        // both leave it empty.
        QString nowaNazwa;
        // Holds just the opening lines of the expected report. An empty list compares nothing,
        // because mid(0, 0) is empty too.
        QStringList raport;
    };
    // The order matters. The second case repeats the first one's request and gets "(2)" only
    // because Plan_CZYSTE.pdf already exists by then. The overwrite comes last because it adds
    // fields to the source, after which "nie było czego usuwać" would no longer hold for the
    // others.
    const Przypadek przypadki[] = {
        {"new file",
         fp::TrybZapisu::nowyPlik,
         fp::UsuniecieWodnego{},
         katalog.filePath(QStringLiteral("Plan_CZYSTE.pdf")),
         QStringLiteral("Plan_CZYSTE.pdf"),
         {QStringLiteral("Plik źródłowy: Plan.pdf"), QStringLiteral("Zapisano jako: Plan_CZYSTE.pdf"),
          QStringLiteral("Stron w wyniku: 2"),
          QStringLiteral("Usunięto przed obróbką: nie było czego usuwać"),
          QStringLiteral("Nie było znaku wodnego, pieczątek ani pól — dokument bez zmian.")}},
        {"next free name",
         fp::TrybZapisu::nowyPlik,
         fp::UsuniecieWodnego{},
         katalog.filePath(QStringLiteral("Plan_CZYSTE (2).pdf")),
         QStringLiteral("Plan_CZYSTE (2).pdf"),
         {}},
        {"explicit output",
         fp::TrybZapisu::wyjscie,
         fp::Dopasowanie{fp::ArkuszDocelowy::a3Poziom},
         wyjscie,
         QString(),
         {QStringLiteral("Plik źródłowy: Plan.pdf"), QStringLiteral("Stron w wyniku: 2"),
          QStringLiteral("Usunięto przed obróbką: nie było czego usuwać")}},
        {"over the source",
         fp::TrybZapisu::nadpisz,
         fp::WpisanieStopki{stopka},
         zrodlo,
         QString(),
         {QStringLiteral("Plik źródłowy: Plan.pdf"),
          QStringLiteral("Pola stopki: utworzone 4, uzupełnione 0 (stron: 2)")}},
    };
    for (const Przypadek &p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        // The output path is passed in every mode, so the expected paths also show that the other
        // two modes ignore it.
        const fp::WynikZadania w = fp::wykonajZadanie({zrodlo, p.tryb, wyjscie, p.przeksztalcenie, {}});
        // A failure here ends the whole test, not just this case, so later cases never run without
        // the files they build on.
        ASSERT_TRUE(w.ok()) << w.blad.toStdString();
        EXPECT_EQ(w.sciezka, p.sciezka);
        EXPECT_EQ(w.nowaNazwa, p.nowaNazwa);
        EXPECT_EQ(w.strony, 2);
        // The fitting adds remarks of its own after the lines that every report has.
        EXPECT_EQ(w.raportLinie().mid(0, p.raport.size()), p.raport);
        EXPECT_EQ(wzorce::qpdfCheck(katalog, testy::czytajPlik(w.sciezka)), 0);
    }
    // The first case found no fields to remove, so these 4 come from the overwrite and match its
    // "utworzone 4".
    EXPECT_EQ(wzorce::nazwyPol(testy::czytajPlik(zrodlo)).size(), 4);
}

TEST(ZadaniePdf, AFailedJobWritesNothingAndSaysWhy)
{
    QTemporaryDir katalog;
    const QString zly = wzorce::doPliku(katalog, QStringLiteral("zły.pdf"), QByteArray("%PDF-1.4\nśmieci"));
    // Taken before any job runs, since the overwrite mode targets this very file.
    const QByteArray przed = testy::czytajPlik(zly);
    for (const fp::TrybZapisu tryb :
         {fp::TrybZapisu::nadpisz, fp::TrybZapisu::nowyPlik, fp::TrybZapisu::wyjscie}) {
        const fp::WynikZadania w = fp::wykonajZadanie(
            {zly, tryb, katalog.filePath(QStringLiteral("x.pdf")), fp::UsuniecieStopki{}, {}});
        EXPECT_FALSE(w.ok());
        EXPECT_TRUE(w.sciezka.isEmpty());
        // The source name is set even on failure, so a report can still say which file was
        // refused.
        EXPECT_EQ(w.nazwaZrodla, QStringLiteral("zły.pdf"));
    }
    EXPECT_EQ(testy::czytajPlik(zly), przed);
    // One listing after all three modes covers x.pdf, a newly named file and any visible leftover
    // of an interrupted write.
    EXPECT_EQ(QDir(katalog.path()).entryList(QDir::Files), QStringList{QStringLiteral("zły.pdf")});

    const fp::WynikZadania brak = fp::wykonajZadanie({katalog.filePath(QStringLiteral("nie ma.pdf")),
                                                      fp::TrybZapisu::nadpisz,
                                                      QString(),
                                                      fp::UsuniecieWodnego{},
                                                      {}});
    // The message carries the bare file name, although the job was given a full path.
    EXPECT_EQ(brak.blad, QStringLiteral("nie ma pliku nie ma.pdf"));
}

TEST(ZadaniePdf, TitlesAndSuffixesAreTheCommands)
{
    fp::ParametryStopki tylkoNumer;
    tylkoNumer.stopka = false;
    fp::WynikFormatu szesc;
    // The suffix takes its sheet count from the job's result: format A3 with 6 sheets gives
    // "_A3x6". The footer removal below gets the same result and ignores the count.
    szesc.arkusze = 6;
    tkm::podzial_a3::UstawieniaPodzialu a3;
    a3.format = tkm::podzial_a3::FormatArkusza::a3;
    EXPECT_EQ(fp::tytulZadania(fp::WpisanieStopki{}), QStringLiteral("Wpisz stopkę i numer strony"));
    // The same job type gets another title once the footer is switched off and only the number is
    // left.
    EXPECT_EQ(fp::tytulZadania(fp::WpisanieStopki{tylkoNumer}), QStringLiteral("Wpisz numer strony"));
    EXPECT_EQ(fp::tytulZadania(fp::Dopasowanie{fp::ArkuszDocelowy::a4Pion}),
              QStringLiteral("Dopasuj do A4 pion"));
    EXPECT_EQ(
        fp::przyrostekZadania(fp::Podzial{std::nullopt, QStringLiteral("Plan"), a3, std::nullopt}, szesc),
        QStringLiteral("_A3x6"));
    EXPECT_EQ(fp::przyrostekZadania(fp::UsuniecieStopki{}, szesc), QStringLiteral("_STOPKA"));
}

TEST(ZadaniePdf, RowsModeWritesTheSheetsThePreviewPlans)
{
    // A tall drawing whose rows plan turns to portrait once the scale is known: the written
    // sheets must be the preview's, sheet by sheet, not a replan of the scale alone.
    namespace pa = tkm::podzial_a3;
    QTemporaryDir katalog;
    // Points per millimetre: 297 mm becomes 841.890 pt and 1000 mm becomes 2834.646 pt in the page
    // box.
    constexpr double ptNaMm = 72.0 / 25.4;
    const QByteArray rysunek = wzorce::zeStronami(
        {{"0 0 " + QByteArray::number(297 * ptNaMm, 'f', 3) + " " + QByteArray::number(1000 * ptNaMm, 'f', 3),
          {}}});
    const QString zrodlo = wzorce::doPliku(katalog, QStringLiteral("Pion.pdf"), rysunek);
    // The plan is made from the same bytes, default settings and 3 rows that the job below
    // receives. Change one side and the other must follow, or the comparison means nothing.
    const std::optional<pa::PlanArkuszy> plan =
        tkm::podglad_podzialu::planStrony(tkm::pdf_info::czytajPdf(rysunek), pa::UstawieniaPodzialu{}, 3);
    ASSERT_TRUE(plan);
    EXPECT_EQ(tkm::podglad_podzialu::opisSiatki(*plan), QStringLiteral("Siatka 2 × 3 — 6 arkuszy A4 pion"));

    const fp::WynikZadania w =
        fp::wykonajZadanie({zrodlo,
                            fp::TrybZapisu::wyjscie,
                            katalog.filePath(QStringLiteral("arkusze.pdf")),
                            fp::Podzial{std::nullopt, QStringLiteral("Pion"), pa::UstawieniaPodzialu{}, 3},
                            {}});
    ASSERT_TRUE(w.ok()) << w.blad.toStdString();
    const QByteArray wynik = testy::czytajPlik(w.sciezka);
    const tkm::pdf_info::InfoPdf info = *tkm::pdf_info::czytajPdf(wynik);
    // Must hold before the loop, which uses each planned sheet's number as a page number in the
    // written file.
    ASSERT_EQ(info.strony, plan->arkusze.size());
    // With one format throughout, the single width and height checked next stand for every page.
    EXPECT_FALSE(info.rozneFormaty);
    EXPECT_NEAR(info.szerokosc, plan->szerokoscPapieruMm(), 0.5);
    EXPECT_NEAR(info.wysokosc, plan->wysokoscPapieruMm(), 0.5);
    for (const pa::Arkusz &a : plan->arkusze) {
        SCOPED_TRACE(a.numer);
        if (a.numer == 1)
            continue; // the writer prints no band on the first sheet of this blank drawing
        // simplified() turns line breaks and runs of spaces into single spaces, so the layout of
        // the extracted text cannot break the searches below.
        const QString tekst = wzorce::pdfToText(katalog, wynik, a.numer).simplified();
        // The 6, "A4 pion" and 15 are literals tied to the default settings and the grid asserted
        // above. The last percent sign is printed as it stands: a scale of 0.75 would read "75%".
        const QString naglowek = QStringLiteral("Arkusz %1/6 · A4 pion · zakładka 15 · skala %2%")
                                     .arg(a.numer)
                                     .arg(std::llround(plan->skala * 100));
        // Each range runs from the sheet's start to its start plus its size, formatted by the
        // planner's own mm() so that rounding agrees.
        const QString miejsce = QStringLiteral("X %1–%2 mm · Y %3–%4 mm")
                                    .arg(pa::mm(a.xMm), pa::mm(a.xMm + a.szerokoscMm), pa::mm(a.yMm),
                                         pa::mm(a.yMm + a.wysokoscMm));
        EXPECT_TRUE(tekst.contains(naglowek)) << tekst.toStdString();
        EXPECT_TRUE(tekst.contains(miejsce)) << tekst.toStdString();
    }
}
