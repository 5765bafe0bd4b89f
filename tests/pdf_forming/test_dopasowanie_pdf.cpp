/*
 * Checks dopasujDoArkusza, which puts the pages of a document onto A4 or A3 sheets. Pages marked
 * with coloured corners are fitted, rendered and searched for their edges and corners, which shows
 * the scale, the centring and the turn. Other tests look inside the result to see that text stays
 * text, that image streams keep their bytes, and that pages sharing a stream keep their own boxes.
 * The remaining ones cover damaged content, fields removed along the way, and input that is no
 * PDF.
 */
#include "app/pdf_forming/formowanie_pdf.h"

#include "pdf_forming/wzorce_pdf.h"
#include "pdf_testowy.h"

#include <QRegularExpression>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <gtest/gtest.h>

#include <zlib.h>

using namespace tkm;
using namespace tkm::formowanie_pdf;

namespace {

// One page of the given size (points) filled light grey, with a red square in its top-left
// corner and a blue one in its bottom-right corner (each 0.2 of the shorter side).
QByteArray stronaZNarozami(double w, double h, const QByteArray &dodatek = {})
{
    // For a page of 595 by 842 points the squares measure 119 points, large enough to probe well
    // inside them.
    const double k = std::min(w, h) * 0.2;
    // PDF counts y from the bottom, so the red square at h - k is at the top and the blue one at y
    // 0 is at the bottom. The grey fill of 0.8 renders as 0.8 * 255 = 204, the value barwa looks
    // for.
    const QByteArray tresc = "0.8 g 0 0 " + QByteArray::number(w) + " " + QByteArray::number(h) + " re f\n" +
                             "1 0 0 rg 0 " + QByteArray::number(h - k) + " " + QByteArray::number(k) + " " +
                             QByteArray::number(k) + " re f\n" + "0 0 1 rg " + QByteArray::number(w - k) +
                             " 0 " + QByteArray::number(k) + " " + QByteArray::number(k) + " re f\n";
    return testy::pdfZObiektow({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + QByteArray::number(w) + " " + QByteArray::number(h) +
            "] /Resources << >> /Contents 4 0 R " + dodatek + ">>",
        wzorce::strumien(tresc),
    });
}

enum class Barwa { czerwona, niebieska, szara, biala, inna };

Barwa barwa(const unsigned char *p)
{
    if (p[0] > 200 && p[1] < 80 && p[2] < 80)
        return Barwa::czerwona;
    if (p[2] > 200 && p[0] < 80 && p[1] < 80)
        return Barwa::niebieska;
    // Grey is asked before white, so the page's fill cannot be taken for the bare sheet, however
    // wide the limits of bialy are.
    if (std::abs(p[0] - 204) < 12 && std::abs(p[1] - 204) < 12 && std::abs(p[2] - 204) < 12)
        return Barwa::szara;
    if (wzorce::bialy(p))
        return Barwa::biala;
    return Barwa::inna;
}

QString pdfinfoRozmiary(const QTemporaryDir &katalog, const QByteArray &pdf, int stron)
{
    const QString plik = wzorce::doPliku(katalog, QStringLiteral("info.pdf"), pdf);
    // With a page range pdfinfo prints one size line for each page, so the joined result shows a
    // wrong size as well as a missing page.
    const QString wyjscie = QString::fromUtf8(
        wzorce::uruchom(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                                    QStringLiteral("-l"), QString::number(stron), plik})
            .wyjscie);
    QStringList rozmiary;
    static const QRegularExpression wzor(QStringLiteral(R"(Page\s+\d+ size:\s+([0-9.]+ x [0-9.]+) pts)"));
    for (auto it = wzor.globalMatch(wyjscie); it.hasNext();)
        rozmiary << it.next().captured(1);
    return rozmiary.join(QLatin1Char(';'));
}

} // namespace

// Where the red square may end up. Bottom left is not listed because no row of the table expects
// it there.
enum class Naroze { lewyGorny, prawyGorny, prawyDolny };

TEST(DopasowaniePdf, PagesAreTurnedScaledAndCentredOnTheSheet)
{
    QTemporaryDir katalog;
    const QString a4 = QStringLiteral("595.28 x 841.89");
    const QString a3 = QStringLiteral("1190.55 x 841.89");
    const QString powiekszenie =
        QStringLiteral("uwaga: treść jest powiększana do 141% — skany mogą wyjść ziarniste");
    // b and c are the page's width and height after turning, before scaling, and f is the smaller
    // of the two sheet-to-page ratios. For letter on A4, f is 595.28 / 612 = 0.973, the height
    // becomes 770.4, and (841.89 - 770.4) / 2 leaves about 35.8 points above and below.
    const struct
    {
        const char *opis;
        double w, h;
        QByteArray dodatek;
        ArkuszDocelowy arkusz;
        double b, c, f; // effective size and scale on the sheet
        Naroze czerwony;
        QString uwaga;
    } przypadki[] = {
        {"A4 landscape on A4: turned clockwise, fills the sheet",
         841.89,
         595.28,
         {},
         ArkuszDocelowy::a4Pion,
         595.28,
         841.89,
         1.0,
         Naroze::prawyGorny,
         {}},
        {"595 x 842 on A4: the smaller ratio",
         595,
         842,
         {},
         ArkuszDocelowy::a4Pion,
         595,
         842,
         841.89 / 842,
         Naroze::lewyGorny,
         {}},
        {"letter on A4: margins above and below",
         612,
         792,
         {},
         ArkuszDocelowy::a4Pion,
         612,
         792,
         595.28 / 612,
         Naroze::lewyGorny,
         {}},
        {"A4 portrait on A3: turned and enlarged",
         595.28,
         841.89,
         {},
         ArkuszDocelowy::a3Poziom,
         841.89,
         595.28,
         1190.55 / 841.89,
         Naroze::prawyGorny,
         powiekszenie},
        {"/Rotate 90 on A4: straightened, then turned back",
         595,
         842,
         "/Rotate 90",
         ArkuszDocelowy::a4Pion,
         595,
         842,
         841.89 / 842,
         Naroze::prawyDolny,
         {}},
        {"A3 landscape on A3: as it is",
         1190.55,
         841.89,
         {},
         ArkuszDocelowy::a3Poziom,
         1190.55,
         841.89,
         1.0,
         Naroze::lewyGorny,
         {}},
    };
    // In the /Rotate 90 row the page is shown lying on its side with red at the top right. Another
    // clockwise turn makes it upright for A4 and brings red to the bottom right, so the two turns
    // add up to 180 degrees.
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.opis);
        const WynikFormatu w = dopasujDoArkusza(p.arkusz, stronaZNarozami(p.w, p.h, p.dodatek));
        // The remark is expected just for the A3 enlargement, where 1190.55 / 841.89 = 1.414 gives
        // the 141% in the text.
        EXPECT_EQ(w.uwagi, p.uwaga.isEmpty() ? QStringList() : QStringList{p.uwaga});
        EXPECT_EQ(w.strony, 1);
        EXPECT_EQ(w.arkusze, 0);
        EXPECT_EQ(wzorce::qpdfCheck(katalog, w.bajty), 0);
        const bool naA4 = p.arkusz == ArkuszDocelowy::a4Pion;
        EXPECT_EQ(pdfinfoRozmiary(katalog, w.bajty, 1), naA4 ? a4 : a3);

        // 72 dpi: one pixel per point. The content's box, from the non-white pixels.
        const wzorce::Obraz o = wzorce::renderuj(katalog, w.bajty, 1, 72);
        ASSERT_GT(o.szerokosc, 0);
        // The box starts inside out, so the first coloured pixel sets all four sides. A blank
        // sheet would leave x1 and y1 at -1 and fail the margin checks.
        int x0 = o.szerokosc, y0 = o.wysokosc, x1 = -1, y1 = -1;
        for (int y = 0; y < o.wysokosc; ++y)
            for (int x = 0; x < o.szerokosc; ++x)
                if (barwa(o.px(x, y)) != Barwa::biala) {
                    x0 = std::min(x0, x);
                    y0 = std::min(y0, y);
                    x1 = std::max(x1, x);
                    y1 = std::max(y1, y);
                }
        // Just the width depends on the sheet: A4 upright and A3 on its side are both 841.89
        // points high.
        const double T = naA4 ? 595.28 : 1190.55;
        const double poziomo = (T - p.b * p.f) / 2;
        const double pionowo = (841.89 - p.c * p.f) / 2;
        // Content must be centred, so opposite margins are compared with the same number. The
        // tolerance of 1.5 pixels covers edges that fall inside a pixel.
        EXPECT_NEAR(x0, poziomo, 1.5);
        EXPECT_NEAR(o.szerokosc - 1 - x1, poziomo, 1.5);
        EXPECT_NEAR(y0, pionowo, 1.5);
        EXPECT_NEAR(o.wysokosc - 1 - y1, pionowo, 1.5);

        // The red corner shows where the page's top-left went; the blue one is opposite.
        const int d = 12;
        // The corners run clockwise from the top left, so the opposite of corner r is (r + 2) % 4.
        // With red at 1, the top right, blue must be at 3, the bottom left, and the other two show
        // the grey fill.
        const std::pair<int, int> rogi[] = {
            {x0 + d, y0 + d}, {x1 - d, y0 + d}, {x1 - d, y1 - d}, {x0 + d, y1 - d}};
        const int czerwony = p.czerwony == Naroze::lewyGorny ? 0 : p.czerwony == Naroze::prawyGorny ? 1 : 2;
        for (int r = 0; r < 4; ++r) {
            const Barwa oczekiwana = r == czerwony             ? Barwa::czerwona
                                     : r == (czerwony + 2) % 4 ? Barwa::niebieska
                                                               : Barwa::szara;
            EXPECT_EQ(barwa(o.px(rogi[r].first, rogi[r].second)), oczekiwana) << "corner " << r;
        }
    }
}

TEST(DopasowaniePdf, MixedDocumentStaysVectorAndSmall)
{
    QTemporaryDir katalog;
    QList<QSizeF> strony;
    // Twenty pages of each kind, alternating, so a size or turn carried over from the page before
    // would show.
    for (int i = 0; i < 60; ++i)
        strony << (i % 3 == 0 ? testy::a3Poziom : i % 3 == 1 ? testy::a4Pion : testy::a4Poziom);
    const QByteArray zrodlo = testy::pdfZeStronami(strony);
    const WynikFormatu w = dopasujDoArkusza(ArkuszDocelowy::a4Pion, zrodlo);
    EXPECT_EQ(w.strony, 60);
    EXPECT_TRUE(w.uwagi.isEmpty());
    EXPECT_EQ(wzorce::qpdfCheck(katalog, w.bajty), 0);
    EXPECT_EQ(pdfinfoRozmiary(katalog, w.bajty, 60),
              QStringList(60, QStringLiteral("595.28 x 841.89")).join(u';'));
    // The allowance of 5 percent plus 50 KiB is for the extra page structure around the
    // carried-over content.
    EXPECT_LE(w.bajty.size(), zrodlo.size() * 1.05 + 50 * 1024);
    // The text is still text: it extracts, page by page.
    EXPECT_TRUE(wzorce::pdfToText(katalog, w.bajty, 17).contains(QStringLiteral("Strona 17")));

    pdf::DokumentPdf d = pdf::DokumentPdf::zBajtow(w.bajty);
    // Looks through all objects, not just the pages' resources, so a page turned into a picture
    // would be found wherever the picture is stored.
    for (QPDFObjectHandle o : d.qpdf().getAllObjects())
        EXPECT_FALSE(o.isStream() && o.getDict().getKey("/Subtype").isNameAndEquals("/Image"));
}

TEST(DopasowaniePdf, ImagesAreCarriedOverByteForByte)
{
    QTemporaryDir katalog;
    QByteArray piksele;
    // Three bytes per pixel with different periods give 12288 bytes of uneven data, so the packed
    // stream is not a trivial run of one value.
    for (int i = 0; i < 64 * 64; ++i)
        for (int k : {i % 251, (i * 7) % 253, (i * 13) % 255})
            piksele += static_cast<char>(k);
    // compressBound gives the largest size the packed data can need. compress2 then replaces
    // dlugosc with the real size, and the array must be cut to it, or padding would end up in the
    // stream and its /Length.
    uLongf dlugosc = compressBound(static_cast<uLong>(piksele.size()));
    QByteArray spakowane(static_cast<qsizetype>(dlugosc), '\0');
    ASSERT_EQ(compress2(reinterpret_cast<Bytef *>(spakowane.data()), &dlugosc,
                        reinterpret_cast<const Bytef *>(piksele.constData()),
                        static_cast<uLong>(piksele.size()), 9),
              Z_OK);
    spakowane.resize(static_cast<qsizetype>(dlugosc));
    // The page lies on its side and has /Rotate 180, so fitting has to turn it. The turn must go
    // into the page's drawing commands and leave the picture's data alone.
    const QByteArray zrodlo = testy::pdfZObiektow({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 842 595] /Resources << /XObject << /Im 5 0 R >> >> "
        "/Contents 4 0 R /Rotate 180 >>",
        wzorce::strumien("q 400 0 0 300 100 100 cm /Im Do Q"),
        "<< /Type /XObject /Subtype /Image /Width 64 /Height 64 /ColorSpace /DeviceRGB /BitsPerComponent 8 "
        "/Filter /FlateDecode /Length " +
            QByteArray::number(spakowane.size()) + " >>\nstream\n" + spakowane + "\nendstream",
    });
    // Fitting and cleaning alike.
    for (const QByteArray &bajty :
         {dopasujDoArkusza(ArkuszDocelowy::a4Pion, zrodlo).bajty, usunWodnyZZrodla(zrodlo).bajty}) {
        EXPECT_EQ(wzorce::qpdfCheck(katalog, bajty), 0);
        pdf::DokumentPdf d = pdf::DokumentPdf::zBajtow(bajty);
        int obrazy = 0;
        for (QPDFObjectHandle o : d.qpdf().getAllObjects())
            if (o.isStream() && o.getDict().getKey("/Subtype").isNameAndEquals("/Image")) {
                ++obrazy;
                // Raw data is the stream before decoding. Unpacking and packing again could keep
                // the pixels and still change these bytes, which this comparison would notice.
                const std::shared_ptr<Buffer> surowe = o.getRawStreamData();
                EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(surowe->getBuffer()),
                                     static_cast<qsizetype>(surowe->getSize())),
                          spakowane);
            }
        // Without this count the loop would also pass on a result that had lost the picture.
        EXPECT_EQ(obrazy, 1);
    }
}

TEST(DopasowaniePdf, UnreadablePageComesOutBlankWithARemark)
{
    QTemporaryDir katalog;
    // The stream is well formed, with 12 bytes as declared, but they are not deflate data, so the
    // failure comes when the content is decoded and not when the file is opened.
    const QByteArray zepsuta = "<< /Length 12 /Filter /FlateDecode >>\nstream\nnot deflated\nendstream";
    const QByteArray zrodlo = testy::pdfZObiektow({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << >> /Contents 4 0 R >>",
        zepsuta,
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << >> /Contents 6 0 R >>",
        wzorce::strumien("0 0 1 rg 0 0 595 842 re f"),
    });
    const WynikFormatu w = dopasujDoArkusza(ArkuszDocelowy::a4Pion, zrodlo);
    EXPECT_EQ(w.strony, 2);
    // Page numbers in remarks start at 1, and the sound second page must not add a remark.
    EXPECT_EQ(w.uwagi, QStringList{QStringLiteral("strona 1: brak treści do przeniesienia")});
    EXPECT_EQ(wzorce::qpdfCheck(katalog, w.bajty), 0);
    // At 36 dpi a pixel covers two points, so this probe is at (200, 400) points, near the middle
    // of the sheet. The second page being blue shows that a bad page does not stop the ones after
    // it.
    EXPECT_TRUE(wzorce::bialy(wzorce::renderuj(katalog, w.bajty, 1, 36).px(100, 200)));
    EXPECT_TRUE(wzorce::niebieski(wzorce::renderuj(katalog, w.bajty, 2, 36).px(100, 200)));
}

TEST(DopasowaniePdf, CleansBeforeFittingAndRefusesWhatIsNoPdf)
{
    const QByteArray wyglad = "0 0 1 rg 0 0 100 50 re f";
    const QByteArray zrodlo = testy::pdfZObiektow({
        "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [5 0 R] >> >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << >> /Contents 4 0 R /Annots [5 0 "
        "R] >>",
        wzorce::strumien("0 0 0 rg 10 10 20 20 re f"),
        "<< /Type /Annot /Subtype /Widget /FT /Tx /T (PoleStrony1) /V (001) /F 4 /Rect [100 100 200 150] "
        "/P 3 0 R /AP << /N 6 0 R >> >>",
        "<< /Type /XObject /Subtype /Form /BBox [0 0 100 50] /Length " + QByteArray::number(wyglad.size()) +
            " >>\nstream\n" + wyglad + "\nendstream",
    });
    // Fitting also removes fields and fills the same report as cleaning does. Kinds with a count
    // of zero are left out of opis(), so just the fields are named.
    const WynikFormatu w = dopasujDoArkusza(ArkuszDocelowy::a3Poziom, zrodlo);
    EXPECT_EQ(w.raport.pola, 1);
    EXPECT_EQ(w.raport.opis(), QStringLiteral("pola formularzy: 1"));
    EXPECT_TRUE(wzorce::nazwyPol(w.bajty).isEmpty());
    // A PDF header alone is not enough: with no objects behind it the input has to be refused.
    EXPECT_THROW(dopasujDoArkusza(ArkuszDocelowy::a4Pion, QByteArray("%PDF-1.4\nnic")), pdf::BladPdf);
}

TEST(DopasowaniePdf, PagesSharingOneContentStreamKeepTheirOwnBoxes)
{
    QTemporaryDir katalog;
    // Both pages point to object 4, whose fill is larger than either page, so what shows is
    // limited by the page's box. A box of 595 by 842 reused for the second page, which is 842
    // wide, would leave part of its sheet white.
    const QByteArray zrodlo = testy::pdfZObiektow({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << >> /Contents 4 0 R >>",
        wzorce::strumien("0 0 1 rg 0 0 2000 2000 re f"),
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 842 595] /Resources << >> /Contents 4 0 R >>",
    });
    const WynikFormatu w = dopasujDoArkusza(ArkuszDocelowy::a4Pion, zrodlo);
    EXPECT_EQ(wzorce::qpdfCheck(katalog, w.bajty), 0);
    for (int strona = 1; strona <= 2; ++strona) {
        SCOPED_TRACE(strona);
        const wzorce::Obraz o = wzorce::renderuj(katalog, w.bajty, strona, 36);
        ASSERT_GT(o.szerokosc, 0);
        // The whole sheet is covered: the second page's box is its own, not the first page's.
        for (const auto &[x, y] :
             {std::pair{2, 2}, {o.szerokosc - 3, 2}, {2, o.wysokosc - 3}, {o.szerokosc - 3, o.wysokosc - 3}})
            EXPECT_TRUE(wzorce::niebieski(o.px(x, y))) << x << "," << y;
    }
}
