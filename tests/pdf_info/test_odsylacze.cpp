// Reading through the cross-reference index: the same facts as the tolerant search, only the
// objects reached from the catalog parsed, and the search taking over whenever the index does
// not lead to the objects it names.
#include "app/pdf_info/pdf_info_detail.h"

#include "budowa_pdf.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tkm::pdf_info;
using namespace tkm::pdf_info::detail;

namespace {

// Where the last xref table starts ("startxref" holds the same four letters).
std::size_t ostatniXref(const std::string &bajty)
{
    return bajty.rfind("\nxref\n") + 1;
}

std::optional<InfoPdf> zIndeksu(std::string_view bajty)
{
    ZrodloPamiec zrodlo(bajty);
    return czytajZIndeksu(zrodlo);
}

// A document with a page tree, a form field and a layer, plus objects nothing refers to.
BudowaPdf pelnyDokument()
{
    BudowaPdf pdf;
    pdf.obiekt(1, "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [5 0 R] >> "
                  "/OCProperties << /OCGs [6 0 R] >> >>");
    pdf.obiekt(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 /MediaBox [0 0 595.276 841.89] >>");
    pdf.obiekt(3, "<< /Type /Page /Parent 2 0 R >>");
    pdf.obiekt(4, "<< /Type /Page /Parent 2 0 R /Rotate 90 /MediaBox [0 0 841.89 1190.55] >>");
    pdf.obiekt(5, "<< /T (PolePliku) /V (001) >>");
    pdf.obiekt(6, "<< /Type /OCG /Name (Watermark) >>");
    pdf.obiekt(7, strumien("/Subtype /Image", std::string(5000, 'x')));
    pdf.obiekt(8, "<< /Type /Page /MediaBox [0 0 10 10] >>"); // unreached: no page
    return pdf;
}

std::string zapiszIPrzepusc(const QTemporaryDir &katalog, const std::string &bajty,
                            const QStringList &argumenty)
{
    const QString wejscie = katalog.filePath(QStringLiteral("we.pdf"));
    const QString wyjscie = katalog.filePath(QStringLiteral("wy.pdf"));
    QFile plik(wejscie);
    plik.open(QIODevice::WriteOnly);
    plik.write(qb(bajty));
    plik.close();
    const int kod = QProcess::execute(QStringLiteral("qpdf"), argumenty + QStringList{wejscie, wyjscie});
    EXPECT_TRUE(kod == 0 || kod == 3) << kod;
    QFile wynik(wyjscie);
    wynik.open(QIODevice::ReadOnly);
    return wynik.readAll().toStdString();
}

} // namespace

TEST(Odsylacze, TeSameFaktyCoPrzeszukanie)
{
    QTemporaryDir katalog;
    const std::string prosty = pelnyDokument().bajty("<< /Root 1 0 R /Size 9 >>");
    const struct
    {
        const char *opis;
        std::string bajty;
    } przypadki[] = {
        {"tablica xref", prosty},
        // Object streams and an xref stream with a PNG predictor, as qpdf writes them.
        {"strumien xref", zapiszIPrzepusc(katalog, prosty, {QStringLiteral("--object-streams=generate")})},
        {"zaszyfrowany", zapiszIPrzepusc(katalog, prosty,
                                         {QStringLiteral("--encrypt"), QStringLiteral(""),
                                          QStringLiteral("o"), QStringLiteral("256"), QStringLiteral("--")})},
    };
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.opis);
        ASSERT_FALSE(p.bajty.empty());
        const std::optional<InfoPdf> indeks = zIndeksu(p.bajty);
        ASSERT_TRUE(indeks) << "the index was not used";
        const InfoPdf przeszukanie = czytajPrzeszukaniem(p.bajty);
        EXPECT_EQ(*indeks, przeszukanie);
        EXPECT_EQ(indeks->strony, 2);
        EXPECT_EQ(indeks->format(), QStringLiteral("A4!"));
    }
    const InfoPdf info = *zIndeksu(prosty);
    EXPECT_EQ(info.polePliku, QStringLiteral("001"));
    EXPECT_TRUE(info.znakWodny);
    EXPECT_FALSE(info.zaszyfrowany);
    EXPECT_TRUE(zIndeksu(przypadki[2].bajty)->zaszyfrowany);
}

TEST(Odsylacze, PrzyrostowaAktualizacjaBierzeNajnowszyObiekt)
{
    BudowaPdf pdf;
    stronyA4(pdf, 1);
    std::string bajty = pdf.bajty("<< /Root 1 0 R /Size 4 >>");
    const std::size_t poprzedni = ostatniXref(bajty);
    // A second revision replaces the page with an A3 one.
    const std::size_t strona = bajty.size();
    bajty += "3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 1190.55 841.89] >>\nendobj\n";
    const std::size_t xref = bajty.size();
    char wpis[32];
    std::snprintf(wpis, sizeof wpis, "%010zu 00000 n \n", strona);
    bajty += "xref\n3 1\n" + std::string(wpis) + "trailer\n<< /Root 1 0 R /Size 4 /Prev " +
             std::to_string(poprzedni) + " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    const std::optional<InfoPdf> info = zIndeksu(bajty);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->format(), QStringLiteral("A3"));
    EXPECT_EQ(*info, czytajPrzeszukaniem(bajty));
}

TEST(Odsylacze, NiepewnyIndeksOddajePrzeszukaniu)
{
    const std::string dobry = pelnyDokument().bajty("<< /Root 1 0 R /Size 9 >>");
    const auto zamien = [](std::string tekst, const std::string &co, const std::string &na) {
        const std::size_t p = tekst.find(co);
        EXPECT_NE(p, std::string::npos) << co;
        return p == std::string::npos ? tekst : tekst.replace(p, co.size(), na);
    };
    const std::size_t xref = ostatniXref(dobry);
    const struct
    {
        const char *opis;
        std::string bajty;
    } przypadki[] = {
        // Bytes inserted before the objects: every offset is off by one.
        {"przesuniete pozycje", zamien(dobry, "%PDF-1.7\n", "%PDF-1.7xx\n")},
        {"bez startxref", zamien(dobry, "startxref", "startxrex")},
        {"startxref poza plikiem",
         zamien(dobry, "startxref\n" + std::to_string(xref), "startxref\n99999999")},
        {"petla prev", zamien(dobry, "/Size 9", "/Size 9 /Prev " + std::to_string(xref))},
        // The catalog refers to an object the index does not list.
        {"brakujacy obiekt", zamien(dobry, "/Fields [5 0 R]", "/Fields [9 0 R]") +
                                 "9 0 obj << /T (PolePliku) /V (009) >> endobj\n"},
        {"katalog poza indeksem", zamien(dobry, "/Root 1 0 R", "/Root 99 0 R")},
    };
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.opis);
        EXPECT_FALSE(zIndeksu(p.bajty));
        // czytajPdf still answers, by the search.
        const std::optional<InfoPdf> info = czytajPdf(std::string_view(p.bajty));
        ASSERT_TRUE(info);
        EXPECT_EQ(*info, czytajPrzeszukaniem(p.bajty));
        EXPECT_EQ(info->strony, 2);
    }
    // The object the index missed is found by the search.
    EXPECT_EQ(czytajPdf(std::string_view(przypadki[4].bajty))->polePliku, QStringLiteral("009"));
}

TEST(Odsylacze, ParsowaneTylkoObiektyOdKatalogu)
{
    BudowaPdf pdf;
    stronyA4(pdf, 3);
    // 400,000 nulls and an object stream that nothing needs.
    std::string nulle = "[";
    for (int i = 0; i < 400000; ++i)
        nulle += "null ";
    pdf.obiekt(11, nulle + "]");
    pdf.obiekt(12, strumienObiektow({{20, "<< /A 1 >>"}, {21, "<< /B 2 >>"}}));
    const std::string bajty = pdf.bajty("<< /Root 1 0 R /Size 13 >>");
    ZrodloPamiec zrodlo(bajty);
    const std::unique_ptr<Dokument> dok = Dokument::zIndeksu(zrodlo);
    ASSERT_TRUE(dok);
    EXPECT_EQ(dok->strony().liczba, 3);
    EXPECT_TRUE(dok->nazwyWarstw().isEmpty());
    EXPECT_FALSE(dok->numerStrony());
    EXPECT_EQ(dok->wczytaneObiekty(), 5u); // catalog, page tree, three pages
    EXPECT_EQ(dok->otwarteStrumienieObiektow(), 0u);
}

TEST(Odsylacze, DuzyPlikCzytanyZakresami)
{
    // Larger than what is read whole: the facts come from a few ranges and match the bytes'.
    BudowaPdf pdf;
    stronyA4(pdf, 2);
    std::string obraz(6 << 20, '\0');
    for (std::size_t i = 0; i < obraz.size(); ++i)
        obraz[i] = static_cast<char>((i * 2654435761u) >> 13);
    pdf.obiekt(10, strumien("/Subtype /Image", obraz));
    pdf.obiekt(11, strumienObiektow({{12, "<< /T (PoleStrony1) /V (007) >>"}}));
    std::string bajty = pdf.bajty("<< /Root 1 0 R /Size 13 >>");
    // The field lives in the object stream: list it there (type 2) by a second revision.
    const std::size_t poprzedni = ostatniXref(bajty);
    const std::size_t katalog = bajty.size();
    bajty += "1 0 obj\n<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [12 0 R] >> >>\nendobj\n";
    // An xref stream listing the new catalog (type 1) and object 12 in stream 11 (type 2).
    const std::size_t xrefStm = bajty.size();
    std::string wiersze;
    const auto wiersz = [&](int typ, std::uint64_t a, int b) {
        wiersze += static_cast<char>(typ);
        for (int k = 3; k >= 0; --k)
            wiersze += static_cast<char>((a >> (8 * k)) & 0xFF);
        wiersze += static_cast<char>(b);
    };
    wiersz(1, katalog, 0);
    wiersz(2, 11, 0);
    wiersz(1, xrefStm, 0);
    bajty += "13 0 obj\n" +
             strumien("/Type /XRef /W [1 4 1] /Index [1 1 12 2] /Size 14 /Root 1 0 R /Prev " +
                          std::to_string(poprzedni),
                      wiersze) +
             "\nendobj\nstartxref\n" + std::to_string(xrefStm) + "\n%%EOF\n";

    const std::optional<InfoPdf> wPamieci = zIndeksu(bajty);
    ASSERT_TRUE(wPamieci);
    EXPECT_EQ(wPamieci->numerStrony, QStringLiteral("007"));
    EXPECT_EQ(*wPamieci, czytajPrzeszukaniem(bajty));

    QTemporaryDir folder;
    const QString sciezka = folder.filePath(QStringLiteral("duzy.pdf"));
    QFile plik(sciezka);
    ASSERT_TRUE(plik.open(QIODevice::WriteOnly));
    plik.write(qb(bajty));
    plik.close();
    ASSERT_TRUE(plik.open(QIODevice::ReadOnly));
    ZrodloPlik zrodlo(plik);
    const std::optional<InfoPdf> zPliku = czytajZIndeksu(zrodlo);
    ASSERT_TRUE(zPliku);
    EXPECT_EQ(*zPliku, *wPamieci);
    EXPECT_EQ(czytajPlikPdf(sciezka), *wPamieci);
}

TEST(Odsylacze, PredyktorPng)
{
    const struct
    {
        const char *opis;
        std::string dane;
        std::size_t kolumny;
        std::optional<std::string> wynik;
    } przypadki[] = {
        {"brak", std::string("\x00\x01\x02", 3), 2, std::string("\x01\x02", 2)},
        {"w lewo", std::string("\x01\x01\x01", 3), 2, std::string("\x01\x02", 2)},
        {"w gore", std::string("\x00\x05\x06\x02\x01\x01", 6), 2, std::string("\x05\x06\x06\x07", 4)},
        {"srednia", std::string("\x00\x04\x08\x03\x01\x01", 6), 2, std::string("\x04\x08\x03\x06", 4)},
        {"paeth", std::string("\x00\x04\x08\x04\x01\x01", 6), 2, std::string("\x04\x08\x05\x09", 4)},
        {"niepelny wiersz", std::string("\x00\x01", 2), 2, std::nullopt},
        {"nieznany znacznik", std::string("\x07\x01\x02", 3), 2, std::nullopt},
    };
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.opis);
        EXPECT_EQ(odwrocPredyktorPng(p.dane, p.kolumny), p.wynik);
    }
}

TEST(Odsylacze, NiedomknieteStronyNieSaCzytaneDoKoncaPlikuRazPoRaz)
{
    // Every page reached from the catalog opens a string that never closes, so each one
    // parses to the end of the file. Through the index this is bounded as the search bounds
    // it: the file goes to the search, which calls it a damaged structure.
    BudowaPdf pdf;
    const int stron = 3000;
    std::string kids;
    for (int i = 0; i < stron; ++i)
        kids += std::to_string(3 + i) + " 0 R ";
    pdf.obiekt(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.obiekt(2, "<< /Type /Pages /Kids [" + kids + "] >>");
    for (int i = 0; i < stron; ++i)
        pdf.obiekt(3 + i, "<< /Type /Page /Opis (" + std::string(200, 'x'));
    const std::string bajty = pdf.bajty("<< /Root 1 0 R >>");
    EXPECT_FALSE(zIndeksu(bajty));
    const std::optional<InfoPdf> info = czytajPdf(std::string_view(bajty));
    ASSERT_TRUE(info && info->blad);
    EXPECT_TRUE(info->blad->startsWith(QStringLiteral("uszkodzona struktura: ")));
}
