#include "app/pdf_info/pdf_info.h"

#include "app/pdf_info/pdf_info_detail.h"
#include "app/platforma/tozsamosc_pliku.h"

#include <QFile>
#include <QSet>

#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace tkm::pdf_info {

using namespace detail;

namespace {

bool blisko(double a, double b, double tolerancja)
{
    return std::abs(a - b) <= tolerancja;
}

// Points to millimetres, in this order of operations so that 595.276 pt gives 210 mm.
double mm(double punkty)
{
    return punkty * 25.4 / 72;
}

// PDFDocEncoding where it differs from Latin-1: codes 24..31 and 128..160.
char16_t znakPdfDoc(unsigned char c)
{
    static constexpr char16_t niskie[8] = {0x02D8, 0x02C7, 0x02C6, 0x02D9, 0x02DD, 0x02DB, 0x02DA, 0x02DC};
    static constexpr char16_t wysokie[33] = {
        0x2022, 0x2020, 0x2021, 0x2026, 0x2014, 0x2013, 0x0192, 0x2044, 0x2039, 0x203A, 0x2212,
        0x2030, 0x201E, 0x201C, 0x201D, 0x2018, 0x2019, 0x201A, 0x2122, 0xFB01, 0xFB02, 0x0141,
        0x0152, 0x0160, 0x0178, 0x017D, 0x0131, 0x0142, 0x0153, 0x0161, 0x017E, 0x009F, 0x20AC};
    if (c >= 24 && c <= 31)
        return niskie[c - 24];
    if (c >= 128 && c <= 160)
        return wysokie[c - 128];
    return c;
}

QString utf16(std::string_view b, bool bigEndian)
{
    QString wynik;
    wynik.reserve(static_cast<qsizetype>(b.size() / 2));
    for (std::size_t i = 0; i + 1 < b.size(); i += 2) {
        const auto hi = static_cast<unsigned char>(b[bigEndian ? i : i + 1]);
        const auto lo = static_cast<unsigned char>(b[bigEndian ? i + 1 : i]);
        wynik += QChar(static_cast<char16_t>(hi << 8 | lo));
    }
    return wynik;
}

std::optional<Rozmiar> rozmiarPudla(const Dokument &dok, const Wartosc *wartosc)
{
    if (!wartosc)
        return std::nullopt;
    const auto *t = dok.rozw(*wartosc).jako<Tablica>();
    if (!t || t->elementy.size() < 4)
        return std::nullopt;
    double liczby[4];
    int ile = 0;
    for (const Wartosc &e : t->elementy) {
        if (const auto l = dok.rozw(e).liczba()) {
            liczby[ile++] = *l;
            if (ile == 4)
                break;
        }
    }
    if (ile < 4)
        return std::nullopt;
    const Rozmiar r{mm(std::abs(liczby[2] - liczby[0])), mm(std::abs(liczby[3] - liczby[1]))};
    if (!(r.szerokosc > 0) || !(r.wysokosc > 0))
        return std::nullopt;
    return r;
}

std::optional<Rozmiar> pudloStrony(const Dokument &dok, const Slownik &strona)
{
    if (auto r = rozmiarPudla(dok, strona.znajdz("MediaBox")))
        return r;
    return rozmiarPudla(dok, strona.znajdz("CropBox"));
}

// A /Rotate taken to its nearest integer (halves away from zero), kept only when it is a
// multiple of 90, normalised into 0..359.
std::optional<int> obrotStrony(const Dokument &dok, const Wartosc *wartosc)
{
    if (!wartosc)
        return std::nullopt;
    const Wartosc &w = dok.rozw(*wartosc);
    if (const auto *n = w.jako<std::int64_t>()) {
        if (*n % 90 != 0)
            return std::nullopt;
        return static_cast<int>((*n % 360 + 360) % 360);
    }
    if (const auto *d = w.jako<double>()) {
        const double r = std::round(*d);
        if (!std::isfinite(r) || std::fmod(r, 90) != 0)
            return std::nullopt;
        const double m = std::fmod(r, 360);
        return static_cast<int>(m < 0 ? m + 360 : m);
    }
    return std::nullopt;
}

Rozmiar poObrocie(Rozmiar r, int obrot)
{
    return obrot == 90 || obrot == 270 ? Rozmiar{r.wysokosc, r.szerokosc} : r;
}

// Whether a page's resources lead to a footer or page-number field of the program drawn into
// the content (flattened by cleaning, fitting or "Usuń pola stopki", of this or an earlier
// version), where it prints beside the number stamped later. Told without decoding any
// content, and only from what the program itself put there: the program names every
// resource it adds "Tkm{kind}{n}", so only XObjects under such names are looked at (foreign
// documents are not read any further), and a field's appearance is a form whose box is
// exactly the page-number box (14 x 9 mm) or the footer box (180 x 4 mm) of the footer
// geometry, which the program measures with a millimetre of its own.
class WtopioneStopki
{
public:
    explicit WtopioneStopki(const Dokument &dok)
        : dok(dok)
    {
    }

    bool wZasobach(const Wartosc *zasoby, int glebokosc = 0)
    {
        const Slownik *z = zasoby ? dok.slownik(*zasoby) : nullptr;
        const Wartosc *xobject = z ? z->znajdz("XObject") : nullptr;
        const Slownik *x = xobject ? dok.slownik(*xobject) : nullptr;
        if (!x)
            return false;
        for (std::size_t i = 0; i < x->rozmiar(); ++i)
            if (x->klucz(i).starts_with("TkmXObject") && wFormie(x->wartosc(i), glebokosc))
                return true;
        return false;
    }

private:
    static constexpr double mmStopki = 2.835714286;
    // A fitted page draws its source page as one of our forms, which holds the flattened
    // fields: two levels are what the program makes; a few more cover a fit of a fit.
    static constexpr int maksGlebokosc = 8;

    static bool poleStopki(double szerokosc, double wysokosc)
    {
        const auto pasuje = [&](double w, double h) {
            // Tight enough that a field of 14 x 9 mm measured in true millimetres (0.015
            // points narrower) is not taken for ours.
            return blisko(szerokosc, w * mmStopki, 0.005) && blisko(wysokosc, h * mmStopki, 0.005);
        };
        return pasuje(14, 9) || pasuje(180, 4);
    }

    bool wFormie(const Wartosc &wartosc, int glebokosc)
    {
        if (glebokosc >= maksGlebokosc)
            return false;
        const auto *ref = wartosc.jako<Ref>();
        if (ref)
            if (const auto it = znane.find(ref->numer); it != znane.end())
                return it->second;
        if (ref)
            znane[ref->numer] = false; // a form that draws itself ends here
        const auto *strumien = dok.rozw(wartosc).jako<Strumien>();
        bool jest = false;
        if (strumien) {
            const Slownik &slownik = strumien->slownik;
            const Wartosc *podtyp = slownik.znajdz("Subtype");
            if (podtyp && dok.nazwa(*podtyp) == std::string_view("Form")) {
                const Wartosc *bbox = slownik.znajdz("BBox");
                const auto *t = bbox ? dok.rozw(*bbox).jako<Tablica>() : nullptr;
                if (t && t->elementy.size() == 4) {
                    const auto l = [&](std::size_t i) {
                        return dok.rozw(t->elementy[i]).liczba().value_or(0);
                    };
                    jest = poleStopki(std::abs(l(2) - l(0)), std::abs(l(3) - l(1)));
                }
                if (!jest)
                    jest = wZasobach(slownik.znajdz("Resources"), glebokosc + 1);
            }
        }
        if (ref)
            znane[ref->numer] = jest;
        return jest;
    }

    const Dokument &dok;
    std::unordered_map<std::int64_t, bool> znane;
};

struct SpacerStron
{
    const Dokument &dok;
    StronyDokumentu wynik;
    WtopioneStopki wtopione;
    std::unordered_set<std::int64_t> odwiedzone;
    // A /Kids array shared by many nodes would be gone through once per node. Once an array
    // has been gone through, every reference in it is in `odwiedzone`, so a later pass can
    // only reach its direct (non-reference) kids: those positions are all it looks at.
    std::unordered_map<const Tablica *, std::vector<std::size_t>> bezposrednieDzieci;
    // Direct kids shared that way would still multiply; past this the file is refused.
    std::size_t krokow = 0;
    std::size_t limitKrokow = 0;

    void krok()
    {
        if (++krokow > limitKrokow)
            throw BladStruktury("drzewo stron jest zbyt rozbudowane");
    }

    void odwiedz(const Wartosc &wezel, std::optional<Rozmiar> pudlo, int obrot, const Wartosc *zasoby,
                 int glebokosc)
    {
        if (glebokosc > maksGlebokoscStron)
            throw BladStruktury("drzewo stron jest zbyt głębokie");
        krok();
        const Slownik *s = dok.slownik(wezel);
        if (!s)
            return;
        const Wartosc *typ = s->znajdz("Type");
        const bool wezelStron = typ && dok.nazwa(*typ) == std::string_view("Pages");
        if (auto wlasne = pudloStrony(dok, *s))
            pudlo = wlasne;
        if (auto wlasny = obrotStrony(dok, s->znajdz("Rotate")))
            obrot = *wlasny;
        if (const Wartosc *wlasne = s->znajdz("Resources"))
            zasoby = wlasne;
        if (!wezelStron && !s->ma("Kids")) {
            if (wynik.liczba++ == 0)
                wynik.obrot = obrot;
            if (pudlo)
                wynik.rozmiary.push_back(poObrocie(*pudlo, obrot));
            if (wtopione.wZasobach(zasoby))
                wynik.wtopioneStopki.push_back(wynik.liczba);
            return;
        }
        const Wartosc *kids = s->znajdz("Kids");
        const auto *t = kids ? dok.rozw(*kids).jako<Tablica>() : nullptr;
        if (!t)
            return;
        if (const auto it = bezposrednieDzieci.find(t); it != bezposrednieDzieci.end()) {
            const std::vector<std::size_t> pozycje = it->second;
            for (const std::size_t i : pozycje)
                odwiedz(t->elementy[i], pudlo, obrot, zasoby, glebokosc + 1);
            return;
        }
        std::vector<std::size_t> bezposrednie;
        for (std::size_t i = 0; i < t->elementy.size(); ++i) {
            krok();
            const Wartosc &dziecko = t->elementy[i];
            if (const auto *ref = dziecko.jako<Ref>()) {
                if (!odwiedzone.insert(ref->numer).second)
                    continue;
            } else {
                bezposrednie.push_back(i);
            }
            odwiedz(dziecko, pudlo, obrot, zasoby, glebokosc + 1);
        }
        bezposrednieDzieci.emplace(t, std::move(bezposrednie));
    }
};

// A name's text (one char per byte) or a string decoded as a text string; none otherwise.
std::optional<QString> tekstWartosci(const Dokument &dok, const Wartosc &wartosc)
{
    const Wartosc &w = dok.rozw(wartosc);
    if (const auto *n = w.jako<Nazwa>())
        return QString::fromLatin1(n->nazwa.data(), static_cast<qsizetype>(n->nazwa.size()));
    if (const auto *s = w.jako<Napis>())
        return dekodujNapis(s->bajty);
    return std::nullopt;
}

// Form-field search: the first field, depth-first in /Fields and /Kids order, whose full
// name matches.
struct SzukaniePola
{
    const Dokument &dok;
    QString szukana; // lower case
    QString dokladna;
    bool dokladnie;
    // A node reached again through the same reference, at the same depth under the same
    // parent name, answers as before (no match, or the search would have ended): shared
    // /Kids cannot make the search exponential.
    QSet<QString> bez;
    // Distinct names along every path could still multiply; past this the file is refused.
    static constexpr int maksOdwiedzinPol = 1'000'000;
    int odwiedzin = 0;

    bool pasuje(const QString &pelna) const
    {
        if (dokladnie)
            return pelna == dokladna || pelna.toLower().endsWith(u'.' + szukana);
        return pelna.section(u'.', -1).toLower().startsWith(szukana);
    }

    std::optional<QString> szukaj(const Wartosc &wezel, const QString &rodzic, int glebokosc)
    {
        if (glebokosc > maksGlebokoscPol)
            return std::nullopt;
        if (++odwiedzin > maksOdwiedzinPol)
            throw BladStruktury("zbyt rozbudowane drzewo pól formularza");
        if (const auto *ref = wezel.jako<Ref>()) {
            const QString klucz =
                QString::number(ref->numer) + u'|' + QString::number(glebokosc) + u'|' + rodzic;
            if (bez.contains(klucz))
                return std::nullopt;
            bez.insert(klucz);
        }
        const Slownik *s = dok.slownik(wezel);
        if (!s)
            return std::nullopt;
        QString pelna = rodzic;
        if (const Wartosc *t = s->znajdz("T")) {
            const QString nazwa = tekstWartosci(dok, *t).value_or(QString());
            if (!nazwa.isEmpty())
                pelna = rodzic.isEmpty() ? nazwa : rodzic + u'.' + nazwa;
        }
        if (pasuje(pelna)) {
            const Wartosc *v = s->znajdz("V");
            return v ? tekstWartosci(dok, *v).value_or(QString()) : QString();
        }
        const Wartosc *kids = s->znajdz("Kids");
        const auto *t = kids ? dok.rozw(*kids).jako<Tablica>() : nullptr;
        if (!t)
            return std::nullopt;
        for (const Wartosc &dziecko : t->elementy)
            if (auto wynik = szukaj(dziecko, pelna, glebokosc + 1))
                return wynik;
        return std::nullopt;
    }
};

} // namespace

// --- Facts over the document ------------------------------------------------------------------

namespace detail {

QString dekodujNapis(std::string_view b)
{
    const auto bajt = [&](std::size_t i) { return static_cast<unsigned char>(b[i]); };
    if (b.size() >= 2 && bajt(0) == 0xFE && bajt(1) == 0xFF)
        return utf16(b.substr(2), true);
    if (b.size() >= 2 && bajt(0) == 0xFF && bajt(1) == 0xFE)
        return utf16(b.substr(2), false);
    if (b.size() >= 4 && b.size() % 2 == 0) {
        std::size_t parzyste = 0;
        std::size_t nieparzyste = 0;
        for (std::size_t i = 0; i < b.size(); i += 2) {
            parzyste += bajt(i) == 0;
            nieparzyste += bajt(i + 1) == 0;
        }
        const double prog = 0.8 * static_cast<double>(b.size() / 2);
        if (static_cast<double>(parzyste) >= prog)
            return utf16(b, true);
        if (static_cast<double>(nieparzyste) >= prog)
            return utf16(b, false);
    }
    QString wynik(static_cast<qsizetype>(b.size()), Qt::Uninitialized);
    for (std::size_t i = 0; i < b.size(); ++i)
        wynik[static_cast<qsizetype>(i)] = QChar(znakPdfDoc(bajt(i)));
    return wynik;
}

StronyDokumentu Dokument::strony() const
{
    const Slownik *kat = katalog();
    const Wartosc *pages = kat ? kat->znajdz("Pages") : nullptr;
    if (pages && slownik(*pages)) {
        SpacerStron spacer{*this, {}, WtopioneStopki(*this), {}, {}, 0, 0};
        // Every node and every /Kids entry of a sound tree is met once.
        spacer.limitKrokow = 4 * liczbaObiektow() + 1'000'000;
        spacer.odwiedz(*pages, std::nullopt, 0, nullptr, 0);
        return spacer.wynik;
    }
    // Without a page tree every /Type /Page dictionary counts, without inheritance: that
    // needs every object of the file.
    if (zIndeksem)
        throw PotrzebnePrzeszukanie{};
    StronyDokumentu wynik;
    WtopioneStopki wtopione(*this);
    for (const auto &[numer, wartosc] : obiekty) {
        const auto *s = wartosc.jako<Slownik>();
        const Wartosc *typ = s ? s->znajdz("Type") : nullptr;
        if (!typ || nazwa(*typ) != std::string_view("Page"))
            continue;
        const int obrot = obrotStrony(*this, s->znajdz("Rotate")).value_or(0);
        if (wynik.liczba++ == 0)
            wynik.obrot = obrot;
        if (auto r = pudloStrony(*this, *s))
            wynik.rozmiary.push_back(poObrocie(*r, obrot));
        if (wtopione.wZasobach(s->znajdz("Resources")))
            wynik.wtopioneStopki.push_back(wynik.liczba);
    }
    return wynik;
}

QStringList Dokument::nazwyWarstw() const
{
    QStringList wynik;
    const Slownik *kat = katalog();
    const Wartosc *oc = kat ? kat->znajdz("OCProperties") : nullptr;
    const Slownik *ocp = oc ? slownik(*oc) : nullptr;
    const Wartosc *ocgs = ocp ? ocp->znajdz("OCGs") : nullptr;
    const auto *t = ocgs ? rozw(*ocgs).jako<Tablica>() : nullptr;
    if (!t)
        return wynik;
    for (const Wartosc &e : t->elementy) {
        const Slownik *grupa = slownik(e);
        const Wartosc *nazwa = grupa ? grupa->znajdz("Name") : nullptr;
        if (!nazwa)
            continue;
        const QString tekst = tekstWartosci(*this, *nazwa).value_or(QString());
        if (!tekst.isEmpty())
            wynik << tekst;
    }
    return wynik;
}

std::optional<QString> Dokument::pole(const QString &nazwa, bool dokladnie) const
{
    const Slownik *kat = katalog();
    const Wartosc *af = kat ? kat->znajdz("AcroForm") : nullptr;
    const Slownik *acro = af ? slownik(*af) : nullptr;
    const Wartosc *fields = acro ? acro->znajdz("Fields") : nullptr;
    const auto *t = fields ? rozw(*fields).jako<Tablica>() : nullptr;
    if (!t)
        return std::nullopt;
    SzukaniePola szukanie{*this, nazwa.toLower(), nazwa, dokladnie, {}, 0};
    for (const Wartosc &e : t->elementy)
        if (auto wynik = szukanie.szukaj(e, QString(), 0))
            return wynik;
    return std::nullopt;
}

std::optional<QString> Dokument::numerStrony() const
{
    return pole(QStringLiteral("PoleStrony1"), true);
}

std::optional<QString> Dokument::tekstPola(const QString &nazwa) const
{
    return pole(nazwa, false);
}

} // namespace detail

// --- The record ---------------------------------------------------------------------------------

QString InfoPdf::format() const
{
    const QString etykieta = formatStrony(szerokosc, wysokosc);
    return rozneFormaty ? etykieta + u'!' : etykieta;
}

InfoPdf infoZBledem(const QString &blad, RodzajOdczytu rodzaj)
{
    InfoPdf info;
    info.blad = blad;
    info.rodzaj = rodzaj;
    return info;
}

const InfoPdf &nieJestPdf()
{
    static const InfoPdf info =
        infoZBledem(QStringLiteral("nie jest plikiem PDF"), RodzajOdczytu::nieJestPdf);
    return info;
}

bool wygladaNaPdf(std::string_view bajty)
{
    return bajty.substr(0, 1024).find("%PDF-") != std::string_view::npos;
}

namespace {

InfoPdf faktyDokumentu(const Dokument &dok, Zrodlo &zrodlo)
{
    const StronyDokumentu strony = dok.strony();
    // A document without a single page is damaged, not an empty drawing: said as an error, it
    // is never counted, numbered or checked as if it were fine. An encrypted one whose page
    // tree sits in encrypted object streams is not damaged: it is shown as encrypted.
    if (strony.liczba < 1 && !dok.zaszyfrowany())
        return infoZBledem(QStringLiteral("brak stron — plik uszkodzony lub niepełny"),
                           RodzajOdczytu::bezStron);
    InfoPdf info;
    info.strony = strony.liczba;
    info.obrot = strony.obrot;
    info.wtopioneStopki = strony.wtopioneStopki;
    if (!strony.rozmiary.empty()) {
        const Rozmiar &pierwszy = strony.rozmiary.front();
        info.szerokosc = pierwszy.szerokosc;
        info.wysokosc = pierwszy.wysokosc;
        for (const Rozmiar &r : strony.rozmiary) {
            if (std::abs(r.szerokosc - pierwszy.szerokosc) > 1.5 ||
                std::abs(r.wysokosc - pierwszy.wysokosc) > 1.5) {
                info.rozneFormaty = true;
                break;
            }
        }
    }
    info.warstwy = dok.nazwyWarstw();
    for (const QString &w : std::as_const(info.warstwy))
        info.znakWodny = info.znakWodny || w.trimmed() == QLatin1String("Watermark");
    info.numerStrony = dok.numerStrony();
    info.polePliku = dok.tekstPola(QStringLiteral("PolePliku"));
    info.poleRozdzialu = dok.tekstPola(QStringLiteral("PoleRozdzialu"));
    info.poleRezerwowe = dok.tekstPola(QStringLiteral("PoleRezerwowe"));
    info.zaszyfrowany = dok.zaszyfrowany();
    info.podpisy = podpisyDokumentu(dok, zrodlo);
    return info;
}

// The index first; the tolerant search when the file has no index that holds.
std::optional<InfoPdf> czytajZeZrodla(Zrodlo &zrodlo)
{
    if (!wygladaNaPdf(zrodlo.zakres(0, 1024)))
        return std::nullopt;
    if (auto info = czytajZIndeksu(zrodlo))
        return info;
    return czytajPrzeszukaniem(zrodlo.calosc());
}

} // namespace

namespace detail {

std::optional<InfoPdf> czytajZIndeksu(Zrodlo &zrodlo)
{
    try {
        const std::unique_ptr<Dokument> dok = Dokument::zIndeksu(zrodlo);
        if (!dok)
            return std::nullopt;
        return faktyDokumentu(*dok, zrodlo);
    } catch (const PotrzebnePrzeszukanie &) {
        return std::nullopt;
    }
}

InfoPdf czytajPrzeszukaniem(std::string_view bajty)
{
    // The bytes are the text as they are (one char per byte): there is no decoding step
    // that could fail.
    Dokument dok(bajty);
    try {
        dok.wczytajObiekty();
        dok.odszyfruj();
    } catch (const std::exception &e) {
        return infoZBledem(QStringLiteral("uszkodzona struktura: %1").arg(QString::fromUtf8(e.what())));
    }
    if (dok.liczbaObiektow() == 0)
        return infoZBledem(QStringLiteral("brak obiektów — plik uszkodzony lub niepełny"));
    dok.rozwiazStrumienieObiektow();
    ZrodloPamiec zrodlo(bajty);
    return faktyDokumentu(dok, zrodlo);
}

} // namespace detail

std::optional<InfoPdf> czytajPdf(std::string_view bajty)
{
    ZrodloPamiec zrodlo(bajty);
    return czytajZeZrodla(zrodlo);
}

std::optional<InfoPdf> czytajPdf(std::string_view poczatek, std::string_view dopisek)
{
    ZrodloDwuczesciowe zrodlo(poczatek, dopisek);
    return czytajZeZrodla(zrodlo);
}

InfoPdf czytajPlikPdf(const QString &sciezka)
{
    const auto nieMozna = [](const QString &blad) {
        return infoZBledem(QStringLiteral("nie można odczytać: %1").arg(blad), RodzajOdczytu::nieudany);
    };
    try {
        QFile plik;
        // Unbuffered: the source reads straight into its own buffer, and QFile's would only
        // add a copy and be thrown away at every seek. A named pipe or a device is refused
        // before it could block the scan.
        if (const std::optional<QString> blad = platforma::otworzDoOdczytu(plik, sciezka)) {
            if (*blad == platforma::tekstNieZwyklyPlik())
                return infoZBledem(*blad, RodzajOdczytu::nieudany);
            return nieMozna(*blad);
        }
        ZrodloPlik zrodlo(plik);
        const std::optional<InfoPdf> info = czytajZeZrodla(zrodlo);
        return info ? *info : nieJestPdf();
    } catch (const std::exception &e) {
        return nieMozna(QString::fromUtf8(e.what()));
    }
}

QString formatStrony(double w, double h)
{
    if (!(w > 0) || !(h > 0))
        return QStringLiteral("—");
    if (blisko(w, 105, 3) && blisko(h, 241, 3))
        return QStringLiteral("PRZEK");
    if (blisko(w, 210, 2) && blisko(h, 297, 2))
        return QStringLiteral("A4");
    if (blisko(w, 297, 2) && blisko(h, 210, 2))
        return QStringLiteral("A4 POZ");
    if (blisko(w, 297, 2) && blisko(h, 420, 2))
        return QStringLiteral("A3 PION");
    if (blisko(w, 420, 2) && blisko(h, 297, 2))
        return QStringLiteral("A3");
    // std::round takes halves away from zero.
    return QString::number(std::round(w), 'f', 0) + u'x' + QString::number(std::round(h), 'f', 0);
}

} // namespace tkm::pdf_info
