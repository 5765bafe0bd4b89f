/*
 * Stamps footer and page-number fields into PDFs, removes them again, and judges the bytes that
 * come out. Inputs are built in memory, go through the stamping or removing call, and the result
 * is reopened and checked by field values, qpdf's verdict, extracted text and, where looks matter,
 * rendered pixels. One helper supplies the footer settings, another turns a field's rectangle into
 * page coordinates from the top left, and a third compares such rectangles with a rendering. Each
 * test makes its own documents and temporary folders, so the tests share no state and can run in
 * any order.
 */
#include "app/pdf_forming/formowanie_pdf.h"
#include "app/pdf_forming/kontrola_wyniku.h"

#include "app/pdf_forming/auto_pliki.h"
#include "app/pdf_forming/czcionki_pdf.h"
#include "app/pdf_info/kontrola_pliku.h"
#include "app/pdf_info/pdf_info.h"

#include "pdf_forming/wzorce_pdf.h"

#include <qpdf/QPDFAcroFormDocumentHelper.hh>

#include <gtest/gtest.h>

#include <functional>

using namespace tkm;
using namespace tkm::formowanie_pdf;

namespace {

// Multiply millimetres by this to get points. It is slightly more than 72 / 25.4 = 2.83465: over
// 186 mm the two differ by about 0.2 points, well beyond the 0.01 tolerance of the geometry tests,
// so they can't be swapped.
constexpr double mm = 2.835714286;

// The default name carries Polish letters, so a test that takes the defaults also exercises the
// font's encoding. `od` is the number printed on the first page, not a page index.
ParametryStopki parametry(const QString &nazwa = QStringLiteral("07.01 Schemat źródła ŻÓŁĆ.pdf"), int od = 1)
{
    // The three parts of `opisStopki` end up joined by bars, with the page count after the name:
    // "EL | name (strona 1 z 3) | 2026-03-04".
    ParametryStopki p;
    p.czcionka = czcionki_pdf::czcionkaPolTtf();
    p.pierwszyNumer = od;
    p.opisStopki = {QStringLiteral("EL"), nazwa, QStringLiteral("2026-03-04")};
    return p;
}

struct Pola
{
    std::map<QString, pdf::PoleFormularza> wedlugNazwy;
    QStringList nazwy;
};

// Field rectangle in top-left, y-down points of its page.
pdf::Prostokat prostokat(pdf::DokumentPdf &d, const pdf::PoleFormularza &p, int strona)
{
    // Only the first widget is measured, so the field must have at least one. The rectangle comes
    // back with its corners ordered, whichever way /Rect lists them.
    auto r = QPDFObjectHandle(p.widgety.front()).getKey("/Rect").getArrayAsRectangle();
    const auto v = d.widocznePole(strona);
    // PDF y grows upwards from the box's lower edge, so the top of the field is subtracted from
    // the top of the visible box. On a page 841.89 points high, /Rect [500 20 540 45] becomes x
    // 500, y 796.89, width 40, height 25.
    return {r.llx - v.llx, v.ury - r.ury, r.urx - r.llx, r.ury - r.lly};
}

// Blue text inside `r`, nowhere else; inside a number field only white and blue.
void sprawdzObraz(const wzorce::Obraz &o, const std::vector<std::pair<pdf::Prostokat, bool>> &pola)
{
    // A fatal assertion returns from this helper only. The calling test goes on to its next
    // statement.
    ASSERT_GT(o.szerokosc, 0);
    // Must match the resolution the caller rendered at, or every rectangle below lands on the
    // wrong pixels.
    const double s = 2; // pixels per point
    std::vector<int> niebieskie(pola.size(), 0);
    int poza = 0;
    for (int y = 0; y < o.wysokosc; ++y)
        for (int x = 0; x < o.szerokosc; ++x) {
            const unsigned char *p = o.px(x, y);
            bool wPolu = false;
            for (std::size_t i = 0; i < pola.size(); ++i) {
                const pdf::Prostokat &r = pola[i].first;
                // One pixel of slack on each side, so that letters smoothed over the field's edge
                // do not count as blue outside it. A field at x = 100 accepts pixels from 199 on.
                const bool wewnatrz =
                    x >= r.x * s - 1 && x <= r.prawa() * s + 1 && y >= r.y * s - 1 && y <= r.dol() * s + 1;
                if (!wewnatrz)
                    continue;
                // The loop does not stop at the first hit: a pixel where two fields overlap counts
                // for both.
                wPolu = true;
                if (wzorce::niebieski(p))
                    ++niebieskie[i];
                // The core is two pixels smaller on each side, which keeps blended edge pixels out
                // of the background test.
                const bool rdzen =
                    x >= r.x * s + 2 && x <= r.prawa() * s - 2 && y >= r.y * s + 2 && y <= r.dol() * s - 2;
                if (pola[i].second && rdzen) {
                    // The second condition admits the tints between white and blue that smoothed
                    // letters leave: (200, 200, 255) passes since 255 > 220, while a leftover
                    // green background (0, 255, 0) fails it.
                    EXPECT_TRUE(wzorce::bialy(p) || p[2] > p[0] + 20)
                        << "not white at " << x << "," << y << ": " << int(p[0]) << " " << int(p[1]) << " "
                        << int(p[2]);
                }
            }
            if (!wPolu && wzorce::niebieski(p))
                ++poza;
        }
    // A few stray pixels do not prove text, so at least 11 blue ones are required per field.
    for (std::size_t i = 0; i < pola.size(); ++i)
        EXPECT_GT(niebieskie[i], 10) << "field " << i << " shows no blue text";
    EXPECT_EQ(poza, 0);
}

} // namespace

// Every quality bar over inputs of different make: object streams, an incremental update,
// a rotated page, a MediaBox away from (0, 0) with a CropBox, existing fields, encryption.
TEST(FormowaniePdf, FooterPassesTheQualityBarsForInputsOfEveryMake)
{
    QTemporaryDir katalog;
    const QByteArray zwykly = wzorce::a4(3);
    // The object numbers follow the layout `zeStronami` writes: page 1 is object 4 and each page
    // takes two numbers, so the extra objects start at 8 after two pages and at 6 after one.
    // PoleStrony1 arrives with the value 7, a red border and a green background, all of which the
    // stamp has to override for the later checks on "001" and on white to hold.
    const QByteArray istniejacePola = wzorce::zeStronami(
        {{"0 0 595.28 841.89", "/Annots [8 0 R 9 0 R]"}, {}}, "/AcroForm << /Fields [8 0 R 9 0 R] >>",
        {"<< /Type /Annot /Subtype /Widget /FT /Tx /T (PoleStrony1) /V (7) /Rect [500 20 540 45] "
         "/MK << /BC [1 0 0] /BG [0 1 0] >> /DA (/Helv 10 Tf 0 g) /P 4 0 R >>",
         "<< /Type /Annot /Subtype /Widget /FT /Tx /T (Uwagi) /V (tekst) /Rect [100 700 300 720] /P 4 0 R "
         "/MK << /BC [1 0 0] >> >>"});
    struct Przypadek
    {
        const char *opis;
        QByteArray pdf;
        bool szyfrowany = false;
    };
    // The rotated case turns page 2 and leaves page 1 upright, because the geometry and pixel
    // checks below look at page 1 only.
    const Przypadek przypadki[] = {
        {"plain", zwykly},
        {"object streams", wzorce::przezQpdf(zwykly, true)},
        {"incremental update", wzorce::zAktualizacja(zwykly, 9)},
        {"rotated page", wzorce::zeStronami({{}, {"0 0 595.28 841.89", "/Rotate 90"}})},
        {"MediaBox away from 0,0 and a CropBox",
         wzorce::zeStronami(
             {{"100 200 695.28 1041.89", "/CropBox [110 210 680 1000]"}, {"-50 -50 545.28 791.89", {}}})},
        {"existing fields", istniejacePola},
        {"encrypted, no user password", wzorce::przezQpdf(zwykly, true, "", "wlasciciel"), true},
    };
    for (const Przypadek &p : przypadki) {
        SCOPED_TRACE(p.opis);
        // The input is checked first, so a complaint about the output can't stem from the fixture.
        ASSERT_EQ(wzorce::qpdfCheck(katalog, p.pdf), 0);
        const ParametryStopki par = parametry();
        const WynikFormatu wynik = wpiszStopkeZZrodla(p.pdf, par);
        EXPECT_EQ(wzorce::qpdfCheck(katalog, wynik.bajty), 0);
        // A fixed allowance that does not depend on the page count, plus 2 KiB per page: for three
        // pages 81920 + 6144 = 88064 bytes. Embedding the font once per page or per field would
        // soon break it.
        EXPECT_LE(wynik.bajty.size() - p.pdf.size(), 80 * 1024 + 2 * 1024 * wynik.strony);

        pdf::DokumentPdf d = pdf::DokumentPdf::zBajtow(wynik.bajty);
        // Stamping must neither drop the encryption of the source nor add one.
        EXPECT_EQ(d.zaszyfrowany(), p.szyfrowany);
        const int n = d.liczbaStron();
        // Twice: the second run fills the fields of the first.
        const WynikWpisaniaStopki drugi = wpiszStopkeZeSzczegolami(wynik.bajty, par);
        // Fields are matched by name, so a repeated run has nothing to create and fills both
        // fields of each page: with three pages, 0 created and 6 filled.
        EXPECT_EQ(drugi.stopka.utworzone, 0);
        EXPECT_EQ(drugi.stopka.uzupelnione, 2 * n);
        EXPECT_EQ(wzorce::qpdfCheck(katalog, drugi.format.bajty), 0);
        QStringList nazwy = wzorce::nazwyPol(drugi.format.bajty);
        // Exactly one of each, since a second field under the same name would leave readers to
        // choose between two values.
        for (int i = 1; i <= n; ++i) {
            EXPECT_EQ(nazwy.count(QStringLiteral("PoleStrony%1").arg(i)), 1);
            EXPECT_EQ(nazwy.count(QStringLiteral("PolePliku%1").arg(i)), 1);
        }
        // Wrapped in a QByteArray to compare characters; comparing the two `const char *` directly
        // would compare addresses.
        if (QByteArray(p.opis) == "existing fields") {
            EXPECT_TRUE(nazwy.contains(QStringLiteral("Uwagi")));
        }

        // Text extraction keeps the Polish letters.
        const QString tekst = wzorce::pdfToText(katalog, wynik.bajty);
        // The page total is taken from the output, so the same expectation serves inputs of two
        // and of three pages.
        EXPECT_TRUE(tekst.contains(
            QStringLiteral("EL | 07.01 Schemat źródła ŻÓŁĆ.pdf (strona 1 z %1) | 2026-03-04").arg(n)))
            << tekst.toStdString();
        EXPECT_TRUE(tekst.contains(QStringLiteral("001")));

        // Rendered: blue text in both fields of page 1, the number on white.
        pdf::FormularzPdf f(d);
        const auto numer = f.znajdz(QStringLiteral("PoleStrony1"));
        const auto stopka = f.znajdz(QStringLiteral("PolePliku1"));
        ASSERT_TRUE(numer && stopka);
        const pdf::Rozmiar r = d.rozmiarStrony(0);
        const pdf::Prostokat rn = prostokat(d, *numer, 0);
        // The number's box starts 20 mm from the right edge and its top lies 14 mm above the lower
        // edge, both measured on the visible page.
        EXPECT_NEAR(rn.x, r.szerokosc - 20 * mm, 0.01);
        EXPECT_NEAR(rn.y, r.wysokosc - 14 * mm, 0.01);
        // `true` asks for a white background under the number; the footer line is only required to
        // show blue text.
        sprawdzObraz(wzorce::renderuj(katalog, wynik.bajty, 1),
                     {{rn, true}, {prostokat(d, *stopka, 0), false}});

        // The footer check of the reader sees what was stamped, in an encrypted file too:
        // its page tree and fields lie in enciphered object streams.
        {
            const auto info = pdf_info::czytajPdf(wynik.bajty);
            ASSERT_TRUE(info);
            EXPECT_EQ(info->strony, n);
            EXPECT_EQ(info->zaszyfrowany, p.szyfrowany);
            EXPECT_EQ(info->numerStrony, QStringLiteral("001"));
            EXPECT_EQ(info->polePliku, par.opisStopki.tresc(1, n));
            // The last argument is the position the checker should find, page 1 of n, which has to
            // agree with the "(strona 1 z n)" inside the footer text.
            const auto kontrola =
                kontrola_pliku::kontrolaPliku(*info, par.opisStopki.nazwa, QStringLiteral("Rozdział"),
                                              QStringLiteral("EL"), false, false, std::make_pair(1, n));
            EXPECT_EQ(kontrola.wynik, QStringLiteral("OK")) << kontrola.opis().toStdString();
        }
    }
}

// Takes the embedded font out of a stamped file and compares its glyph numbers with those of the
// full font.
TEST(FormowaniePdf, FieldFontIsASubsetThatStillWritesPolish)
{
    const WynikFormatu wynik = wpiszStopkeZZrodla(wzorce::a4(1), parametry(QStringLiteral("Plik.pdf")));
    QPDF q;
    q.processMemoryFile("wynik", wynik.bajty.constData(), static_cast<size_t>(wynik.bajty.size()));
    std::vector<QByteArray> czcionki;
    // /Length1 is the mark of an embedded font program, so this picks fonts out of all objects
    // without walking pages and resources. `getStreamData` decodes them, so the size below is
    // compared uncompressed.
    for (QPDFObjectHandle o : q.getAllObjects())
        if (o.isStream() && o.getDict().hasKey("/Length1")) {
            std::shared_ptr<Buffer> dane = o.getStreamData();
            czcionki.emplace_back(reinterpret_cast<const char *>(dane->getBuffer()),
                                  static_cast<qsizetype>(dane->getSize()));
        }
    ASSERT_EQ(czcionki.size(), 1u); // one font for all fields of the document
    // The limit is a quarter of the full font, which rules out embedding the whole font by
    // mistake.
    EXPECT_LT(czcionki[0].size(), czcionki_pdf::czcionkaPolTtf()->size() / 4);
    const auto podzbior = pdf::CzcionkaPdf::zTrueType(czcionki[0], 10);
    const auto &program = static_cast<const pdf::ProgramTrueType &>(*podzbior.program());
    const auto &pelny = static_cast<const pdf::ProgramTrueType &>(
        *pdf::CzcionkaPdf::zTrueType(*czcionki_pdf::czcionkaPolTtf(), 10).program());
    // Not in the footer, yet kept for editing: Latin-1 and Latin Extended-A; Cyrillic is not.
    for (char32_t z : {U'ę', U'Ź', U'ÿ', U'ſ', U'Ł'}) {
        // The sample includes the last letters of both ranges, U+00FF and U+017F, where an
        // off-by-one in the subset would show.
        SCOPED_TRACE(static_cast<int>(z));
        // Glyph 0 means "missing". Without this line the next comparison would also pass if both
        // fonts lacked the letter.
        EXPECT_NE(program.glif(z), 0u);
        EXPECT_EQ(program.glif(z), pelny.glif(z)); // codes already written stay valid
    }
    // The subset has to leave something out: a letter outside the kept ranges maps to the missing
    // glyph.
    EXPECT_EQ(program.glif(U'Ж'), 0u);
}

// Separates inputs that must be refused, a needed password or bytes that are no PDF, from damage
// that is tolerated because the source already had it.
TEST(FormowaniePdf, PasswordProtectedFileFailsWithAPolishReason)
{
    const QByteArray zaszyfrowany = wzorce::przezQpdf(wzorce::a4(1), false, "haslo", "wlasciciel");
    try {
        wpiszStopkeZZrodla(zaszyfrowany, parametry());
        // Reached only when the call returned normally; it ends the test, since the rest assumes
        // the refusal works.
        FAIL() << "no error";
    } catch (const pdf::BladPdf &e) {
        EXPECT_TRUE(e.tekst().contains(QStringLiteral("hasła"))) << e.what();
    }
    EXPECT_THROW(wpiszStopkeZZrodla("to nie jest PDF", parametry()), pdf::BladPdf);
    // Content that does not decode is the source's damage: carried over as it was, it does not
    // stop the footer from being written.
    const QByteArray uszkodzony =
        testy::pdfZObiektow({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R >>",
                             "<< /Length 10 /Filter /FlateDecode >>\nstream\nxxxxxxxxxx\nendstream"});
    // The content claims to be deflate but its first two bytes, 0x78 0x78, make 30840, which is
    // not a multiple of 31 as a zlib header requires, so decoding fails at once.
    const WynikFormatu zUszkodzonego = wpiszStopkeZZrodla(uszkodzony, parametry());
    EXPECT_EQ(zUszkodzonego.strony, 1);
    // `nowyProblem` weighs the result against its source, so a stream broken in both is not
    // counted as new.
    EXPECT_FALSE(nowyProblem(zUszkodzonego.bajty, uszkodzony).has_value());
    // Removal has to read the document too, so it refuses the same file that stamping does.
    EXPECT_THROW(usunStopkeZZrodla(zaszyfrowany), pdf::BladPdf);
}

// The output check answers as `qpdf --check` does, whether page content is vouched for by
// the quick scan or left to qpdf's parser: the same verdict for clean and broken content.
TEST(FormowaniePdf, OutputCheckJudgesPageContentAsQpdfDoes)
{
    struct Przypadek
    {
        QByteArray tresc;
        bool uszkodzona;
    };
    // The first group is odd but valid: escaped and nested brackets, a hex string with an odd
    // digit count, a name with #41. The second breaks one rule per row, for example a string that
    // never closes and so swallows the operators after it, a dictionary key without a value, or
    // the same key twice.
    const Przypadek przypadki[] = {
        {"0 0 m 10 10.5 l -.5 +5. .25 -3 c S", false},
        {"BT /F1 12 Tf (a\\)b(c)\\\\) Tj [(x) -120 <0A 0b\nF> 5.] TJ ET % comment\nq Q", false},
        {"/P <</MCID 0 /Lang (pl) /A [1 [true null]]>> BDC EMC [] 0 d", false},
        {"1.2.3 x\r\n", false},                               // words the tokenizer takes as operators
        {"q BI /W 1 /H 1 /BPC 8 /CS /G ID \x80 EI Q", false}, // an inline image goes to qpdf
        {"/N#41 gs", false},
        {"BT (niezamknięty Tj ET", true},
        {"0 0 m ) l", true},
        {"<0G> Tj", true},
        {"/N#zz gs", true},
        {"/P <</MCID>> BDC", true},
        {"/P <</A 1 /A 2>> BDC", true},
        {"{ } q", true},
        {"[1 2 Tj", true},
        {"1 2 ] m", true},
        {"q BI /W 1 /H 1 ID xxxx", true},
    };
    QTemporaryDir katalog;
    for (const Przypadek &p : przypadki) {
        SCOPED_TRACE(p.tresc.toStdString());
        const QByteArray bajty = testy::pdfZObiektow(
            {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R >>",
             wzorce::strumien(p.tresc)});
        // This pins the table itself to the real qpdf, so the next line compares the program with
        // qpdf and not just with an expectation written by hand.
        EXPECT_EQ(wzorce::qpdfCheck(katalog, bajty) != 0, p.uszkodzona);
        EXPECT_EQ(pdf::problemPdf(bajty).has_value(), p.uszkodzona);
    }
}

// The check of what the footer added vouches for a sound stamped file, so the whole check is
// not run for it; anything it cannot read back as written, or a stream of the fields that does
// not decode, leaves the verdict to the whole check, which refuses what the source did not
// have.
TEST(FormowaniePdf, OutputCheckReadsBackWhatTheFooterAdded)
{
    const QByteArray zrodlo = wzorce::a4(3);
    const ParametryStopki par = parametry();
    const QByteArray wynik = wpiszStopkeZZrodla(zrodlo, par).bajty;
    // What the read-back should find: the page count, then the number and the footer text of page
    // 1.
    const DopisanePola dopisane{3, QStringLiteral("001"), par.opisStopki.tresc(1, 3)};
    // The intact file must pass first; only then do the refusals below prove that the changed
    // detail caused them.
    EXPECT_TRUE(dopisaneCale(wynik, dopisane));

    // The appearance stream of one field no longer inflates.
    QPDF q;
    q.processMemoryFile("wynik", wynik.constData(), static_cast<size_t>(wynik.size()));
    // Index 1 is the second page, while the expected texts are those of page 1. The damage is thus
    // not betrayed by a changed text, only by a stream that fails to decode.
    QPDFObjectHandle strona = q.getAllPages().at(1);
    QPDFObjectHandle wyglad = strona.getKey("/Annots").getArrayItem(0).getKey("/AP").getKey("/N");
    // /N may also be a dictionary of states, for which the replacement below would make no sense.
    ASSERT_TRUE(wyglad.isStream());
    // Plain text labelled as deflate: the object stays well formed and only its decoding fails.
    wyglad.replaceStreamData("to nie jest deflate", QPDFObjectHandle::newName("/FlateDecode"),
                             QPDFObjectHandle::newNull());
    QPDFWriter w(q);
    w.setOutputMemory();
    w.setCompressStreams(false);
    w.write();
    // The writer hands over ownership of the buffer, and does so only after `write`. The bytes are
    // then copied, so the array does not depend on the buffer's life.
    std::unique_ptr<Buffer> b(w.getBuffer());
    const QByteArray zepsuty(reinterpret_cast<const char *>(b->getBuffer()),
                             static_cast<qsizetype>(b->getSize()));

    struct Przypadek
    {
        const char *opis;
        QByteArray bajty;
        DopisanePola dopisane;
    };
    // The first three rows keep the sound file and change one expected value each; the last keeps
    // the expectations and changes the file.
    const Przypadek przypadki[] = {
        {"a page fewer than written", wynik, {4, dopisane.numerStrony, dopisane.polePliku}},
        {"another page number read back", wynik, {3, QStringLiteral("002"), dopisane.polePliku}},
        {"another footer read back", wynik, {3, dopisane.numerStrony, QStringLiteral("inna stopka")}},
        {"a field's appearance does not decode", zepsuty, dopisane},
    };
    for (const Przypadek &p : przypadki) {
        SCOPED_TRACE(p.opis);
        EXPECT_FALSE(dopisaneCale(p.bajty, p.dopisane));
    }
    // The whole check does refuse the file: the broken stream has no counterpart in the source, so
    // the problem counts as new.
    EXPECT_TRUE(nowyProblem(zepsuty, zrodlo).has_value());
}

// Checks the printed numbers and the exact place of both fields, first on one-sided pages and then
// with mirroring.
TEST(FormowaniePdf, PageNumbersGeometryAndMirroring)
{
    struct Przypadek
    {
        int od;
        QStringList numery;
    };
    // Numbers are padded to three digits and grow beyond that when needed: 98 gives "098", then
    // "099" and "100", while 1000 stays "1000".
    for (const Przypadek &p :
         {Przypadek{98, {"098", "099", "100"}}, Przypadek{1000, {"1000", "1001", "1002"}}}) {
        SCOPED_TRACE(p.od);
        pdf::DokumentPdf d = pdf::DokumentPdf::zBajtow(wzorce::a4(3));
        const WynikStopki w = wpiszPolaStopki(d, parametry(QStringLiteral("a.pdf"), p.od));
        // Two fields on each of three pages make the six.
        EXPECT_EQ(w.opis(), QStringLiteral("Pola stopki: utworzone 6, uzupełnione 0 (stron: 3)"));
        pdf::FormularzPdf f(d);
        // Field names count pages of the file from 1, whatever number is printed: with a start of
        // 98, PoleStrony1 holds "098".
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(pdf::FormularzPdf::tekst(*f.znajdz(QStringLiteral("PoleStrony%1").arg(i + 1))),
                      p.numery[i]);
    }

    // Two-sided: even pages mirrored, a table of contents never.
    for (const QString &nazwa : {QStringLiteral("Plan.pdf"), QStringLiteral("0.002 Spis treści.pdf")}) {
        SCOPED_TRACE(nazwa.toStdString());
        // The document is told apart as a table of contents by its name alone; all other settings
        // are the same in both rounds.
        const bool spis = nazwa.contains(QStringLiteral("Spis"));
        pdf::DokumentPdf d = pdf::DokumentPdf::zBajtow(wzorce::a4(4));
        ParametryStopki par = parametry(nazwa);
        par.dwustronnie = true;
        wpiszPolaStopki(d, par);
        pdf::FormularzPdf f(d);
        const double w = d.rozmiarStrony(0).szerokosc;
        for (int i = 1; i <= 4; ++i) {
            SCOPED_TRACE(i);
            // Mirroring goes by the position in the file, so pages 2 and 4 are mirrored, and none
            // when the name is that of a table of contents.
            const bool lustro = i % 2 == 0 && !spis;
            const auto numer = *f.znajdz(QStringLiteral("PoleStrony%1").arg(i));
            const auto stopka = *f.znajdz(QStringLiteral("PolePliku%1").arg(i));
            const pdf::Prostokat rn = prostokat(d, numer, i - 1);
            const pdf::Prostokat rs = prostokat(d, stopka, i - 1);
            // Taking the page as 210 mm wide, the number spans 190 to 204 mm on an odd page and 5
            // to 19 mm on a mirrored one.
            EXPECT_NEAR(rn.x, lustro ? 5 * mm : w - 20 * mm, 0.01);
            EXPECT_NEAR(rn.szerokosc, 14 * mm, 0.01);
            // On the same 210 mm the footer spans 5 to 185 mm, or 24 to 204 mm when mirrored.
            // Either way 5 mm remain between it and the number.
            EXPECT_NEAR(rs.x, lustro ? w - 186 * mm : 5 * mm, 0.01);
            EXPECT_NEAR(rs.prawa(), lustro ? w - 6 * mm : 185 * mm, 0.01);
            EXPECT_NEAR(rs.dol(), d.rozmiarStrony(0).wysokosc - 5 * mm, 0.01);
            // /Q sets the text alignment: 0 is left, 2 is right. A mirrored footer is
            // right-aligned, so its text keeps to the outer margin along with the box.
            EXPECT_EQ(QPDFObjectHandle(stopka.obiekt).getKey("/Q").getIntValue(), lustro ? 2 : 0);
        }
    }
}

// Covers pages too narrow for the footer and fields already present that stamping must leave
// alone.
TEST(FormowaniePdf, NarrowPagesCheckBoxesAndTheReserveField)
{
    // A5 portrait: the 180 mm footer overflows both edges.
    pdf::DokumentPdf a5 = pdf::DokumentPdf::zBajtow(wzorce::zeStronami({{"0 0 419.53 595.28", {}}}));
    // The footer needs 180 * 2.8357 = 510.4 points and the page offers 419.53, so it can't fit at
    // any position.
    const WynikStopki w = wpiszPolaStopki(a5, parametry());
    // The whole list is compared, so both the order, right edge before left, and the absence of
    // further remarks are part of the expectation.
    EXPECT_EQ(w.uwagi,
              (QStringList{
                  QStringLiteral("Strona 1: PolePliku1 szersze niż strona — docięte do prawej krawędzi."),
                  QStringLiteral("Strona 1: PolePliku1 szersze niż strona — docięte do lewej krawędzi.")}));
    pdf::FormularzPdf fa5(a5);
    EXPECT_NEAR(prostokat(a5, *fa5.znajdz(QStringLiteral("PolePliku1")), 0).x, 0, 0.01);

    // A check box under a page-number name is left alone; reserve fields get the range only
    // while they hold the program's own text.
    const QByteArray pola = wzorce::zeStronami(
        {{"0 0 595.28 841.89", "/Annots [6 0 R 7 0 R]"}}, "/AcroForm << /Fields [6 0 R 7 0 R] >>",
        {"<< /Type /Annot /Subtype /Widget /FT /Btn /T (polestrony1) /Rect [500 20 540 45] /P 4 0 R >>",
         "<< /Type /Annot /Subtype /Widget /FT /Tx /T (PoleRezerwowe1) /V (Rezerwowe numery stron od xxx do "
         "yyy) "
         "/DA (/Helv 12 Tf 0 0 1 rg) /Rect [50 400 545 440] /P 4 0 R >>"});
    for (const bool wlasnyTekst : {false, true}) {
        SCOPED_TRACE(wlasnyTekst);
        QByteArray wejscie = pola;
        if (wlasnyTekst)
            wejscie.replace("(Rezerwowe numery stron od xxx do yyy)",
                            "(Moja notatka                       )");
        ParametryStopki par = parametry();
        // The surrounding spaces are deliberate: the field is expected to receive the text
        // trimmed.
        par.rezerwa = QStringLiteral("  Rezerwowe numery stron od 012 do 015 ");
        const WynikWpisaniaStopki wynik = wpiszStopkeZeSzczegolami(wejscie, par);
        // The check box is called polestrony1, so the match with PoleStrony1 ignores case. The
        // remark uses the program's spelling of the name.
        EXPECT_TRUE(wynik.format.uwagi.contains(
            QStringLiteral("Strona 1: pole PoleStrony1 istnieje, ale nie jest tekstowe — pominięte.")));
        // Only PolePliku1 is created. The name of the number field is taken by the check box, and
        // no second field is put beside it.
        EXPECT_EQ(wynik.stopka.utworzone, 1);
        EXPECT_EQ(wynik.stopka.uzupelnione, wlasnyTekst ? 0 : 1);
        pdf::DokumentPdf d = pdf::DokumentPdf::zBajtow(wynik.format.bajty);
        pdf::FormularzPdf f(d);
        // A note of the user's own comes back unchanged, down to its trailing spaces.
        EXPECT_EQ(pdf::FormularzPdf::tekst(*f.znajdz(QStringLiteral("PoleRezerwowe1"))),
                  wlasnyTekst ? QStringLiteral("Moja notatka                       ")
                              : QStringLiteral("Rezerwowe numery stron od 012 do 015"));
        EXPECT_FALSE(f.znajdz(QStringLiteral("PoleStrony1"))->tekstowe);
        QTemporaryDir k;
        EXPECT_EQ(wzorce::qpdfCheck(k, wynik.format.bajty), 0);
    }
}

// Straightening must change how a page is stored without changing how it looks, which is tested by
// rendering it before and after.
TEST(FormowaniePdf, RotatedPagesAreStraightenedAsAViewerShowsThem)
{
    QTemporaryDir katalog;
    // Content drawn off-centre, so that a wrong turn shows in the rendering.
    const QByteArray tresc = "0 0 1 rg 20 20 200 100 re f 1 0 0 rg 400 700 150 100 re f";
    for (const int obrot : {90, 180, 270}) {
        SCOPED_TRACE(obrot);
        const QByteArray zrodlo = testy::pdfZObiektow(
            {"<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [5 0 R] >> >>",
             "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Rotate " + QByteArray::number(obrot) +
                 " /Contents 4 0 R /Annots [5 0 R] >>",
             wzorce::strumien(tresc),
             "<< /Type /Annot /Subtype /Widget /FT /Tx /T (Stare) /Rect [0 0 10 10] /P 3 0 R >>"});
        pdf::DokumentPdf d = pdf::DokumentPdf::zBajtow(zrodlo);
        ASSERT_TRUE(d.maObroty());
        pdf::DokumentPdf prosty = d.wyprostujObrot();
        EXPECT_FALSE(prosty.maObroty());
        const pdf::Rozmiar r = prosty.rozmiarStrony(0);
        // A quarter turn swaps the sides of the 595 by 842 page, so 90 and 270 give a width of
        // 842; a half turn keeps 595.
        EXPECT_DOUBLE_EQ(r.szerokosc, obrot == 180 ? 595 : 842);
        // The old field is gone after straightening, so the fields to be stamped must be added to
        // the straightened document, not before it.
        EXPECT_TRUE(pdf::FormularzPdf(prosty).pola().empty());
        const QByteArray wynik = prosty.zapisz();
        EXPECT_EQ(wzorce::qpdfCheck(katalog, wynik), 0);
        const wzorce::Obraz a = wzorce::renderuj(katalog, zrodlo, 1, 20);
        const wzorce::Obraz b = wzorce::renderuj(katalog, wynik, 1, 20);
        // Equal sizes are a precondition of the loop below, which indexes both images by the
        // length of the first.
        ASSERT_EQ(a.szerokosc, b.szerokosc);
        ASSERT_EQ(a.wysokosc, b.wysokosc);
        qint64 roznica = 0;
        // The casts matter where `char` is signed: a byte of 250 would otherwise count as -6.
        for (qsizetype i = 0; i < a.rgb.size(); ++i)
            roznica += std::abs(static_cast<unsigned char>(a.rgb[i]) - static_cast<unsigned char>(b.rgb[i]));
        // The mean difference per colour byte allows for resampling at the edges of shapes. One
        // byte in a hundred off by 255 gives 2.55 and passes; two in a hundred give 5.1 and fail.
        EXPECT_LT(static_cast<double>(roznica) / a.rgb.size(), 3.0);
    }
    const QByteArray obrocony = wzorce::zeStronami({{}, {"0 0 595.28 841.89", "/Rotate 90"}});
    const WynikFormatu w = wpiszStopkeZZrodla(obrocony, parametry());
    // `value(0)` yields an empty string when there are no remarks, so the test then fails instead
    // of reading past the end.
    EXPECT_EQ(w.uwagi.value(0),
              QStringLiteral(
                  "Strony obrócone (/Rotate) wyprostowane — pola stopki trafiają przy krawędzi arkusza."));
}

// Removal drops the footer fields but keeps their look in the page, and must not touch fields with
// merely similar names.
TEST(FormowaniePdf, RemovingTheFooterLeavesWhatItShowed)
{
    QTemporaryDir katalog;
    const QByteArray zPolami = wzorce::zeStronami(
        {{"0 0 595.28 841.89", "/Annots [6 0 R 7 0 R 8 0 R]"}}, "/AcroForm << /Fields [6 0 R 7 0 R 8 0 R] >>",
        {"<< /Type /Annot /Subtype /Widget /FT /Tx /T (opis) /V (x) /Rect [10 10 50 20] /P 4 0 R >>",
         "<< /Type /Annot /Subtype /Widget /FT /Tx /T (Opisowe) /V (y) /Rect [10 30 50 40] /P 4 0 R >>",
         "<< /Type /Annot /Subtype /Widget /FT /Tx /T (Inne) /V (z) /Rect [10 50 50 60] /P 4 0 R >>"});
    // The existing field "opis" is a footer name to the program, while "Opisowe" only begins like
    // one and "Inne" is unrelated.
    const WynikFormatu ostemplowany = wpiszStopkeZZrodla(zPolami, parametry(QStringLiteral("Plik.pdf"), 42));
    const WynikFormatu usuniety = usunStopkeZZrodla(ostemplowany.bajty);
    EXPECT_EQ(usuniety.raport.pola, 3); // PoleStrony1, PolePliku1, opis
    EXPECT_TRUE(usuniety.uwagi.isEmpty());
    EXPECT_EQ(wzorce::nazwyPol(usuniety.bajty),
              (QStringList{QStringLiteral("Opisowe"), QStringLiteral("Inne")}));
    EXPECT_EQ(wzorce::qpdfCheck(katalog, usuniety.bajty), 0);
    // The number and the footer are now part of the page.
    const QString tekst = wzorce::pdfToText(katalog, usuniety.bajty);
    EXPECT_TRUE(tekst.contains(QStringLiteral("042")));
    EXPECT_TRUE(tekst.contains(QStringLiteral("EL | Plik.pdf (strona 1 z 1)")));
    // The number can still be read as text on the page, but the reader looks for a field and so no
    // longer reports one.
    EXPECT_FALSE(pdf_info::czytajPdf(usuniety.bajty)->numerStrony.has_value());

    // With nothing to remove the call still succeeds: it returns a valid document with all its
    // pages and a remark, not an error.
    const WynikFormatu nic = usunStopkeZZrodla(wzorce::a4(2));
    EXPECT_EQ(nic.raport.pola, 0);
    EXPECT_EQ(nic.strony, 2);
    EXPECT_EQ(nic.uwagi, QStringList{QStringLiteral("W tym pliku nie ma pól stopki — dokument bez zmian.")});
    EXPECT_EQ(nic.raport.opis(), QStringLiteral("nie było czego usuwać"));
    EXPECT_EQ(wzorce::qpdfCheck(katalog, nic.bajty), 0);
}

// A form that asks viewers to redraw every field: our fields are drawn with a two-byte font,
// and a redraw from /V and /DA would put single bytes through it ("F N F" for "007").
TEST(FormowaniePdf, AFormThatAsksForNewAppearancesKeepsOursWhenTheFooterGoes)
{
    QTemporaryDir katalog;
    // The field Uwagi comes without an /AP, so there is no stored drawing of its value. Once the
    // request to redraw is withdrawn, its text must still show.
    const QByteArray formularz = wzorce::zeStronami(
        {{"0 0 595.28 841.89", "/Annots [6 0 R]"}},
        "/AcroForm << /Fields [6 0 R] /NeedAppearances true /DA (/Helv 0 Tf 0 g) "
        "/DR << /Font << /Helv << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> >>",
        {"<< /Type /Annot /Subtype /Widget /FT /Tx /T (Uwagi) /V (Zatwierdzone) /DA (/Helv 10 Tf 0 g) "
         "/Rect [300 700 500 720] /P 4 0 R >>"});
    const WynikFormatu ostemplowany = wpiszStopkeZZrodla(formularz, parametry(QStringLiteral("Plik.pdf"), 7));
    const QString poStemplu = wzorce::pdfToText(katalog, ostemplowany.bajty);
    EXPECT_TRUE(poStemplu.contains(QStringLiteral("007"))) << poStemplu.toStdString();
    EXPECT_TRUE(poStemplu.contains(QStringLiteral("EL | Plik.pdf (strona 1 z 1)")))
        << poStemplu.toStdString();
    EXPECT_TRUE(poStemplu.contains(QStringLiteral("Zatwierdzone"))) << poStemplu.toStdString();
    {
        pdf::DokumentPdf d = pdf::DokumentPdf::zBajtow(ostemplowany.bajty);
        EXPECT_FALSE(QPDFAcroFormDocumentHelper(d.qpdf()).getNeedAppearances()); // no viewer redraws ours
    }

    const WynikFormatu usuniety = usunStopkeZZrodla(ostemplowany.bajty);
    // PoleStrony1 and PolePliku1. The form's own field is not counted and survives.
    EXPECT_EQ(usuniety.raport.pola, 2);
    EXPECT_EQ(wzorce::qpdfCheck(katalog, usuniety.bajty), 0);
    const QString tekst = wzorce::pdfToText(katalog, usuniety.bajty);
    EXPECT_TRUE(tekst.contains(QStringLiteral("007"))) << tekst.toStdString();
    EXPECT_TRUE(tekst.contains(QStringLiteral("EL | Plik.pdf (strona 1 z 1)"))) << tekst.toStdString();
    EXPECT_TRUE(tekst.contains(QStringLiteral("Zatwierdzone"))) << tekst.toStdString();
    EXPECT_EQ(wzorce::nazwyPol(usuniety.bajty), QStringList{QStringLiteral("Uwagi")});
}

// Only the embedded files of this file need a password: it opens in every viewer, but written
// back without that password its attachments would be destroyed. It is refused for what it
// is, not as a file that needs a password to open.
TEST(FormowaniePdf, AttachmentsEncryptedAloneAreNotCalledAPasswordToOpen)
{
    // The password data of a real AES-256 file, under crypt filters that leave the document's
    // strings and streams plain and encipher only the embedded files.
    const QByteArray zHaslem = wzorce::przezQpdf(wzorce::a4(1), false, "zalacznik", "wlasciciel");
    QPDF q;
    // Opened with the user password, because the entries copied below have to come from a file
    // that qpdf has accepted.
    q.processMemoryFile("z haslem", zHaslem.constData(), static_cast<size_t>(zHaslem.size()), "zalacznik");
    QPDFObjectHandle szyfr = q.getTrailer().getKey("/Encrypt");
    // /StmF and /StrF are left out and then default to Identity, which means no encryption; /EFF
    // alone names the real filter, so it applies to embedded files only.
    QByteArray slownik = "<< /Filter /Standard /V 5 /R 6 /Length 256 /P -4 /EncryptMetadata false "
                         "/CF << /StdCF << /AuthEvent /EFOpen /CFM /AESV3 /Length 32 >> >> /EFF /StdCF";
    // These five entries belong together: the hashes of both passwords, the file key wrapped under
    // each, and the enciphered permissions. `unparse` writes them back in PDF syntax.
    for (const char *klucz : {"/O", "/U", "/OE", "/UE", "/Perms"})
        slownik += QByteArray(" ") + klucz + " " + QByteArray::fromStdString(szyfr.getKey(klucz).unparse());
    slownik += " >>";
    // The dictionary is the fourth object in the list, which is why the trailer refers to 4 0 R.
    const QByteArray zalaczniki =
        testy::pdfZObiektow({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.28 841.89] >>", slownik},
                            "/Encrypt 4 0 R /ID [<0123456789abcdef0123456789abcdef> "
                            "<0123456789abcdef0123456789abcdef>] ");
    // Reading needs no password here, yet the file still counts as encrypted.
    const auto info = pdf_info::czytajPdf(zalaczniki);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->strony, 1);
    EXPECT_TRUE(info->zaszyfrowany);
    // Both calls that write a file must refuse it in the same way. `std::function` gives the two
    // lambdas, each of its own type, a common element type.
    for (const auto &pisarz : std::vector<std::function<WynikFormatu(const QByteArray &)>>{
             [](const QByteArray &b) { return wpiszStopkeZZrodla(b, parametry()); },
             [](const QByteArray &b) { return usunStopkeZZrodla(b); },
         }) {
        try {
            pisarz(zalaczniki);
            // Unlike FAIL, this records the failure and lets the loop go on to the second writer.
            ADD_FAILURE() << "no error";
        } catch (const pdf::BladPdf &e) {
            EXPECT_TRUE(e.tekst().startsWith(QStringLiteral("Załączniki tego pliku są zaszyfrowane")))
                << e.what();
            EXPECT_FALSE(e.tekst().contains(QStringLiteral("otwiera się tylko"))) << e.what();
        }
    }
}

// However small the page, the footer just written is found and removed again: its fields
// leave the page they were stamped on, and are never reported missing.
TEST(FormowaniePdf, FooterOfATinyPageIsRemovedAgain)
{
    // The boxes run from smaller than the footer down to no area at all. The reversed corners
    // describe a square of 10 points away from the origin, and the last row adds an even page,
    // which is mirrored.
    const struct
    {
        const char *opis;
        std::vector<wzorce::Strona> strony;
        bool dwustronnie;
    } przypadki[] = {
        {"20 mm", {{"0 0 56.7 56.7", {}}}, false},
        {"one point", {{"0 0 1 1", {}}}, false},
        {"a thousandth of a point", {{"0 0 0.001 0.001", {}}}, false},
        {"an empty box", {{"0 0 0 0", {}}}, false},
        {"reversed corners away from 0,0", {{"110 110 100 100", {}}}, false},
        {"rotated", {{"0 0 5 5", "/Rotate 90"}}, false},
        {"CropBox of 5 points", {{"0 0 595.28 841.89", "/CropBox [0 0 5 5]"}}, false},
        {"two sides", {{"0 0 5 5", {}}, {"0 0 5 5", {}}}, true},
    };
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.opis);
        ParametryStopki par = parametry(QStringLiteral("Plik.pdf"), 7);
        par.dwustronnie = p.dwustronnie;
        const WynikFormatu ostemplowany = wpiszStopkeZZrodla(wzorce::zeStronami(p.strony), par);
        // Two fields per page: 2 for the single pages and 4 for the two-sided row.
        const int pol = 2 * static_cast<int>(p.strony.size());
        // Fatal, because a removal count would mean nothing if the fields had not been written in
        // the first place.
        ASSERT_EQ(wzorce::nazwyPol(ostemplowany.bajty).size(), pol);
        const WynikFormatu usuniety = usunStopkeZZrodla(ostemplowany.bajty);
        EXPECT_EQ(usuniety.raport.pola, pol);
        // A field that could not be found on its page would leave a remark, so the list has to be
        // empty; its text is printed on failure.
        EXPECT_TRUE(usuniety.uwagi.isEmpty()) << usuniety.uwagi.join(u'\n').toStdString();
        EXPECT_TRUE(wzorce::nazwyPol(usuniety.bajty).isEmpty());
        QTemporaryDir k;
        EXPECT_EQ(wzorce::qpdfCheck(k, usuniety.bajty), 0);
    }
}

// Tables for the pure text rules: which names count as footer fields, which reserve texts are the
// program's own, and how reports are worded.
TEST(FormowaniePdf, NamesTextsAndRecords)
{
    // Spaces around a name and its case are ignored. "OPIS" counts as a whole word while "Opisowe"
    // does not, the bare prefix "Pole" is not enough, and a blank or absent name never matches.
    const std::pair<std::optional<QString>, bool> pola[] = {
        {QStringLiteral("PoleStrony12"), true},   {QStringLiteral(" polestrony1 "), true},
        {QStringLiteral("OPIS"), true},           {QStringLiteral("Opisowe"), false},
        {QStringLiteral("PoleOpisX"), true},      {QStringLiteral("PoleRezerwowe1"), true},
        {QStringLiteral("PoleRozdzialu1"), true}, {QStringLiteral("Pole"), false},
        {QStringLiteral("   "), false},           {std::nullopt, false},
    };
    for (const auto &[nazwa, oczekiwane] : pola) {
        SCOPED_TRACE(nazwa.value_or(QStringLiteral("(none)")).toStdString());
        EXPECT_EQ(czyPoleStopki(nazwa), oczekiwane);
    }

    // An empty text counts as the program's own, so such a field may be filled. Of the numbers, 12
    // and 015 are accepted but four digits are not: "od 1000 do 1001" is treated as the user's
    // text and left alone.
    const std::pair<QString, bool> rezerwy[] = {
        {QString(), true},
        {QStringLiteral("  Rezerwowe numery stron od xxx do yyy "), true},
        {QStringLiteral("Rezerwowe numery stron od 12 do 015"), true},
        {QStringLiteral("Rezerwowe numery stron od 1000 do 1001"), false},
        {QStringLiteral("Moje numery"), false},
    };
    for (const auto &[tekst, oczekiwane] : rezerwy) {
        SCOPED_TRACE(tekst.toStdString());
        EXPECT_EQ(auto_pliki::czyAutomatycznyTekstRezerwy(tekst), oczekiwane);
    }

    // A result with all counts at zero gets its own sentence instead of a row of zeros.
    EXPECT_EQ(WynikStopki{}.opis(), QStringLiteral("Pola stopki: nic nie zapisano"));
    EXPECT_EQ((RaportCzyszczenia{.warstwy = 1, .adnotacje = 2, .pola = 3, .rezerwa = {}}.opis()),
              QStringLiteral("znak wodny (warstwy: 1), adnotacje/pieczątki: 2, pola formularzy: 3"));
    // Counts that are zero are left out of the description, so only the part about form fields
    // remains.
    EXPECT_EQ((RaportCzyszczenia{.pola = 4, .rezerwa = {}}.opis()), QStringLiteral("pola formularzy: 4"));
}
