// tkm dopasuj and tkm usun-wodny run as a script runs them.
#include "app/pdf_forming/auto_pliki.h"
#include "app/pdf_forming/pola_pdf.h"
#include "app/pdf_info/kontrola_pliku.h"
#include "app/pdf_info/pdf_info.h"

#include "pdf_forming/wzorce_pdf.h"
#include "pdf_testowy.h"
#include "uruchom_tkm.h"

#include <QDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Pages that fitting onto A4 changes: portrait, landscape (turned), A3 (shrunk), portrait.
QByteArray rozneStrony()
{
    // The empty entries take the helper's defaults, so only pages 2 and 3 name a box. The count of
    // four is built into the tests: a stamp puts two fields on a page, which gives the 8 and 16 in
    // the expected reports, and a stamp from 16 covers 016 to 019. Adding or dropping a page here
    // means changing those numbers too.
    return wzorce::zeStronami({{}, {"0 0 841.89 595.28", {}}, {"0 0 841.89 1190.55", {}}, {}});
}

// What a reader of each printed page finds of ours: the page numbers (three digits or more;
// the page's own text has none) and the footers' "(strona i z n)".
struct NaszeNaStronie
{
    // Kept in the order found and with repeats, so a page showing both an old and a new number
    // yields two entries.
    QStringList numery;
    int stopek = 0;
};

// Extracts the text one page at a time, counting from 1, because whole-file text would not tell a
// page with two numbers beside a page with none from two correct pages. It looks at text and not
// at form fields, so a number drawn into the page counts the same as one in a live field.
std::vector<NaszeNaStronie> naszeNaStronach(const QTemporaryDir &katalog, const QByteArray &pdf, int stron)
{
    // A run of digits counts as a whole: "016" is one match, while the "1" and "4" of "(strona 1 z
    // 4)" are too short. That keeps the footer's own page count out of numery, and it relies on
    // stamped numbers being padded to three digits.
    static const QRegularExpression numer(QStringLiteral("(?<!\\d)\\d{3,}(?!\\d)"));
    static const QRegularExpression stopka(QStringLiteral("\\(strona \\d+ z \\d+\\)"));
    std::vector<NaszeNaStronie> wynik;
    for (int i = 1; i <= stron; ++i) {
        const QString tekst = wzorce::pdfToText(katalog, pdf, i);
        NaszeNaStronie strona;
        for (auto it = numer.globalMatch(tekst); it.hasNext();)
            strona.numery << it.next().captured();
        // The match itself is not needed, yet next() must still run in the loop header: it moves
        // the iterator on, and without it hasNext() would stay true and the loop would not end.
        for (auto it = stopka.globalMatch(tekst); it.hasNext(); it.next())
            ++strona.stopek;
        // Added even when nothing was found, so entry i belongs to page i + 1 and callers can
        // index by page.
        wynik.push_back(strona);
    }
    return wynik;
}

// Stamps in place: --nadpisz puts the result under the same path, so a test can stamp, fit and
// stamp again with one file name. The exit code is left for the caller to check.
WynikTkm stempluj(const QString &plik, int od, bool dwustronnie)
{
    QStringList a{QStringLiteral("stopka"), plik, QStringLiteral("--od"), QString::number(od),
                  QStringLiteral("--nadpisz")};
    if (dwustronnie)
        a << QStringLiteral("--dwustronnie");
    return uruchomTkm(a);
}

// Turns a first number and a page count into the inclusive range that kontrolaPliku expects: 16
// with 4 pages becomes 16 to 19.
tkm::kontrola_pliku::KontrolaPliku kontrola(const QByteArray &pdf, const QString &nazwa, int od, int stron)
{
    const auto info = tkm::pdf_info::czytajPdf(pdf);
    // ASSERT_TRUE cannot be used in a function that returns a value. An unreadable file is
    // therefore recorded as a failure here, and the check goes on with an empty InfoPdf instead of
    // dereferencing an empty result.
    EXPECT_TRUE(info);
    return tkm::kontrola_pliku::kontrolaPliku(info.value_or(tkm::pdf_info::InfoPdf{}), nazwa, QString(),
                                              QString(), false, false, std::make_pair(od, od + stron - 1));
}

} // namespace

// Runs the three ways of choosing the target on one source: a new name beside it, a path given
// with --wyjscie, and --nadpisz. The order matters, because the later runs need the source
// untouched and the second A3 run needs the first one's file to be there.
TEST(PolecenieDopasuj, NewFilesNextToTheSourceWithTheReportLines)
{
    QTemporaryDir katalog;
    const QString zrodlo = wzorce::doPliku(katalog, QStringLiteral("Rysunek źródła.pdf"), wzorce::a4(2));
    const QByteArray przed = testy::czytajPlik(zrodlo);
    const QString sciezkaA3 = katalog.filePath(QStringLiteral("Rysunek źródła_A3.pdf"));

    const WynikTkm a3 = uruchomTkm({QStringLiteral("dopasuj"), QStringLiteral("a3"), zrodlo});
    ASSERT_EQ(a3.kod, 0) << a3.bledy.toStdString();
    // The whole output is compared, so a new or reordered report line fails here. The 141% is the
    // A4 to A3 ratio: 1190.55 / 841.89 is about 1.414.
    EXPECT_EQ(a3.wyjscie,
              QStringLiteral("Plik źródłowy: Rysunek źródła.pdf\nZapisano jako: Rysunek źródła_A3.pdf\n"
                             "Stron w wyniku: 2\nUsunięto przed obróbką: nie było czego usuwać\n"
                             "uwaga: treść jest powiększana do 141% — skany mogą wyjść ziarniste\n"
                             "Zapisano: %1\n")
                  .arg(QDir::toNativeSeparators(sciezkaA3)));
    EXPECT_EQ(wzorce::qpdfCheck(katalog, testy::czytajPlik(sciezkaA3)), 0);
    EXPECT_EQ(testy::czytajPlik(zrodlo), przed);

    // The format is accepted in either case, and the name is built with a capital A3 both times.
    // As that file now exists, the result gets " (2)" instead of replacing it.
    const WynikTkm drugi = uruchomTkm({QStringLiteral("dopasuj"), QStringLiteral("A3"), zrodlo});
    EXPECT_TRUE(drugi.wyjscie.contains(QStringLiteral("Zapisano jako: Rysunek źródła_A3 (2).pdf")))
        << drugi.wyjscie.toStdString();

    const WynikTkm wodny = uruchomTkm({QStringLiteral("usun-wodny"), zrodlo});
    ASSERT_EQ(wodny.kod, 0) << wodny.bledy.toStdString();
    // A file with nothing to clean is still a success and still gets its own _CZYSTE copy; the
    // report says that the document is unchanged.
    EXPECT_TRUE(wodny.wyjscie.startsWith(
        QStringLiteral("Plik źródłowy: Rysunek źródła.pdf\nZapisano jako: Rysunek źródła_CZYSTE.pdf\n"
                       "Stron w wyniku: 2\nUsunięto przed obróbką: nie było czego usuwać\n"
                       "Nie było znaku wodnego, pieczątek ani pól — dokument bez zmian.\n")))
        << wodny.wyjscie.toStdString();

    const QString wyjscie = katalog.filePath(QStringLiteral("inny.pdf"));
    const WynikTkm a4 = uruchomTkm(
        {QStringLiteral("dopasuj"), QStringLiteral("a4"), zrodlo, QStringLiteral("--wyjscie"), wyjscie});
    ASSERT_EQ(a4.kod, 0) << a4.bledy.toStdString();
    // The line with the chosen name appears when the program picks the name. Here the caller gave
    // the path, so it is left out.
    EXPECT_FALSE(a4.wyjscie.contains(QStringLiteral("Zapisano jako")));
    EXPECT_EQ(wzorce::qpdfCheck(katalog, testy::czytajPlik(wyjscie)), 0);

    // Comes last because it replaces the source that the runs above start from.
    const WynikTkm nadpisany =
        uruchomTkm({QStringLiteral("dopasuj"), QStringLiteral("a4"), zrodlo, QStringLiteral("--nadpisz")});
    ASSERT_EQ(nadpisany.kod, 0) << nadpisany.bledy.toStdString();
    EXPECT_NE(testy::czytajPlik(zrodlo), przed);
    EXPECT_EQ(wzorce::qpdfCheck(katalog, testy::czytajPlik(zrodlo)), 0);
}

// Separates the two kinds of failure a script has to tell apart: code 1 when the file cannot be
// processed, code 2 when the command line itself is wrong.
TEST(PolecenieDopasuj, FailuresLeaveTheSourceAndSayWhy)
{
    QTemporaryDir katalog;
    // The header looks like a PDF but no objects follow, so the failure comes from reading the
    // content, not from a missing file or a foreign signature.
    const QString zly = wzorce::doPliku(katalog, QStringLiteral("zly.pdf"), "%PDF-1.4\nto nie jest PDF");
    const QByteArray przed = testy::czytajPlik(zly);
    for (const QString &polecenie : {QStringLiteral("dopasuj"), QStringLiteral("usun-wodny")}) {
        SCOPED_TRACE(polecenie.toStdString());
        QStringList argumenty{polecenie};
        // Only dopasuj takes a paper format, and it goes before the file name.
        if (polecenie == QLatin1String("dopasuj"))
            argumenty << QStringLiteral("a4");
        const WynikTkm w = uruchomTkm(argumenty << zly << QStringLiteral("--nadpisz"));
        EXPECT_EQ(w.kod, 1);
        EXPECT_TRUE(w.bledy.contains(QStringLiteral("— błąd"))) << w.bledy.toStdString();
        EXPECT_TRUE(w.bledy.contains(QStringLiteral("Plik: zly.pdf")));
        // Errors go to the error stream alone, so a script that reads standard output gets nothing
        // it could take for a report.
        EXPECT_TRUE(w.wyjscie.isEmpty());
        // With --nadpisz the target is the source itself, so a write begun before the failure
        // would show up here.
        EXPECT_EQ(testy::czytajPlik(zly), przed);
    }
    // These calls name a broken file or none and still give 2, not 1: an unknown format, a missing
    // format and a missing file name are refused as usage errors.
    EXPECT_EQ(uruchomTkm({QStringLiteral("dopasuj"), QStringLiteral("a5"), zly}).kod, 2);
    EXPECT_EQ(uruchomTkm({QStringLiteral("dopasuj"), zly}).kod, 2);
    EXPECT_EQ(uruchomTkm({QStringLiteral("usun-wodny")}).kod, 2);
    // The command line is well formed here, so a file that does not exist counts as a file
    // failure, code 1.
    EXPECT_EQ(uruchomTkm({QStringLiteral("dopasuj"), QStringLiteral("a4"),
                          katalog.filePath(QStringLiteral("brak.pdf"))})
                  .kod,
              1);
}

// Follows one file through renumbering: stamp from 20, fit, then stamp from 16. Had the fit drawn
// the old fields into the page, page 1 would end up showing both 020 and 016.
TEST(PolecenieDopasuj, AFitDropsTheFooterSoTheNextStampIsTheOnlyNumberOnEveryPage)
{
    // Eight is two fields, footer and page number, on four pages.
    const QString usunieto = QStringLiteral(
        "Usunięte pola stopki i numeru strony: 8 — nie zostały wtopione w strony; wpisz je ponownie dla "
        "aktualnej numeracji („Wpisz stopkę i numer strony”).");
    for (const bool dwustronnie : {false, true}) {
        SCOPED_TRACE(dwustronnie ? "dwustronnie (parzyste strony w lustrze)" : "jednostronnie");
        QTemporaryDir katalog;
        const QString plik = wzorce::doPliku(katalog, QStringLiteral("Plik.pdf"), rozneStrony());
        ASSERT_EQ(stempluj(plik, 20, dwustronnie).kod, 0);

        const WynikTkm dopasuj =
            uruchomTkm({QStringLiteral("dopasuj"), QStringLiteral("a4"), plik, QStringLiteral("--nadpisz")});
        ASSERT_EQ(dopasuj.kod, 0) << dopasuj.bledy.toStdString();
        EXPECT_TRUE(dopasuj.wyjscie.contains(usunieto)) << dopasuj.wyjscie.toStdString();
        // Checked before the second stamp, so a leftover from the first one cannot be confused
        // with a new number.
        for (const NaszeNaStronie &s : naszeNaStronach(katalog, testy::czytajPlik(plik), 4)) {
            EXPECT_EQ(s.numery, QStringList());
            EXPECT_EQ(s.stopek, 0);
        }
        // Nothing left to stamp over: the check says so instead of "OK".
        EXPECT_EQ(kontrola(testy::czytajPlik(plik), QStringLiteral("Plik.pdf"), 16, 4).wynik,
                  QStringLiteral("BŁ"));

        ASSERT_EQ(stempluj(plik, 16, dwustronnie).kod, 0);
        const QByteArray wynik = testy::czytajPlik(plik);
        const std::vector<NaszeNaStronie> strony = naszeNaStronach(katalog, wynik, 4);
        ASSERT_EQ(strony.size(), 4u);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i + 1);
            // Comparing the whole list checks the value and that it stands alone: page 1 must give
            // exactly "016", page 4 exactly "019". An extra 020 would make the list longer and
            // fail.
            EXPECT_EQ(strony[i].numery, QStringList{QString::number(16 + i).rightJustified(3, u'0')});
            EXPECT_EQ(strony[i].stopek, 1);
        }
        const auto k = kontrola(wynik, QStringLiteral("Plik.pdf"), 16, 4);
        EXPECT_EQ(k.wynik, QStringLiteral("OK")) << k.opis().toStdString();
        EXPECT_EQ(wzorce::qpdfCheck(katalog, wynik), 0);
    }
}

// Builds a file whose pages show two numbers, checks that the control notices, then expects both
// dopasuj and usun-wodny to clear old and new alike so that one more stamp gives a correct file.
TEST(PolecenieDopasuj, ANumberBurnedInEarlierIsFlaggedAndGoesWithTheNextFitOrCleaning)
{
    for (const QString &polecenie : {QStringLiteral("dopasuj"), QStringLiteral("usun-wodny")}) {
        SCOPED_TRACE(polecenie.toStdString());
        QTemporaryDir katalog;
        const QString plik = wzorce::doPliku(katalog, QStringLiteral("Plik.pdf"), rozneStrony());
        ASSERT_EQ(stempluj(plik, 20, true).kod, 0);
        // Removing the footer on purpose leaves what it showed on the page, as an older
        // version's fit did: stamped again, every page shows both numbers.
        ASSERT_EQ(uruchomTkm({QStringLiteral("usun-stopke"), plik, QStringLiteral("--nadpisz")}).kod, 0);
        // Stamped one-sided after a two-sided first round, so the two stamps differ in layout as
        // well as in numbers.
        ASSERT_EQ(stempluj(plik, 16, false).kod, 0);
        const QByteArray podwojne = testy::czytajPlik(plik);
        // Page 1 now reads 020 and 016, page 4 reads 023 and 019.
        for (const NaszeNaStronie &s : naszeNaStronach(katalog, podwojne, 4))
            EXPECT_EQ(s.numery.size(), 2);
        // The pages are listed counting from 1, as they appear in the control's message below.
        EXPECT_EQ(tkm::pdf_info::czytajPdf(podwojne)->wtopioneStopki, (std::vector<int>{1, 2, 3, 4}));
        const auto k = kontrola(podwojne, QStringLiteral("Plik.pdf"), 16, 4);
        EXPECT_EQ(k.wynik, QStringLiteral("BŁ"));
        EXPECT_EQ(k.numerZgodny, true); // the field itself is right; the page is not
        EXPECT_TRUE(k.opis().contains(QStringLiteral("wtopione w treść (strony: 1, 2, 3, 4)")))
            << k.opis().toStdString();

        QStringList a{polecenie};
        if (polecenie == QLatin1String("dopasuj"))
            a << QStringLiteral("a4");
        const WynikTkm w = uruchomTkm(a << plik << QStringLiteral("--nadpisz"));
        ASSERT_EQ(w.kod, 0) << w.bledy.toStdString();
        // Eight live fields and the eight drawn in before.
        EXPECT_TRUE(w.wyjscie.contains(QStringLiteral("Usunięte pola stopki i numeru strony: 16 —")))
            << w.wyjscie.toStdString();
        // Read from the saved file, so it confirms the removal that the report line claims.
        EXPECT_TRUE(tkm::pdf_info::czytajPdf(testy::czytajPlik(plik))->wtopioneStopki.empty());

        ASSERT_EQ(stempluj(plik, 16, true).kod, 0);
        const QByteArray wynik = testy::czytajPlik(plik);
        // The same result is expected as for a file that was stamped once: one number and one
        // footer on a page.
        const std::vector<NaszeNaStronie> strony = naszeNaStronach(katalog, wynik, 4);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i + 1);
            EXPECT_EQ(strony[i].numery, QStringList{QString::number(16 + i).rightJustified(3, u'0')});
            EXPECT_EQ(strony[i].stopek, 1);
            // The page's own text is still there.
            EXPECT_TRUE(
                wzorce::pdfToText(katalog, wynik, i + 1).contains(QStringLiteral("Tresc %1").arg(i + 1)));
        }
        EXPECT_EQ(kontrola(wynik, QStringLiteral("Plik.pdf"), 16, 4).wynik, QStringLiteral("OK"));
    }
}

// The reserve file's range follows the numbering too: the fit gives its field back with the
// placeholder, which the next stamp fills with the current range; a text a user wrote stays.
TEST(PolecenieDopasuj, AReserveFileGetsItsRangeFieldBackForTheNextStamp)
{
    const QString nazwa = QStringLiteral("999 PUSTE REZEROWE NUMERY STRON (2).pdf");
    for (const QString &polecenie : {QStringLiteral("dopasuj"), QStringLiteral("usun-wodny")}) {
        SCOPED_TRACE(polecenie.toStdString());
        QTemporaryDir katalog;
        const QString plik = wzorce::doPliku(katalog, nazwa, tkm::auto_pliki::zbudujRezerwe());
        // First round with 020 to 021, two numbers that must be gone after the fit.
        ASSERT_EQ(
            uruchomTkm({QStringLiteral("stopka"), plik, QStringLiteral("--od"), QStringLiteral("20"),
                        QStringLiteral("--rezerwa"), QStringLiteral("Rezerwowe numery stron od 020 do 021"),
                        QStringLiteral("--nadpisz")})
                .kod,
            0);
        QStringList a{polecenie};
        if (polecenie == QLatin1String("dopasuj"))
            a << QStringLiteral("a4");
        ASSERT_EQ(uruchomTkm(a << plik << QStringLiteral("--nadpisz")).kod, 0);
        const auto dopasowany = tkm::pdf_info::czytajPdf(testy::czytajPlik(plik));
        // The field survives the command but holds the template text again, so the next stamp has
        // a field to fill.
        EXPECT_EQ(dopasowany->poleRezerwowe, QString(tkm::auto_pliki::tekstRezerwyWzor));
        // Searching for "020" covers both places it could remain: the page number and the range
        // text.
        EXPECT_FALSE(wzorce::pdfToText(katalog, testy::czytajPlik(plik)).contains(QStringLiteral("020")));

        ASSERT_EQ(
            uruchomTkm({QStringLiteral("stopka"), plik, QStringLiteral("--od"), QStringLiteral("16"),
                        QStringLiteral("--rezerwa"), QStringLiteral("Rezerwowe numery stron od 016 do 017"),
                        QStringLiteral("--nadpisz")})
                .kod,
            0);
        const QByteArray wynik = testy::czytajPlik(plik);
        EXPECT_EQ(tkm::pdf_info::czytajPdf(wynik)->poleRezerwowe,
                  QStringLiteral("Rezerwowe numery stron od 016 do 017"));
        const QString tekst = wzorce::pdfToText(katalog, wynik);
        // One occurrence means the new range went into the field and no earlier range stayed drawn
        // beneath it.
        EXPECT_EQ(tekst.count(QStringLiteral("Rezerwowe numery stron")), 1) << tekst.toStdString();
        EXPECT_FALSE(tekst.contains(QStringLiteral("020"))) << tekst.toStdString();
        // Called directly because the sixth argument has to be true here, while kontrola() passes
        // false.
        EXPECT_EQ(tkm::kontrola_pliku::kontrolaPliku(*tkm::pdf_info::czytajPdf(wynik), nazwa, QString(),
                                                     QString(), false, true, std::make_pair(16, 17))
                      .wynik,
                  QStringLiteral("OK"));
    }

    // A range field a user wrote into is not the program's: it comes back as it was.
    QTemporaryDir katalog;
    // The form works on dokument, so the text set through it is in the bytes that zapisz() returns
    // afterwards.
    tkm::pdf::DokumentPdf dokument = tkm::pdf::DokumentPdf::zBajtow(tkm::auto_pliki::zbudujRezerwe());
    tkm::pdf::FormularzPdf formularz(dokument);
    tkm::pdf::PoleFormularza pole = formularz.znajdz(QStringLiteral("PoleRezerwowe1")).value();
    formularz.ustawTekst(pole, QStringLiteral("Strony na protokoły odbioru"),
                         tkm::pdf::CzcionkaPdf::helvetica(12));
    // Saved under the same reserve name as above, so the text in the field is what makes the
    // outcome differ.
    const QString plik = wzorce::doPliku(katalog, nazwa, dokument.zapisz());
    ASSERT_EQ(
        uruchomTkm({QStringLiteral("dopasuj"), QStringLiteral("a4"), plik, QStringLiteral("--nadpisz")}).kod,
        0);
    EXPECT_EQ(tkm::pdf_info::czytajPdf(testy::czytajPlik(plik))->poleRezerwowe,
              QStringLiteral("Strony na protokoły odbioru"));
}
