// PDF facts of whole files built byte by byte, and of files rewritten by qpdf.
#include "app/pdf_info/pdf_info.h"
#include "app/pdf_info/pdf_info_detail.h"
#include "app/pdf_info/szyfr.h"

#include "budowa_pdf.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using tkm::pdf_info::czytajPdf;
using tkm::pdf_info::czytajPlikPdf;
using tkm::pdf_info::formatStrony;
using tkm::pdf_info::InfoPdf;

namespace {

// A missing result is recorded as a failure, but the helper still returns a default InfoPdf, so
// the caller goes on and its own expectations run too. An exception from czytajPdf is not caught
// here, which is why the tests that expect a throw call czytajPdf directly.
InfoPdf fakty(const std::string &bajty)
{
    const auto info = czytajPdf(std::string_view(bajty));
    EXPECT_TRUE(info);
    return info.value_or(InfoPdf{});
}

// A catalog with a page tree given as text; objects from 3 on are the caller's.
std::string zKatalogiem(const std::string &katalogDodatki, const std::vector<std::string> &obiekty,
                        const std::string &pages = "<< /Type /Pages /Kids [3 0 R] >>")
{
    // Object numbers follow the order of these calls: the catalog is 1, the page tree 2, and
    // obiekty[0] becomes 3. The references written in the tests are counted by hand, so inserting
    // an object shifts the later ones.
    BudowaPdf pdf;
    pdf.obiekt("<< /Type /Catalog /Pages 2 0 R " + katalogDodatki + " >>");
    pdf.obiekt(pages);
    for (const std::string &o : obiekty)
        pdf.obiekt(o);
    return pdf.bajty("<< /Root 1 0 R >>");
}

// Gives a PDF hex string with the FEFF byte order mark in front, which marks the text as UTF-16BE.
// Each QChar is one UTF-16 unit and takes four digits, so "Ł" becomes 0141 and the whole string
// <FEFF0141>. The zero padding matters: without it the digits of neighbouring units would run
// together.
std::string utf16(const QString &tekst)
{
    std::string hex = "<FEFF";
    for (const QChar c : tekst)
        hex += QString::asprintf("%04X", c.unicode()).toStdString();
    return hex + ">";
}

} // namespace

TEST(Fakty, FormatyStron)
{
    // The rows sit on the edges of the rules. 212 x 299 is 2 mm off A4 on both sides and still A4,
    // while 212.1 is too far and gives the rounded size. A4 is named plainly when upright and A3
    // when lying, and the other position adds a suffix. A side of zero or less gives a dash, and
    // 0.5 rounds up to 1.
    const struct
    {
        double w, h;
        const char *etykieta;
    } przypadki[] = {
        {0, 297, "—"},         {210, -1, "—"},   {105, 241, "PRZEK"},       {108, 244, "PRZEK"},
        {210, 297, "A4"},      {212, 299, "A4"}, {212.1, 297, "212x297"},   {297, 210, "A4 POZ"},
        {297, 420, "A3 PION"}, {420, 297, "A3"}, {215.9, 279.4, "216x279"}, {594, 841, "594x841"},
        {0.5, 0.5, "1x1"},
    };
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.etykieta);
        EXPECT_EQ(formatStrony(p.w, p.h), QString::fromUtf8(p.etykieta));
    }
}

TEST(Fakty, NieWygladaNaPdf)
{
    // The five characters "%PDF-" must lie wholly within the first 1024 bytes. After 1019 spaces
    // they end exactly at byte 1024 and are accepted; after 1024 spaces they start too late and
    // the answer is no value at all.
    EXPECT_FALSE(czytajPdf(std::string_view(std::string(1024, ' ') + "%PDF-1.4 1 0 obj 1 endobj")));
    EXPECT_TRUE(czytajPdf(std::string_view(std::string(1019, ' ') + "%PDF-1.4 1 0 obj 1 endobj")));
    EXPECT_FALSE(czytajPdf(std::string_view("")));
    // Bytes with the header but no objects do give an InfoPdf, with the reason in blad. Only the
    // lack of a header gives an empty optional.
    const InfoPdf pusty = fakty("%PDF-1.4\n nic tu nie ma");
    EXPECT_EQ(pusty.blad, QStringLiteral("brak obiektów — plik uszkodzony lub niepełny"));
    EXPECT_EQ(pusty.strony, 0);
    EXPECT_EQ(pusty.format(), QStringLiteral("—"));
    // None of the 100000 strings is closed, so each one opened would run over all the objects
    // after it to the end of the file. The reader has to give this up as a broken structure and
    // report it in blad, not throw or go through the remainder once per object.
    std::string nieDomkniete = "%PDF-1.4\n";
    for (int i = 1; i <= 100000; ++i)
        nieDomkniete += std::to_string(i) + " 0 obj ( ";
    const InfoPdf uszkodzony = fakty(nieDomkniete);
    ASSERT_TRUE(uszkodzony.blad);
    EXPECT_TRUE(uszkodzony.blad->startsWith(QStringLiteral("uszkodzona struktura: ")))
        << uszkodzony.blad->toStdString();
}

TEST(Fakty, DziedziczonePudloIObrot)
{
    // Boxes are in points, 72 to the inch, so 595.276 x 841.89 is 210 x 297 mm and 841.89 x
    // 1190.55 is 297 x 420 mm.
    const struct
    {
        const char *opis;
        // Becomes object 2. A box or rotation set here is inherited by a page without a usable one
        // of its own.
        std::string pages;
        // Become objects 3, 4 and so on; besides pages they may be inner nodes or a bare number
        // that a box refers to.
        std::vector<std::string> strony;
        // A page counts once however often it is named, and a reference back to an ancestor adds
        // nothing. In the loop case, Kids [3 3 2 4] with 4 naming [2 5] leaves pages 3 and 5, so
        // 2.
        int liczba;
        // Rotation of the first page, brought to 0, 90, 180 or 270: -90.4 becomes 270. A value
        // that is no quarter turn is passed over, so a page with 45 under a parent with 180 keeps
        // 180.
        int obrot;
        // Named after the first page that has a size, turned by that page's own rotation. "!"
        // means that another page differs: 601 points is 212.02 mm, more than 2 mm from 210, while
        // 599.244 points is 211.4 mm and counts as the same. In the case without a box, page 1 is
        // turned by 90 but the label comes from the unturned page 2, hence "A3 PION" and not "A3".
        QString format;
    } przypadki[] = {
        {"pudlo i obrot rodzica",
         "<< /Type /Pages /Kids [3 0 R] /MediaBox [0 0 595.276 841.89] /Rotate 90 >>",
         {"<< /Type /Page >>"},
         1,
         90,
         QStringLiteral("A4 POZ")},
        {"obrot 45 ignorowany",
         "<< /Type /Pages /Kids [3 0 R] /Rotate 180 >>",
         {"<< /Type /Page /MediaBox [0 0 595.276 841.89] /Rotate 45 >>"},
         1,
         180,
         QStringLiteral("A4")},
        {"obrot -90 to 270",
         "<< /Type /Pages /Kids [3 0 R] >>",
         {"<< /Type /Page /MediaBox [0 0 841.89 1190.55] /Rotate -90.4 >>"},
         1,
         270,
         QStringLiteral("A3")},
        {"CropBox gdy brak MediaBox",
         "<< /Type /Pages /Kids [3 0 R] >>",
         {"<< /Type /Page /MediaBox [0 0 1] /CropBox [10 10 307.638 851.89] >>"},
         1,
         0,
         QStringLiteral("105x297")},
        {"odwolania w pudle",
         "<< /Type /Pages /Kids [3 0 R] >>",
         {"<< /Type /Page /MediaBox [0 0 4 0 R 841.89] >>", "595.276"},
         1,
         0,
         QStringLiteral("A4")},
        {"ta sama strona dwa razy i petla do przodka",
         "<< /Type /Pages /Kids [3 0 R 3 0 R 2 0 R 4 0 R] >>",
         {"<< /Type /Page /MediaBox [0 0 595.276 841.89] >>", "<< /Type /Pages /Kids [2 0 R 5 0 R] >>",
          "<< /Type /Page /MediaBox [0 0 601 841.89] >>"},
         2,
         0,
         QStringLiteral("A4!")},
        {"1.4 mm to nie inny format",
         "<< /Type /Pages /Kids [3 0 R 4 0 R] >>",
         {"<< /Type /Page /MediaBox [0 0 595.276 841.89] >>",
          "<< /Type /Page /MediaBox [0 0 599.244 841.89] >>"},
         2,
         0,
         QStringLiteral("A4")},
        {"strona bez pudla liczy sie bez rozmiaru",
         "<< /Type /Pages /Kids [3 0 R 4 0 R] >>",
         {"<< /Type /Page /Rotate 90 >>", "<< /Type /Page /MediaBox [0 0 841.89 1190.55] >>"},
         2,
         90,
         QStringLiteral("A3 PION")},
        {"liscie bez typu, wezel z Kids",
         "<< /Kids [3 0 R] >>",
         {"<< /Type /Page /Kids [4 0 R] >>", "<< /MediaBox [0 0 297.638 683.15] >>"},
         1,
         0,
         QStringLiteral("PRZEK")},
    };
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.opis);
        const InfoPdf info = fakty(zKatalogiem("", p.strony, p.pages));
        EXPECT_EQ(info.strony, p.liczba);
        EXPECT_EQ(info.obrot, p.obrot);
        EXPECT_EQ(info.format(), p.format);
        // Odd boxes, ignored rotations and loops in the tree are tolerated and must not be
        // reported as damage.
        EXPECT_FALSE(info.blad);
    }
}

TEST(Fakty, BezDrzewaStronLiczySieTypPage)
{
    // The trailer names no /Root and there is no catalog, so pages can be found only by their
    // /Type. A rotation of 450 is a full turn and 90 more, which gives 90.
    BudowaPdf pdf;
    pdf.obiekt("<< /Type /Page /MediaBox [0 0 595.276 841.89] /Rotate 450 >>");
    pdf.obiekt("<< /Type /Page /MediaBox [0 0 595.276 841.89] >>");
    pdf.obiekt(strumien("/Type /Page", "x")); // a stream is not a page dictionary
    const InfoPdf info = fakty(pdf.bajty("<< >>", false));
    EXPECT_EQ(info.strony, 2);
    EXPECT_EQ(info.obrot, 90);
    EXPECT_EQ(info.format(), QStringLiteral("A4 POZ!")); // the second page is not turned
}

TEST(Fakty, ZbytGlebokieDrzewoStronJestBledem)
{
    BudowaPdf pdf;
    pdf.obiekt("<< /Type /Catalog /Pages 2 0 R >>");
    // Object i + 2 names object i + 3 as its only kid, so the nodes are objects 2 to 5001 and the
    // page is 5002. The chain has no loop, so only a limit on depth can stop the walk before the
    // page.
    const int poziomow = 5000;
    for (int i = 0; i < poziomow; ++i)
        pdf.obiekt("<< /Type /Pages /Kids [" + std::to_string(i + 3) + " 0 R] >>");
    pdf.obiekt("<< /Type /Page >>");
    const std::string bajty = pdf.bajty("<< /Root 1 0 R >>");
    // The same bytes are reported in two ways: czytajPdf throws, while czytajPlikPdf catches the
    // exception and puts its text after "nie można odczytać: " in blad, with rodzaj set to
    // nieudany.
    EXPECT_THROW(czytajPdf(std::string_view(bajty)), std::runtime_error);

    QTemporaryDir katalog;
    const QString sciezka = katalog.filePath(QStringLiteral("gleboki.pdf"));
    QFile plik(sciezka);
    ASSERT_TRUE(plik.open(QIODevice::WriteOnly));
    plik.write(qb(bajty));
    // Closing flushes Qt's write buffer; without it the reader could open an empty or cut file.
    plik.close();
    const InfoPdf gleboki = czytajPlikPdf(sciezka);
    EXPECT_EQ(gleboki.blad, QStringLiteral("nie można odczytać: drzewo stron jest zbyt głębokie"));
    EXPECT_EQ(gleboki.rodzaj, tkm::pdf_info::RodzajOdczytu::nieudany);
}

TEST(Fakty, PolaFormularza)
{
    // Object 7 is missing from this list because it is reached only through the /Kids of 5, as 9
    // and 10 are through 8.
    const std::string pola = "/AcroForm << /Fields [4 0 R 5 0 R 6 0 R 8 0 R 11 0 R] >>";
    const InfoPdf info = fakty(zKatalogiem(
        pola, {"<< /Type /Page /MediaBox [0 0 595.276 841.89] >>",
               "<< /T (PoleStrony10) /V (10) >>", // 4: not page-number
               "<< /T (Strona) /Kids [7 0 R] >>", // 5
               "<< /T (Polepliku_2) /V " + utf16(QStringLiteral("EL | Łódź (strona 1 z 1)")) + " >>", // 6
               "<< /T (PoleStrony1) >>", // 7: Strona.PoleStrony1, no /V
               "<< /T " + utf16(QStringLiteral("Rozdział")) + " /Kids [9 0 R 10 0 R] >>", // 8
               "<< /T (PoleRozdzialu#1) /V /Rozdzia#b3 >>",                               // 9: name as value
               "<< /T (PoleRezerwoweX) /V 12 >>",    // 10: a number is no text
               "<< /T (PolePliku) /V (drugi) >>"})); // 11: found after the first
    // An empty string means that the field exists but holds no text; here Strona.PoleStrony1 has
    // no /V. If PoleStrony10 were taken for it by its beginning, the value would be "10".
    EXPECT_EQ(info.numerStrony, QString(""));
    // Both object 6 and object 11 fit this field, and the first in field order wins, so "drugi"
    // must not appear.
    EXPECT_EQ(info.polePliku, QStringLiteral("EL | Łódź (strona 1 z 1)"));
    // The escape #b3 is byte 0xB3, which read as one character is U+00B3, the superscript three.
    // Names are not decoded as UTF-8 or a Polish code page.
    EXPECT_EQ(info.poleRozdzialu, QStringLiteral("Rozdzia³")); // names are one char per byte
    EXPECT_EQ(info.poleRezerwowe, QString(""));

    const InfoPdf bez = fakty(zKatalogiem("", {"<< /Type /Page >>"}));
    // Without a form the optional stays unset, which keeps "no such field" apart from "field left
    // blank" above.
    EXPECT_EQ(bez.numerStrony, std::nullopt);
    EXPECT_EQ(bez.polePliku, std::nullopt);

    // PoleStrony1 in exact mode: the full name may end with ".polestrony1" in any case.
    const InfoPdf wielkie = fakty(
        zKatalogiem("/AcroForm << /Fields [4 0 R] >>",
                    {"<< /Type /Page >>", "<< /T (A) /Kids [5 0 R] >>", "<< /T (POLESTRONY1) /V (  7 ) >>"}));
    // The joined name here is A.POLESTRONY1. The spaces around 7 must survive, as the value is
    // returned exactly as stored.
    EXPECT_EQ(wielkie.numerStrony, QStringLiteral("  7 "));
}

TEST(Fakty, WspolnePolaNieMnozaWyszukiwania)
{
    // Eight levels, each naming the next one ten times: 10^8 paths without the memo.
    BudowaPdf pdf;
    // The page is object 3, so the dictionary made for poziom is object 4 + poziom and names 5 +
    // poziom ten times. The last one, object 12, points to object 13, which does not exist. No
    // name fits a wanted field, so the search cannot end early and has to exhaust the graph.
    std::vector<std::string> obiekty = {"<< /Type /Page >>"};
    for (int poziom = 0; poziom < 9; ++poziom) {
        std::string kids;
        for (int i = 0; i < 10; ++i)
            kids += std::to_string(5 + poziom) + " 0 R ";
        obiekty.push_back("<< /T (W" + std::to_string(poziom) + ") /Kids [" + kids + "] >>");
    }
    const InfoPdf info = fakty(zKatalogiem("/AcroForm << /Fields [4 0 R] >>", obiekty));
    EXPECT_EQ(info.polePliku, std::nullopt);
}

TEST(Fakty, WarstwyIZnakWodny)
{
    const struct
    {
        // Pasted after /OCGs as it stands, so the last case gives a single reference where an
        // array is needed and yields no layers.
        std::string ocgs;
        // Names keep their outer spaces, /Lime#20Green is unescaped to "Lime Green", and the layer
        // with an empty name, object 6, is left out.
        QStringList warstwy;
        // The comparison ignores outer spaces but not case: " Watermark " counts and "watermark"
        // does not.
        bool znakWodny;
    } przypadki[] = {
        {"[4 0 R 5 0 R]", {QStringLiteral(" Watermark "), QStringLiteral("Lime Green")}, true},
        {"[5 0 R 6 0 R 7 0 R]", {QStringLiteral("Lime Green"), QStringLiteral("watermark")}, false},
        {"4 0 R", {}, false},
    };
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.ocgs);
        const InfoPdf info = fakty(zKatalogiem("/OCProperties << /OCGs " + p.ocgs + " >>",
                                               {"<< /Type /Page >>", "<< /Type /OCG /Name ( Watermark ) >>",
                                                "<< /Type /OCG /Name /Lime#20Green >>", "<< /Name () >>",
                                                "<< /Name " + utf16(QStringLiteral("watermark")) + " >>"}));
        EXPECT_EQ(info.warstwy, p.warstwy);
        EXPECT_EQ(info.znakWodny, p.znakWodny);
    }
}

TEST(Fakty, AktualizacjaPrzyrostowaIStrumienieObiektow)
{
    BudowaPdf pdf;
    stronyA4(pdf, 2);
    std::string bajty = pdf.bajty("<< /Root 1 0 R >>");
    // A second revision turns page 1 into A3 and adds a third page to the tree.
    bajty += "4 0 obj\n<< /Type /Page /MediaBox [0 0 1190.55 841.89] >>\nendobj\n"
             "2 0 obj\n<< /Type /Pages /Kids [3 0 R 4 0 R 6 0 R] /Count 3 >>\nendobj\n"
             "6 0 obj\n<< /Type /Page /MediaBox [0 0 595.276 841.89] >>\nendobj\n"
             "trailer\n<< /Root 1 0 R /Prev 9 >>\n%%EOF\n";
    // The appended part has no cross-reference table or startxref of its own. Going by the older
    // tree alone would give 2 pages of one format; the later definitions of objects 2 and 4 must
    // replace the earlier ones. Page 3 is still A4 and comes first, so the label is "A4!".
    const InfoPdf info = fakty(bajty);
    EXPECT_EQ(info.strony, 3);
    EXPECT_TRUE(info.rozneFormaty);
    EXPECT_EQ(info.format(), QStringLiteral("A4!"));

    // The whole structure inside an object stream, a direct object overriding one of them,
    // and no trailer keyword at all (as with cross-reference streams).
    BudowaPdf os;
    // Object 12 is defined twice, here as 100 x 100 points and below as an A3 page. The direct one
    // has to win, or the label would start with 35x35 instead of "A3 PION".
    os.obiekt(1, strumienObiektow({{10, "<< /Type /Catalog /Pages 11 0 R >>"},
                                   {11, "<< /Type /Pages /Kids [12 0 R 13 0 R] >>"},
                                   {12, "<< /Type /Page /MediaBox [0 0 100 100] >>"},
                                   {13, "<< /Type /Page /MediaBox [0 0 595.276 841.89] >>"}}));
    os.obiekt(12, "<< /Type /Page /MediaBox [0 0 841.89 1190.55] >>");
    std::string bezTrailera = os.bajty("", false);
    // Cuts from the keyword to the end, so /Root is gone as well and the catalog has to be found
    // among the objects themselves.
    bezTrailera.resize(bezTrailera.find("trailer"));
    const InfoPdf zeStrumienia = fakty(bezTrailera);
    EXPECT_EQ(zeStrumienia.strony, 2);
    EXPECT_EQ(zeStrumienia.format(), QStringLiteral("A3 PION!"));
}

TEST(Fakty, ZaszyfrowanyIZlaDlugosc)
{
    BudowaPdf pdf;
    stronyA4(pdf);
    // The declared length runs far past the real data, so the end has to be found from endstream.
    // The text inside looks like a page object; if stream data were searched for objects, it could
    // be taken for a real one.
    pdf.obiekt("<< /Length 5000 >>\nstream\n4 0 obj << /Type /Page >> endobj\r\nendstream");
    // This dictionary, object 5, has no /O or /U entries to check a password against. The file is
    // still flagged as encrypted, and its page dictionaries, which are plain, are read as usual.
    pdf.obiekt("<< /Filter /Standard /V 2 >>");
    const InfoPdf info = fakty(pdf.bajty("<< /Root 1 0 R /Encrypt 5 0 R >>"));
    EXPECT_TRUE(info.zaszyfrowany);
    EXPECT_EQ(info.strony, 1);
    EXPECT_EQ(info.format(), QStringLiteral("A4"));
}

// Real files from qpdf: the same document rewritten with object streams and encrypted.
TEST(Fakty, PlikiZapisanePrzezQpdf)
{
    QTemporaryDir katalog;
    BudowaPdf pdf;
    const int stron = 3;
    stronyA4(pdf, stron);
    const QString zrodlo = katalog.filePath(QStringLiteral("zrodlo.pdf"));
    QFile plik(zrodlo);
    ASSERT_TRUE(plik.open(QIODevice::WriteOnly));
    // /Size is the highest object number plus one: a catalog, a page tree and three pages make 5,
    // so 6.
    plik.write(qb(pdf.bajty("<< /Root 1 0 R /Size 6 >>")));
    plik.close();
    const struct
    {
        const char *nazwa;
        QStringList argumenty;
        bool zaszyfrowany;
        // Encryption covers strings and streams but not the dictionaries around them. Pages
        // therefore stay countable without the password "u", unless they have been packed into an
        // object stream.
        int strony;
    } przypadki[] = {
        {"strumienie.pdf", {QStringLiteral("--object-streams=generate")}, false, stron},
        {"zaszyfrowany.pdf",
         {QStringLiteral("--encrypt"), QStringLiteral("u"), QStringLiteral("o"), QStringLiteral("256"),
          QStringLiteral("--")},
         true,
         stron},
        // Encrypted object streams cannot be read without decrypting: their pages are missing.
        {"zaszyfrowane_strumienie.pdf",
         {QStringLiteral("--object-streams=generate"), QStringLiteral("--encrypt"), QStringLiteral("u"),
          QStringLiteral("o"), QStringLiteral("256"), QStringLiteral("--")},
         true,
         0},
    };
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        const QString cel = katalog.filePath(QString::fromLatin1(p.nazwa));
        // execute returns a negative value when qpdf cannot be started or crashes, and otherwise
        // its exit code. A missing qpdf thus fails the test instead of skipping it, and ASSERT
        // also stops the remaining cases, since there would be no file to read.
        ASSERT_EQ(QProcess::execute(QStringLiteral("qpdf"), p.argumenty + QStringList{zrodlo, cel}), 0);
        const InfoPdf info = czytajPlikPdf(cel);
        // Holds for the case with 0 pages too: in an encrypted file, unseen pages are not reported
        // as damage.
        EXPECT_FALSE(info.blad);
        EXPECT_EQ(info.strony, p.strony);
        EXPECT_EQ(info.zaszyfrowany, p.zaszyfrowany);
    }
}

// Files encrypted with an owner password only open in every viewer: the reader deciphers them
// with the empty password and reads what it reads from the plain file, through the index and
// by the search alike. Object streams hide the whole page tree and the fields without that.
TEST(Fakty, ZaszyfrowaneBezHaslaCzytaSieJakJawne)
{
    QTemporaryDir katalog;
    BudowaPdf pdf;
    // The hand-counted numbers are: 1 catalog, 2 page tree, 3 to 5 pages, 6 to 8 fields, 9 the
    // layer. A new object belongs at the end, and /Size 10 below has to grow with it.
    pdf.obiekt("<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [6 0 R 7 0 R 8 0 R] >> "
               "/OCProperties << /OCGs [9 0 R] >> >>");
    // Pages 3 and 5 inherit the quarter turn and page 4 cancels it with its own /Rotate 0. The
    // expected label "A4 POZ!" therefore depends on the tree being read, not just on the pages.
    pdf.obiekt("<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 /Rotate 90 >>");
    pdf.obiekt("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.276 841.89] /Annots [6 0 R 7 0 R 8 0 R] >>");
    pdf.obiekt("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 841.89 1190.55] /Rotate 0 >>");
    pdf.obiekt("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.276 841.89] >>");
    pdf.obiekt("<< /Type /Annot /Subtype /Widget /FT /Tx /P 3 0 R /Rect [0 0 50 10] /T (PoleStrony1) "
               "/V (012) >>");
    pdf.obiekt("<< /Type /Annot /Subtype /Widget /FT /Tx /P 3 0 R /Rect [0 10 50 20] /T (PolePliku1) /V " +
               utf16(QStringLiteral("EL | Zażółć gęślą.pdf (strona 1 z 3) | 2026-12-15")) + " >>");
    pdf.obiekt("<< /Type /Annot /Subtype /Widget /FT /Tx /P 3 0 R /Rect [0 20 50 30] /T (PoleRezerwowe) "
               "/V (Rezerwowe numery stron od 012 do 014) >>");
    pdf.obiekt("<< /Type /OCG /Name (Watermark) >>");
    const QString jawny = katalog.filePath(QStringLiteral("jawny.pdf"));
    QFile plik(jawny);
    ASSERT_TRUE(plik.open(QIODevice::WriteOnly));
    plik.write(qb(pdf.bajty("<< /Root 1 0 R /Size 10 >>")));
    plik.close();
    InfoPdf oczekiwane = czytajPlikPdf(jawny);
    // The plain file's facts are the yardstick for all the encrypted copies, so they are checked
    // first. Otherwise two equally empty results would compare as equal and the test would prove
    // nothing.
    ASSERT_EQ(oczekiwane.strony, 3);
    ASSERT_EQ(oczekiwane.format(), QStringLiteral("A4 POZ!"));
    ASSERT_TRUE(oczekiwane.polePliku && oczekiwane.polePliku->contains(QStringLiteral("gęślą")));
    ASSERT_TRUE(oczekiwane.znakWodny);
    // The flag is the one fact in which an encrypted copy may differ from the plain file.
    oczekiwane.zaszyfrowany = true;

    const QString strumienie = QStringLiteral("--object-streams=generate");
    // qpdf wants this option before it will write a file encrypted with RC4.
    const QString slabe = QStringLiteral("--allow-weak-crypto");
    const struct
    {
        const char *nazwa;
        // After --encrypt come the user password, the owner password and the key length, and "--"
        // ends that group. The empty first one is what lets the reader derive the key without
        // asking for a password.
        QStringList argumenty;
    } przypadki[] = {
        {"aes256_strumienie", {strumienie, "--encrypt", "", "wlasciciel", "256", "--"}},
        {"aes256_r5", {strumienie, "--encrypt", "", "wlasciciel", "256", "--force-R5", "--"}},
        {"aes128_strumienie", {strumienie, "--encrypt", "", "wlasciciel", "128", "--use-aes=y", "--"}},
        {"rc4_128_strumienie",
         {strumienie, slabe, "--encrypt", "", "wlasciciel", "128", "--use-aes=n", "--"}},
        {"rc4_128", {slabe, "--encrypt", "", "wlasciciel", "128", "--use-aes=n", "--"}},
        {"rc4_40", {slabe, "--encrypt", "", "wlasciciel", "40", "--"}},
        // Without metadata encryption the key is derived differently.
        {"aes128_jawne_metadane",
         {strumienie, "--encrypt", "", "wlasciciel", "128", "--use-aes=y", "--cleartext-metadata", "--"}},
    };
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        const QString cel = katalog.filePath(QString::fromLatin1(p.nazwa) + QStringLiteral(".pdf"));
        ASSERT_EQ(QProcess::execute(QStringLiteral("qpdf"), p.argumenty + QStringList{jawny, cel}), 0);
        // Equality compares whole InfoPdf values, so a single wrongly deciphered string fails the
        // case.
        EXPECT_EQ(czytajPlikPdf(cel), oczekiwane);
        QFile f(cel);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bajty = f.readAll();
        // The view and the source built on it only point into bajty, which therefore has to live,
        // unchanged, until both readers below are done.
        const std::string_view widok(bajty.constData(), static_cast<std::size_t>(bajty.size()));
        tkm::pdf_info::detail::ZrodloPamiec zrodlo(widok);
        // Calling each reader by name matters: if czytajPlikPdf can fall back from one to the
        // other, a failure in one of them would not show in its result.
        EXPECT_EQ(tkm::pdf_info::detail::czytajZIndeksu(zrodlo), oczekiwane);
        EXPECT_EQ(tkm::pdf_info::detail::czytajPrzeszukaniem(widok), oczekiwane);
    }

    // A file that needs its user password is not deciphered: with object streams its pages
    // stay unseen, and it is flagged, not called damaged.
    const QString zHaslem = katalog.filePath(QStringLiteral("z_haslem.pdf"));
    // Here the user password is "haslo", so the key derived from an empty one does not fit and the
    // strings and object streams stay closed.
    ASSERT_EQ(QProcess::execute(QStringLiteral("qpdf"), {strumienie, "--encrypt", "haslo", "wlasciciel",
                                                         "256", "--", jawny, zHaslem}),
              0);
    const InfoPdf info = czytajPlikPdf(zHaslem);
    EXPECT_TRUE(info.zaszyfrowany);
    EXPECT_FALSE(info.blad);
    EXPECT_EQ(info.strony, 0);
    EXPECT_EQ(info.polePliku, std::nullopt);
}

TEST(Fakty, Rc4WedlugWektoraTestowego)
{
    // RC4 only combines the data with a key stream, so the output is as long as the input, 9 and
    // 14 bytes here, and the same function both encrypts and decrypts. The explicit length makes
    // std::string take the bytes by count instead of stopping at a zero byte.
    EXPECT_EQ(tkm::pdf_info::detail::rc4("Key", "Plaintext"),
              std::string("\xBB\xF3\x16\xE8\xD9\x40\xAF\x0A\xD3", 9));
    EXPECT_EQ(tkm::pdf_info::detail::rc4("Secret", "Attack at dawn"),
              std::string("\x45\xA0\x1F\x64\x5F\xC3\x5B\x38\x35\x52\x54\x4B\x9B\xF5", 14));
}

TEST(Fakty, PodstawieniaSkanu)
{
    QTemporaryDir katalog;
    const QString tekst = katalog.filePath(QStringLiteral("tekst.pdf"));
    QFile plik(tekst);
    ASSERT_TRUE(plik.open(QIODevice::WriteOnly));
    plik.write("to nie jest PDF");
    plik.close();
    // Where czytajPdf gives no value, the file reader gives this ready-made answer, so its callers
    // always get an InfoPdf. Its rodzaj keeps a file of another kind apart from one that could not
    // be read.
    EXPECT_EQ(czytajPlikPdf(tekst), tkm::pdf_info::nieJestPdf());
    EXPECT_EQ(czytajPlikPdf(tekst).blad, QStringLiteral("nie jest plikiem PDF"));
    EXPECT_EQ(czytajPlikPdf(tekst).rodzaj, tkm::pdf_info::RodzajOdczytu::nieJestPdf);
    const InfoPdf brak = czytajPlikPdf(katalog.filePath(QStringLiteral("brak.pdf")));
    ASSERT_TRUE(brak.blad);
    // Only the beginning is compared, because what follows is the reason for the failure and may
    // differ between systems.
    EXPECT_TRUE(brak.blad->startsWith(QStringLiteral("nie można odczytać: ")));
    EXPECT_EQ(brak.strony, 0);
    EXPECT_EQ(brak.rodzaj, tkm::pdf_info::RodzajOdczytu::nieudany);
    // Only regular files are opened: a folder (or a pipe, a device) is never read as a PDF.
    const InfoPdf folder = czytajPlikPdf(katalog.path());
    ASSERT_TRUE(folder.blad);
    EXPECT_EQ(*folder.blad, QStringLiteral("nie jest zwykłym plikiem"));
    EXPECT_EQ(folder.rodzaj, tkm::pdf_info::RodzajOdczytu::nieudany);

    // A damaged structure is an answer about the bytes, kept like facts.
    const QString pusty = katalog.filePath(QStringLiteral("pusty.pdf"));
    QFile plikPusty(pusty);
    ASSERT_TRUE(plikPusty.open(QIODevice::WriteOnly));
    plikPusty.write("%PDF-1.4\n");
    plikPusty.close();
    EXPECT_EQ(czytajPlikPdf(pusty).blad, QStringLiteral("brak obiektów — plik uszkodzony lub niepełny"));
    // The reading itself succeeded, so this is odczytany although blad is set. Code that wants to
    // know whether a file is sound has to look at blad as well as rodzaj.
    EXPECT_EQ(czytajPlikPdf(pusty).rodzaj, tkm::pdf_info::RodzajOdczytu::odczytany);
}

TEST(Fakty, NakladajaceSieNiedomknieteObiektyToUszkodzonaStruktura)
{
    // Reduced from a fuzzer finding: objects whose strings never close each run to the end
    // of the file, so a 200 kB file was parsed many times over. Such a file is refused;
    // the same file with its strings closed reads normally.
    const auto plik = [](const std::string &koniecNapisu) {
        BudowaPdf pdf;
        stronyA4(pdf);
        // Forty strings of 5000 characters make the 200 kB. Left open, the first runs over all 40
        // blocks, the second over 39 and so on, 820 blocks or about 4 MB of parsing in all.
        for (int i = 0; i < 40; ++i)
            pdf.obiekt("<< /Opis (" + std::string(5000, 'x') + koniecNapisu + " >>");
        return pdf.bajty("<< /Root 1 0 R >>");
    };
    // Calls the search directly, because czytajPdf would go through the index and never meet the
    // open strings, as the last part of this test shows.
    const InfoPdf uszkodzony = tkm::pdf_info::detail::czytajPrzeszukaniem(plik(""));
    ASSERT_TRUE(uszkodzony.blad);
    EXPECT_TRUE(uszkodzony.blad->startsWith(QStringLiteral("uszkodzona struktura: ")));
    const InfoPdf dobry = fakty(plik(")"));
    EXPECT_FALSE(dobry.blad);
    EXPECT_EQ(dobry.strony, 1);
    // Through its sound cross-reference index only the catalog and the pages are parsed, so
    // the broken strings are never read and the file gives its page, as qpdf reads it.
    const InfoPdf zIndeksu = fakty(plik(""));
    EXPECT_FALSE(zIndeksu.blad);
    EXPECT_EQ(zIndeksu.strony, 1);
}

TEST(Fakty, WspolneTabliceKidsNieMnozaSpaceru)
{
    // Every intermediate node names the same /Kids array: gone through naively that is
    // nodes x kids steps. References in it count once, as in any tree.
    const auto plik = [](int wezlow, const std::string &dziecko) {
        // With 3000 nodes the numbers are: 1 catalog, 2 root, 3 the shared array, 4 to 3003 the
        // nodes, 3004 to 6003 the pages. The references written below rely on this order.
        BudowaPdf pdf;
        pdf.obiekt("<< /Type /Catalog /Pages 2 0 R >>");
        std::string wezly;
        for (int i = 0; i < wezlow; ++i)
            wezly += std::to_string(4 + i) + " 0 R ";
        pdf.obiekt("<< /Type /Pages /Kids [" + wezly + "] >>");
        std::string dzieci;
        // "ref" stands for a reference to the next page object; other text is put into the array
        // as it is, once per node.
        for (int i = 0; i < wezlow; ++i)
            dzieci += dziecko == "ref" ? std::to_string(4 + wezlow + i) + " 0 R " : dziecko;
        pdf.obiekt("[" + dzieci + "]"); // 3: the shared array
        for (int i = 0; i < wezlow; ++i)
            pdf.obiekt("<< /Type /Pages /Kids 3 0 R >>");
        for (int i = 0; i < wezlow; ++i)
            pdf.obiekt("<< /Type /Page /MediaBox [0 0 595.276 841.89] >>");
        return pdf.bajty("<< /Root 1 0 R >>");
    };
    // Each of the 3000 nodes leads to the same 3000 references, 9 million steps if all were
    // followed. Remembering what was visited leaves each page counted once.
    EXPECT_EQ(fakty(plik(3000, "ref")).strony, 3000);
    // Direct page dictionaries in a shared array would count once per node: millions of
    // pages from a small file. Such a tree is refused.
    const std::string bezposrednie = plik(3000, "<< /Type /Page >> ");
    // A direct dictionary has no object number to be remembered by, so the walk cannot tell that
    // it has met it before. The 3000 entries seen through 3000 nodes would make 9 million pages.
    EXPECT_THROW(czytajPdf(std::string_view(bezposrednie)), std::runtime_error);
}

TEST(Fakty, ADocumentWithoutPagesIsAnError)
{
    // Damaged files that still parse: a page tree that counts nothing, a catalog without one,
    // a page tree whose only kid is gone. None is an empty drawing to number and check.
    const std::string przypadki[] = {
        "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
        "2 0 obj << /Type /Pages /Kids [] /Count 0 >> endobj\ntrailer << /Root 1 0 R >>\n%%EOF",
        "%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\ntrailer << /Root 1 0 R >>\n%%EOF",
        "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
        "2 0 obj << /Type /Pages /Kids [9 0 R] /Count 1 >> endobj\ntrailer << /Root 1 0 R >>\n%%EOF",
    };
    // None of these files has a cross-reference table, so they are read by searching for objects.
    // All have objects, which is why the message speaks of missing pages and not of missing
    // objects.
    for (const std::string &pdf : przypadki) {
        SCOPED_TRACE(pdf);
        const InfoPdf info = fakty(pdf);
        EXPECT_EQ(info.blad, QStringLiteral("brak stron — plik uszkodzony lub niepełny"));
        EXPECT_EQ(info.strony, 0);
        // A kind of its own, apart from the odczytany given to a file without any objects, so
        // callers can tell the two by rodzaj without comparing messages.
        EXPECT_EQ(info.rodzaj, tkm::pdf_info::RodzajOdczytu::bezStron);
    }
}

TEST(Fakty, WtopioneStopkiTylkoZNaszychFormWymiaruPola)
{
    // Pages 3, 4 and 5 of a tree whose node 2 holds resources every page inherits unless it
    // has its own. Object 6 on is the case's.
    const std::string numer = "[0 0 39.7 25.5214]";      // 14 x 9 mm, the page-number field
    // Both boxes use about 2.8357 points per millimetre (39.7 / 14 and 510.4286 / 180) instead of
    // the exact 2.8346. That small excess is part of the mark: a true 14 x 9 mm is 39.685 x
    // 25.5118, only 0.015 and 0.0096 points away, and must not match. A looser comparison would
    // accept such foreign fields.
    const std::string stopka = "[0 0 510.4286 11.3429]"; // 180 x 4 mm, the footer field
    // Ends with the key /BBox, so a box has to be the very next thing appended.
    const std::string forma = "/Type /XObject /Subtype /Form /BBox ";
    struct Przypadek
    {
        const char *opis;
        // Empty means that the key is not written at all. An empty dictionary would be different,
        // since a page's own /Resources replaces the inherited one.
        std::string zasobyDrzewa; // /Resources of the page-tree node
        // Pasted in after the key unchecked, which lets the last case close the dictionary and add
        // /Annots to the page after it.
        std::string zasobyStrony1;
        std::vector<std::string> obiekty; // from 6 on
        // Page positions counted from 1 in reading order, not object numbers: page object 3 is 1.
        std::vector<int> wtopione;
    };
    // A match needs three things together: a name of the TkmXObject kind, the /Form subtype and
    // one of the two box sizes. The negative cases each take away one of them or place the form
    // outside the page's resources. Forms are followed into their own resources, as the first case
    // needs, so the form that draws itself checks that this descent ends.
    const std::vector<Przypadek> przypadki = {
        {"fitted: the source page as our form, the flattened number inside it",
         "",
         "<< /XObject << /TkmXObject1 6 0 R >> >>",
         {strumien(forma + "[0 0 595 842] /Resources << /XObject << /TkmXObject3 7 0 R >> >>",
                   "/TkmXObject3 Do"),
          strumien(forma + numer, "/Tx BMC q Q EMC")},
         {1}},
        {"the footer line flattened onto the page itself",
         "",
         "<< /XObject << /TkmXObject2 6 0 R >> >>",
         {strumien(forma + stopka, "/Tx BMC EMC")},
         {1}},
        {"inherited by every page from the tree",
         "<< /XObject << /TkmXObject1 6 0 R >> >>",
         "",
         {strumien(forma + numer, "")},
         {1, 2, 3}},
        {"a foreign document's form of the same size under its own name",
         "",
         "<< /XObject << /Fm1 6 0 R >> >>",
         {strumien(forma + numer, "")},
         {}},
        {"our name, another size",
         "",
         "<< /XObject << /TkmXObject1 6 0 R >> >>",
         {strumien(forma + "[0 0 40 25.5214]", "")},
         {}},
        {"a foreign field of 14 x 9 true millimetres that a cleaning flattened",
         "",
         "<< /XObject << /TkmXObject1 6 0 R >> >>",
         {strumien(forma + "[0 0 39.685 25.5118]", "")},
         {}},
        {"our name, an image the size of the field",
         "",
         "<< /XObject << /TkmXObject1 6 0 R >> >>",
         {strumien("/Type /XObject /Subtype /Image /Width 1 /Height 1 /BBox " + numer, "x")},
         {}},
        {"a form that draws itself",
         "",
         "<< /XObject << /TkmXObject1 6 0 R >> >>",
         {strumien(forma + "[0 0 595 842] /Resources << /XObject << /TkmXObject1 6 0 R >> >>", "")},
         {}},
        {"a live field: its appearance hangs on the widget, not in the content",
         "",
         "<< >> /Annots [7 0 R]",
         {strumien(forma + numer, ""),
          "<< /Type /Annot /Subtype /Widget /Rect [0 0 39.7 25.5214] /AP << /N 6 0 R >> >>"},
         {}},
    };
    for (const Przypadek &p : przypadki) {
        SCOPED_TRACE(p.opis);
        BudowaPdf pdf;
        pdf.obiekt("<< /Type /Catalog /Pages 2 0 R >>");
        pdf.obiekt("<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 " +
                   (p.zasobyDrzewa.empty() ? "" : "/Resources " + p.zasobyDrzewa) + " >>");
        pdf.obiekt("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] " +
                   (p.zasobyStrony1.empty() ? "" : "/Resources " + p.zasobyStrony1) + " >>");
        pdf.obiekt("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >>");
        pdf.obiekt("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >>");
        for (const std::string &o : p.obiekty)
            pdf.obiekt(o);
        const std::string bajty =
            pdf.bajty("<< /Root 1 0 R /Size " + std::to_string(pdf.ostatni + 1) + " >>");
        EXPECT_EQ(fakty(bajty).wtopioneStopki, p.wtopione);
        // The tolerant search reads the same.
        EXPECT_EQ(tkm::pdf_info::detail::czytajPrzeszukaniem(bajty).wtopioneStopki, p.wtopione);
    }
}
