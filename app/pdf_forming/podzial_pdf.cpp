// Splitting a large drawing onto A4/A3 sheets that are printed at 100 % and glued together.
#include "app/pdf_forming/podzial_pdf.h"

#include "app/pdf_forming/czcionka_pdf.h"
#include "app/pdf_forming/grafika_pdf.h"
#include "app/pdf_forming/kontrola_wyniku.h"
#include "app/pdf_forming/zakladki_pdf.h"
#include "app/sheets/odmiana.h"

#include <QDate>
#include <QDateTime>

#include <qpdf/Buffer.hh>
#include <qpdf/Pl_Count.hh>
#include <qpdf/Pl_Discard.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <libdeflate.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace tkm::podzial_pdf {

using podzial_a3::Arkusz;
using podzial_a3::mm;
using podzial_a3::PlanArkuszy;

namespace {

constexpr double ptNaMm = 72.0 / 25.4; // 2.834645669291339

const pdf::Pioro pioroBelki{{150, 150, 150}, 0.4};
const pdf::Pioro pioroLinii{{90, 90, 90}, 0.3};
constexpr pdf::Kolor pedzelBelki{200, 200, 200};
constexpr pdf::Kolor pedzelMinimapy{120, 120, 120};
constexpr pdf::Kolor kolorTekstu{25, 25, 25};
constexpr pdf::Kolor kolorZakladki{90, 90, 90};

QString _dataIso(const QDate &data)
{
    return QStringLiteral("%1-%2-%3")
        .arg(data.year(), 4, 10, QLatin1Char('0'))
        .arg(data.month(), 2, 10, QLatin1Char('0'))
        .arg(data.day(), 2, 10, QLatin1Char('0'));
}

pdf::CzcionkaPdf _czcionka(const std::optional<QByteArray> &bajty, double stopien)
{
    if (bajty) {
        try {
            return pdf::CzcionkaPdf::zTrueType(*bajty, stopien);
        } catch (const pdf::BladPdf &) {
            // A damaged print font prints like a missing one.
        }
    }
    return pdf::CzcionkaPdf::helvetica(stopien);
}

// The drawing is by far the largest part of a split: stored once, it is deflated harder than
// the writer's own quick pass would do it. Level 8 packs a drawing as small as 9, the
// strongest of the lazy-matching levels, and quicker; the near-optimal levels above shrink it
// by another 3 % at about twice the time.
constexpr int poziomDeflate = 8;

std::optional<std::string> _deflate(const Buffer &dane)
{
    libdeflate_compressor *kompresor = libdeflate_alloc_compressor(poziomDeflate);
    if (!kompresor)
        return std::nullopt;
    std::string wynik(libdeflate_zlib_compress_bound(kompresor, dane.getSize()), '\0');
    const std::size_t dlugosc =
        libdeflate_zlib_compress(kompresor, dane.getBuffer(), dane.getSize(), wynik.data(), wynik.size());
    libdeflate_free_compressor(kompresor);
    if (dlugosc == 0)
        return std::nullopt;
    wynik.resize(dlugosc);
    wynik.shrink_to_fit(); // a large drawing's spare bound is megabytes
    return wynik;
}

// Flate alone, without parameters: such bytes may be swapped for any other deflate of the
// same content.
bool _tylkoFlate(QPDFObjectHandle slownik)
{
    QPDFObjectHandle filtr = slownik.getKey("/Filter");
    if (filtr.isArray() && filtr.getArrayNItems() == 1)
        filtr = filtr.getArrayItem(0);
    QPDFObjectHandle parametry = slownik.getKey("/DecodeParms");
    if (parametry.isArray() && parametry.getArrayNItems() == 1)
        parametry = parametry.getArrayItem(0);
    const bool bezParametrow =
        parametry.isNull() || (parametry.isDictionary() && parametry.getKeys().empty());
    return filtr.isNameAndEquals("/FlateDecode") && bezParametrow;
}

std::string _bajty(const std::shared_ptr<Buffer> &bufor)
{
    return std::string(reinterpret_cast<const char *>(bufor->getBuffer()), bufor->getSize());
}

void _zapiszJakJest(QPDFObjectHandle strumien, const std::string &spakowane)
{
    strumien.replaceStreamData(spakowane, QPDFObjectHandle::newName("/FlateDecode"),
                               QPDFObjectHandle::newNull());
    // Written as it is: the writer would otherwise inflate it and deflate it again, weaker.
    strumien.setFilterOnWrite(false);
}

// The source page's own compressed content, when it is one stream that only Flate decodes:
// then it holds exactly the template's content and may be stored instead of it.
std::optional<std::string> _spakowanaTrescZrodla(pdf::DokumentPdf &rysunek, int strona)
{
    QPDFObjectHandle tresc = rysunek.stronaObiekt(strona).getKey("/Contents");
    if (tresc.isArray() && tresc.getArrayNItems() == 1)
        tresc = tresc.getArrayItem(0);
    if (!tresc.isStream() || !_tylkoFlate(tresc.getDict()))
        return std::nullopt;
    return _bajty(tresc.getRawStreamData());
}

// Forms that the drawing draws hold as much as a page does: a turned page's drawing, or an
// export that puts its whole drawing into one form. Large ones are deflated the same way,
// where that makes them smaller; small ones are not worth the time.
constexpr std::size_t najmniejszaForma = 64 * 1024;

void _spakujFormyRysunku(QPDFObjectHandle forma, const std::vector<QPDF *> &zrodla,
                         std::set<QPDFObjGen> &odwiedzone, int glebokosc = 0)
{
    QPDFObjectHandle xobiekty = forma.getDict().getKey("/Resources").getKey("/XObject");
    if (!xobiekty.isDictionary() || glebokosc > 16)
        return;
    auto ostrzezenia = [&zrodla] {
        std::size_t n = 0;
        for (QPDF *q : zrodla)
            n += q->numWarnings();
        return n;
    };
    for (const std::string &klucz : xobiekty.getKeys()) {
        QPDFObjectHandle x = xobiekty.getKey(klucz);
        if (!x.isStream() || !x.isIndirect() || !odwiedzone.insert(x.getObjGen()).second ||
            !x.getDict().getKey("/Subtype").isNameAndEquals("/Form"))
            continue;
        _spakujFormyRysunku(x, zrodla, odwiedzone, glebokosc + 1);
        const bool flate = _tylkoFlate(x.getDict());
        if (!flate && x.getDict().hasKey("/Filter"))
            continue;
        try {
            const std::size_t surowych = x.getRawStreamData()->getSize();
            if (surowych < najmniejszaForma)
                continue;
            // Content that decodes only with complaints is left as the source has it.
            const std::size_t przed = ostrzezenia();
            const std::shared_ptr<Buffer> dane = x.getStreamData(qpdf_dl_generalized);
            if (ostrzezenia() != przed)
                continue;
            if (const auto spakowane = _deflate(*dane); spakowane && (!flate || spakowane->size() < surowych))
                _zapiszJakJest(x, *spakowane);
        } catch (const std::exception &) {
            // left to the writer and the output check, as any other stream
        }
    }
}

// Stores the template's content as the smaller of its harder deflate and, where it can stand
// in, the source's own compressed bytes; both decode to the same content, byte for byte.
// `czysty`: the content was read without a warning, so the source's bytes are whole.
// `forma`: the template as the output document holds it.
void _spakujSzablon(pdf::DokumentPdf &rysunek, int strona, QPDFObjectHandle forma, bool czysty)
{
    if (forma.getDict().hasKey("/Filter"))
        return;
    std::optional<std::string> spakowana = _deflate(*forma.getRawStreamData());
    if (czysty) {
        if (auto wlasna = _spakowanaTrescZrodla(rysunek, strona);
            wlasna && (!spakowana || wlasna->size() <= spakowana->size()))
            spakowana = std::move(wlasna);
    }
    if (spakowana)
        _zapiszJakJest(forma, *spakowana);
    // otherwise the writer deflates it as any other stream
}

// Decoded content up to which a page's template is stored afresh and deflated harder.
constexpr qint64 trescDoPrzepakowania = qint64(64) << 20;

// Bytes a page's content decodes to, counted as they pass, never held.
qint64 _bajtyTresci(pdf::DokumentPdf &rysunek, int strona)
{
    try {
        Pl_Discard nicosc;
        Pl_Count licznik("tresc strony", &nicosc);
        QPDFPageObjectHelper(rysunek.stronaObiekt(strona)).pipeContents(&licznik);
        return licznik.getCount();
    } catch (const std::exception &) {
        return 0; // the template's own reading decides what a broken page gives
    }
}

// Draws the sheets of one output document.
class Rysownik
{
public:
    Rysownik(const std::optional<QByteArray> &czcionka, const QDateTime &kiedy, pdf::DokumentPdf &dokument,
             const QString &nazwa)
        : dokument(dokument)
        , nazwa(nazwa)
        , kiedy(kiedy)
        , czcionkaLinijki(_czcionka(czcionka, 6.5))
        , czcionkaMala(czcionkaLinijki.wStopniu(8))
        , czcionkaDuza(czcionkaLinijki.wStopniu(9.5))
    {
    }

    int narysujArkusz(const Arkusz &a, const PlanArkuszy &plan, pdf::Rozmiar zrodlo,
                      const std::optional<pdf::SzablonStrony> &szablon)
    {
        const double pw = plan.szerokoscPapieruMm();
        const double ph = plan.wysokoscPapieruMm();
        const double szer = pw * ptNaMm;
        const double wys = ph * ptNaMm;
        const int strona = dokument.nowaStrona({szer, wys});
        pdf::GrafikaPdf g = dokument.grafika(strona);

        g.zapiszStan();
        g.przytnij({0, 0, szer, wys});
        if (szablon && plan.szerokoscRysunkuMm > 0) {
            const double s = plan.skala;
            const double k = zrodlo.szerokosc / plan.szerokoscRysunkuMm * s; // points per drawing mm
            g.rysujSzablon(*szablon, -a.xMm * k, -a.yMm * k, zrodlo.szerokosc * s, zrodlo.wysokosc * s);
        }
        g.przywrocStan();

        _krzyzyki(g, plan, a, pw, ph);

        double lewa = 0;
        if (a.kolumna > 1) {
            lewa = std::min(szer, 14 * ptNaMm);
            const auto mapa = _belka(g, a, {0, 0, lewa, wys}, true, plan, ph >= 100, false);
            if (mapa)
                _minimapa(g, plan, a, *mapa);
        }
        if (a.wiersz > 1)
            _belka(g, a, {lewa, 0, szer - lewa, 14 * ptNaMm}, false, plan, pw >= 100);
        g.zakoncz();
        return strona;
    }

private:
    std::optional<pdf::Prostokat> _belka(pdf::GrafikaPdf &g, const Arkusz &a, const pdf::Prostokat &b,
                                         bool pionowa, const PlanArkuszy &plan, bool zMinimapa,
                                         bool minimapaObrotowa = true)
    {
        const double dlugosc = pionowa ? b.wysokosc : b.szerokosc;
        const double grubosc = pionowa ? b.szerokosc : b.wysokosc;

        g.zapiszStan();
        g.przezroczystoscWypelnienia(0.55);
        g.prostokat(b, pioroBelki, pedzelBelki);
        g.przywrocStan();

        std::optional<pdf::Prostokat> prosta;
        if (pionowa && zMinimapa && !minimapaObrotowa) {
            const double x1 = b.x + 1.8 * ptNaMm;
            const double y1 = b.dol() - 43 * ptNaMm;
            prosta = pdf::Prostokat{x1, y1, b.prawa() - 1.6 * ptNaMm - x1, b.dol() - 3 * ptNaMm - y1};
        }

        g.zapiszStan();
        if (pionowa) {
            // u runs up the band from its bottom end, v to the right from the page's left edge.
            g.przesun(b.x, b.dol());
            g.obroc(-90);
        } else {
            g.przesun(b.x, b.y);
        }
        const pdf::Prostokat obszarLinijki{3 * ptNaMm, 1.6 * ptNaMm, dlugosc - 6 * ptNaMm,
                                           grubosc - 3 * ptNaMm};
        if (zMinimapa && !prosta)
            _minimapa(g, plan, a, {3 * ptNaMm, 1.8 * ptNaMm, 40 * ptNaMm, grubosc - 3.4 * ptNaMm});
        const double u0 = (zMinimapa ? 47 : 3) * ptNaMm;
        const double u1 = dlugosc - 3 * ptNaMm;

        const auto &f =
            plan.format == podzial_a3::FormatArkusza::a3 ? QStringLiteral("A3") : QStringLiteral("A4");
        const auto &o = plan.orientacja == podzial_a3::Orientacja::poziom ? QStringLiteral("poziom")
                                                                          : QStringLiteral("pion");
        QString pierwsza = QStringLiteral("Arkusz %1/%2 · %3 %4 · zakładka %5")
                               .arg(a.numer)
                               .arg(a.kolumn * a.wierszy)
                               .arg(f, o, mm(plan.zakladkaMm));
        if (std::abs(plan.skala - 1) > 0.000000001)
            pierwsza += QStringLiteral(" · skala %1%").arg(std::llround(plan.skala * 100));
        _tekst(g, czcionkaDuza, pierwsza, {u0, 1.6 * ptNaMm, u1 - u0, 4.2 * ptNaMm});
        const QString druga = QStringLiteral("X %1–%2 mm · Y %3–%4 mm · sąsiedzi: %5 · %6 · %7")
                                  .arg(mm(a.xMm), mm(a.xMm + a.szerokoscMm), mm(a.yMm),
                                       mm(a.yMm + a.wysokoscMm), _sasiedzi(a), nazwa, _dataIso(kiedy.date()));
        _tekst(g, czcionkaMala, druga, {u0, 5.8 * ptNaMm, u1 - u0, 4.2 * ptNaMm});

        _linijka(g, obszarLinijki);
        g.przywrocStan();
        return prosta;
    }

    void _minimapa(pdf::GrafikaPdf &g, const PlanArkuszy &plan, const Arkusz &a, const pdf::Prostokat &r)
    {
        const double s = plan.skala;
        const double dw = plan.szerokoscRysunkuMm * s;
        const double dh = plan.wysokoscRysunkuMm * s;
        if (dw <= 0 || dh <= 0 || r.szerokosc <= 0 || r.wysokosc <= 0)
            return;
        const double f = std::min(r.szerokosc / dw, r.wysokosc / dh);
        const pdf::Prostokat zarys{r.x + (r.szerokosc - dw * f) / 2, r.y + (r.wysokosc - dh * f) / 2, dw * f,
                                   dh * f};
        g.prostokat(zarys, pioroLinii, std::nullopt);
        const double fx = std::clamp(a.xMm * s / dw, 0.0, 1.0);
        const double fy = std::clamp(a.yMm * s / dh, 0.0, 1.0);
        const double fw = std::clamp(plan.szerokoscPapieruMm() / dw, 0.0, 1.0);
        const double fh = std::clamp(plan.wysokoscPapieruMm() / dh, 0.0, 1.0);
        const double x = zarys.x + fx * zarys.szerokosc;
        const double y = zarys.y + fy * zarys.wysokosc;
        g.prostokat({x, y, std::min(fw * zarys.szerokosc, zarys.prawa() - x),
                     std::min(fh * zarys.wysokosc, zarys.dol() - y)},
                    std::nullopt, pedzelMinimapy);
    }

    // The ruler's line is exactly as long as its label says, so a print at any other scale
    // shows at once.
    void _linijka(pdf::GrafikaPdf &g, const pdf::Prostokat &obszar)
    {
        const double l = std::min(obszar.szerokosc / ptNaMm - 12, 100.0);
        if (l < 30)
            return;
        const long long dlugosc = std::llround(l);
        const QString etykieta = QStringLiteral("%1 mm").arg(dlugosc);
        const double v = obszar.dol() - 0.6 * ptNaMm;
        double u0 = obszar.prawa() - (4 + l) * ptNaMm;
        // The label follows the line's end; where it would run past the band's end (and off
        // the page) the whole ruler moves back by that much, keeping its length.
        const double koniecEtykiety =
            u0 + static_cast<double>(dlugosc) * ptNaMm + 1.5 * ptNaMm + czcionkaLinijki.szerokosc(etykieta);
        const double koniecBelki = obszar.prawa() + 3 * ptNaMm;
        if (koniecEtykiety > koniecBelki)
            u0 = std::max(obszar.x, u0 - (koniecEtykiety - koniecBelki));
        const double u1 = u0 + static_cast<double>(dlugosc) * ptNaMm;
        g.linia(u0, v, u1, v, pioroLinii);
        for (long long t = 0; t <= dlugosc; t += 10) {
            const double kreska = (t == 0 || t == 50 || t == 100) ? 2.2 : 1.2;
            const double u = u0 + static_cast<double>(t) * ptNaMm;
            g.linia(u, v, u, v - kreska * ptNaMm, pioroLinii);
        }
        _tekst(g, czcionkaLinijki, etykieta, {u1 + 1.5 * ptNaMm, v - 3 * ptNaMm, 20 * ptNaMm, 3.5 * ptNaMm});
    }

    static QString _sasiedzi(const Arkusz &a)
    {
        QStringList czesci;
        if (a.wiersz > 1)
            czesci << QStringLiteral("↑ ark. %1").arg(a.numer - a.kolumn);
        if (a.wiersz < a.wierszy)
            czesci << QStringLiteral("↓ ark. %1").arg(a.numer + a.kolumn);
        if (a.kolumna > 1)
            czesci << QStringLiteral("← ark. %1").arg(a.numer - 1);
        if (a.kolumna < a.kolumn)
            czesci << QStringLiteral("→ ark. %1").arg(a.numer + 1);
        return czesci.isEmpty() ? QStringLiteral("brak — cały rysunek") : czesci.join(QStringLiteral(", "));
    }

    void _krzyzyki(pdf::GrafikaPdf &g, const PlanArkuszy &plan, const Arkusz &a, double pw, double ph)
    {
        const double c = plan.zakladkaMm > 0 ? plan.zakladkaMm / 2 : 0;
        if (a.kolumna > 1)
            for (double f : {0.2, 0.5, 0.8})
                _krzyzyk(g, c, f * ph, pw, ph);
        if (a.wiersz > 1)
            for (double f : {0.2, 0.5, 0.8})
                _krzyzyk(g, f * pw, c, pw, ph);
    }

    void _krzyzyk(pdf::GrafikaPdf &g, double x, double y, double pw, double ph)
    {
        x = std::clamp(x, 0.0, pw);
        y = std::clamp(y, 0.0, ph);
        g.linia(std::max(0.0, x - 4) * ptNaMm, y * ptNaMm, std::min(pw, x + 4) * ptNaMm, y * ptNaMm,
                pioroLinii);
        g.linia(x * ptNaMm, std::max(0.0, y - 4) * ptNaMm, x * ptNaMm, std::min(ph, y + 4) * ptNaMm,
                pioroLinii);
    }

    static void _tekst(pdf::GrafikaPdf &g, const pdf::CzcionkaPdf &czcionka, const QString &tekst,
                       const pdf::Prostokat &p)
    {
        g.tekst(czcionka, tekst, p, kolorTekstu, pdf::Wyrownanie::doLewej, pdf::WyrownaniePionowe::doSrodka);
    }

    pdf::DokumentPdf &dokument;
    QString nazwa;
    QDateTime kiedy;
    pdf::CzcionkaPdf czcionkaLinijki;
    pdf::CzcionkaPdf czcionkaMala;
    pdf::CzcionkaPdf czcionkaDuza;
};

} // namespace

WynikPodzialu podzielPdfNaArkusze(const std::optional<QByteArray> &czcionka, const QString &nazwa,
                                  const podzial_a3::UstawieniaPodzialu &ustawienia, const QByteArray &zrodlo)
{
    pdf::DokumentPdf wczytany = pdf::DokumentPdf::zBajtow(zrodlo);
    std::optional<pdf::DokumentPdf> prosty;
    if (wczytany.maObroty())
        prosty.emplace(wczytany.wyprostujObrot());
    pdf::DokumentPdf &rysunek = prosty ? *prosty : wczytany;

    QStringList uwagi;
    const int n = rysunek.liczbaStron();
    if (n > 1)
        uwagi << QStringLiteral("Plik ma %1 — każda dzielona osobno, numeracja arkuszy jest ciągła.")
                     .arg(odmiana::odmianaStron(n));

    std::vector<PlanArkuszy> plany;
    long long arkuszy = 0;
    for (int i = 0; i < n; ++i) {
        const pdf::Rozmiar r = rysunek.rozmiarStrony(i);
        plany.push_back(podzial_a3::zaplanuj(ustawienia, r.szerokosc / ptNaMm, r.wysokosc / ptNaMm));
        arkuszy += plany.back().arkusze.size();
        // The per-plan limit keeps one page sane; the sum must stay a page count too.
        if (arkuszy > podzial_a3::najwiecejArkuszy)
            throw std::invalid_argument(
                QStringLiteral("Za dużo arkuszy (ponad 100 000) — zmniejsz skalę albo zakładkę.")
                    .toStdString());
    }
    if (arkuszy > 20)
        uwagi << QStringLiteral("Wyjdzie %1 — sprawdź format i zakładkę, zanim wydrukujesz całość.")
                     .arg(odmiana::odmianaArkuszy(arkuszy));

    pdf::DokumentPdf wynik = pdf::DokumentPdf::pusty();
    // The sheets' texts are printed, never typed into.
    wynik.osadzajTylkoUzyteZnaki();
    Rysownik rysownik(czcionka, QDateTime::currentDateTime(), wynik, nazwa);
    std::vector<pdf::Zakladka> zakladki;
    std::set<QPDFObjGen> spakowaneFormy;
    pdf::WspolneSzablony wspolne;
    // A drawing of hundreds of megabytes of operators is lent to its template still
    // compressed as the source has it, rather than decoded into memory, copied and deflated
    // again (which would take minutes and gigabytes); a smaller one gets the harder deflate.
    const auto zrob = [&rysunek, &wspolne](int i) {
        return _bajtyTresci(rysunek, i) > trescDoPrzepakowania ? rysunek.szablonPozyczony(i, wspolne.uzyte)
                                                               : rysunek.szablonStrony(i);
    };
    for (int i = 0; i < n; ++i) {
        const PlanArkuszy &plan = plany[static_cast<std::size_t>(i)];
        // One template per source page (or per kind of pages sharing their drawing), drawn on
        // each of its sheets: the drawing is stored once however many sheets show it.
        const std::size_t ostrzezenia = rysunek.qpdf().numWarnings();
        const std::optional<pdf::SzablonStrony> szablon = rysunek.szablonWspolny(i, wspolne, zrob);
        if (szablon) {
            QPDFObjectHandle forma = wynik.formaSzablonu(*szablon);
            _spakujSzablon(rysunek, i, forma, rysunek.qpdf().numWarnings() == ostrzezenia);
            _spakujFormyRysunku(forma, {&rysunek.qpdf(), &wynik.qpdf()}, spakowaneFormy);
        }
        const pdf::Rozmiar rozmiar = rysunek.rozmiarStrony(i);
        pdf::Zakladka strona;
        strona.tytul = n == 1 ? nazwa : QStringLiteral("%1 — strona %2/%3").arg(nazwa).arg(i + 1).arg(n);
        strona.strona = -1;
        for (const Arkusz &a : plan.arkusze) {
            const int indeks = rysownik.narysujArkusz(a, plan, rozmiar, szablon);
            if (strona.strona < 0)
                strona.strona = indeks;
            strona.dzieci.push_back({QStringLiteral("Arkusz %1/%2").arg(a.numer).arg(a.kolumn * a.wierszy),
                                     indeks,
                                     0,
                                     0,
                                     kolorZakladki,
                                     {}});
        }
        zakladki.push_back(std::move(strona));
    }
    pdf::ustawZakladki(wynik, zakladki);

    WynikPodzialu w;
    // A sheet's few content streams become one, and the many small objects of the sheets go
    // into object streams, so the sheets' own share of the file stays small.
    for (QPDFPageObjectHelper strona : QPDFPageDocumentHelper(wynik.qpdf()).getAllPages())
        strona.coalesceContentStreams();
    w.bajty = wynik.zapiszZwarcie();
    w.strony = wynik.liczbaStron();
    // The documents are gone before the result is read back: with tens of thousands of pages
    // each of them holds as much as the check does.
    wynik = pdf::DokumentPdf::pusty();
    prosty.reset();
    wczytany = pdf::DokumentPdf::pusty();
    // A problem the writing added (the source's own damage aside) is not handed out.
    formowanie_pdf::odrzucUszkodzony(w.bajty, zrodlo);
    w.arkusze = static_cast<int>(arkuszy);
    w.uwagi = uwagi;
    return w;
}

} // namespace tkm::podzial_pdf
