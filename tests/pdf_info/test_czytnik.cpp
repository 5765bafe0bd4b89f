// The token reader and the object loading, on texts built byte by byte.
#include "app/pdf_info/pdf_info_detail.h"

#include "budowa_pdf.h"

#include <gtest/gtest.h>

using namespace tkm::pdf_info::detail;
using namespace std::string_literals;

namespace {

Wartosc czytaj(std::string_view tekst)
{
    Czytnik c(tekst);
    return c.wartosc();
}

std::string napis(std::string_view tekst)
{
    const Wartosc w = czytaj(tekst);
    const auto *n = w.jako<Napis>();
    return n ? n->bajty : "<nie napis>";
}

Dokument wczytany(std::string_view tekst)
{
    Dokument d(tekst);
    d.wczytajObiekty();
    d.rozwiazStrumienieObiektow();
    return d;
}

std::int64_t calkowita(const Dokument &d, std::int64_t numer)
{
    const Wartosc *w = d.obiekt(numer);
    const auto *n = w ? w->jako<std::int64_t>() : nullptr;
    return n ? *n : -1;
}

} // namespace

TEST(Czytnik, NapisyOkragleISzesnastkowe)
{
    const struct
    {
        std::string tekst;
        std::string bajty;
    } przypadki[] = {
        {"(a(b)c)", "a(b)c"},
        {"(\\101)", "A"},
        {"(\\0053)", "\0053"s},
        {"(\\q)", "q"},
        {"(ab\\\ncd)", "abcd"},
        {"(ab\\\r\ncd)", "abcd"},
        {"(\\n\\r\\t\\b\\f\\(\\)\\\\)", "\n\r\t\b\f()\\"},
        {"(\\777)", "\xFF"},
        {"(niedomkniety", "niedomkniety"},
        {"(ab\\", "ab"},
        {"<414>", "\x41\x40"},
        {"<>", ""},
        {"<4 1 x 4 2>", "AB"},
        {"<4142", "AB"},
    };
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.tekst);
        EXPECT_EQ(napis(p.tekst), p.bajty);
    }
}

TEST(Czytnik, NazwyISlowa)
{
    const struct
    {
        std::string tekst;
        std::string nazwa;
    } przypadki[] = {
        {"/A#42", "AB"}, {"/A#4", "A#4"}, {"/Lime#20Green", "Lime Green"}, {"/A#zz", "A#zz"},
        {"/", ""},       {"/A)B", "A)B"}, {"/A{b}%c/D", "A{b}%c"},         {"/A[", "A"},
    };
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.tekst);
        const Wartosc w = czytaj(p.tekst);
        ASSERT_TRUE(w.jako<Nazwa>());
        EXPECT_EQ(w.jako<Nazwa>()->nazwa, p.nazwa);
    }
    Czytnik c("  % komentarz\r\n abc)d%e(f");
    EXPECT_EQ(c.slowo(), "abc)d%e");
    Czytnik pusty("(x");
    EXPECT_EQ(pusty.slowo(), std::nullopt);
    EXPECT_EQ(pusty.poz, 0u);
}

TEST(Czytnik, LiczbyIOdwolania)
{
    Czytnik c("12 0 R 12 0 X 1.7 0 R -.5 +3 4. true null foo");
    EXPECT_EQ(c.wartosc().jako<Ref>()->numer, 12);
    EXPECT_EQ(*c.wartosc().jako<std::int64_t>(), 12);
    EXPECT_EQ(*c.wartosc().jako<std::int64_t>(), 0); // the reader stayed right behind 12
    EXPECT_TRUE(c.wartosc().jako<Slowo>());
    EXPECT_EQ(c.wartosc().jako<Ref>()->numer, 1);
    EXPECT_EQ(*c.wartosc().jako<double>(), -0.5);
    EXPECT_EQ(*c.wartosc().jako<std::int64_t>(), 3);
    EXPECT_EQ(*c.wartosc().jako<double>(), 4.0);
    EXPECT_EQ(*c.wartosc().jako<bool>(), true);
    EXPECT_TRUE(c.wartosc().pusta());
    EXPECT_TRUE(c.wartosc().jako<Slowo>());
    EXPECT_TRUE(c.wartosc().pusta()); // end of the text
    // Integers beyond 64 bits are reals; exponent forms are no numbers.
    EXPECT_TRUE(czytaj("99999999999999999999").jako<double>());
    EXPECT_TRUE(czytaj("1e5").jako<Slowo>());
    EXPECT_TRUE(czytaj("1.2.3").jako<Slowo>());
    EXPECT_TRUE(czytaj("+-5").jako<Slowo>());
    EXPECT_TRUE(czytaj("--5").jako<Slowo>());
    EXPECT_TRUE(czytaj("-").jako<Slowo>());
}

TEST(Czytnik, SlownikiITablice)
{
    const Wartosc w = czytaj("<< /A 1 /B [1 (x) /N] /A 2 3 /C null ] /D >> /E");
    const auto *s = w.jako<Slownik>();
    ASSERT_TRUE(s);
    ASSERT_EQ(s->rozmiar(), 5u);
    EXPECT_EQ(s->klucz(0), "A"); // a repeated key keeps its first place and takes the later value
    EXPECT_EQ(*s->wartosc(0).jako<std::int64_t>(), 2);
    EXPECT_EQ(s->wartosc(1).jako<Tablica>()->elementy.size(), 3u);
    EXPECT_EQ(s->klucz(2), "C"); // the number key 3 was dropped; "] " after null skipped
    EXPECT_TRUE(s->wartosc(2).pusta());
    // `/D >>`: the first > is read as D's value (none), the second as a key that gives none;
    // the dictionary never closes and /E takes the none at the end.
    EXPECT_EQ(s->klucz(3), "D");
    EXPECT_EQ(s->klucz(4), "E");

    const Wartosc t = czytaj("[1 [2 > 3] } ");
    ASSERT_TRUE(t.jako<Tablica>());
    EXPECT_EQ(t.jako<Tablica>()->elementy.size(), 3u); // 1, [2 none 3], none; unterminated
}

TEST(Czytnik, DuzySlownikBezKwadratowegoCzasu)
{
    std::string tekst = "<<";
    for (int i = 0; i < 200000; ++i)
        tekst += " /K" + std::to_string(i % 50000) + " " + std::to_string(i);
    const Wartosc w = czytaj(tekst + " >>");
    const auto *s = w.jako<Slownik>();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->rozmiar(), 50000u);
    EXPECT_EQ(*s->znajdz("K7")->jako<std::int64_t>(), 150007);
}

TEST(Czytnik, ZbytGlebokieZagniezdzenieKonczyObiekt)
{
    const std::string gleboko(100000, '[');
    EXPECT_THROW(czytaj(gleboko), BladStruktury);
    const std::string dopuszczalne =
        std::string(maksZagniezdzenie, '[') + std::string(maksZagniezdzenie, ']');
    EXPECT_NO_THROW(czytaj(dopuszczalne));

    // In a file, the too deeply nested object is skipped and the others stay.
    BudowaPdf pdf;
    pdf.obiekt("1");
    pdf.obiekt(std::string(5000, '[') + std::string(5000, '<'));
    pdf.obiekt("3");
    const std::string b = pdf.bajty("<< >>");
    const Dokument d = wczytany(b);
    EXPECT_EQ(calkowita(d, 1), 1);
    EXPECT_EQ(d.obiekt(2), nullptr);
    EXPECT_EQ(calkowita(d, 3), 3);
}

TEST(Czytnik, Dekodery)
{
    EXPECT_EQ(runLength("\x02\x41\x42\x43\xFE\x44\x80\x45"s), "ABCDDD");
    EXPECT_EQ(runLength("\x05\x41"s), "A"); // copy runs past the end: as many as there are
    EXPECT_EQ(runLength("\xFE"s), "");      // repeat without its byte stops
    EXPECT_EQ(asciiHex("41 42 4>43"), "AB@");
    EXPECT_EQ(asciiHex("414"), "A@");
    EXPECT_EQ(ascii85("87cURD]i,\"Ebo80~>"), "Hello World!");
    EXPECT_EQ(ascii85("87cURD]i,\"Ebo8"), "Hello World"); // partial final group
    EXPECT_EQ(ascii85("z87czUR~>"), "\0\0\0\0Hell"s);     // z inside a group ignored
    EXPECT_EQ(ascii85("8 7 c\nU R"), "Hell");             // white space skipped
    EXPECT_EQ(ascii85("!"), "");                          // a single leftover gives nothing

    const std::string tekst(100000, 'x');
    EXPECT_EQ(inflate(zlib(tekst)), tekst);
    EXPECT_EQ(inflate(deflateSurowy(tekst)), tekst);
    EXPECT_EQ(inflate("to nie jest deflate"), std::nullopt);
    // The declared size only sizes the buffer: short, exact, long or absurd, the output is the
    // same, and the limit holds whatever the stream declares.
    for (const std::size_t podpowiedz :
         {std::size_t(1), tekst.size(), tekst.size() * 3, std::size_t(1) << 40}) {
        SCOPED_TRACE(podpowiedz);
        EXPECT_EQ(inflate(zlib(tekst), maksZdekodowane, podpowiedz), tekst);
        EXPECT_EQ(inflate(zlib(tekst), tekst.size(), podpowiedz), tekst);
        EXPECT_EQ(inflate(zlib(tekst), tekst.size() - 1, podpowiedz), std::nullopt);
    }
    EXPECT_EQ(inflate(zlib(""), 0), "");
    // A truncated stream keeps what it held.
    const std::string uciety = zlib(std::string(5000, 'a') + std::string(5000, 'b')).substr(0, 20);
    ASSERT_TRUE(inflate(uciety));
    EXPECT_EQ(inflate(uciety)->substr(0, 10), "aaaaaaaaaa");
}

TEST(Czytnik, BombaDekompresyjnaJestNieczytelna)
{
    // 1 GB of zeros compresses to about 1 MB; decoding it must not take a gigabyte.
    z_stream z{};
    deflateInit(&z, 1);
    std::string spakowane;
    const std::string zera(1 << 20, '\0');
    char bufor[1 << 16];
    for (int i = 0; i < 200; ++i) {
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zera.data()));
        z.avail_in = static_cast<uInt>(zera.size());
        do {
            z.next_out = reinterpret_cast<Bytef *>(bufor);
            z.avail_out = sizeof bufor;
            deflate(&z, i == 199 ? Z_FINISH : Z_NO_FLUSH);
            spakowane.append(bufor, sizeof bufor - z.avail_out);
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    EXPECT_EQ(inflate(spakowane), std::nullopt);
}

TEST(Czytnik, NaglowkiObiektow)
{
    const std::string tekst = "1 0 obj 11 endobj\n"
                              "x2 0 obj 22 endobj\n" // digits glued to a letter
                              " 3 0obj 33\n"         // no white space before obj
                              " 4 x obj 44\n"
                              " 5\n\r 0\t obj 55\n"
                              " 99999999999999999999 0 obj 66\n"
                              " 7 0 obj 70 endobj 7 0 obj 77 endobj\n"
                              "%PDF-";
    const Dokument d = wczytany(tekst);
    EXPECT_EQ(calkowita(d, 1), 11);
    EXPECT_EQ(d.obiekt(2), nullptr);
    EXPECT_EQ(d.obiekt(3), nullptr);
    EXPECT_EQ(d.obiekt(4), nullptr);
    EXPECT_EQ(calkowita(d, 5), 55);
    EXPECT_EQ(calkowita(d, 7), 77); // the later definition wins...
    EXPECT_EQ(d.numery(), (std::vector<std::int64_t>{1, 5, 7}));
    EXPECT_FALSE(d.zaszyfrowany());
}

TEST(Czytnik, DaneStrumienia)
{
    const struct
    {
        const char *opis;
        std::string tekst;
        std::string dane;
    } przypadki[] = {
        {"dobra dlugosc", "1 0 obj << /Length 3 >> stream\r\nabc\r\nendstream", "abc"},
        {"dlugosc obejmuje endstream w tekscie", "1 0 obj << /Length 13 >> stream\nab endstream \nendstream",
         "ab endstream "},
        {"odwolanie nie jest sledzone",
         "1 0 obj << /Length 2 0 R >> stream\nabc\r\nendstream 2 0 obj 1 endobj", "abc"},
        {"za dluga", "1 0 obj << /Length 50 >> stream\nabc\nendstream", "abc"},
        {"za krotka", "1 0 obj << /Length 1 >> stream\nabc\rendstream", "abc"},
        {"ujemna", "1 0 obj << /Length -1 >> stream\nabc\n\nendstream", "abc\n"},
        {"rzeczywista", "1 0 obj << /Length 3.0 >> stream\nabcd\nendstream", "abcd"},
        {"bez endstream", "1 0 obj << /Length 99 >> stream\nabc", ""},
        {"puste", "1 0 obj << >> stream\nendstream", ""},
    };
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.opis);
        const Dokument d = wczytany(p.tekst);
        const Wartosc *w = d.obiekt(1);
        ASSERT_TRUE(w && w->jako<Strumien>());
        EXPECT_EQ(w->jako<Strumien>()->dane, p.dane);
    }
    // "stream" after something that is not a dictionary leaves the value as it is.
    const Dokument d = wczytany("1 0 obj 5 stream\nabc\nendstream");
    EXPECT_EQ(calkowita(d, 1), 5);
}

TEST(Czytnik, WieleStrumieniBezEndstreamWCzasieLiniowym)
{
    std::string tekst;
    for (int i = 1; i <= 100000; ++i)
        tekst += std::to_string(i) + " 0 obj <<>> stream\n";
    const Dokument d = wczytany(tekst);
    EXPECT_EQ(d.liczbaObiektow(), 100000u);
}

TEST(Czytnik, NiedomknieteObiektyNieTrwajaGodzinami)
{
    // Every header starts an array that runs to the end of the text: without a bound this is
    // quadratic. The file is refused instead.
    std::string tekst = "%PDF-1.4\n";
    for (int i = 1; i <= 200000; ++i)
        tekst += std::to_string(i) + " 0 obj [ ";
    Dokument d(tekst);
    EXPECT_THROW(d.wczytajObiekty(), BladStruktury);
}

TEST(Czytnik, StrumienieObiektow)
{
    BudowaPdf pdf;
    pdf.obiekt(1, "(bezposredni)");
    pdf.obiekt(2, strumienObiektow({{1, "(ze strumienia)"}, {3, "<< /A 3 >>"}, {4, "44"}, {4, "45"}}));
    pdf.obiekt(5,
               "<< /Type /ObjStm /N 1 /First 4 /Filter /Nieznany /Length 8 >>\nstream\n6 0 66 \nendstream");
    pdf.obiekt(7, strumien("/Type /ObjStm /N 9 /First 8 /Filter /ASCIIHexDecode",
                           "38203020392033203838203939>")); // "8 0 9 3 88 99": pairs (8,0) (9,3)
    const std::string b = pdf.bajty("<< >>");
    const Dokument d = wczytany(b);
    EXPECT_EQ(d.obiekt(1)->jako<Napis>()->bajty, "bezposredni");
    EXPECT_TRUE(d.obiekt(3)->jako<Slownik>());
    EXPECT_EQ(calkowita(d, 4), 45); // a later pair for the same number replaces
    EXPECT_EQ(d.obiekt(6), nullptr);
    EXPECT_EQ(calkowita(d, 8), 88);
    EXPECT_EQ(calkowita(d, 9), 99);
}

TEST(Czytnik, OdwolaniaIKatalog)
{
    std::string lancuch;
    for (int i = 1; i <= 40; ++i)
        lancuch += std::to_string(i) + " 0 obj " + std::to_string(i + 1) + " 0 R endobj\n";
    lancuch += "41 0 obj 7 endobj\n";
    lancuch += "50 0 obj 51 0 R endobj 51 0 obj 50 0 R endobj\n";
    const Dokument d = wczytany(lancuch);
    const Wartosc r10{Ref{10}}; // 32 references to reach 41
    const Wartosc r9{Ref{9}};   // 33
    ASSERT_TRUE(d.rozw(r10).jako<std::int64_t>());
    EXPECT_EQ(*d.rozw(r10).jako<std::int64_t>(), 7);
    EXPECT_TRUE(d.rozw(r9).pusta());
    EXPECT_TRUE(d.rozw(Wartosc{Ref{50}}).pusta());
    EXPECT_TRUE(d.rozw(Wartosc{Ref{1000}}).pusta());
    EXPECT_EQ(d.katalog(), nullptr);

    // Without the keyword trailer the catalog is found by its type.
    const Dokument bezTrailera = wczytany("1 0 obj << /Type /Catalog /X 1 >> endobj");
    ASSERT_TRUE(bezTrailera.katalog());
    EXPECT_TRUE(bezTrailera.katalog()->ma("X"));

    // The first trailer whose /Root resolves wins; a direct catalog in the trailer is kept.
    const Dokument trailery =
        wczytany("1 0 obj << /Type /Catalog /Nr 1 >> endobj 2 0 obj << /Nr 2 >> endobj\n"
                 "trailer << /Root 9 0 R >> trailer\r\n<< /Root 2 0 R >> trailer<</Root 1 0 R>>");
    EXPECT_EQ(*trailery.katalog()->znajdz("Nr")->jako<std::int64_t>(), 2);
    const Dokument bezposredni = wczytany("1 0 obj 1 endobj trailer << /Root << /Nr 3 >> >>");
    EXPECT_EQ(*bezposredni.katalog()->znajdz("Nr")->jako<std::int64_t>(), 3);
}

TEST(Czytnik, TekstyNapisow)
{
    const struct
    {
        std::string bajty;
        QString tekst;
    } przypadki[] = {
        {"\xFE\xFF\x00\x41\x00\x42"s, QStringLiteral("AB")},
        {"\xFF\xFE\x41\x00\x42\x00"s, QStringLiteral("AB")},
        {"\x41\x00\x42\x00"s, QStringLiteral("AB")},
        {"\x00\x41\x00\x42"s, QStringLiteral("AB")},
        {"\xFE\xFF\x01\x41\x00"s, QStringLiteral("Ł")}, // odd last byte dropped
        {"\x95\x9B\xA0 \x18"s, QStringLiteral("Łł€ ˘")},
        {"abc"s, QStringLiteral("abc")},
        {"\xE9t\xE9"s, QStringLiteral("été")},
    };
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.tekst.toStdString());
        EXPECT_EQ(dekodujNapis(p.bajty), p.tekst);
    }
}

TEST(Czytnik, WzorceNaGranicyBlokuWyszukiwania)
{
    // The file is searched in blocks of 1 MiB; a header, the encryption marker or a trailer
    // that straddles a block's end must still be found.
    constexpr std::size_t granica = std::size_t(1) << 20;
    for (int przesuniecie = -9; przesuniecie <= 1; ++przesuniecie) {
        SCOPED_TRACE(przesuniecie);
        const auto wstaw = [&](const std::string &wzorzec, std::size_t pozycjaWzorca,
                               std::size_t koniecTekstu) {
            std::string tekst(koniecTekstu, ' ');
            tekst.replace(pozycjaWzorca, wzorzec.size(), wzorzec);
            return tekst;
        };
        const std::size_t p = granica + static_cast<std::size_t>(przesuniecie);
        const std::string naglowek = wstaw("7 0 obj << /Type /Catalog >> endobj", p - 4, granica + 64);
        const Dokument d = wczytany(naglowek);
        ASSERT_TRUE(d.obiekt(7));
        EXPECT_TRUE(d.katalog());
        EXPECT_TRUE(wczytany(wstaw("1 0 obj 1 endobj /Encrypt", p - 17, granica + 64)).zaszyfrowany());
        const Dokument t =
            wczytany(wstaw("1 0 obj << /Nr 5 >> endobj trailer <</Root 1 0 R>>", p - 27, granica + 64));
        ASSERT_TRUE(t.katalog());
        EXPECT_TRUE(t.katalog()->ma("Nr"));
    }
}

TEST(Czytnik, DekodowanieMaWspolnyLimitDokumentu)
{
    // Three object streams of a few kilobytes, each inflating to 60 MB: the first is read,
    // the document's decoding allowance (128 MB plus four times the file) stops the third.
    const auto strumien = [&](int numer) {
        const std::string naglowek = std::to_string(numer) + " 0 ";
        const std::string podwojnie = zlib(zlib(naglowek + std::string(60 << 20, ' ') + "(ok)", 1), 1);
        return ::strumien("/Type /ObjStm /N 1 /First " + std::to_string(naglowek.size()) +
                              " /Filter [/FlateDecode /Fl]",
                          podwojnie);
    };
    BudowaPdf pdf;
    pdf.obiekt(1, strumien(10));
    pdf.obiekt(2, strumien(11));
    pdf.obiekt(3, strumien(12));
    const std::string b = pdf.bajty("<< >>");
    ASSERT_LT(b.size(), 200000u);
    const Dokument d = wczytany(b);
    ASSERT_TRUE(d.obiekt(10) && d.obiekt(10)->jako<Napis>());
    EXPECT_EQ(d.obiekt(10)->jako<Napis>()->bajty, "ok");
    EXPECT_EQ(d.obiekt(12), nullptr);

    std::string filtry;
    for (int i = 0; i < 17; ++i)
        filtry += "/Crypt ";
    const Dokument dlugi =
        wczytany("1 0 obj << /Filter [" + filtry + "] /Length 3 >> stream\nabc\nendstream");
    EXPECT_EQ(dlugi.odkoduj(*dlugi.obiekt(1)->jako<Strumien>()), std::nullopt);
    const Dokument krotki =
        wczytany("1 0 obj << /Filter [/Crypt /AHx /Crypt] /Length 4 >> stream\n4142\nendstream");
    EXPECT_EQ(krotki.odkoduj(*krotki.obiekt(1)->jako<Strumien>()), "AB");
}
