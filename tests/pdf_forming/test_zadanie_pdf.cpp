// One job of a PDF command: where the result goes, what the report says, and that nothing is
// written when the job fails.
#include "app/pdf_forming/zadanie_pdf.h"

#include "pdf_forming/wzorce_pdf.h"
#include "pdf_testowy.h"

#include <QDir>

#include <gtest/gtest.h>

namespace fp = tkm::formowanie_pdf;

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
        QString nowaNazwa;
        QStringList raport;
    };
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
        const fp::WynikZadania w = fp::wykonajZadanie({zrodlo, p.tryb, wyjscie, p.przeksztalcenie, {}});
        ASSERT_TRUE(w.ok()) << w.blad.toStdString();
        EXPECT_EQ(w.sciezka, p.sciezka);
        EXPECT_EQ(w.nowaNazwa, p.nowaNazwa);
        EXPECT_EQ(w.strony, 2);
        // The fitting adds remarks of its own after the lines that every report has.
        EXPECT_EQ(w.raportLinie().mid(0, p.raport.size()), p.raport);
        EXPECT_EQ(wzorce::qpdfCheck(katalog, testy::czytajPlik(w.sciezka)), 0);
    }
    EXPECT_EQ(wzorce::nazwyPol(testy::czytajPlik(zrodlo)).size(), 4);
}

TEST(ZadaniePdf, AFailedJobWritesNothingAndSaysWhy)
{
    QTemporaryDir katalog;
    const QString zly = wzorce::doPliku(katalog, QStringLiteral("zły.pdf"), QByteArray("%PDF-1.4\nśmieci"));
    const QByteArray przed = testy::czytajPlik(zly);
    for (const fp::TrybZapisu tryb :
         {fp::TrybZapisu::nadpisz, fp::TrybZapisu::nowyPlik, fp::TrybZapisu::wyjscie}) {
        const fp::WynikZadania w = fp::wykonajZadanie(
            {zly, tryb, katalog.filePath(QStringLiteral("x.pdf")), fp::UsuniecieStopki{}, {}});
        EXPECT_FALSE(w.ok());
        EXPECT_TRUE(w.sciezka.isEmpty());
        EXPECT_EQ(w.nazwaZrodla, QStringLiteral("zły.pdf"));
    }
    EXPECT_EQ(testy::czytajPlik(zly), przed);
    EXPECT_EQ(QDir(katalog.path()).entryList(QDir::Files), QStringList{QStringLiteral("zły.pdf")});

    const fp::WynikZadania brak = fp::wykonajZadanie({katalog.filePath(QStringLiteral("nie ma.pdf")),
                                                      fp::TrybZapisu::nadpisz,
                                                      QString(),
                                                      fp::UsuniecieWodnego{},
                                                      {}});
    EXPECT_EQ(brak.blad, QStringLiteral("nie ma pliku nie ma.pdf"));
}

TEST(ZadaniePdf, TitlesAndSuffixesAreTheCommands)
{
    fp::ParametryStopki tylkoNumer;
    tylkoNumer.stopka = false;
    fp::WynikFormatu szesc;
    szesc.arkusze = 6;
    tkm::podzial_a3::UstawieniaPodzialu a3;
    a3.format = tkm::podzial_a3::FormatArkusza::a3;
    EXPECT_EQ(fp::tytulZadania(fp::WpisanieStopki{}), QStringLiteral("Wpisz stopkę i numer strony"));
    EXPECT_EQ(fp::tytulZadania(fp::WpisanieStopki{tylkoNumer}), QStringLiteral("Wpisz numer strony"));
    EXPECT_EQ(fp::tytulZadania(fp::Dopasowanie{fp::ArkuszDocelowy::a4Pion}),
              QStringLiteral("Dopasuj do A4 pion"));
    EXPECT_EQ(
        fp::przyrostekZadania(fp::Podzial{std::nullopt, QStringLiteral("Plan"), a3, std::nullopt}, szesc),
        QStringLiteral("_A3x6"));
    EXPECT_EQ(fp::przyrostekZadania(fp::UsuniecieStopki{}, szesc), QStringLiteral("_STOPKA"));
}
