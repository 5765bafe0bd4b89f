// The PDF writers on damaged and hostile files: they refuse what they cannot write whole, in
// seconds, and never hand out fewer pages or fewer visible values than the source had.
#include "pdf_forming/wrogie_pdf.h"
#include "pdf_forming/wzorce_pdf.h"

#include "app/pdf_forming/czcionki_pdf.h"
#include "app/pdf_forming/formowanie_pdf.h"
#include "app/pdf_forming/kontrola_wyniku.h"
#include "app/pdf_forming/podzial_pdf.h"
#include "app/pdf_forming/wydruk_pdf.h"
#include "app/pdf_info/budzet_pdf.h"
#include "app/pdf_info/pdf_info.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <qpdf/QPDFAnnotationObjectHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

using namespace tkm;
using namespace tkm::formowanie_pdf;

namespace {

ParametryStopki parametry()
{
    ParametryStopki p;
    p.czcionka = czcionki_pdf::czcionkaPolTtf();
    p.opisStopki = {QStringLiteral("EL"), QStringLiteral("Rzut.pdf"), QStringLiteral("2026-03-04")};
    return p;
}

struct Pisarz
{
    const char *nazwa;
    std::function<WynikFormatu(const QByteArray &)> obrob;
};

// Every command that writes a PDF from a source.
const std::vector<Pisarz> &pisarze()
{
    static const std::vector<Pisarz> lista{
        {"stopka", [](const QByteArray &b) { return wpiszStopkeZZrodla(b, parametry()); }},
        {"usun-stopke", [](const QByteArray &b) { return usunStopkeZZrodla(b); }},
        {"usun-wodny", [](const QByteArray &b) { return usunWodnyZZrodla(b); }},
        {"dopasuj a4", [](const QByteArray &b) { return dopasujDoArkusza(ArkuszDocelowy::a4Pion, b); }},
        {"dopasuj a3", [](const QByteArray &b) { return dopasujDoArkusza(ArkuszDocelowy::a3Poziom, b); }},
        {"podziel",
         [](const QByteArray &b) { return podzial_pdf::podzielNaArkusze(std::nullopt, "R", {}, b); }},
    };
    return lista;
}

QString blad(const std::function<WynikFormatu(const QByteArray &)> &obrob, const QByteArray &zrodlo)
{
    try {
        const WynikFormatu w = obrob(zrodlo);
        return QStringLiteral("<sukces: %1 stron>").arg(w.strony);
    } catch (const pdf::BladPdf &e) {
        return e.tekst();
    }
}

// A volume of one numbered document whose source file holds `bajty`.
wydruk_pdf::OpisTomu tomJednegoPliku(const QTemporaryDir &katalog, const QByteArray &bajty)
{
    wydruk_pdf::OpisTomu opis;
    wydruk_pdf::DokumentTomu d;
    d.sciezka = wzorce::doPliku(katalog, QStringLiteral("zrodlo.pdf"), bajty);
    d.nazwa = QStringLiteral("1.001 Plik.pdf");
    d.grupa = QStringLiteral("1 Grupa");
    d.stopka.pierwszyNumer = 1;
    opis.dokumenty.push_back(d);
    return opis;
}

} // namespace

TEST(WrogiePdf, NoWriterHandsOutFewerPagesThanTheSourceHas)
{
    const QByteArray uszkodzony = wrogie::pagesNieStrona();
    ASSERT_GE(pdf_info::czytajPdf(uszkodzony)->strony, 1); // the reader sees what the library does not
    for (const Pisarz &p : pisarze()) {
        SCOPED_TRACE(p.nazwa);
        EXPECT_TRUE(blad(p.obrob, uszkodzony).startsWith(QStringLiteral("Plik ma uszkodzone drzewo stron")))
            << blad(p.obrob, uszkodzony).toStdString();
        // A sound file of the same size is written whole.
        EXPECT_GE(p.obrob(wzorce::a4(2)).strony, 2);
    }
}

TEST(WrogiePdf, OutputsCarryTheRealPageCount)
{
    // Viewers trust the root's /Count: a lie copied from the source makes what we wrote show
    // no page at all, or fail to open.
    QTemporaryDir katalog;
    for (const QByteArray &licznik : {QByteArray("9999999999"), QByteArray("0")}) {
        SCOPED_TRACE(licznik.toStdString());
        const QByteArray zrodlo = wrogie::licznikKlamie(licznik);
        for (const Pisarz &p : pisarze()) {
            SCOPED_TRACE(p.nazwa);
            const WynikFormatu w = p.obrob(zrodlo);
            EXPECT_GE(w.strony, 2);
            QPDF q;
            q.processMemoryFile("wynik", w.bajty.constData(), static_cast<size_t>(w.bajty.size()));
            QPDFObjectHandle korzen = q.getRoot().getKey("/Pages");
            EXPECT_EQ(korzen.getKey("/Count").getIntValue(), static_cast<long long>(q.getAllPages().size()));
            const wzorce::Wynik info = wzorce::uruchom(
                QStringLiteral("pdfinfo"), {wzorce::doPliku(katalog, QStringLiteral("wynik.pdf"), w.bajty)});
            EXPECT_TRUE(info.wyjscie.contains(QStringLiteral("Pages:           %1").arg(w.strony).toUtf8()))
                << info.wyjscie.toStdString();
        }
    }
}

TEST(WrogiePdf, AResultWithoutPagesIsRefused)
{
    // The library may see a page the program's reader does not; whatever either sees, the
    // result must hold at least as many pages, and never none.
    const QByteArray zrodlo = wzorce::a4(2);
    pdf::DokumentPdf dokument = pdf::DokumentPdf::zBajtow(zrodlo);
    dokument.qpdf().getRoot().getKey("/Pages").replaceKey("/Kids", QPDFObjectHandle::newArray());
    const QByteArray pusty = dokument.zapisz();
    for (const QByteArray &wynik : {pusty, wzorce::a4(1)}) {
        try {
            pilnujStronWyniku(wynik, zrodlo);
            ADD_FAILURE() << "a result with fewer pages passed";
        } catch (const pdf::BladPdf &e) {
            EXPECT_TRUE(e.tekst().startsWith(QStringLiteral("Plik ma uszkodzone drzewo stron"))) << e.what();
        }
    }
    EXPECT_NO_THROW(pilnujStronWyniku(wzorce::a4(2), zrodlo));

    // A page tree whose /Kids is a reference instead of an array, /Count 1: the writers used
    // to write a tree of no page and exit as if all was well.
    const QByteArray bezKidow =
        testy::pdfZObiektow({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids 3 0 R /Count 1 >>",
                             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R >>",
                             wzorce::strumien("0 0 m 10 10 l S")});
    for (const Pisarz &p : pisarze()) {
        SCOPED_TRACE(p.nazwa);
        EXPECT_TRUE(blad(p.obrob, bezKidow).startsWith(QStringLiteral("Plik nie ma ani jednej strony")))
            << blad(p.obrob, bezKidow).toStdString();
    }
}

TEST(WrogiePdf, FilesTheLibraryRewritesAreNotRefused)
{
    // Each is rewritten by qpdf with warnings at most: names escaped with "#23", a trailer
    // without /Size, a content stream that inflates only in part.
    QTemporaryDir katalog;
    const QByteArray bezRozmiaru = QString::fromLatin1(wzorce::a4(1))
                                       .remove(QRegularExpression(QStringLiteral("/Size \\d+ ")))
                                       .toLatin1();
    ASSERT_FALSE(bezRozmiaru.contains("/Size"));
    const QByteArray tresc = wrogie::deflate(QByteArray("0 0 m 100 100 l S\n").repeated(200));
    const QByteArray uciety =
        wrogie::stronaZTrescia(wrogie::strumienZFiltrem(tresc.left(tresc.size() / 2), 1));
    const std::pair<const char *, QByteArray> pliki[] = {
        {"nazwy z #23", wrogie::nazwyZKrzyzykiem()},
        {"trailer bez /Size", bezRozmiaru},
        {"tresc rozpakowana w czesci", uciety},
    };
    for (const auto &[nazwa, zrodlo] : pliki) {
        SCOPED_TRACE(nazwa);
        for (const Pisarz &p : pisarze()) {
            SCOPED_TRACE(p.nazwa);
            WynikFormatu w;
            try {
                w = p.obrob(zrodlo);
            } catch (const pdf::BladPdf &e) {
                ADD_FAILURE() << e.what();
                continue;
            }
            EXPECT_GE(w.strony, 1);
            EXPECT_FALSE(nowyProblem(w.bajty, zrodlo).has_value());
        }
    }
    // The escaped names come out as the source spells them: no new warning at all.
    const QByteArray stopka = wpiszStopkeZZrodla(wrogie::nazwyZKrzyzykiem(), parametry()).bajty;
    EXPECT_EQ(wzorce::qpdfCheck(katalog, stopka), 0);
    EXPECT_TRUE(stopka.contains("/Fm#230")) << "the form keeps its name";
}

TEST(WrogiePdf, BombsEndWithAMessageNotInMinutes)
{
    const std::pair<const char *, QByteArray> bomby[] = {
        {"tresc", wrogie::bombaTresci()},
        {"warstwy filtrow", wrogie::bombaWarstw()},
        {"drzewo stron", wrogie::bombaStron(1000000)},
        {"warstwy RunLength", wrogie::bombaRunLength()},
    };
    for (const auto &[nazwa, bomba] : bomby) {
        SCOPED_TRACE(nazwa);
        for (const Pisarz &p : pisarze()) {
            SCOPED_TRACE(p.nazwa);
            EXPECT_TRUE(blad(p.obrob, bomba).startsWith(QStringLiteral("Plik ma uszkodzone dane")))
                << blad(p.obrob, bomba).toStdString();
        }
        // The check of a written file is bounded the same way.
        EXPECT_THROW(pdf::problemPdf(bomba), pdf::BladPdf);
    }
    EXPECT_LT(wrogie::bombaWarstw().size(), 2000);
}

TEST(WrogiePdf, DeepChainsOfObjectsEndWithAMessageNotACrash)
{
    // Valid files (qpdf --check accepts them) whose graph is deeper than any stack: copying a
    // page into a new document would recurse once per level. A writer either writes the page
    // whole or refuses; a shallow chain of the same kind is written by every one.
    const std::pair<const char *, QByteArray> lancuchy[] = {
        {"tablice", wrogie::lancuchTablic(60000)},
        {"formy", wrogie::lancuchForm(200000)},
    };
    for (const auto &[nazwa, zrodlo] : lancuchy) {
        SCOPED_TRACE(nazwa);
        for (const Pisarz &p : pisarze()) {
            SCOPED_TRACE(p.nazwa);
            const QString wynik = blad(p.obrob, zrodlo);
            EXPECT_TRUE(wynik.startsWith(QStringLiteral("Plik ma uszkodzone dane")) ||
                        wynik.startsWith(QStringLiteral("<sukces: ")))
                << wynik.toStdString();
        }
    }
    for (const QByteArray &plytki : {wrogie::lancuchTablic(50), wrogie::lancuchForm(50)})
        for (const Pisarz &p : pisarze()) {
            SCOPED_TRACE(p.nazwa);
            EXPECT_GE(p.obrob(plytki).strony, 1);
        }
}

TEST(WrogiePdf, TensOfThousandsOfAnnotationsOnOnePage)
{
    const QByteArray zrodlo = wrogie::stronaZAdnotacjami(32768);
    const WynikFormatu czyste = usunWodnyZZrodla(zrodlo);
    EXPECT_EQ(czyste.raport.adnotacje, 32768);
    EXPECT_EQ(czyste.strony, 1);
    pdf::DokumentPdf wynik = pdf::DokumentPdf::zBajtow(czyste.bajty);
    EXPECT_FALSE(wynik.stronaObiekt(0).hasKey("/Annots"));

    const WynikFormatu stopka = wpiszStopkeZZrodla(zrodlo, parametry());
    EXPECT_EQ(stopka.strony, 1);
    EXPECT_EQ(wzorce::nazwyPol(stopka.bajty),
              (QStringList{QStringLiteral("PoleStrony1"), QStringLiteral("PolePliku1")}));
}

TEST(WrogiePdf, FlatteningDrawsTheValuesAViewerShows)
{
    QTemporaryDir katalog;
    for (const bool potrzebne : {true, false}) {
        SCOPED_TRACE(potrzebne ? "NeedAppearances" : "an empty appearance only");
        const QByteArray zrodlo = wrogie::formularzBezWygladow(potrzebne);
        for (const Pisarz &p : pisarze()) {
            // The footer commands leave the form's own fields alone; the split cleans the way
            // usun-wodny does and then cuts the page into sheets, where text may be cut too.
            const QByteArray nazwa(p.nazwa);
            if (nazwa == "stopka" || nazwa == "usun-stopke" || nazwa == "podziel")
                continue;
            SCOPED_TRACE(p.nazwa);
            const QByteArray wynik = p.obrob(zrodlo).bajty;
            const QString tekst = wzorce::pdfToText(katalog, wynik);
            EXPECT_TRUE(tekst.contains(QStringLiteral("Kowalski Wpisany"))) << tekst.toStdString();
            EXPECT_TRUE(tekst.contains(QStringLiteral("POZAFORMA"))) << tekst.toStdString();
            EXPECT_FALSE(tekst.contains(QStringLiteral("UKRYTEPOLE"))) << tekst.toStdString();
            EXPECT_EQ(wzorce::nazwyPol(wynik), QStringList());
        }
    }
}

TEST(WrogiePdf, OnlyProblemsTheWriterAddedRefuseTheResult)
{
    // A name with a stray "#" in the page content: qpdf warns about the source already.
    const QByteArray zeZnakiem = wrogie::stronaZTrescia(wzorce::strumien("q /N#zz gs Q 0 0 m 10 10 l S"));
    ASSERT_TRUE(pdf::problemPdf(zeZnakiem).has_value());
    const WynikFormatu w = wpiszStopkeZZrodla(zeZnakiem, parametry());
    EXPECT_EQ(w.strony, 1);
    EXPECT_TRUE(pdf::problemPdf(w.bajty).has_value());         // the warning came along
    EXPECT_FALSE(nowyProblem(w.bajty, zeZnakiem).has_value()); // and it was the source's

    // Content that does not decode, carried over as it was: the source's damage, not ours.
    const QByteArray nieRozpakowuje =
        wrogie::stronaZTrescia("<< /Length 10 /Filter /FlateDecode >>\nstream\nxxxxxxxxxx\nendstream");
    EXPECT_EQ(usunWodnyZZrodla(nieRozpakowuje).strony, 1);

    // What the source did not have is still refused.
    const QByteArray czysty = wrogie::stronaZTrescia(wzorce::strumien("0 0 m 10 10 l S"));
    const auto nowy = nowyProblem(zeZnakiem, czysty);
    ASSERT_TRUE(nowy.has_value());
    EXPECT_TRUE(nowy->contains(QStringLiteral("#"))) << nowy->toStdString();
    EXPECT_FALSE(nowy->contains(QStringLiteral("PDF:"))); // no internal file name in the text
}

TEST(WrogiePdf, OneViewOfWhatIsAPdf)
{
    const QByteArray zPrzodu = QByteArray(2048, 'x') + wzorce::a4(1);
    EXPECT_FALSE(
        pdf_info::wygladaNaPdf(std::string_view(zPrzodu.constData(), static_cast<size_t>(zPrzodu.size()))));
    for (const Pisarz &p : pisarze()) {
        SCOPED_TRACE(p.nazwa);
        EXPECT_TRUE(blad(p.obrob, zPrzodu).startsWith(QStringLiteral("To nie jest plik PDF")))
            << blad(p.obrob, zPrzodu).toStdString();
    }
}

TEST(WrogiePdf, FittingSharesOneFormForPagesSharingTheirContent)
{
    // Twenty pages drawing one content object with the same resources and box.
    std::vector<QByteArray> obiekty{"<< /Type /Catalog /Pages 2 0 R >>", QByteArray(),
                                    "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
    QByteArray rysunek;
    for (int i = 0; i < 2000; ++i)
        rysunek += QByteArray::number(i % 500) + " " + QByteArray::number(i / 4) + " m " +
                   QByteArray::number(i % 300) + " 700 l S\n";
    obiekty.push_back(wzorce::strumien(rysunek)); // 4
    QByteArray kidy;
    for (int i = 0; i < 20; ++i) {
        obiekty.push_back(
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R "
            ">> >> /Contents 4 0 R >>");
        kidy += QByteArray::number(static_cast<int>(obiekty.size())) + " 0 R ";
    }
    obiekty[1] = "<< /Type /Pages /Kids [" + kidy + "] /Count 20 >>";
    const QByteArray zrodlo = testy::pdfZObiektow(obiekty);

    const WynikFormatu w = dopasujDoArkusza(ArkuszDocelowy::a4Pion, zrodlo);
    ASSERT_EQ(w.strony, 20);
    EXPECT_LT(w.bajty.size(), zrodlo.size());
    QPDF q;
    q.processMemoryFile("wynik", w.bajty.constData(), static_cast<size_t>(w.bajty.size()));
    std::set<QPDFObjGen> formy;
    for (QPDFPageObjectHelper s : QPDFPageDocumentHelper(q).getAllPages())
        for (const auto &[nazwa, forma] : s.getFormXObjects())
            formy.insert(forma.getObjGen());
    EXPECT_EQ(formy.size(), 1u);
}

TEST(WrogiePdf, HeavyClassesEndWholeOrWithAPolishRefusalInEveryWriterAndTheVolume)
{
    // The classes at a size CI can afford (bench_wrogie runs them full size: 420 MB of
    // operators, 90,000 pages): a writer and the volume either write every page or refuse in
    // Polish; none crashes, and none hands out fewer pages than the source has. The deep form
    // chain and the RunLength layers go through the writers in the tests above; here they go
    // through the volume.
    struct Klasa
    {
        const char *nazwa;
        QByteArray bajty;
        int strony;
        bool pisarze;
    };
    const Klasa klasy[] = {
        {"lancuch form 200000", wrogie::lancuchForm(200000), 1, false},
        {"piec warstw RunLength", wrogie::bombaRunLength(), 1, false},
        {"operatory 8 MB", wrogie::stronaZOperatorami(qsizetype(8) << 20), 1, true},
        {"1000 stron jednej tresci", wrogie::stronyJednejTresci(1000), 1000, true},
    };
    QTemporaryDir katalog;
    auto polski = [](const QString &tekst) {
        return tekst.startsWith(QStringLiteral("Plik ")) && !tekst.contains(QStringLiteral("(error")) &&
               !tekst.contains(QStringLiteral("detected"));
    };
    for (const Klasa &k : klasy) {
        SCOPED_TRACE(k.nazwa);
        for (const Pisarz &p : pisarze()) {
            if (!k.pisarze)
                break;
            SCOPED_TRACE(p.nazwa);
            try {
                const WynikFormatu w = p.obrob(k.bajty);
                EXPECT_GE(w.strony, k.strony);
                EXPECT_GE(pdf::DokumentPdf::zBajtow(w.bajty).liczbaStron(), k.strony);
            } catch (const pdf::BladPdf &e) {
                EXPECT_TRUE(polski(e.tekst())) << e.tekst().toStdString();
            }
        }
        const wydruk_pdf::OpisTomu opis = tomJednegoPliku(katalog, k.bajty);
        try {
            const wydruk_pdf::WynikTomu tom = wydruk_pdf::zlozTom(opis);
            EXPECT_EQ(tom.strony, k.strony);
            EXPECT_EQ(pdf::DokumentPdf::zBajtow(tom.bajty).liczbaStron(), k.strony);
        } catch (const pdf::BladPdf &e) {
            EXPECT_TRUE(e.tekst().contains(QStringLiteral("nie może wejść do wydruku")))
                << e.tekst().toStdString();
            EXPECT_FALSE(e.tekst().contains(QStringLiteral("(error"))) << e.tekst().toStdString();
        }
    }
}

TEST(WrogiePdf, PagesSharingOneContentKeepFootersOfTheirOwn)
{
    // A long report of blank forms, every page drawing one content stream: the writers share
    // the drawing between the pages, and still every page gets its own fields and number and
    // shows the drawing. (bench_wrogie runs 90,000 such pages.)
    constexpr int n = 1000;
    const QByteArray zrodlo = wrogie::stronyJednejTresci(n);
    const ParametryStopki p = parametry();
    const WynikFormatu stopka = wpiszStopkeZZrodla(zrodlo, p);
    ASSERT_EQ(stopka.strony, n);
    // What the footer check reads back.
    const auto info = pdf_info::czytajPdf(stopka.bajty);
    ASSERT_TRUE(info && !info->blad);
    EXPECT_EQ(info->strony, n);
    EXPECT_EQ(info->numerStrony, QStringLiteral("001"));
    EXPECT_EQ(info->polePliku, p.opisStopki.tresc(1, n));
    // Every page its own two fields, with its own values.
    {
        QPDF q;
        q.processMemoryFile("stopka", stopka.bajty.constData(), static_cast<size_t>(stopka.bajty.size()));
        std::vector<QPDFPageObjectHelper> strony = QPDFPageDocumentHelper(q).getAllPages();
        ASSERT_EQ(strony.size(), static_cast<std::size_t>(n));
        for (int i = 1; i <= n; ++i) {
            std::map<std::string, QString> pola;
            for (QPDFAnnotationObjectHelper a :
                 strony[static_cast<std::size_t>(i - 1)].getAnnotations("/Widget"))
                pola[a.getObjectHandle().getKey("/T").getUTF8Value()] =
                    QString::fromStdString(a.getObjectHandle().getKey("/V").getUTF8Value());
            const std::map<std::string, QString> oczekiwane{
                {"PoleStrony" + std::to_string(i), QString::number(i).rightJustified(3, QLatin1Char('0'))},
                {"PolePliku" + std::to_string(i), p.opisStopki.tresc(i, n)}};
            if (pola != oczekiwane) {
                ADD_FAILURE() << "page " << i;
                break;
            }
        }
    }

    // The volume: every page numbered in turn over the shared drawing, which is stored once.
    QTemporaryDir katalog;
    const wydruk_pdf::WynikTomu tom = wydruk_pdf::zlozTom(tomJednegoPliku(katalog, zrodlo));
    ASSERT_EQ(tom.strony, n);
    const QStringList tekst = wzorce::pdfToText(katalog, tom.bajty).split(QLatin1Char('\f'));
    ASSERT_GE(tekst.size(), n);
    for (int i = 1; i <= n; ++i) {
        const QString &strona = tekst[i - 1];
        if (!strona.contains(QStringLiteral("Formularz")) ||
            !strona.contains(QString::number(i).rightJustified(3, QLatin1Char('0')))) {
            ADD_FAILURE() << "page " << i << ": " << strona.toStdString();
            break;
        }
    }

    // Fitting, splitting and the volume carry one form for the drawing, not one per page.
    const std::pair<const char *, QByteArray> wyniki[] = {
        {"dopasuj a4", dopasujDoArkusza(ArkuszDocelowy::a4Pion, zrodlo).bajty},
        {"podziel", podzial_pdf::podzielNaArkusze(std::nullopt, "R", {}, zrodlo).bajty},
        {"wydruk", tom.bajty},
    };
    for (const auto &[nazwa, bajty] : wyniki) {
        SCOPED_TRACE(nazwa);
        QPDF q;
        q.processMemoryFile("wynik", bajty.constData(), static_cast<size_t>(bajty.size()));
        std::set<QPDFObjGen> formy;
        int stron = 0;
        for (QPDFPageObjectHelper s : QPDFPageDocumentHelper(q).getAllPages()) {
            ++stron;
            for (const auto &[klucz, forma] : s.getFormXObjects())
                formy.insert(forma.getObjGen());
        }
        EXPECT_GE(stron, n);
        EXPECT_EQ(formy.size(), 1u);
    }
}

TEST(WrogiePdf, OneNestingLimitForTheWritersAndTheVolume)
{
    // A page's resources nested as deep as the budget allows are carried by every writer and
    // the volume; one level deeper, every writer that copies the page and the volume refuse
    // in Polish. lancuchTablic: the page's template (a stream and its dictionary), /Resources
    // and /Properties, then the chain of arrays.
    const int wokol = 4;
    QTemporaryDir katalog;
    for (const bool ponad : {false, true}) {
        SCOPED_TRACE(ponad ? "one level beyond" : "at the limit");
        const QByteArray zrodlo = wrogie::lancuchTablic(pdf::budzet.glebokosc - wokol + (ponad ? 1 : 0));
        for (const Pisarz &p : pisarze()) {
            SCOPED_TRACE(p.nazwa);
            const QByteArray nazwa(p.nazwa);
            const bool kopiuje = nazwa.startsWith("dopasuj") || nazwa == "podziel";
            const QString wynik = blad(p.obrob, zrodlo);
            if (ponad && kopiuje)
                EXPECT_TRUE(wynik.startsWith(QStringLiteral("Plik ma uszkodzone dane")))
                    << wynik.toStdString();
            else
                EXPECT_TRUE(wynik.startsWith(QStringLiteral("<sukces: "))) << wynik.toStdString();
        }
        try {
            EXPECT_EQ(wydruk_pdf::zlozTom(tomJednegoPliku(katalog, zrodlo)).strony, 1);
            EXPECT_FALSE(ponad) << "the volume took what the writers refuse";
        } catch (const pdf::BladPdf &e) {
            EXPECT_TRUE(ponad) << e.tekst().toStdString();
            EXPECT_TRUE(e.tekst().contains(QStringLiteral("nie może wejść do wydruku")))
                << e.tekst().toStdString();
        }
    }
}
