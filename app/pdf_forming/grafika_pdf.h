#pragma once

#include "app/pdf_forming/czcionka_pdf.h"
#include "app/pdf_forming/dokument_pdf.h"

#include <QString>

#include <optional>
#include <string>

namespace tkm::pdf {

struct Pioro
{
    Kolor kolor;
    double grubosc = 1; // points
};

// Drawing on one page, in the top-left, y-down space of its visible box (points). Transforms
// compose like QPainter's: `obroc` turns clockwise on the page for positive angles. What is
// drawn is added to the page when `zakoncz` is called or the object is destroyed.
class GrafikaPdf
{
public:
    GrafikaPdf(DokumentPdf &dokument, int strona);
    GrafikaPdf(GrafikaPdf &&) noexcept;
    GrafikaPdf(const GrafikaPdf &) = delete;
    GrafikaPdf &operator=(const GrafikaPdf &) = delete;
    ~GrafikaPdf();

    void zapiszStan();
    void przywrocStan();
    void przytnij(const Prostokat &obszar);
    // 0..1; strokes keep their own opacity.
    void przezroczystoscWypelnienia(double krycie);
    void przesun(double dx, double dy);
    // Degrees, clockwise on the page.
    void obroc(double stopnie);
    void skaluj(double sx, double sy);
    // Turns what follows the way a viewer shows a page of this size (without its rotation)
    // that carries /Rotate `obrot` (0, 90, 180, 270, clockwise): drawn at (0, 0) with the
    // page's size, it fills the turned page.
    void wyprostuj(int obrot, Rozmiar rozmiar);
    void linia(double x1, double y1, double x2, double y2, const Pioro &pioro);
    void prostokat(const Prostokat &p, const std::optional<Pioro> &pioro, const std::optional<Kolor> &pedzel);
    // One line of text inside the rectangle (not clipped, not wrapped).
    void tekst(const CzcionkaPdf &czcionka, const QString &tekst, const Prostokat &p, Kolor kolor,
               Wyrownanie poziomo = Wyrownanie::doLewej,
               WyrownaniePionowe pionowo = WyrownaniePionowe::doGory);
    // The template's content scaled into the rectangle at (x, y) of size w x h.
    // Returns the name of the template among the page's XObject resources ("" when nothing
    // was drawn).
    std::string rysujSzablon(const SzablonStrony &szablon, double x, double y, double w, double h);

    // The resource name ("/Name") of the font on this page, for content drawn with `dopisz`.
    std::string zasobCzcionki(const CzcionkaPdf &czcionka);
    // Appends content operators as they are, in the current (y-down) space.
    void dopisz(const std::string &operatory);

    // Adds what was drawn to the page; later calls do nothing.
    void zakoncz();

private:
    std::string zasob(const char *rodzaj, QPDFObjectHandle obiekt);
    DokumentPdf *dokument;
    int strona;
    std::string tresc;
    QPDFObjectHandle zasoby;
    int glebokosc = 0;
    bool zakonczona = false;
};

// Numbers as PDF content wants them: no exponent, no locale, at most 4 decimals.
std::string liczba(double v);
// Bytes as a PDF hexadecimal string, "<48C3>": safe for any byte of an encoded text.
std::string ciagSzesnastkowy(const std::string &bajty);

} // namespace tkm::pdf
