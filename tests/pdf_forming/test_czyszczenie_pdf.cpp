/*
 * Feeds small hand-written PDFs to usunWodnyZZrodla and checks what is removed and what survives.
 * A typical test renders the source, cleans it, renders the result and compares the pixel counts
 * per colour from policz, so a colour stands for one kind of content. The returned report, remarks
 * and page count are checked beside the bytes, which also go through qpdf's own check. Layer names
 * decide what counts as a watermark, field names decide whether a field's look is kept, and input
 * that cannot be opened must throw.
 */
#include "app/pdf_forming/formowanie_pdf.h"

#include "app/pdf_forming/pola_pdf.h"
#include "app/pdf_forming/warstwy_pdf.h"

#include "pdf_forming/wzorce_pdf.h"

#include <gtest/gtest.h>

using namespace tkm;
using namespace tkm::formowanie_pdf;

namespace {

// Pixel counts for one page. White, grey and blended edge pixels match none of the colours and are
// left out, so the sums need not reach the page's area.
struct Kolory
{
    int czerwone = 0;
    int zielone = 0;
    int niebieskie = 0;
    int czarne = 0;
};

// Rendered at 72 dpi: one pixel per point.
Kolory policz(const QTemporaryDir &katalog, const QByteArray &pdf)
{
    // At this resolution a count is also an area in square points: a square of 100 by 100 gives
    // about 10000.
    const wzorce::Obraz o = wzorce::renderuj(katalog, pdf, 1, 72);
    Kolory k;
    for (int y = 0; y < o.wysokosc; ++y)
        for (int x = 0; x < o.szerokosc; ++x) {
            const unsigned char *p = o.px(x, y);
            if (p[0] > 200 && p[1] < 80 && p[2] < 80)
                ++k.czerwone;
            else if (p[1] > 150 && p[0] < 80 && p[2] < 80)
                ++k.zielone;
            else if (p[2] > 200 && p[0] < 80 && p[1] < 80)
                ++k.niebieskie;
            else if (p[0] < 40 && p[1] < 40 && p[2] < 40)
                ++k.czarne;
        }
    return k;
}

// Two layers: a watermark (red) and a plan (green). The watermark is drawn directly in the
// page inside other marked content, inside a form XObject whose own resources name the layer,
// and by an XObject that belongs to the watermark through a membership dictionary. The
// black square belongs to no layer.
QByteArray dokumentZWarstwami(const QByteArray &nazwaWodna = "( Watermark 1 )")
{
    // Three EMC operators close the red part: the first ends /Span, the second the layer and the
    // third /Artifact. Removal therefore has to count nesting, since stopping at the first EMC
    // would cut the section short.
    const QByteArray tresc = "/OC /P BDC 0 1 0 rg 50 50 100 100 re f EMC\n"
                             "/Artifact BMC /OC /W BDC q 1 0 0 rg 300 600 100 100 re f "
                             "/Span BMC 1 0 0 rg 300 450 50 50 re f EMC Q EMC EMC\n"
                             "0 0 0 rg 100 400 50 50 re f\n"
                             "/Fx Do /Wm Do\n";
    // Here /M names the same layer that the page calls /W, so the name has to be looked up in the
    // form's own resources. The green square after EMC lies outside the section and must stay.
    const QByteArray forma = "/OC /M BDC 1 0 0 rg 400 100 80 80 re f EMC 0 1 0 rg 400 300 80 80 re f";
    // Nothing in this stream mentions a layer; it belongs to the watermark through the /OC entry
    // of its XObject, object 9, which lists object 6.
    const QByteArray znak = "1 0 0 rg 100 700 80 80 re f";
    // Positions in the list are the object numbers: 5 is the form, 6 the watermark layer, 7 the
    // plan, 8 the watermark XObject and 9 the membership dictionary. nazwaWodna is pasted in as it
    // is, so callers must include the parentheses of a PDF string.
    return testy::pdfZObiektow({
        "<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [6 0 R 7 0 R] /D << /Order [6 0 R 7 0 R] "
        "/ON [6 0 R 7 0 R] >> >> >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Properties << /W 6 0 R /P 7 0 R "
        ">> "
        "/XObject << /Fx 5 0 R /Wm 8 0 R >> >> /Contents 4 0 R >>",
        wzorce::strumien(tresc),
        "<< /Type /XObject /Subtype /Form /BBox [0 0 595 842] /Resources << /Properties << /M 6 0 R >> >> "
        "/Length " +
            QByteArray::number(forma.size()) + " >>\nstream\n" + forma + "\nendstream",
        "<< /Type /OCG /Name " + nazwaWodna + " >>",
        "<< /Type /OCG /Name (Plan) >>",
        "<< /Type /XObject /Subtype /Form /BBox [0 0 595 842] /OC 9 0 R /Length " +
            QByteArray::number(znak.size()) + " >>\nstream\n" + znak + "\nendstream",
        "<< /Type /OCMD /OCGs [6 0 R] >>",
    });
}

QStringList nazwyWarstw(const QByteArray &pdf)
{
    pdf::DokumentPdf d = pdf::DokumentPdf::zBajtow(pdf);
    QStringList n;
    // A layer without a name is listed as "?", so it still counts in a comparison of the lists.
    for (const pdf::WarstwaPdf &w : pdf::warstwy(d))
        n << w.nazwa.value_or(QStringLiteral("?"));
    return n;
}

} // namespace

TEST(CzyszczeniePdf, WatermarkLayerNames)
{
    // Case, outer blanks and an underscore in place of a space make no difference. "Znak wodny"
    // may be followed by more text, but "wodny" alone has to be the entire name, which is why
    // "wodny druk" is no watermark.
    const struct
    {
        std::optional<QString> nazwa;
        bool wodna;
    } przypadki[] = {
        {QStringLiteral("  Watermark 1  "), true},
        {QStringLiteral("ZNAK_WODNY"), true},
        {QStringLiteral("Znak wodny firmy"), true},
        {QStringLiteral("Wodny"), true},
        {QStringLiteral(" wodny "), true},
        {QStringLiteral("wodny druk"), false},
        {QStringLiteral("Wodnik"), false},
        {QStringLiteral("   "), false},
        {QStringLiteral("Plan"), false},
        {std::nullopt, false},
    };
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.nazwa.value_or(QStringLiteral("<none>")).toStdString());
        EXPECT_EQ(czyWarstwaWodna(p.nazwa), p.wodna);
    }
}

TEST(CzyszczeniePdf, WatermarkContentGoesOtherLayersStay)
{
    QTemporaryDir katalog;
    const QByteArray zrodlo = dokumentZWarstwami();
    const Kolory przed = policz(katalog, zrodlo);
    // The red areas are 10000 + 2500 + 6400 + 6400 = 25300. Losing even the smallest square would
    // give 22800, so passing the limit proves that all four were drawn. Green is 10000 + 6400 =
    // 16400.
    ASSERT_GT(przed.czerwone, 25000); // all four red squares are shown before
    ASSERT_GT(przed.zielone, 15000);

    const WynikFormatu w = usunWodnyZZrodla(zrodlo);
    // Layers are counted, not the places where they are used: four red squares, one layer.
    EXPECT_EQ(w.raport.warstwy, 1);
    EXPECT_EQ(w.raport.opis(), QStringLiteral("znak wodny (warstwy: 1)"));
    EXPECT_TRUE(w.uwagi.isEmpty());
    EXPECT_EQ(w.strony, 1);
    EXPECT_EQ(wzorce::qpdfCheck(katalog, w.bajty), 0);
    // The layer must also leave the document's list, not just lose its content.
    EXPECT_EQ(nazwyWarstw(w.bajty), QStringList{QStringLiteral("Plan")});

    const Kolory po = policz(katalog, w.bajty);
    EXPECT_EQ(po.czerwone, 0);
    // Exact equality is possible because both files are rendered the same way and the kept shapes
    // must not move at all.
    EXPECT_EQ(po.zielone, przed.zielone); // the plan layer, in the page and in the form
    EXPECT_EQ(po.czarne, przed.czarne);   // content outside any layer
}

TEST(CzyszczeniePdf, UnevenSaveInsideRemovedSectionKeepsLaterContentInPlace)
{
    // The watermark section saves the state; its restore comes after the section. Without
    // that save, the restore would pop the shift made before the section, and the green
    // square would land 100 points to the left.
    QTemporaryDir katalog;
    // The shift puts the green square at x 200 + 100 = 300 to 400. If the inner q went with the
    // section, the first Q would undo the shift, the square would cover 200 to 300, and the last Q
    // would have nothing left to restore.
    const QByteArray tresc = "q 1 0 0 1 100 0 cm /OC /W BDC q 1 0 0 rg 0 0 50 50 re f EMC Q\n"
                             "0 1 0 rg 200 300 100 100 re f Q";
    const QByteArray pdf = testy::pdfZObiektow({
        "<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [5 0 R] /D << >> >> >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Properties << /W 5 0 R >> >> "
        "/Contents 4 0 R >>",
        wzorce::strumien(tresc),
        "<< /Type /OCG /Name (wodny) >>",
    });
    const WynikFormatu w = usunWodnyZZrodla(pdf);
    EXPECT_EQ(w.raport.warstwy, 1);
    EXPECT_EQ(wzorce::qpdfCheck(katalog, w.bajty), 0);
    const wzorce::Obraz o = wzorce::renderuj(katalog, w.bajty, 1, 72);
    ASSERT_GT(o.szerokosc, 0);
    // y-up 300..400 is rows 442..542 from the top.
    EXPECT_GT(o.px(350, 492)[1], 150);
    EXPECT_LT(o.px(350, 492)[0], 80);
    // Green has almost no red in it, so a high red value here rules out the misplaced square.
    EXPECT_GT(o.px(250, 492)[0], 200); // white where the square would land unshifted
    EXPECT_EQ(policz(katalog, w.bajty).czerwone, 0);
}

// What a field shows stays on the page, unless it is a number of the running numbering of
// ours (page number, footer, description fields): that one would print beside the next.
TEST(CzyszczeniePdf, FieldsFlattenedAndStampsRemoved)
{
    // zostaje tells whether the field's look has to be drawn into the page once the field itself
    // is gone.
    const struct
    {
        const char *pole;
        bool zostaje;
    } przypadki[] = {{"Pole1", true}, {"PoleRozdzialu1", true}, {"PoleStrony1", false}, {"opis", false}};
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.pole);
        QTemporaryDir katalog;
        const QByteArray wyglad = "0 0 1 rg 0 0 100 50 re f";
        const QByteArray pieczatka = "1 0 0 rg 0 0 100 50 re f";
        // The field covers x 100 to 200 and the stamp 300 to 400. They do not overlap, so the blue
        // count depends on the field alone and the red one on the stamp alone.
        const QByteArray pdf = testy::pdfZObiektow({
            "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [5 0 R] >> >>",
            "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << >> /Contents 4 0 R "
            "/Annots [5 0 R 7 0 R] >>",
            wzorce::strumien("0 0 0 rg 10 10 20 20 re f"),
            "<< /Type /Annot /Subtype /Widget /FT /Tx /T (" + QByteArray(p.pole) +
                ") /V (x) /F 4 /Rect [100 100 200 150] /P 3 0 R /AP << /N 6 0 R >> >>",
            "<< /Type /XObject /Subtype /Form /BBox [0 0 100 50] /Length " +
                QByteArray::number(wyglad.size()) + " >>\nstream\n" + wyglad + "\nendstream",
            "<< /Type /Annot /Subtype /Stamp /F 4 /Rect [300 100 400 150] /AP << /N 8 0 R >> >>",
            "<< /Type /XObject /Subtype /Form /BBox [0 0 100 50] /Length " +
                QByteArray::number(pieczatka.size()) + " >>\nstream\n" + pieczatka + "\nendstream",
        });
        const Kolory przed = policz(katalog, pdf);
        // Both appearances cover 100 * 50 = 5000 pixels; the limit of 4500 leaves room for blended
        // edges.
        ASSERT_GT(przed.czerwone, 4500);
        ASSERT_GT(przed.niebieskie, 4500);

        const WynikFormatu w = usunWodnyZZrodla(pdf);
        // A field counts as removed whether its look was kept or not. polaStopki below counts just
        // those whose look was dropped, and it is these that call for a remark.
        EXPECT_EQ(w.raport.pola, 1);
        EXPECT_EQ(w.raport.adnotacje, 1);
        EXPECT_EQ(w.raport.warstwy, 0);
        EXPECT_EQ(w.raport.opis(), QStringLiteral("adnotacje/pieczątki: 1, pola formularzy: 1"));
        EXPECT_EQ(w.raport.polaStopki, p.zostaje ? 0 : 1);
        EXPECT_EQ(w.uwagi, p.zostaje
                               ? QStringList()
                               : QStringList{QStringLiteral(
                                     "Usunięte pola stopki i numeru strony: 1 — nie zostały wtopione w "
                                     "strony; wpisz je ponownie dla aktualnej numeracji („Wpisz stopkę i "
                                     "numer strony”).")});
        EXPECT_EQ(wzorce::qpdfCheck(katalog, w.bajty), 0);
        EXPECT_TRUE(wzorce::nazwyPol(w.bajty).isEmpty());
        pdf::DokumentPdf d = pdf::DokumentPdf::zBajtow(w.bajty);
        // Both annotations are gone, and an empty /Annots array left behind would fail here too.
        EXPECT_FALSE(d.stronaObiekt(0).getKey("/Annots").isArray());

        const Kolory po = policz(katalog, w.bajty);
        EXPECT_EQ(po.czerwone, 0); // the stamp is gone
        // The look is now drawn as page content, so its edges may fall a little differently: 50
        // pixels are one percent of the area.
        if (p.zostaje)
            EXPECT_NEAR(po.niebieskie, przed.niebieskie, 50); // what the field showed stays on the page
        else
            EXPECT_EQ(po.niebieskie, 0);
    }
}

TEST(CzyszczeniePdf, NothingToRemoveStillRewrites)
{
    QTemporaryDir katalog;
    const QByteArray zrodlo = wzorce::a4(2);
    const WynikFormatu w = usunWodnyZZrodla(zrodlo);
    EXPECT_EQ(w.raport.opis(), QStringLiteral("nie było czego usuwać"));
    EXPECT_EQ(w.uwagi,
              QStringList{QStringLiteral("Nie było znaku wodnego, pieczątek ani pól — dokument bez zmian.")});
    EXPECT_EQ(w.strony, 2);
    // The document is written anew even when nothing was removed, so callers cannot take equal
    // bytes as the sign of an unchanged document; the remark says it instead.
    EXPECT_NE(w.bajty, zrodlo);
    EXPECT_EQ(wzorce::qpdfCheck(katalog, w.bajty), 0);
    EXPECT_TRUE(wzorce::pdfToText(katalog, w.bajty).contains(QStringLiteral("Tresc 2")));
}

TEST(CzyszczeniePdf, NonWatermarkLayersAndUnreadableInputs)
{
    // The page content is the same as in the removal test and just the layer's name differs, so
    // the name alone decides.
    const WynikFormatu w = usunWodnyZZrodla(dokumentZWarstwami("(Wodnik)"));
    EXPECT_EQ(w.raport.warstwy, 0);
    EXPECT_EQ(nazwyWarstw(w.bajty), (QStringList{QStringLiteral("Wodnik"), QStringLiteral("Plan")}));

    EXPECT_THROW(usunWodnyZZrodla(QByteArray("to nie jest PDF")), pdf::BladPdf);
    const QByteArray zaszyfrowany = wzorce::przezQpdf(wzorce::a4(1), false, "tajne", "wlasciciel");
    // A plain EXPECT_THROW would not let the message be read, hence the try block. FAIL() is
    // reached when nothing is thrown, and an exception of another type escapes and fails the test.
    try {
        usunWodnyZZrodla(zaszyfrowany);
        FAIL() << "an encrypted file was opened without its password";
    } catch (const pdf::BladPdf &e) {
        EXPECT_TRUE(e.tekst().contains(QStringLiteral("hasła")));
    }
}
