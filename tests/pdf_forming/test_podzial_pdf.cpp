// Splitting a drawing onto sheets, checked in the written PDF: page sizes, what each sheet
// draws, the texts poppler extracts, the outline, and that the drawing is stored once.
#include "pdf_forming/wzorce_pdf.h"
#include "uruchom_tkm.h"

#include "app/pdf_forming/czcionki_pdf.h"
#include "app/pdf_forming/formowanie_pdf.h"
#include "app/pdf_forming/podzial_pdf.h"

#include <QDir>
#include <QRegularExpression>

#include <qpdf/Pl_Buffer.hh>
#include <qpdf/QPDFOutlineDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <libdeflate.h>

#include <cmath>
#include <set>

using namespace tkm;
using podzial_a3::Orientacja;
using podzial_a3::UstawieniaPodzialu;

namespace {

// 72 points and 25.4 mm both make an inch, so 210 mm is 595.2756 points.
constexpr double ptNaMm = 72.0 / 25.4;

QByteArray mediaBoxMm(double w, double h)
{
    // Four decimals keep the rounding well below the 0.001 point tolerance of the tests: 400 x 550
    // mm becomes "0 0 1133.8583 1559.0551".
    return "0 0 " + QByteArray::number(w * ptNaMm, 'f', 4) + " " + QByteArray::number(h * ptNaMm, 'f', 4);
}

// One drawing page per size, in millimetres; `dodatek` goes into every page dictionary.
QByteArray rysunek(const std::vector<std::pair<double, double>> &stronyMm, const QByteArray &dodatek = {})
{
    std::vector<wzorce::Strona> strony;
    for (const auto &[w, h] : stronyMm)
        strony.push_back({mediaBoxMm(w, h), dodatek});
    return wzorce::zeStronami(strony);
}

// Only the orientation is set; the rest stays at the defaults, which the sheet labels below show
// to be A4 with a 15 mm overlap.
UstawieniaPodzialu pion()
{
    UstawieniaPodzialu u;
    u.orientacja = Orientacja::pion;
    return u;
}

// The written PDF read back for inspection. The page helpers refer to objects owned by `q`, so
// they are of use only while this object lives.
struct Wynik
{
    std::unique_ptr<QPDF> q;
    std::vector<QPDFPageObjectHelper> strony;

    explicit Wynik(const QByteArray &bajty)
        : q(std::make_unique<QPDF>())
    {
        // qpdf reads from the caller's memory without copying it, so the byte array passed in has
        // to outlive this object. That is why the tests keep the split result in a named variable
        // and declare `Wynik` after it.
        q->processMemoryFile("wynik", bajty.constData(), static_cast<size_t>(bajty.size()));
        strony = QPDFPageDocumentHelper(*q).getAllPages();
    }

    // Gives the decoded page content, with `i` counted from 0. It shows the operators of the sheet
    // itself; a form drawn with `Do` appears only as its name, so the lines of the drawing do not
    // mix with crosses and rulers.
    std::string tresc(std::size_t i)
    {
        Pl_Buffer b("tresc");
        strony[i].pipeContents(&b);
        std::unique_ptr<Buffer> d(b.getBuffer());
        return std::string(reinterpret_cast<const char *>(d->getBuffer()), d->getSize());
    }

    // Titles of the outline, children indented by two spaces.
    QStringList zakladki()
    {
        // Reads two levels, source page and sheet; anything nested deeper would not show up in the
        // list.
        QStringList t;
        QPDFOutlineDocumentHelper h(*q);
        for (auto &g : h.getTopLevelOutlines()) {
            t << QString::fromStdString(g.getTitle());
            for (auto &d : g.getKids())
                t << QStringLiteral("  ") + QString::fromStdString(d.getTitle());
        }
        return t;
    }
};

// Matches do not overlap: each search resumes after the previous match, so one drawn line is
// counted once.
int policz(const std::string &tekst, const QRegularExpression &wzor)
{
    int n = 0;
    for (auto it = wzor.globalMatch(QString::fromStdString(tekst)); it.hasNext(); it.next())
        ++n;
    return n;
}

} // namespace

// With a 15 mm overlap portrait A4 sheets advance by 210 - 15 = 195 mm and 297 - 15 = 282 mm. Two
// columns reach 195 + 210 = 405 mm and two rows 282 + 297 = 579 mm, enough for 400 x 550 mm, hence
// 2 x 2. The sheets are numbered row by row.
TEST(PodzialPdf, TwoByTwoGridBandsCrossesAndNeighbours)
{
    QTemporaryDir katalog;
    const auto czcionka = czcionki_pdf::wczytajCzcionkeWydruku();
    ASSERT_TRUE(czcionka);
    const podzial_pdf::WynikPodzialu w =
        podzial_pdf::podzielPdfNaArkusze(czcionka, QStringLiteral("Rzut"), pion(), rysunek({{400, 550}}));
    EXPECT_EQ(w.strony, 4);
    EXPECT_EQ(w.arkusze, 4);
    EXPECT_TRUE(w.uwagi.isEmpty()) << w.uwagi.join('\n').toStdString();
    EXPECT_EQ(wzorce::qpdfCheck(katalog, w.bajty), 0);

    Wynik pdf(w.bajty);
    ASSERT_EQ(pdf.strony.size(), 4u);
    // The left band is 14 mm wide; the top band starts where it ends.
    const QRegularExpression lewaBelka(QStringLiteral("0 0 39.685 841.8898 re B"));
    // The content counts y downwards from the top edge, so a band at y = 0 is the top one. The
    // word boundary keeps the leading 0 from matching the end of a longer number. Beside a left
    // band the width is 595.2756 - 39.685 = 555.5906 points.
    const QRegularExpression gornaBelkaCala(QStringLiteral("\\b0 0 595.2756 39.685 re B"));
    const QRegularExpression gornaBelkaObok(QStringLiteral("39.685 0 555.5906 39.685 re B"));
    // A cross's vertical arm 7.5 mm from the left edge (half the 15 mm overlap), and a
    // horizontal arm 7.5 mm from the top.
    const QRegularExpression krzyzLewy(QStringLiteral("21.2598 [0-9.]+ m 21.2598 [0-9.]+ l S"));
    const QRegularExpression krzyzGorny(QStringLiteral("[0-9.]+ 21.2598 m [0-9.]+ 21.2598 l S"));
    struct Przypadek
    {
        // The number of matches expected on one sheet. Bands and crosses appear only on edges
        // shared with an earlier sheet: sheet 2 has them on the left, sheet 3 on top, sheet 4 on
        // both, sheet 1 on neither.
        int lewa, gornaCala, gornaObok, krzyzeLewe, krzyzeGorne;
        // Null for the first sheet, which has no band and therefore no text to look for.
        const char *sasiedzi;
    };
    const Przypadek przypadki[] = {
        {0, 0, 0, 0, 0, nullptr},
        {1, 0, 0, 3, 0, "sąsiedzi: ↓ ark. 4, ← ark. 1"},
        {0, 1, 0, 0, 3, "sąsiedzi: ↑ ark. 1, → ark. 4"},
        {1, 0, 1, 3, 3, "sąsiedzi: ↑ ark. 2, ← ark. 3"},
    };
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i + 1);
        const auto box = pdf.strony[i].getMediaBox().getArrayAsRectangle();
        EXPECT_NEAR(box.urx - box.llx, 210 * ptNaMm, 0.001);
        EXPECT_NEAR(box.ury - box.lly, 297 * ptNaMm, 0.001);
        const std::string t = pdf.tresc(i);
        const Przypadek &p = przypadki[i];
        EXPECT_EQ(policz(t, lewaBelka), p.lewa);
        EXPECT_EQ(policz(t, gornaBelkaCala), p.gornaCala);
        EXPECT_EQ(policz(t, gornaBelkaObok), p.gornaObok);
        EXPECT_EQ(policz(t, krzyzLewy), p.krzyzeLewe);
        EXPECT_EQ(policz(t, krzyzGorny), p.krzyzeGorne);
        // `pdfToText` takes page numbers from 1, while `i` starts at 0.
        const QString tekst = wzorce::pdfToText(katalog, w.bajty, static_cast<int>(i + 1));
        if (p.sasiedzi) {
            EXPECT_TRUE(tekst.contains(QString::fromUtf8(p.sasiedzi))) << tekst.toStdString();
            // The line break right after the overlap shows that nothing follows it, in particular
            // no scale at 100 %.
            EXPECT_TRUE(tekst.contains(QStringLiteral("Arkusz %1/4 · A4 pion · zakładka 15\n").arg(i + 1)))
                << tekst.toStdString();
        } else {
            EXPECT_FALSE(tekst.contains(QStringLiteral("Arkusz"))) << tekst.toStdString();
        }
    }
    // The range is that of the sheet, not of the drawing: sheet 4 starts at 195 and 282 mm and
    // ends at 405 and 579 mm, past the 400 x 550 mm of the page.
    EXPECT_TRUE(
        wzorce::pdfToText(katalog, w.bajty, 4).contains(QStringLiteral("X 195–405 mm · Y 282–579 mm")));
    EXPECT_EQ(pdf.zakladki(), (QStringList{QStringLiteral("Rzut"), QStringLiteral("  Arkusz 1/4"),
                                           QStringLiteral("  Arkusz 2/4"), QStringLiteral("  Arkusz 3/4"),
                                           QStringLiteral("  Arkusz 4/4")}));
}

TEST(PodzialPdf, OutlineOpensEachSheetAtItsTopLeftInGrey)
{
    // No font is passed: the split must still produce its sheets and outline without one.
    const podzial_pdf::WynikPodzialu w =
        podzial_pdf::podzielPdfNaArkusze(std::nullopt, QStringLiteral("Rzut"), pion(), rysunek({{400, 550}}));
    Wynik pdf(w.bajty);
    QPDFOutlineDocumentHelper h(*pdf.q);
    auto gora = h.getTopLevelOutlines();
    ASSERT_EQ(gora.size(), 1u);
    auto arkusze = gora[0].getKids();
    ASSERT_EQ(arkusze.size(), 4u);
    for (std::size_t i = 0; i < arkusze.size(); ++i) {
        SCOPED_TRACE(i);
        QPDFObjectHandle cel = arkusze[i].getDest();
        ASSERT_TRUE(cel.isArray());
        // Compares object identity, so each bookmark has to point at the very page in its
        // position, not merely at one that looks alike.
        EXPECT_EQ(cel.getArrayItem(0).getObjGen(), pdf.strony[i].getObjectHandle().getObjGen());
        EXPECT_EQ(cel.getArrayItem(1).getName(), "/XYZ");
        EXPECT_NEAR(cel.getArrayItem(2).getNumericValue(), 0, 1e-6);
        // Destinations use the page's own coordinates, which start at the bottom, so the top edge
        // is the full height of 297 mm, about 841.89 points.
        EXPECT_NEAR(cel.getArrayItem(3).getNumericValue(), 297 * ptNaMm, 0.001);
        QPDFObjectHandle kolor = arkusze[i].getObjectHandle().getKey("/C");
        ASSERT_TRUE(kolor.isArray());
        // The shade is checked on the first colour component only: 90 / 255 is about 0.353.
        EXPECT_NEAR(kolor.getArrayItem(0).getNumericValue(), 90 / 255.0, 0.001);
    }
}

TEST(PodzialPdf, OneSheetDrawingHasNoBandNoCrossesAndItsNameAsBookmark)
{
    QTemporaryDir katalog;
    // The settings are left at their defaults. The drawing of 200 x 280 mm is smaller than one 210
    // x 297 mm sheet, so there is no neighbour to overlap with.
    const podzial_pdf::WynikPodzialu w = podzial_pdf::podzielPdfNaArkusze(
        czcionki_pdf::wczytajCzcionkeWydruku(), QStringLiteral("Szafa"), {}, rysunek({{200, 280}}));
    EXPECT_EQ(w.strony, 1);
    Wynik pdf(w.bajty);
    const std::string t = pdf.tresc(0);
    EXPECT_EQ(t.find(" gs"), std::string::npos);  // no translucent band
    EXPECT_EQ(t.find(" l S"), std::string::npos); // no cross, no ruler
    EXPECT_NE(t.find(" Do"), std::string::npos);  // the drawing itself
    // Even a single sheet keeps both outline levels: the name as parent and "1/1" below it.
    EXPECT_EQ(pdf.zakladki(), (QStringList{QStringLiteral("Szafa"), QStringLiteral("  Arkusz 1/1")}));
    EXPECT_EQ(wzorce::qpdfCheck(katalog, w.bajty), 0);
}

TEST(PodzialPdf, EveryPagePlannedAndNumberedOnItsOwn)
{
    QTemporaryDir katalog;
    // Page 1 takes 2 x 2 sheets, page 2 one.
    const podzial_pdf::WynikPodzialu w =
        podzial_pdf::podzielPdfNaArkusze(czcionki_pdf::wczytajCzcionkeWydruku(), QStringLiteral("Plan"),
                                         pion(), rysunek({{400, 550}, {200, 280}}));
    EXPECT_EQ(w.strony, 5);
    EXPECT_EQ(w.arkusze, 5);
    EXPECT_EQ(w.uwagi, QStringList{QStringLiteral(
                           "Plik ma 2 strony — każda dzielona osobno, numeracja arkuszy jest ciągła.")});
    Wynik pdf(w.bajty);
    // Each source page gets a parent entry of its own, and the sheets under it are counted within
    // that page: four for the first, one for the second.
    EXPECT_EQ(pdf.zakladki(),
              (QStringList{QStringLiteral("Plan — strona 1/2"), QStringLiteral("  Arkusz 1/4"),
                           QStringLiteral("  Arkusz 2/4"), QStringLiteral("  Arkusz 3/4"),
                           QStringLiteral("  Arkusz 4/4"), QStringLiteral("Plan — strona 2/2"),
                           QStringLiteral("  Arkusz 1/1")}));
    // The second page's drawing is another template than the first page's.
    std::set<QPDFObjGen> formy;
    // A set of object numbers counts shared objects once, so five sheets drawing two templates
    // give 2.
    for (auto &s : pdf.strony)
        for (auto &[nazwa, x] : s.getFormXObjects())
            formy.insert(x.getObjGen());
    EXPECT_EQ(formy.size(), 2u);
    EXPECT_EQ(wzorce::qpdfCheck(katalog, w.bajty), 0);
}

TEST(PodzialPdf, RemarkAboveTwentySheets)
{
    // Sheets side by side without overlap: 7 x 3 = 21 and 5 x 4 = 20.
    UstawieniaPodzialu u = pion();
    // Without overlap the sheets meet edge to edge, so the page sizes below are exact multiples of
    // A4 and the counts hit both sides of the limit: 21 brings the remark, 20 does not.
    u.zakladkaMm = 0;
    const podzial_pdf::WynikPodzialu dwadziesciaJeden =
        podzial_pdf::podzielPdfNaArkusze(std::nullopt, QStringLiteral("R"), u, rysunek({{7 * 210, 3 * 297}}));
    EXPECT_EQ(dwadziesciaJeden.arkusze, 21);
    EXPECT_EQ(dwadziesciaJeden.uwagi,
              QStringList{QStringLiteral(
                  "Wyjdzie 21 arkuszy — sprawdź format i zakładkę, zanim wydrukujesz całość.")});
    const podzial_pdf::WynikPodzialu dwadziescia =
        podzial_pdf::podzielPdfNaArkusze(std::nullopt, QStringLiteral("R"), u, rysunek({{5 * 210, 4 * 297}}));
    EXPECT_EQ(dwadziescia.arkusze, 20);
    EXPECT_TRUE(dwadziescia.uwagi.isEmpty());
}

TEST(PodzialPdf, RotatedPageIsPlannedForItsTurnedSize)
{
    // 400 x 550 mm turned a quarter: 550 x 400 mm, which takes 3 x 2 portrait sheets (not 2 x 2).
    const podzial_pdf::WynikPodzialu w = podzial_pdf::podzielPdfNaArkusze(
        std::nullopt, QStringLiteral("R"), pion(), rysunek({{400, 550}}, "/Rotate 90 "));
    // Sheets start every 195 mm across and 282 mm down. Two columns would end at 405 mm, short of
    // 550, so a third is needed; two rows reach 579 mm, enough for 400. That gives 3 x 2 = 6.
    EXPECT_EQ(w.arkusze, 6);
    Wynik pdf(w.bajty);
    // The turn is already part of what the sheets draw; a `/Rotate` left on them would make a
    // viewer turn them once more.
    for (auto &s : pdf.strony)
        EXPECT_FALSE(s.getObjectHandle().hasKey("/Rotate"));
}

TEST(PodzialPdf, ScaleShownOnlyWhenNotOne)
{
    QTemporaryDir katalog;
    struct
    {
        double skala;
        bool zeSkala;
    } przypadki[] = {{1.0, false}, {0.5, true}};
    // Dividing the page by the scale keeps its size on paper at 400 x 550 mm, so both cases give
    // the same four sheets and differ only in the label.
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.skala);
        UstawieniaPodzialu u = pion();
        u.skala = p.skala;
        // At half scale 800 x 1100 mm is 2 x 2 sheets as well.
        const podzial_pdf::WynikPodzialu w =
            podzial_pdf::podzielPdfNaArkusze(czcionki_pdf::wczytajCzcionkeWydruku(), QStringLiteral("R"), u,
                                             rysunek({{400 / p.skala, 550 / p.skala}}));
        ASSERT_EQ(w.arkusze, 4);
        // Sheet 2 is the first one with a band, and so with a label; sheet 1 carries no text.
        const QString tekst = wzorce::pdfToText(katalog, w.bajty, 2);
        EXPECT_EQ(tekst.contains(QStringLiteral("zakładka 15 · skala 50%\n")), p.zeSkala)
            << tekst.toStdString();
        // The broader search makes sure that at 100 % the word is missing everywhere on the sheet,
        // not just in the expected place.
        EXPECT_EQ(tekst.contains(QStringLiteral("skala")), p.zeSkala);
    }
}

// Printed at 100 %, the ruler must be exactly as long as its label says: find the label the
// reader sees and a straight line of exactly that length on the same page.
TEST(PodzialPdf, RulerLineIsAsLongAsItsLabel)
{
    QTemporaryDir katalog;
    // Takes a whole number followed by "mm" at the very end of a line, which passes over the X
    // range, where more text follows the unit.
    const QRegularExpression etykieta(QStringLiteral("(\\d+) mm\\n"));
    const QRegularExpression linia(QStringLiteral("(-?[0-9.]+) (-?[0-9.]+) m (-?[0-9.]+) (-?[0-9.]+) l S"));
    // A3 and A4 landscape, each with left (turned) and top bands; the label is read by
    // poppler, the line taken from the page content.
    UstawieniaPodzialu a3;
    a3.format = podzial_a3::FormatArkusza::a3;
    a3.orientacja = Orientacja::poziom;
    UstawieniaPodzialu a4 = pion();
    a4.orientacja = Orientacja::poziom;
    struct
    {
        UstawieniaPodzialu u;
        std::pair<double, double> rozmiar;
    } przypadki[] = {{a3, {800, 800}}, {a4, {500, 400}}};
    for (const auto &p : przypadki) {
        const podzial_pdf::WynikPodzialu w = podzial_pdf::podzielPdfNaArkusze(
            czcionki_pdf::wczytajCzcionkeWydruku(), QStringLiteral("R"), p.u, rysunek({p.rozmiar}));
        Wynik pdf(w.bajty);
        // Counts the labels that were found. Without the final check that it is above zero, a page
        // text with no readable label would let the test pass untested.
        int sprawdzone = 0;
        for (std::size_t i = 0; i < pdf.strony.size(); ++i) {
            SCOPED_TRACE(i + 1);
            const QString tekst = wzorce::pdfToText(katalog, w.bajty, static_cast<int>(i + 1));
            const std::string tresc = pdf.tresc(i);
            for (auto e = etykieta.globalMatch(tekst); e.hasNext();) {
                const double mm = e.next().captured(1).toDouble();
                bool jest = false;
                for (auto l = linia.globalMatch(QString::fromStdString(tresc)); l.hasNext();) {
                    const auto m = l.next();
                    const double dx = m.captured(3).toDouble() - m.captured(1).toDouble();
                    const double dy = m.captured(4).toDouble() - m.captured(2).toDouble();
                    // `hypot` gives the length whatever the direction, so the same comparison
                    // serves the horizontal ruler of a top band and the turned one of a left band.
                    // Any one fitting line on the page is enough.
                    if (std::abs(std::hypot(dx, dy) - mm * ptNaMm) < 0.001)
                        jest = true;
                }
                EXPECT_TRUE(jest) << mm;
                ++sprawdzone;
            }
        }
        EXPECT_GT(sprawdzone, 0);
    }
}

// Each source page is one form XObject shared by all its sheets, so the output is about the
// size of the drawing, not the drawing once per sheet.
TEST(PodzialPdf, DrawingIsStoredOnceForAllItsSheets)
{
    // An A0 page with a large vector content (about 1.5 MB of path operators).
    QByteArray tresc = "0.2 w\n";
    unsigned ziarno = 1;
    // A linear congruential generator with a fixed seed, giving whole numbers from 0 to `zakres` -
    // 1. The arithmetic is unsigned, so it wraps around in a defined way, and the shift drops the
    // low bits, which repeat soonest. The first call with 2384 computes 1103527590, shifted to
    // 4310654, remainder 382.
    auto los = [&ziarno](int zakres) {
        ziarno = ziarno * 1103515245u + 12345u;
        return static_cast<int>((ziarno >> 8) % static_cast<unsigned>(zakres));
    };
    // Scattered coordinates compress poorly, so the drawing stays large in the output and an extra
    // copy of it would show clearly in the file size.
    while (tresc.size() < 1500000)
        tresc += QByteArray::number(los(2384)) + " " + QByteArray::number(los(3370)) + " m " +
                 QByteArray::number(los(2384)) + " " + QByteArray::number(los(3370)) + " l S\n";
    const QByteArray zrodlo =
        testy::pdfZObiektow({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 2383.94 3370.39] "
                             "/Contents 4 0 R >>",
                             wzorce::strumien(tresc)});
    const formowanie_pdf::WynikFormatu w = podzial_pdf::podzielNaArkusze(
        czcionki_pdf::wczytajCzcionkeWydruku(), QStringLiteral("A0"), pion(), zrodlo);
    // The page is 841 x 1189 mm. Steps of 195 and 282 mm lead to 5 x 5 = 25 sheets; the check asks
    // only for enough of them to make repeated copies obvious.
    EXPECT_GE(w.arkusze, 16);
    EXPECT_EQ(w.strony, w.arkusze);
    Wynik pdf(w.bajty);
    // Collects the forms of all the sheets by object number; one element means that each of them
    // draws the same stored object.
    std::set<QPDFObjGen> formy;
    for (auto &s : pdf.strony)
        for (auto &[nazwa, x] : s.getFormXObjects())
            formy.insert(x.getObjGen());
    EXPECT_EQ(formy.size(), 1u);
    // The written content is compressed; a copy per sheet would be many times the source.
    EXPECT_LT(w.bajty.size(), zrodlo.size() + 200000) << w.bajty.size();
    QTemporaryDir katalog;
    EXPECT_EQ(wzorce::qpdfCheck(katalog, w.bajty), 0);
}

TEST(PodzialPdf, DrawingKeepsTheSmallerOfItsOwnAndAHarderDeflateDecodingTheSame)
{
    QByteArray tresc = "0.25 w\n";
    unsigned ziarno = 7;
    // Gives multiples of `zakres` / 100000 from 0 up to just below `zakres`, repeatable because
    // the seed is fixed.
    auto los = [&ziarno](double zakres) {
        ziarno = ziarno * 1103515245u + 12345u;
        return static_cast<double>((ziarno >> 8) % 100000u) / 100000.0 * zakres;
    };
    for (int i = 0; i < 8000; ++i)
        tresc += QByteArray::number(los(1190), 'f', 2) + " " + QByteArray::number(los(1684), 'f', 2) + " m " +
                 QByteArray::number(los(1190), 'f', 2) + " " + QByteArray::number(los(1684), 'f', 2) +
                 " l S\n";
    // Produces a zlib stream, the format `/FlateDecode` expects. Level 1 is libdeflate's fastest
    // and 12 its strongest, which gives the test one stream that is easy to beat and one that is
    // hard to.
    auto deflate = [&tresc](int poziom) {
        libdeflate_compressor *k = libdeflate_alloc_compressor(poziom);
        // The bound is the worst-case size, so the compression below cannot run out of room; the
        // array is then cut to the length actually written.
        QByteArray wynik(static_cast<qsizetype>(libdeflate_zlib_compress_bound(k, tresc.size())), '\0');
        wynik.resize(static_cast<qsizetype>(libdeflate_zlib_compress(
            k, tresc.constData(), tresc.size(), wynik.data(), static_cast<std::size_t>(wynik.size()))));
        libdeflate_free_compressor(k);
        return wynik;
    };
    const QByteArray slaby = deflate(1);
    const QByteArray mocny = deflate(12);
    // What the stored drawing must be: `mniejszy` means smaller than the weakly deflated source,
    // `wlasny` the source's own compressed bytes unchanged, `jakProsty` the same bytes as those
    // stored for the unturned page.
    enum class Oczekiwane { mniejszy, wlasny, jakProsty };
    struct Przypadek
    {
        const char *opis;
        QByteArray strumien;
        QByteArray dodatekStrony;
        Oczekiwane oczekiwane;
    } przypadki[] = {
        {"weakly deflated",
         "<< /Length " + QByteArray::number(slaby.size()) + " /Filter /FlateDecode >>\nstream\n" + slaby +
             "\nendstream",
         "", Oczekiwane::mniejszy},
        {"deflated harder than the split does",
         "<< /Length " + QByteArray::number(mocny.size()) + " /Filter [/FlateDecode] >>\nstream\n" + mocny +
             "\nendstream",
         "", Oczekiwane::wlasny},
        {"not compressed", wzorce::strumien(tresc), "", Oczekiwane::mniejszy},
        // Straightening puts the drawing into a form of its own that the template draws.
        {"weakly deflated on a turned page",
         "<< /Length " + QByteArray::number(slaby.size()) + " /Filter /FlateDecode >>\nstream\n" + slaby +
             "\nendstream",
         "/Rotate 90 ", Oczekiwane::jakProsty},
    };
    // Filled by the `mniejszy` cases and read by the `jakProsty` one, so the turned page has to
    // stay after them in the table.
    QByteArray zapisanaProsto;
    for (const Przypadek &p : przypadki) {
        SCOPED_TRACE(p.opis);
        const QByteArray zrodlo = testy::pdfZObiektow(
            {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 1190.55 1683.78] " + p.dodatekStrony +
                 "/Contents 4 0 R >>",
             p.strumien});
        const auto w = podzial_pdf::podzielPdfNaArkusze(std::nullopt, QStringLiteral("A2"), pion(), zrodlo);
        Wynik pdf(w.bajty);
        // The drawing: the largest form of the output.
        QPDFObjectHandle forma;
        // A turned page yields two forms, the template and the drawing inside it, so the first one
        // found could be the wrong one. Comparing raw sizes picks the drawing, as the template
        // only calls it.
        for (QPDFObjectHandle o : pdf.q->getAllObjects())
            if (o.isStream() && o.getDict().getKey("/Subtype").isNameAndEquals("/Form") &&
                (!forma.isInitialized() ||
                 o.getRawStreamData()->getSize() > forma.getRawStreamData()->getSize()))
                forma = o;
        ASSERT_TRUE(forma.isInitialized());
        const std::shared_ptr<Buffer> zdekodowana = forma.getStreamData(qpdf_dl_generalized);
        // Whichever compressed form was kept, decoding it must return the original operators byte
        // for byte.
        EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(zdekodowana->getBuffer()),
                             static_cast<qsizetype>(zdekodowana->getSize())),
                  tresc);
        const std::shared_ptr<Buffer> surowa = forma.getRawStreamData();
        const QByteArray zapisana(reinterpret_cast<const char *>(surowa->getBuffer()),
                                  static_cast<qsizetype>(surowa->getSize()));
        if (p.oczekiwane == Oczekiwane::wlasny) {
            // Compares the compressed bytes, not just their length, which shows that the source
            // stream was carried over rather than packed anew.
            EXPECT_EQ(zapisana, mocny);
        } else if (p.oczekiwane == Oczekiwane::jakProsty) {
            EXPECT_EQ(zapisana, zapisanaProsto);
        } else {
            EXPECT_LT(zapisana.size(), slaby.size());
            zapisanaProsto = zapisana;
        }
        QTemporaryDir katalog;
        EXPECT_EQ(wzorce::qpdfCheck(katalog, w.bajty), 0);
    }
}

TEST(PodzialPdf, PrintFontCarriesTheOutlinesOfTheShownTextOnly)
{
    const auto czcionka = czcionki_pdf::wczytajCzcionkeWydruku();
    ASSERT_TRUE(czcionka);
    const podzial_pdf::WynikPodzialu w =
        podzial_pdf::podzielPdfNaArkusze(czcionka, QStringLiteral("Rzut"), pion(), rysunek({{400, 550}}));
    Wynik pdf(w.bajty);
    QPDFObjectHandle cid;
    // The descendant font is found by its subtype among all objects, as its object number is not
    // fixed.
    for (QPDFObjectHandle o : pdf.q->getAllObjects())
        if (o.isDictionary() && o.getKey("/Subtype").isNameAndEquals("/CIDFontType2"))
            cid = o;
    ASSERT_TRUE(cid.isInitialized());
    // The glyphs the sheets' texts use: the first glyph of each run in /W, with its widths.
    std::set<unsigned> uzyte;
    QPDFObjectHandle szerokosci = cid.getKey("/W");
    // `/W` is read as pairs of a first glyph and an array of widths. For example `[5 [500 600]]`
    // stands for glyphs 5 and 6. The bound `i + 1` keeps the loop from reading past an unpaired
    // last entry.
    for (int i = 0; i + 1 < szerokosci.getArrayNItems(); i += 2)
        for (int j = 0; j < szerokosci.getArrayItem(i + 1).getArrayNItems(); ++j)
            uzyte.insert(static_cast<unsigned>(szerokosci.getArrayItem(i).getIntValue() + j));
    // FreeType reads a face straight from the memory it is given, so this buffer and `czcionka`
    // must both live until the faces are released.
    const std::shared_ptr<Buffer> program =
        cid.getKey("/FontDescriptor").getKey("/FontFile2").getStreamData(qpdf_dl_generalized);

    FT_Library ft = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&ft), 0);
    FT_Face osadzona = nullptr;
    FT_Face pelna = nullptr;
    ASSERT_EQ(
        FT_New_Memory_Face(ft, program->getBuffer(), static_cast<FT_Long>(program->getSize()), 0, &osadzona),
        0);
    ASSERT_EQ(FT_New_Memory_Face(ft, reinterpret_cast<const FT_Byte *>(czcionka->constData()),
                                 static_cast<FT_Long>(czcionka->size()), 0, &pelna),
              0);
    // Returns the number of outline points, 0 for a glyph without an outline and -1 for one that
    // cannot be loaded. `FT_LOAD_NO_SCALE` works in font units, so no character size has to be set
    // first.
    auto punktow = [](FT_Face f, unsigned glif) {
        return FT_Load_Glyph(f, glif, FT_LOAD_NO_SCALE) == 0 ? f->glyph->outline.n_points : -1;
    };
    const unsigned spacja = FT_Get_Char_Index(pelna, U' ');
    // Each of these characters occurs in the sheet labels, such as "Arkusz", "sąsiedzi" and the
    // arrows to the neighbours.
    for (char32_t z : {U'A', U'ą', U'↓', U'←', U'·'}) {
        const unsigned g = FT_Get_Char_Index(pelna, z);
        SCOPED_TRACE(static_cast<unsigned>(z));
        EXPECT_TRUE(uzyte.count(g));
    }
    // The same glyph number is looked up in both faces, so this also requires the embedded font to
    // keep the numbering of the full one. Glyph 0 and the space are left out of the comparison.
    for (unsigned g : uzyte) {
        if (g != 0 && g != spacja) {
            EXPECT_EQ(punktow(osadzona, g), punktow(pelna, g)) << "glyph " << g;
        }
    }
    // Letters the sheets do not show are not carried, as they would be for a field to type into.
    for (char32_t z : {U'Q', U'Ź', U'ż'}) {
        const unsigned g = FT_Get_Char_Index(pelna, z);
        SCOPED_TRACE(static_cast<unsigned>(z));
        EXPECT_FALSE(uzyte.count(g));
        // Shows that the full font does have the letter; otherwise its absence from the embedded
        // one would mean nothing.
        EXPECT_GT(punktow(pelna, g), 0);
        // Both ways of leaving a glyph out are accepted: an empty outline gives 0, a glyph that
        // does not load gives -1.
        EXPECT_LE(punktow(osadzona, g), 0);
    }
    // The faces go before the library, since `FT_Done_FreeType` also destroys any face still open
    // and the pointers would then be invalid.
    FT_Done_Face(osadzona);
    FT_Done_Face(pelna);
    FT_Done_FreeType(ft);
}

TEST(PodzialPdf, CleansFirstAndRefusesSettingsThatDoNotFit)
{
    const QByteArray zAdnotacja =
        rysunek({{400, 550}}, "/Annots [<< /Type /Annot /Subtype /Square /Rect [10 10 100 100] >>] ");
    const formowanie_pdf::WynikFormatu w =
        podzial_pdf::podzielNaArkusze(std::nullopt, QStringLiteral("R"), pion(), zAdnotacja);
    // The annotation is counted as removed, while the plan stays at the four sheets of a 400 x 550
    // mm page.
    EXPECT_EQ(w.raport.adnotacje, 1);
    EXPECT_EQ(w.arkusze, 4);

    UstawieniaPodzialu zaDuza = pion();
    // An overlap of 300 mm exceeds both sides of an A4 sheet, 210 and 297 mm, so the next sheet
    // could not advance and the settings are refused by an exception.
    zaDuza.zakladkaMm = 300;
    EXPECT_THROW(podzial_pdf::podzielNaArkusze(std::nullopt, QStringLiteral("R"), zaDuza, zAdnotacja),
                 std::invalid_argument);
}

TEST(PoleceniePodziel, WritesTheSheetsNextToTheDrawingAndReports)
{
    QTemporaryDir katalog;
    const QString zrodlo =
        wzorce::doPliku(katalog, QStringLiteral("Rzut parteru.pdf"), rysunek({{400, 550}}));
    const WynikTkm w = uruchomTkm(
        {QStringLiteral("podziel"), zrodlo, QStringLiteral("--orientacja"), QStringLiteral("pion")});
    ASSERT_EQ(w.kod, 0) << w.bledy.toStdString();
    // Without `--wyjscie` the result goes beside the source, its name extended by the format and
    // the number of sheets: A4 and 4.
    const QString wynik = katalog.filePath(QStringLiteral("Rzut parteru_A4x4.pdf"));
    EXPECT_EQ(w.wyjscie,
              QStringLiteral("Plik źródłowy: Rzut parteru.pdf\nZapisano jako: Rzut parteru_A4x4.pdf\n"
                             "Stron w wyniku: 4\nArkuszy: 4\n"
                             "Usunięto przed obróbką: nie było czego usuwać\nZapisano: %1\n")
                  .arg(QDir::toNativeSeparators(wynik)));
    QFile f(wynik);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(wzorce::qpdfCheck(katalog, f.readAll()), 0);

    // Two rows at A3 and an explicit output path.
    const QString cel = katalog.filePath(QStringLiteral("arkusze.pdf"));
    const WynikTkm rzedy =
        uruchomTkm({QStringLiteral("podziel"), zrodlo, QStringLiteral("--format"), QStringLiteral("a3"),
                    QStringLiteral("--rzedy"), QStringLiteral("1"), QStringLiteral("--wyjscie"), cel});
    ASSERT_EQ(rzedy.kod, 0) << rzedy.bledy.toStdString();
    EXPECT_TRUE(QFile::exists(cel));
    EXPECT_TRUE(rzedy.wyjscie.contains(QStringLiteral("Arkuszy: "))) << rzedy.wyjscie.toStdString();

    // Taken before the refused run and compared after it, so a partial or temporary file left in
    // the folder would be noticed under any name.
    const qsizetype plikow = QDir(katalog.path()).entryList(QDir::Files).size();
    const WynikTkm zla =
        uruchomTkm({QStringLiteral("podziel"), zrodlo, QStringLiteral("--zakladka"), QStringLiteral("300")});
    EXPECT_EQ(zla.kod, 1);
    EXPECT_TRUE(zla.bledy.contains(QStringLiteral("Plik: Rzut parteru.pdf"))) << zla.bledy.toStdString();
    EXPECT_TRUE(zla.bledy.contains(QStringLiteral("nie mieści się na arkuszu"))) << zla.bledy.toStdString();
    EXPECT_EQ(QDir(katalog.path()).entryList(QDir::Files).size(), plikow);

    // An unknown format name ends with code 2, whereas the overlap of 300, a readable number that
    // does not fit the sheet, ends with 1.
    EXPECT_EQ(
        uruchomTkm({QStringLiteral("podziel"), zrodlo, QStringLiteral("--format"), QStringLiteral("a5")}).kod,
        2);
}

// A sheet shows the part of the scaled drawing that begins at its position: a black square
// of the drawing lands where the plan puts it on the fourth sheet, at either scale.
TEST(PodzialPdf, SheetShowsItsPartOfTheScaledDrawing)
{
    QTemporaryDir katalog;
    for (const double skala : {1.0, 0.5}) {
        SCOPED_TRACE(skala);
        // The square spans 300..320 x 400..420 paper millimetres from the top-left corner.
        const double w = 400 / skala;
        const double h = 550 / skala;
        const double bok = 20 / skala * ptNaMm;
        // PDF counts y from the bottom, so the lower edge of the square is `h` minus its lower
        // distance from the top. At scale 1 that is 550 - 420 = 130 mm, or 368.504 points; at 0.5
        // it is 1100 - 840 = 260 mm. Dividing by the scale makes the square 20 mm wide on paper in
        // both runs.
        const QByteArray tresc = "0 g " + QByteArray::number(300 / skala * ptNaMm, 'f', 3) + " " +
                                 QByteArray::number((h - 420 / skala) * ptNaMm, 'f', 3) + " " +
                                 QByteArray::number(bok, 'f', 3) + " " + QByteArray::number(bok, 'f', 3) +
                                 " re f";
        const QByteArray zrodlo = testy::pdfZObiektow(
            {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
             "<< /Type /Page /Parent 2 0 R /MediaBox [" + mediaBoxMm(w, h) + "] /Contents 4 0 R >>",
             wzorce::strumien(tresc)});
        UstawieniaPodzialu u = pion();
        u.skala = skala;
        const podzial_pdf::WynikPodzialu wynik =
            podzial_pdf::podzielPdfNaArkusze(std::nullopt, QStringLiteral("R"), u, zrodlo);
        ASSERT_EQ(wynik.arkusze, 4);
        // Sheet 4 begins at 195 x 282 paper millimetres: the square is at 105..125 x 118..138.
        const wzorce::Obraz obraz = wzorce::renderuj(katalog, wynik.bajty, 4, 72);
        // Stops here if the page was not rendered, before any pixel is read.
        ASSERT_GT(obraz.szerokosc, 0);
        // At 72 dpi one pixel is one point, so millimetres from the sheet's top-left corner
        // convert directly: 115 mm is pixel 325 after truncation.
        auto piksel = [&](double xMm, double yMm) {
            return obraz.px(static_cast<int>(xMm * ptNaMm), static_cast<int>(yMm * ptNaMm));
        };
        EXPECT_LT(piksel(115, 128)[0], 40);
        // Only 1 mm inside the top-left corner of the square, so a shift of a few millimetres to
        // the right or down fails here, where the centre would still be black.
        EXPECT_LT(piksel(106, 119)[0], 40);
        // The white probes lie 2 mm outside the right, bottom and left edges, which catches a
        // square that is too large or moved the other way across.
        EXPECT_TRUE(wzorce::bialy(piksel(127, 128)));
        EXPECT_TRUE(wzorce::bialy(piksel(115, 140)));
        EXPECT_TRUE(wzorce::bialy(piksel(103, 128)));
    }
}
