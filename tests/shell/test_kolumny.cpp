// The column arithmetic, the scrollbar arithmetic and the pure cell helpers of the table.
#include "app/project/dane_projektu.h"
#include "app/shell/stan/przewijanie.h"
#include "app/shell/stan/uklad_kolumn.h"
#include "app/tom/kolumny.h"
#include "app/tom/komorki.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <numeric>

using namespace tkm;
using nlohmann::ordered_json;

namespace {

double suma(const QList<double> &l)
{
    return std::accumulate(l.begin(), l.end(), 0.0);
}

// "kolumny" with the given percentages, titles from the table.
ordered_json kolumnyZProcentami(const QList<double> &procenty)
{
    ordered_json lista = ordered_json::array();
    for (double p : procenty)
        lista.push_back({{"tytul", "x"}, {"procent", p}});
    return {{"kolumny", lista}};
}

} // namespace

TEST(Kolumny, TableHas17ColumnsWhoseBaseWidthsAddUpTo2160)
{
    ASSERT_EQ(kolumny::kolumnyTabeli().size(), 17);
    EXPECT_DOUBLE_EQ(suma(kolumny::szerokosciBazowe()), 2160);
    EXPECT_DOUBLE_EQ(kolumny::domyslneWagi()[1], 320.0 / 2160);
    EXPECT_EQ(kolumny::tytuly().indexOf(QStringLiteral("BEZ PL")), 16);
}

TEST(Kolumny, NormalizujWagi)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Przypadek
    {
        const char *nazwa;
        QList<double> wagi;
        QList<double> wynik;
    } przypadki[] = {
        {"empty", {}, {}},
        {"scaled", {1, 3}, {0.25, 0.75}},
        {"non-positive and NaN become 0", {2, -1, nan, 2}, {0.5, 0, 0, 0.5}},
        {"nothing positive: equal shares", {0, -2}, {0.5, 0.5}},
    };
    for (const Przypadek &p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        const QList<double> w = kolumny::normalizujWagi(p.wagi);
        ASSERT_EQ(w.size(), p.wynik.size());
        for (qsizetype i = 0; i < w.size(); ++i)
            EXPECT_NEAR(w[i], p.wynik[i], 1e-12);
    }
}

TEST(Kolumny, WagiZJson)
{
    QList<double> procentyDo120(17, 120.0 / 17);
    QList<double> zMinusem(17, 5.0);
    zMinusem[3] = -1;
    ordered_json szesnascie = kolumnyZProcentami(QList<double>(16, 6.25));
    szesnascie["wagi"] = ordered_json::array();
    for (int i = 0; i < 17; ++i)
        szesnascie["wagi"].push_back(i == 0 ? 2 : 1);
    ordered_json zeSmieciami = kolumnyZProcentami(QList<double>(17, 5.0));
    zeSmieciami["kolumny"].insert(zeSmieciami["kolumny"].begin(), "tekst");
    zeSmieciami["kolumny"].push_back({{"procent", "7"}});

    struct Przypadek
    {
        const char *nazwa;
        ordered_json mapa;
        std::optional<double> pierwsza; // none: no usable weights
        double sumaWag = 0;
    } przypadki[] = {
        {"percentages adding up to 120 are kept as they are", kolumnyZProcentami(procentyDo120),
         120.0 / 17 / 100, 1.2},
        {"16 usable entries: the older \"wagi\" is used, normalised", szesnascie, 2.0 / 18, 1.0},
        {"non-object elements and text percentages are skipped", zeSmieciami, 0.05, 0.85},
        {"a negative percentage makes the list unusable", kolumnyZProcentami(zMinusem), std::nullopt},
        {"all zero is unusable", kolumnyZProcentami(QList<double>(17, 0.0)), std::nullopt},
        {"no key at all", ordered_json::object(), std::nullopt},
    };
    for (const Przypadek &p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        const auto wagi = kolumny::wagiZJson(p.mapa, 17);
        ASSERT_EQ(wagi.has_value(), p.pierwsza.has_value());
        if (!wagi)
            continue;
        ASSERT_EQ(wagi->size(), 17);
        EXPECT_NEAR(wagi->first(), *p.pierwsza, 1e-12);
        EXPECT_NEAR(suma(*wagi), p.sumaWag, 1e-9);
    }
}

TEST(Kolumny, StoredLayoutReadsBackWithTwoDecimals)
{
    const ordered_json zapis = kolumny::ukladKolumnDoJson(kolumny::domyslneWagi(), kolumny::tytuly());
    ASSERT_EQ(zapis["kolumny"].size(), 17u);
    EXPECT_EQ(zapis["kolumny"][1]["tytul"], "NAZWA PLIKU");
    EXPECT_EQ(zapis["kolumny"][5]["tytul"], "WIELKOŚĆ");
    EXPECT_DOUBLE_EQ(zapis["kolumny"][1]["procent"].get<double>(), 14.81); // 320 / 2160
    EXPECT_EQ(zapis.dump(), ordered_json::parse(zapis.dump()).dump());
    const auto wczytane = kolumny::wagiZJson(ordered_json::parse(zapis.dump()), 17);
    ASSERT_TRUE(wczytane);
    for (int i = 0; i < 17; ++i)
        EXPECT_NEAR((*wczytane)[i], kolumny::domyslneWagi()[i], 0.00005);
}

TEST(Kolumny, ObliczSzerokosci)
{
    const QList<double> min = kolumny::szerokosciMinimalne();
    struct Przypadek
    {
        const char *nazwa;
        QList<double> wagi;
        QList<double> minimalne;
        double szerokosc;
        QList<double> wynik; // empty: check only the sum below
        double razem;
    } przypadki[] = {
        {"no width", {0.5, 0.5}, {10, 10}, 0, {0, 0}, 0},
        {"plain shares", {0.25, 0.75}, {10, 10}, 400, {100, 300}, 400},
        {"minimums of another length are ignored", {0.5, 0.5}, {300}, 400, {200, 200}, 400},
        {"a column below its minimum takes from the others by their room",
         {0.1, 0.45, 0.45},
         {100, 50, 100},
         400,
         {100, 180 - 60 * 130.0 / 210, 180 - 60 * 80.0 / 210},
         400},
        {"a window narrower than the minimums: every column at its minimum", kolumny::domyslneWagi(), min,
         800, min, suma(min)},
        {"weights adding up to 1.2 give a table 1.2 times as wide",
         {0.6, 0.6},
         {10, 10},
         1000,
         {600, 600},
         1200},
    };
    for (const Przypadek &p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        const QList<double> w = kolumny::obliczSzerokosci(p.wagi, p.minimalne, p.szerokosc);
        ASSERT_EQ(w.size(), p.wagi.size());
        for (qsizetype i = 0; i < w.size(); ++i)
            EXPECT_NEAR(w[i], p.wynik[i], 1e-9) << "column " << i;
        EXPECT_NEAR(suma(w), p.razem, 1e-9);
    }
}

TEST(Kolumny, PrzesunGranice)
{
    const QList<double> wagi{0.2, 0.3, 0.5};
    const QList<double> min{50, 100, 50};
    struct Przypadek
    {
        const char *nazwa;
        int indeks;
        double dx;
        QList<double> wynik;
    } przypadki[] = {
        {"only the dragged column changes", 1, 100, {0.2, 0.4, 0.5}},
        {"a drag to the left stops at the minimum", 1, -250, {0.2, 0.1, 0.5}},
        {"less than half a pixel changes nothing", 0, 0.4, wagi},
        {"an index outside the list changes nothing", 3, 100, wagi},
    };
    for (const Przypadek &p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        const QList<double> w = kolumny::przesunGranice(wagi, p.indeks, min, p.dx, 1000);
        ASSERT_EQ(w.size(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(w[i], p.wynik[i], 1e-12);
    }
    // The total width changes by the same amount as the dragged column.
    const QList<double> po = kolumny::przesunGranice(wagi, 2, min, 37, 1000);
    EXPECT_NEAR((suma(po) - suma(wagi)) * 1000, 37, 1e-9);
}

TEST(Kolumny, PrzypnijSzerokosci)
{
    struct Przypadek
    {
        const char *nazwa;
        QList<double> szerokosci;
        QList<int> widoczne;
        double w;
        double stale;
        QList<double> wynik;
    } przypadki[] = {
        {"1000 px: 50 + 900 scaled by 880/950",
         {50, 900, 10},
         {0, 1, 2},
         1000,
         880,
         {50 * 880.0 / 950, 900 * 880.0 / 950, 10}},
        {"200 px: the minimums 50 + 130 scaled to 100",
         {50, 130},
         {0, 1},
         200,
         100,
         {50 * 100.0 / 180, 130 * 100.0 / 180}},
        {"within the limit nothing changes", {50, 300, 10}, {0, 1, 2}, 1000, 350, {50, 300, 10}},
        {"fewer than two visible columns", {50, 300}, {0}, 1000, 0, {50, 300}},
        {"no width", {50, 300}, {0, 1}, 0, 0, {50, 300}},
    };
    for (Przypadek &p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        EXPECT_NEAR(kolumny::przypnijSzerokosci(p.szerokosci, p.widoczne, p.w), p.stale, 1e-9);
        for (qsizetype i = 0; i < p.wynik.size(); ++i)
            EXPECT_NEAR(p.szerokosci[i], p.wynik[i], 1e-9);
    }
}

// Without a stored layout the narrow columns are at least as wide as their header and widest
// value need (one long value only up to a limit) and the name columns share the rest; a drag
// makes the drawn widths the user's own layout, a stored one is drawn as its weights say.
TEST(UkladKolumn, FitsTheContentUntilALayoutIsStoredOrDragged)
{
    stan::UkladKolumn uklad;
    QList<double> potrzebne(kolumny::liczbaKolumn, 0.0);
    potrzebne[kolumny::nr] = 96;
    potrzebne[kolumny::format] = 74;
    potrzebne[kolumny::wielkosc] = 80;
    potrzebne[kolumny::gr] = 400;    // one long group name
    potrzebne[kolumny::uwagi] = 120; // a text column: its header raises only its minimum
    ASSERT_TRUE(uklad.ustawPotrzebne(potrzebne));
    EXPECT_FALSE(uklad.ustawPotrzebne(potrzebne));
    EXPECT_TRUE(uklad.dopasowany());

    const QList<double> minimalne = kolumny::szerokosciMinimalne();
    for (double obszar : {1280.0, 1920.0, 2560.0}) {
        const stan::UkladTabeli u = uklad.uklad(obszar);
        EXPECT_GE(u.szerokosci[kolumny::nr], 96) << obszar;
        EXPECT_GE(u.szerokosci[kolumny::format], 74) << obszar;
        EXPECT_GE(u.szerokosci[kolumny::wielkosc], 80) << obszar;
        EXPECT_GE(u.szerokosci[kolumny::gr], kolumny::najwiekszaSzerokoscZTresci - 1e-9) << obszar;
        for (int k = 0; k < kolumny::liczbaKolumn; ++k)
            EXPECT_GE(u.szerokosci[k], minimalne[k] - 1e-9) << obszar << " " << k;
        EXPECT_GE(u.szerokosci[kolumny::uwagi], 120) << obszar;
    }
    // At 1280 the content needs more than the window has: everything at its (raised) minimum,
    // and the table scrolls. At 1920 it fits exactly, the name columns above their minimums.
    const stan::UkladTabeli waski = uklad.uklad(1280);
    EXPECT_GT(waski.razem, waski.w);
    EXPECT_DOUBLE_EQ(waski.szerokosci[kolumny::gr], kolumny::najwiekszaSzerokoscZTresci);
    const stan::UkladTabeli szeroki = uklad.uloz(1920);
    EXPECT_NEAR(szeroki.razem, szeroki.w, 1e-6);
    EXPECT_GT(szeroki.szerokosci[kolumny::plik], minimalne[kolumny::plik]);

    // Dragging the boundary after "NR" 30 px to the left: only "NR" changes, and the layout is
    // the user's from then on (the built-in minimum holds, not the content's).
    ASSERT_TRUE(
        uklad.przesunGranice(static_cast<int>(szeroki.widoczne.indexOf(kolumny::nr)), -30, szeroki.w));
    EXPECT_FALSE(uklad.dopasowany());
    const stan::UkladTabeli poPrzeciagnieciu = uklad.uklad(1920);
    for (int k = 0; k < kolumny::liczbaKolumn; ++k)
        EXPECT_NEAR(poPrzeciagnieciu.szerokosci[k], szeroki.szerokosci[k] - (k == kolumny::nr ? 30 : 0), 1e-6)
            << k;

    // Stored weights are drawn as they are; stored default weights (what restoring writes)
    // fit the content again.
    QTemporaryDir dir;
    QList<double> wagi = kolumny::domyslneWagi();
    wagi[kolumny::nr] = 0.01;
    dane_projektu::dopiszDoUstawienProjektu(dir.path(), kolumny::ukladKolumnDoJson(wagi, kolumny::tytuly()));
    uklad.wczytaj(dir.path());
    EXPECT_FALSE(uklad.dopasowany());
    EXPECT_DOUBLE_EQ(uklad.uklad(1280).szerokosci[kolumny::nr], minimalne[kolumny::nr]);
    uklad.przywrocDomyslne();
    uklad.zapisz(dir.path());
    uklad.wczytaj(dir.path());
    EXPECT_TRUE(uklad.dopasowany());
    EXPECT_GE(uklad.uklad(1280).szerokosci[kolumny::nr], 96);
}

TEST(Przewijanie, DlugoscUchwytu)
{
    struct Przypadek
    {
        const char *nazwa;
        przewijanie::Polozenie polozenie;
        double tor;
        double dlugosc;
    } przypadki[] = {
        {"half of the content in view: half the track", {0, 0, 500, 500}, 400, 200},
        {"1000 rows in a view of 20: at least 24 px", {0, 0, 980 * 30, 600}, 600, 24},
        {"a track shorter than the minimum: the whole track", {0, 0, 5000, 100}, 20, 20},
        {"nothing to scroll: the whole track", {0, 0, 0, 300}, 300, 300},
    };
    for (const Przypadek &p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        EXPECT_NEAR(przewijanie::dlugoscUchwytu(p.polozenie, p.tor), p.dlugosc, 1e-9);
    }
}

TEST(Przewijanie, UchwytIPrzeciaganie)
{
    // A list shorter than its view draws no thumb and cannot be dragged.
    EXPECT_FALSE(przewijanie::uchwyt({0, 0, 0, 300}, 10, 300));
    EXPECT_FALSE(przewijanie::poPrzeciagnieciu({0, 0, 0, 300}, 300, 50));

    // The thumb lies within the list's span, from its top at the start to its bottom at the end.
    const przewijanie::Polozenie p{0, 0, 900, 300};
    const auto naPoczatku = przewijanie::uchwyt(p, 40, 300);
    ASSERT_TRUE(naPoczatku);
    EXPECT_DOUBLE_EQ(naPoczatku->gora, 40);
    EXPECT_DOUBLE_EQ(naPoczatku->dlugosc, 75);
    const auto naKoncu = przewijanie::uchwyt({900, 0, 900, 300}, 40, 300);
    EXPECT_DOUBLE_EQ(naKoncu->gora + naKoncu->dlugosc, 340);

    // Dragging the strip by the track length moves the list by its whole range.
    EXPECT_DOUBLE_EQ(*przewijanie::poPrzeciagnieciu(p, 300, 300 - 75), 900);
    EXPECT_DOUBLE_EQ(*przewijanie::poPrzeciagnieciu(p, 300, -50), 0);
}

TEST(Przewijanie, PrzewinPoziomo)
{
    // A table narrower than the width: no range, drags do nothing.
    EXPECT_FALSE(przewijanie::przewinPoziomo(0, -100, 800, 1000));
    // Content follows the pointer: a drag to the left scrolls right, limited to the range.
    EXPECT_DOUBLE_EQ(*przewijanie::przewinPoziomo(0, -100, 1500, 1000), 100);
    EXPECT_DOUBLE_EQ(*przewijanie::przewinPoziomo(450, -100, 1500, 1000), 500);
    EXPECT_DOUBLE_EQ(*przewijanie::przewinPoziomo(100, 300, 1500, 1000), 0);
    EXPECT_FALSE(przewijanie::przewinPoziomo(500, -100, 1500, 1000));
    EXPECT_FALSE(przewijanie::przewinPoziomo(100, 0.005, 1500, 1000));
}

TEST(Komorki, ProsteFunkcje)
{
    EXPECT_EQ(komorki::formatujMB(0), QString());
    EXPECT_EQ(komorki::formatujMB(52429), QStringLiteral("0,05"));
    EXPECT_EQ(komorki::formatujMB(1048576), QStringLiteral("1,00"));
    EXPECT_EQ(komorki::formatujDate(std::nullopt), QString());
    EXPECT_EQ(komorki::formatujDate(QDateTime(QDate(2024, 3, 7), QTime(9, 5))),
              QStringLiteral("2024-03-07 09:05"));

    struct Ikona
    {
        const char *nazwa;
        komorki::Ikona ikona;
        komorki::Kolor kolor;
    } ikony[] = {
        {"a.PDF", komorki::Ikona::pdf, komorki::Kolor::czerwonyPdf},
        {"a.csv", komorki::Ikona::arkusz, komorki::Kolor::zielonyArkusz},
        {"a.doc", komorki::Ikona::dokument, komorki::Kolor::niebieskiDokument},
        {"a.TIFF", komorki::Ikona::obraz, komorki::Kolor::fioletowyObraz},
        {"a.dxf", komorki::Ikona::rysunek, komorki::Kolor::pomaranczowy},
        {"CONFIG.JSON", komorki::Ikona::ustawienia, komorki::Kolor::wyciszony},
        {"x-config.json", komorki::Ikona::plik, komorki::Kolor::wyciszony},
    };
    for (const Ikona &i : ikony) {
        SCOPED_TRACE(i.nazwa);
        EXPECT_EQ(komorki::ikonaPliku(QString::fromUtf8(i.nazwa)), (komorki::IkonaPliku{i.ikona, i.kolor}));
    }

    // Column 50 px wide: the arrow slot spans 17 to 31 from the row's left edge (8 of padding).
    EXPECT_FALSE(komorki::trafilWStrzalke(16.9, 50));
    EXPECT_TRUE(komorki::trafilWStrzalke(17, 50));
    EXPECT_TRUE(komorki::trafilWStrzalke(31, 50));
    EXPECT_FALSE(komorki::trafilWStrzalke(31.1, 50));
    EXPECT_TRUE(komorki::trafilWStrzalke(8, 20)); // narrower than the content: from the padding on

    EXPECT_EQ(komorki::sciezkaWzgledna(QStringLiteral("/p/Proj/1 A/x.pdf"), QStringLiteral("/p/Proj")),
              QStringLiteral("1 A/x.pdf"));
    EXPECT_EQ(komorki::sciezkaWzgledna(QStringLiteral("/p/Proj/x.pdf"), QStringLiteral("/p/Proj/")),
              QStringLiteral("x.pdf"));
    EXPECT_EQ(komorki::sciezkaWzgledna(QStringLiteral("/inne/y.pdf"), QStringLiteral("/p/Proj")),
              QStringLiteral("y.pdf"));
}

// The layout that fits the content: narrow columns exactly what they need, the name columns
// the rest, in proportion, none under its need; a wider window widens the name column only.
TEST(SzerokosciDopasowane, NarrowColumnsFitAndTheNamesTakeTheRest)
{
    using namespace tkm::kolumny;
    QList<double> potrzebne(liczbaKolumn, 0.0);
    for (int k = 0; k < liczbaKolumn; ++k)
        potrzebne[k] = szerokoscZTresci(k) ? 60.0 : 40.0;
    potrzebne[nazwa] = 300; // about 40 characters of a name
    QList<int> wszystkie;
    for (int k = 0; k < liczbaKolumn; ++k)
        wszystkie << k;
    struct Przypadek
    {
        const char *nazwa;
        double w;
    };
    double poprzedniaNazwa = 0;
    for (const Przypadek &p : {Przypadek{"1280", 1248}, Przypadek{"1920", 1888}, Przypadek{"3000", 2968}}) {
        SCOPED_TRACE(p.nazwa);
        const QList<double> s = szerokosciDopasowane(potrzebne, wszystkie, p.w);
        double razem = 0;
        for (int k = 0; k < liczbaKolumn; ++k) {
            razem += s[k];
            if (szerokoscZTresci(k))
                EXPECT_DOUBLE_EQ(s[k], std::max(60.0, szerokosciMinimalne()[k]));
            else
                EXPECT_GE(s[k], std::max(potrzebne[k], szerokosciMinimalne()[k]) - 1e-9) << k;
        }
        EXPECT_GE(s[nazwa], 300.0);
        EXPECT_GE(s[nazwa], poprzedniaNazwa);
        poprzedniaNazwa = s[nazwa];
        // When everything fits, the columns fill the width exactly.
        if (razem > p.w + 1e-6)
            EXPECT_EQ(s[nazwa], 300.0);
        else
            EXPECT_NEAR(razem, p.w, 1e-6);
    }
    // At a wide window the name column is the widest column.
    const QList<double> szeroko = szerokosciDopasowane(potrzebne, wszystkie, 2968);
    EXPECT_EQ(std::max_element(szeroko.cbegin(), szeroko.cend()) - szeroko.cbegin(), nazwa);
    // Hidden columns get nothing and leave their share to the others.
    QList<int> bezNowych = wszystkie;
    bezNowych.removeAll(nowaNazwa);
    bezNowych.removeAll(bezPl);
    const QList<double> bez = szerokosciDopasowane(potrzebne, bezNowych, 1888);
    EXPECT_EQ(bez[nowaNazwa], 0.0);
    EXPECT_GT(bez[nazwa], szerokosciDopasowane(potrzebne, wszystkie, 1888)[nazwa]);
}

TEST(PodpowiedzNaglowka, EveryTitledColumnSaysWhatItCounts)
{
    using namespace tkm::kolumny;
    for (int k = 0; k < liczbaKolumn; ++k)
        EXPECT_FALSE(podpowiedzNaglowka(k).isEmpty()) << k;
    EXPECT_TRUE(podpowiedzNaglowka(-1).isEmpty());
    // The two look-alike headers tell each other apart.
    EXPECT_TRUE(podpowiedzNaglowka(stron).contains(QStringLiteral("liczba stron, nie numer")));
    EXPECT_TRUE(podpowiedzNaglowka(strona).contains(QStringLiteral("nie liczba stron")));
}
