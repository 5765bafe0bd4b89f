/*
 * Checks how PDF form fields get their font, size and colours, and how the drawing layer places
 * shapes and text. The font tests compare loaded bytes with fonts installed on the machine, so
 * they depend on Liberation Sans and DejaVu Sans being there. Size fitting and wrapping are then
 * measured with that same field font. Colour stripping runs on raw file bytes and on the objects
 * of an open document, and mkWidgetow reads the saved results back so that the two can be
 * compared. The last test draws, saves, extracts the text and probes rendered pixels.
 */
#include "app/pdf_forming/czcionki_pdf.h"

#include "app/pdf_forming/grafika_pdf.h"

#include "pdf_forming/wzorce_pdf.h"

#include <QFile>

#include <map>
#include <string>

#include <gtest/gtest.h>

using namespace tkm;
using namespace tkm::czcionki_pdf;

namespace {

// Each widget's /MK as qpdf writes it, by the name of its field ("/Parent" for a kid widget).
std::map<std::string, std::string> mkWidgetow(const QByteArray &pdf)
{
    QPDF q;
    // qpdf reads objects out of this buffer on demand, so the bytes must stay alive and unchanged
    // while q is in use.
    q.processMemoryFile("mk", pdf.constData(), static_cast<size_t>(pdf.size()));
    std::map<std::string, std::string> wynik;
    // Just the first page is read: a widget on a later page would be missing from the map, and
    // at() throws when there are no pages.
    QPDFObjectHandle strona = q.getAllPages().at(0);
    for (QPDFObjectHandle a : strona.getKey("/Annots").aitems()) {
        // A field merged with its widget carries /T itself. A kid has none, so it takes the
        // parent's name plus a suffix: the kid of PoleStrony1 is stored as "PoleStrony1/Parent".
        // Two kids of one field would share that key and the later one would win.
        const bool dziecko = !a.hasKey("/T");
        const std::string nazwa = (dziecko ? a.getKey("/Parent") : a).getKey("/T").getUTF8Value();
        // unparse() writes qpdf's own spacing, as in "<< /BG [ 1 1 1 ] >>", so dictionaries that
        // differ just in blanks compare equal.
        wynik[nazwa + (dziecko ? "/Parent" : "")] = a.getKey("/MK").unparse();
    }
    return wynik;
}

QByteArray plik(const char *sciezka)
{
    QFile f(QString::fromLatin1(sciezka));
    f.open(QIODevice::ReadOnly);
    // A file that did not open reads as an empty array, so a missing font appears as a failed
    // comparison in the tests.
    return f.readAll();
}

} // namespace

TEST(CzcionkiPdf, FieldFontIsTheFirstCandidateFoundAndCached)
{
    const QStringList zwykle = detail::kandydaciCzcionek(false);
    // A shorter list must end the test here, because the next lines index entries 0 and 3.
    ASSERT_EQ(zwykle.size(), 6);
    // Just the tail is compared, which leaves the directory in front of \Fonts free to vary.
    EXPECT_TRUE(zwykle[0].endsWith(QStringLiteral("\\Fonts\\arial.ttf")));
    EXPECT_EQ(zwykle[3], QStringLiteral("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"));
    EXPECT_EQ(detail::kandydaciCzcionek(true)[3],
              QStringLiteral("/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"));

    // On this system (no Arial) Liberation Sans stands in, regular and bold.
    const auto zwykla = czcionkaPolTtf();
    const auto gruba = czcionkaPolTtf(true);
    // Both results are dereferenced below, so a font that was not found has to stop the test.
    ASSERT_TRUE(zwykla && gruba);
    EXPECT_EQ(*zwykla, plik("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"));
    EXPECT_EQ(*gruba, plik("/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"));
    EXPECT_TRUE(czcionkaPola(10).trueType());
    // The cache hands out the very same bytes (no second read).
    EXPECT_EQ(czcionkaPolTtf()->constData(), zwykla->constData());
}

TEST(CzcionkiPdf, StandardHelveticaWidthsMatchTheMetricCompatibleFont)
{
    // Liberation Sans has Helvetica's (Arial's) advance widths; the fallback's table must agree.
    const auto liberation = pdf::CzcionkaPdf::zTrueType(*czcionkaPolTtf(), 1000);
    const auto liberationBold = pdf::CzcionkaPdf::zTrueType(*czcionkaPolTtf(true), 1000);
    // All printable ASCII characters, the Polish letters in both cases and the en dash. Each fits
    // in one QChar, so the loop can take the string apart character by character.
    const QString znaki = QStringLiteral(" !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"
                                         "abcdefghijklmnopqrstuvwxyz{|}~ąćęłńóśźżĄĆĘŁŃÓŚŹŻ–");
    for (const QChar z : znaki) {
        SCOPED_TRACE(QString(z).toStdString());
        EXPECT_NEAR(pdf::CzcionkaPdf::helvetica(1000).szerokosc(z), liberation.szerokosc(z), 1.0);
        EXPECT_NEAR(pdf::CzcionkaPdf::helvetica(1000, true).szerokosc(z), liberationBold.szerokosc(z), 1.0);
    }
}

// The starting size is the third argument and the last one turns on multi-line fitting. Text that
// is too wide is shrunk until it fits 0.96 of the box width, but not below 5 points.
TEST(CzcionkiPdf, FittingTheFontSize)
{
    struct Przypadek
    {
        const char *opis;
        pdf::Rozmiar pole;
        QString tekst;
        double stopien;
        bool wielowierszowy;
        double oczekiwany; // < 0: check only the bounds
    };
    // Blank text or a box side of zero gives nothing to fit, so 6.54 and 14.04 come back with
    // their decimals, while text that fits has 6.54 rounded to 6.5. The floor also works upwards:
    // a start of 4 in a box 10 points wide ends at 5.0.
    const Przypadek przypadki[] = {
        {"blank text: start size unrounded", {100, 20}, QStringLiteral("   "), 6.54, false, 6.54},
        {"zero width: start size unrounded", {0, 20}, QStringLiteral("tekst"), 14.04, false, 14.04},
        {"zero height", {100, 0}, QStringLiteral("tekst"), 14, false, 14},
        {"fits: rounded to one decimal",
         {500, 20},
         QStringLiteral("EL | Plik.pdf (strona 1 z 3)"),
         6.54,
         false,
         6.5},
        {"below 5 and too wide: floor", {10, 20}, QStringLiteral("bardzo długi tekst"), 4, false, 5.0},
        {"far too wide: never below 5",
         {20, 20},
         QStringLiteral("bardzo długi tekst stopki"),
         14,
         false,
         5.0},
    };
    for (const Przypadek &p : przypadki) {
        SCOPED_TRACE(p.opis);
        EXPECT_DOUBLE_EQ(dopasujStopien(p.pole, p.tekst, p.stopien, false, p.wielowierszowy), p.oczekiwany);
    }

    // Twice as wide as the usable width: one step to about half the size, and then it fits.
    const QString tekst = QStringLiteral("EL | Plik.pdf (strona 1 z 3)");
    const double w14 = czcionkaPola(14).szerokosc(tekst);
    // Dividing by 0.96 cancels the margin, which makes the usable width exactly w14 / 2. Half of
    // 14 is 7.0, and the expected 6.9 lies just under it.
    const double s = dopasujStopien({w14 / 2 / 0.96, 30}, tekst, 14);
    EXPECT_DOUBLE_EQ(s, 6.9);
    EXPECT_LE(czcionkaPola(s).szerokosc(tekst), w14 / 2 + 0.01);
}

TEST(CzcionkiPdf, MultiLineFittingShrinksByHeightAndLongWordsByWidth)
{
    const QString tekst = QStringLiteral("Rezerwowe numery stron od 012 do 015 Rezerwowe numery stron");
    const pdf::Rozmiar niskie{200, 20};
    const double s = dopasujStopien(niskie, tekst, 20, false, true);
    EXPECT_LT(s, 20);
    // Measures with the usable box, 192 by 19.2 points, at the size just returned. The text is too
    // long for one line at 20 points, so here the wrapped height forces the smaller size.
    const auto m = detail::zmierz(tekst, {200 * 0.96, 20 * 0.96}, true, false, s);
    EXPECT_LE(m.wysokosc, 20 * 0.96 + 0.5);
    // Single-line mode never looks at the height.
    EXPECT_DOUBLE_EQ(dopasujStopien({2000, 1}, QStringLiteral("krótki"), 20), 20);

    const QString slowo = QStringLiteral("Bardzodlugiesłowobezspacjiktóresięniemieści");
    // A word without spaces cannot be wrapped, and 500 points leave plenty of height, so the width
    // alone drives the shrinking. The result must stay above 5 to show that the floor did not stop
    // it; 192.5 is 200 * 0.96 plus half a point of tolerance.
    const double s2 = dopasujStopien({200, 500}, slowo, 20, false, true);
    EXPECT_LT(s2, 20);
    EXPECT_GT(s2, 5);
    EXPECT_LE(czcionkaPola(s2).szerokosc(slowo), 192.5);
}

TEST(CzcionkiPdf, WrappingKeepsWordsWhole)
{
    const auto f = czcionkaPola(10);
    const double spacja = f.szerokosc(QStringLiteral("aa bb"));
    // The limit is the width of "aa bb" plus a hair for floating-point noise, so "cc" has to move
    // to a second line. Outer and doubled spaces leave no trace in the lines.
    EXPECT_EQ(detail::zawin(QStringLiteral("  aa bb  cc "), f, spacja + 0.01),
              (QStringList{QStringLiteral("aa bb"), QStringLiteral("cc")}));
    // Blank text yields one empty line, not an empty list.
    EXPECT_EQ(detail::zawin(QStringLiteral("   "), f, 100), QStringList{QString()});
    // At a width of 1 no word fits, yet each gets its own line uncut: wrapping may overflow the
    // width but does not split words.
    EXPECT_EQ(detail::zawin(QStringLiteral("długiesłowo x"), f, 1),
              (QStringList{QStringLiteral("długiesłowo"), QStringLiteral("x")}));
}

TEST(CzcionkiPdf, FieldColoursAreStrippedInPlace)
{
    struct Przypadek
    {
        const char *opis;
        QByteArray wejscie;
        QByteArray oczekiwane;
    };
    // Offsets in a PDF's cross-reference table count bytes, so a replacement is padded to the old
    // length. The white version needs 20 bytes and gets 13 spaces to reach 33; the empty one needs
    // 8 and gets 25.
    const QByteArray mk = "/MK << /BC [0 0 1] /BG [1 1 0] >>"; // 33 bytes
    const Przypadek przypadki[] = {
        {"page-number field: white background, same length",
         "12 0 obj\n<< /T (PoleStrony3) " + mk + " >>\nendobj\n",
         "12 0 obj\n<< /T (PoleStrony3) /MK << /BG [1 1 1]             >> >>\nendobj\n"},
        {"footer field: no colours", "13 0 obj\n<< /T (PolePliku3) " + mk + " >>\nendobj\n",
         "13 0 obj\n<< /T (PolePliku3) /MK <<                         >> >>\nendobj\n"},
        {"kid widget of a page-number field",
         "12 0 obj\n<< /T (PoleStrony1) /Kids [14 0 R] >>\nendobj\n14 0 obj\n<< /Parent 12 0 R " + mk +
             " >>\nendobj\n",
         "12 0 obj\n<< /T (PoleStrony1) /Kids [14 0 R] >>\nendobj\n14 0 obj\n<< /Parent 12 0 R /MK << /BG [1 "
         "1 1]  "
         "           >> >>\nendobj\n"},
        {"/MK with a caption stays",
         "15 0 obj\n<< /T (PolePliku1) /MK << /BC [0 0 1] /CA (x) >> >>\nendobj\n",
         "15 0 obj\n<< /T (PolePliku1) /MK << /BC [0 0 1] /CA (x) >> >>\nendobj\n"},
        {"/MK too short for the white background grows", "16 0 obj\n<< /T (PoleStrony1) /MK<<>> >>\nendobj\n",
         "16 0 obj\n<< /T (PoleStrony1) /MK << /BG [1 1 1]>> >>\nendobj\n"},
    };
    for (const Przypadek &p : przypadki) {
        SCOPED_TRACE(p.opis);
        EXPECT_EQ(bezKolorowPola(p.wejscie), p.oczekiwane);
    }
    // Nothing to change: the very same array comes back.
    const QByteArray bez = "1 0 obj\n<< /Type /Catalog >>\nendobj\n";
    // Equal addresses show that the input was passed through without a copy being made.
    EXPECT_EQ(bezKolorowPola(bez).constData(), bez.constData());
    EXPECT_EQ(detail::mkBezKoloru(33, true).size(), 33);
    // The length is a minimum: 20 bytes do not fit in 10, so the text comes out unpadded and
    // longer than asked.
    EXPECT_EQ(detail::mkBezKoloru(10, true), QStringLiteral("/MK << /BG [1 1 1]>>"));
}

// The edit on the objects of a document to be saved does what the byte edit does to the saved
// file: the same fields lose the same colours, objects in object streams stay as they are,
// and an encrypted document is left alone.
TEST(CzcionkiPdf, FieldColoursAreStrippedFromTheObjectsAsFromTheBytes)
{
    const auto widget = [](const char *reszta) -> QByteArray {
        return QByteArray("<< /Type /Annot /Subtype /Widget /FT /Tx /Rect [10 10 90 30] /P 3 0 R ") + reszta +
               " >>";
    };
    // Objects are numbered by their place in the list. Number 6 is a field without a widget of its
    // own and appears just in /Fields; its kid, number 7, appears just in /Annots.
    const QByteArray zrodlo = testy::pdfZObiektow({
        "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [4 0 R 5 0 R 6 0 R 8 0 R 9 0 R] >> >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Annots [4 0 R 5 0 R 7 0 R 8 0 R 9 0 R] >>",
        widget("/T (PoleStrony3) /MK << /BC [0 0 1] /BG [1 1 0] >>"),
        widget("/T (PolePliku3) /MK << /BC [0 0 1] /BG [1 1 0] >>"),
        "<< /FT /Tx /T (PoleStrony1) /Kids [7 0 R] >>",
        widget("/Parent 6 0 R /MK << /BG [0 1 0] >>"),
        widget("/T (Uwagi) /MK << /BC [0 0 1] /CA (x) >>"),
        widget("/T (PoleStrony2) /MK << >>"),
    });
    const std::map<std::string, std::string> bezKolorow{{"PoleStrony3", "<< /BG [ 1 1 1 ] >>"},
                                                        {"PolePliku3", "<< >>"},
                                                        {"PoleStrony1/Parent", "<< /BG [ 1 1 1 ] >>"},
                                                        {"Uwagi", "<< /BC [ 0 0 1 ] /CA (x) >>"},
                                                        {"PoleStrony2", "<< /BG [ 1 1 1 ] >>"}};
    // The untouched source goes through the same reader, so the expected values carry the same
    // spacing as the results.
    const std::map<std::string, std::string> zrodlowe = mkWidgetow(zrodlo);
    struct Przypadek
    {
        const char *opis;
        QByteArray pdf;
        std::map<std::string, std::string> oczekiwane;
    };
    const Przypadek przypadki[] = {
        {"plain objects", zrodlo, bezKolorow},
        {"fields in object streams", wzorce::przezQpdf(zrodlo, true), zrodlowe},
        {"encrypted", wzorce::przezQpdf(zrodlo, false, "", "wlasciciel"), zrodlowe},
    };
    for (const Przypadek &p : przypadki) {
        SCOPED_TRACE(p.opis);
        pdf::DokumentPdf d = pdf::DokumentPdf::zBajtow(p.pdf);
        bezKolorowPola(d);
        EXPECT_EQ(mkWidgetow(d.zapisz()), p.oczekiwane);
        if (!d.zaszyfrowany()) { // the byte edit cannot read an encrypted file's names
            // Starts again from the original bytes, because d has already been edited and would
            // hide a byte edit that does nothing.
            EXPECT_EQ(mkWidgetow(bezKolorowPola(pdf::DokumentPdf::zBajtow(p.pdf).zapisz())), p.oczekiwane);
        }
    }
}

TEST(CzcionkiPdf, AutomaticFontSizeDigitForDigit)
{
    // Each digit of the number before Tf becomes 0 while the point and the minus sign stay, so the
    // length is kept. Size 0 means automatic size in a /DA string. Digits in font names such as
    // /F1 are not touched.
    EXPECT_EQ(rozmiarPolaAuto("<< /DA (/Helv 12 Tf 0 g) >>"), QByteArray("<< /DA (/Helv 00 Tf 0 g) >>"));
    EXPECT_EQ(rozmiarPolaAuto("<< /DA(/F1 6.5 Tf) /DA (/F2 -3 Tf) >>"),
              QByteArray("<< /DA(/F1 0.0 Tf) /DA (/F2 -0 Tf) >>"));
    const QByteArray bezTf = "<< /DA (0 0 1 rg) >>";
    EXPECT_EQ(rozmiarPolaAuto(bezTf).constData(), bezTf.constData());
    const QByteArray zero = "<< /DA (/Helv 0 Tf) >>";
    EXPECT_EQ(rozmiarPolaAuto(zero).constData(), zero.constData());
}

TEST(CzcionkiPdf, PrintFontComesFromTheProgramsResources)
{
    const auto czcionka = czcionki_pdf::wczytajCzcionkeWydruku();
    ASSERT_TRUE(czcionka);
    EXPECT_EQ(*czcionka, plik("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    EXPECT_EQ(czcionki_pdf::wczytajCzcionkeWydruku()->constData(), czcionka->constData());
}

// The drawing layer other commands build on: positions in the visible box, y downwards,
// and Polish text that extracts, with the embedded font and with the standard one.
TEST(CzcionkiPdf, DrawingPlacesShapesAndPolishTextInTheVisibleBox)
{
    QTemporaryDir katalog;
    // The visible box starts at (110, 210) and measures 570 by 790 points. With an origin away
    // from zero, drawing that ignored the box would land in the wrong place.
    pdf::DokumentPdf d = pdf::DokumentPdf::zBajtow(
        wzorce::zeStronami({{"100 200 695.28 1041.89", "/CropBox [110 210 680 1000]"}}));
    {
        // The inner block ends g's life before d is saved; keep that order when adding drawing
        // calls.
        pdf::GrafikaPdf g = d.grafika(0);
        g.prostokat({100, 50, 40, 20}, std::nullopt, pdf::Kolor{255, 0, 0});
        g.zapiszStan();
        g.przesun(300, 300);
        g.obroc(90); // clockwise: the bar now runs downwards from (300, 300)
        // Unturned, the bar would cover x 300 to 360 and y 295 to 305. After the turn it covers x
        // 295 to 305 and y 300 to 360, which is what the two green probes tell apart.
        g.prostokat({0, -5, 60, 10}, std::nullopt, pdf::Kolor{0, 160, 0});
        // Drops the shift and the turn, so the texts below are again placed from the corner of the
        // visible box.
        g.przywrocStan();
        g.tekst(czcionkaPola(12), QStringLiteral("Zażółć gęślą jaźń ŻÓŁW"), {50, 500, 400, 20}, {0, 0, 0});
        g.tekst(pdf::CzcionkaPdf::helvetica(12), QStringLiteral("Łódź ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ"),
                {50, 700, 400, 20}, {0, 0, 0});
    }
    const QByteArray wynik = d.zapisz();
    EXPECT_EQ(wzorce::qpdfCheck(katalog, wynik), 0);
    const QString tekst = wzorce::pdfToText(katalog, wynik);
    EXPECT_TRUE(tekst.contains(QStringLiteral("Zażółć gęślą jaźń ŻÓŁW"))) << tekst.toStdString();
    EXPECT_TRUE(tekst.contains(QStringLiteral("Łódź ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ"))) << tekst.toStdString();
    const wzorce::Obraz o = wzorce::renderuj(katalog, wynik, 1);
    // 680 - 110 = 570 points at two pixels per point, hence the factor 2 in the probes. A failed
    // rendering must stop here, before pixels are read.
    ASSERT_EQ(o.szerokosc, 570 * 2);
    auto czerwony = [](const unsigned char *p) { return p[0] > 200 && p[1] < 60 && p[2] < 60; };
    auto zielony = [](const unsigned char *p) { return p[1] > 120 && p[0] < 60 && p[2] < 60; };
    EXPECT_TRUE(czerwony(o.px(2 * 120, 2 * 60)));
    EXPECT_FALSE(czerwony(o.px(2 * 120, 2 * 75)));
    EXPECT_TRUE(zielony(o.px(2 * 300, 2 * 350)));  // below the origin after the turn
    EXPECT_FALSE(zielony(o.px(2 * 330, 2 * 300))); // not to its right
}
