/*
 * Collects PDF content operators for one page in a string and adds that string to the page in a
 * single step at the end. The constructor opens a graphics state and turns the y axis downwards,
 * the drawing methods append operators in that space, and `zakoncz`, called directly or by the
 * destructor, closes whatever is still open and hands the text to the document. Fonts, templates
 * and opacity states are registered with the page at the moment they are drawn, before the content
 * that names them arrives. The object keeps only a pointer to the document, which must outlive it.
 */
#include "app/pdf_forming/grafika_pdf.h"

#include <cmath>
#include <cstdio>

namespace tkm::pdf {

std::string liczba(double v)
{
    if (!std::isfinite(v))
        return "0";
    // Anything smaller would print as "0.0000" or "-0.0000".
    if (std::abs(v) < 0.00005)
        return "0";
    char bufor[64];
    std::snprintf(bufor, sizeof bufor, "%.4f", v);
    std::string s(bufor);
    // snprintf follows the C locale, which the program never changes; still, be sure.
    for (char &c : s)
        if (c == ',')
            c = '.';
    // The decimal point stops the loop, so zeros of the whole part survive: 100 prints as
    // "100.0000", becomes "100." here and "100" below, while 12.5 ends as "12.5".
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    return s == "-0" ? "0" : s;
}

std::string ciagSzesnastkowy(const std::string &bajty)
{
    static const char *cyfry = "0123456789ABCDEF";
    std::string s = "<";
    // Unsigned, because a negative char would shift to a negative index for bytes from 0x80 up.
    for (unsigned char c : bajty) {
        s += cyfry[c >> 4];
        s += cyfry[c & 0xF];
    }
    return s + ">";
}

namespace {

// Scales components of 0..255 to PDF's 0..1, so 128 is written as 0.502. `operacja` chooses the
// target: "RG" sets the stroke colour, "rg" the fill colour.
std::string kolor(const Kolor &k, const char *operacja)
{
    return liczba(k.r / 255.0) + " " + liczba(k.g / 255.0) + " " + liczba(k.b / 255.0) + " " + operacja +
           "\n";
}

} // namespace

GrafikaPdf::GrafikaPdf(DokumentPdf &dokument, int strona)
    : dokument(&dokument)
    , strona(strona)
{
    // The matrix maps (x, y) to (llx + x, ury - y): with llx 0 and ury 841.89, the point (10, 20)
    // lands at (10, 821.89). The "q" opened here is not counted in `glebokosc`; `zakoncz` closes
    // it separately.
    const auto pole = dokument.widocznePole(strona);
    // From here on y runs downwards from the visible box's top-left corner.
    tresc = "q\n1 0 0 -1 " + liczba(pole.llx) + " " + liczba(pole.ury) + " cm\n";
}

GrafikaPdf::GrafikaPdf(GrafikaPdf &&inna) noexcept
    : dokument(inna.dokument)
    , strona(inna.strona)
    , tresc(std::move(inna.tresc))
    , glebokosc(inna.glebokosc)
    , zakonczona(inna.zakonczona)
{
    // Keeps the source's destructor from adding content that now belongs to this object.
    inna.zakonczona = true;
}

GrafikaPdf::~GrafikaPdf()
{
    try {
        zakoncz();
    } catch (...) {
        // A destructor must not throw; callers that care call zakoncz() themselves.
    }
}

void GrafikaPdf::zakoncz()
{
    if (zakonczona)
        return;
    // Set before the content is handed over, so that if `dopiszTresc` throws, the destructor does
    // not try a second time.
    zakonczona = true;
    // Closes the states callers left open, then the constructor's own: two unmatched `zapiszStan`
    // calls give three "Q" in all.
    for (; glebokosc > 0; --glebokosc)
        tresc += "Q\n";
    tresc += "Q\n";
    dokument->dopiszTresc(strona, tresc);
}

std::string GrafikaPdf::zasob(const char *rodzaj, QPDFObjectHandle obiekt)
{
    std::string nazwa = dokument->zasobStrony(strona, rodzaj, obiekt);
    nazwa.insert(nazwa.begin(), '/');
    return nazwa;
}

std::string GrafikaPdf::zasobCzcionki(const CzcionkaPdf &czcionka)
{
    return zasob("/Font", dokument->obiektCzcionki(czcionka));
}

// Nothing is added between pieces, so the caller supplies the separating whitespace. Any "q" and
// "Q" in the text must balance, because `glebokosc` does not see them.
void GrafikaPdf::dopisz(const std::string &operatory)
{
    tresc += operatory;
}

void GrafikaPdf::zapiszStan()
{
    tresc += "q\n";
    ++glebokosc;
}

void GrafikaPdf::przywrocStan()
{
    // A surplus restore is ignored: it would close the constructor's state and lose the flipped
    // axis for everything drawn after it.
    if (glebokosc == 0)
        return;
    tresc += "Q\n";
    --glebokosc;
}

// "W n" intersects the clip with the rectangle without painting it. A clip can only shrink, so
// wrap this in `zapiszStan` and `przywrocStan` to get the larger area back.
void GrafikaPdf::przytnij(const Prostokat &o)
{
    tresc +=
        liczba(o.x) + " " + liczba(o.y) + " " + liczba(o.szerokosc) + " " + liczba(o.wysokosc) + " re W n\n";
}

// Opacity has no operator of its own and goes through a graphics state resource. "/ca" covers
// fills only and stays in force until the enclosing state is restored.
void GrafikaPdf::przezroczystoscWypelnienia(double krycie)
{
    QPDFObjectHandle stan = QPDFObjectHandle::newDictionary();
    stan.replaceKey("/Type", QPDFObjectHandle::newName("/ExtGState"));
    stan.replaceKey("/ca", QPDFObjectHandle::newReal(std::clamp(krycie, 0.0, 1.0), 4));
    tresc += zasob("/ExtGState", dokument->qpdf().makeIndirectObject(stan)) + " gs\n";
}

void GrafikaPdf::przesun(double dx, double dy)
{
    tresc += "1 0 0 1 " + liczba(dx) + " " + liczba(dy) + " cm\n";
}

void GrafikaPdf::obroc(double stopnie)
{
    // In a y-down space the usual rotation matrix turns clockwise on the page.
    constexpr double pi = 3.14159265358979323846; // not std::numbers: the fuzz build compiles this as C++17
    const double r = stopnie * pi / 180.0;
    const double c = std::cos(r);
    const double s = std::sin(r);
    // For 90 degrees this writes "0 1 -1 0 0 0 cm", which sends a step to the right, (1, 0), to a
    // step down, (0, 1).
    tresc += liczba(c) + " " + liczba(s) + " " + liczba(-s) + " " + liczba(c) + " 0 0 cm\n";
}

void GrafikaPdf::skaluj(double sx, double sy)
{
    tresc += liczba(sx) + " 0 0 " + liczba(sy) + " 0 0 cm\n";
}

// The shift comes first because the rotation then acts inside the shifted space. For a 595 x 842
// page and 90 degrees, (x, y) goes to (842 - x', ...) with the old y as x', so the bottom-left
// corner (0, 842) lands at (0, 0) and the page fills 842 x 595. An angle other than the three
// handled changes nothing.
void GrafikaPdf::wyprostuj(int obrot, Rozmiar s)
{
    // y-down page space, angles clockwise.
    if (obrot == 90) {
        przesun(s.wysokosc, 0);
        obroc(90);
    } else if (obrot == 180) {
        przesun(s.szerokosc, s.wysokosc);
        obroc(180);
    } else if (obrot == 270) {
        przesun(0, s.szerokosc);
        obroc(270);
    }
}

void GrafikaPdf::linia(double x1, double y1, double x2, double y2, const Pioro &pioro)
{
    // The pair "q" and "Q" keeps the pen's colour and width from reaching later drawing.
    tresc += "q\n" + kolor(pioro.kolor, "RG") + liczba(pioro.grubosc) + " w\n" + liczba(x1) + " " +
             liczba(y1) + " m " + liczba(x2) + " " + liczba(y2) + " l S\nQ\n";
}

void GrafikaPdf::prostokat(const Prostokat &p, const std::optional<Pioro> &pioro,
                           const std::optional<Kolor> &pedzel)
{
    if (!pioro && !pedzel)
        return;
    tresc += "q\n";
    if (pioro)
        tresc += kolor(pioro->kolor, "RG") + liczba(pioro->grubosc) + " w\n";
    if (pedzel)
        tresc += kolor(*pedzel, "rg");
    // Colours and width are set before "re", since PDF allows no such operators between building a
    // path and painting it. "B" fills and then strokes, so the outline stays on top of the fill.
    tresc += liczba(p.x) + " " + liczba(p.y) + " " + liczba(p.szerokosc) + " " + liczba(p.wysokosc) + " re " +
             (pioro && pedzel ? "B"
              : pioro         ? "S"
                              : "f") +
             "\nQ\n";
}

void GrafikaPdf::tekst(const CzcionkaPdf &czcionka, const QString &tekst, const Prostokat &p, Kolor k,
                       Wyrownanie poziomo, WyrownaniePionowe pionowo)
{
    if (tekst.isEmpty())
        return;
    const std::string nazwa = zasob("/Font", dokument->obiektCzcionki(czcionka));
    const std::string kody = dokument->kodujTekst(czcionka, tekst);
    const double szer = czcionka.szerokosc(tekst);
    double x = p.x;
    // Text wider than the rectangle sticks out on both sides when centred: 120 points in a width
    // of 100 at x = 50 start at 40.
    if (poziomo == Wyrownanie::doSrodka)
        x = p.x + (p.szerokosc - szer) / 2;
    else if (poziomo == Wyrownanie::doPrawej)
        x = p.prawa() - szer;
    // `linia` is the baseline, and `zejscie` counts as negative here. With the top at 100, height
    // 30, `wznios` 8 and `zejscie` -2, the baseline is 108 at the top, 118 in the middle and 128
    // at the bottom.
    double linia = p.y + czcionka.wznios();
    if (pionowo == WyrownaniePionowe::doSrodka)
        linia = p.y + (p.wysokosc - (czcionka.wznios() - czcionka.zejscie())) / 2 + czcionka.wznios();
    else if (pionowo == WyrownaniePionowe::doDolu)
        linia = p.dol() + czcionka.zejscie();
    // The text matrix flips y back, so that glyphs stand upright in the y-down space.
    tresc += "BT\n" + nazwa + " " + liczba(czcionka.stopien()) + " Tf\n" + kolor(k, "rg") + "1 0 0 -1 " +
             liczba(x) + " " + liczba(linia) + " Tm\n" + ciagSzesnastkowy(kody) + " Tj\nET\n";
}

std::string GrafikaPdf::rysujSzablon(const SzablonStrony &szablon, double x, double y, double w, double h)
{
    // Guards the divisions below; the empty name tells the caller that nothing was drawn.
    if (szablon.rozmiar.szerokosc <= 0 || szablon.rozmiar.wysokosc <= 0)
        return {};
    const std::string nazwa = zasob("/XObject", dokument->formaSzablonu(szablon));
    // Each axis scales on its own, so proportions hold only if the caller picks a matching w and
    // h. A 200 x 100 template put into 100 x 100 gets factors 0.5 and 1.
    const double sx = w / szablon.rozmiar.szerokosc;
    const double sy = h / szablon.rozmiar.wysokosc;
    // The template is y-up: its lower-left corner goes to the rectangle's bottom-left.
    tresc += "q\n" + liczba(sx) + " 0 0 " + liczba(-sy) + " " + liczba(x) + " " + liczba(y + h) + " cm\n" +
             nazwa + " Do\nQ\n";
    // Drops the slash that `zasob` put in front for the content operators.
    return nazwa.substr(1);
}

} // namespace tkm::pdf
