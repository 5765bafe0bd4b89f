#pragma once

#include "app/pdf_forming/czcionka_pdf.h"
#include "app/pdf_forming/dokument_pdf.h"
#include "app/pdf_forming/grafika_pdf.h"

#include <QHash>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tkm::pdf {

// One terminal form field (the one that holds a value) with its widget annotations.
struct PoleFormularza
{
    QPDFObjectHandle obiekt;
    QString nazwa; // fully qualified: partial names of the ancestors joined with "."
    bool tekstowe = false;
    std::vector<QPDFObjectHandle> widgety;
};

// How a text field looks: its appearance stream is drawn from these, and its /DA and /MK
// say the same, so that a viewer that redraws the field draws it alike.
struct WygladPola
{
    QString tekst;
    Wyrownanie wyrownanie = Wyrownanie::doLewej;
    CzcionkaPdf czcionka = CzcionkaPdf::helvetica(12);
    Kolor kolorTekstu;
    std::optional<Kolor> tlo;
    std::optional<Kolor> ramka;
    double gruboscRamki = 0;
};

// The content of a text field's appearance stream of this look and size (points), its font
// known under the resource name `czcionka` ("/Name").
std::string trescWygladu(DokumentPdf &dokument, const WygladPola &wyglad, double szerokosc, double wysokosc,
                         const std::string &czcionka);
// Draws what a flattened text field of this look shows at the rectangle: the same content
// its appearance stream holds, with no field left behind.
void rysujPole(DokumentPdf &dokument, GrafikaPdf &grafika, const Prostokat &prostokat,
               const WygladPola &wyglad);

// The interactive form of one document (AcroForm). Reads the field tree once and keeps its
// index up to date through its own changes, so that per-page work stays linear.
class FormularzPdf
{
public:
    explicit FormularzPdf(DokumentPdf &dokument);

    // Terminal fields in the order of the form's field tree.
    const std::vector<PoleFormularza> &pola() const { return lista; }
    // The first field whose full name equals `nazwa`, ignoring case.
    std::optional<PoleFormularza> znajdz(const QString &nazwa) const;

    // A new text field with one widget on the page (0-based) at the rectangle (top-left,
    // y-down points of the page's visible box).
    PoleFormularza dodajTekstowe(int strona, const QString &nazwa, const Prostokat &prostokat,
                                 const WygladPola &wyglad);
    // An existing text field takes this look and text; its first widget moves to the rectangle.
    void ustawTekstowe(PoleFormularza &pole, int strona, const Prostokat &prostokat,
                       const WygladPola &wyglad);
    // Only the value changes; the appearance is redrawn with the given font and the field's
    // own alignment, colour and background.
    void ustawTekst(PoleFormularza &pole, const QString &tekst, const CzcionkaPdf &czcionka);
    // The field's value as text ("" when it has none).
    static QString tekst(const PoleFormularza &pole);
    // The font size of the field's /DA (none when it has none; 0 means automatic).
    static std::optional<double> stopienDa(const PoleFormularza &pole);

    // Gives every text and choice field whose value a viewer would draw anew (the form sets
    // /NeedAppearances, or a widget's appearance is missing or empty) an appearance drawn from
    // its /V, /DA, /Q and /MK, so that flattening puts the value on paper; check boxes and
    // radio buttons show the state of their value. Fields `zostaw` picks keep an appearance
    // they have (the program's own footer fields, drawn with the embedded field font).
    void przygotujWyglady(const std::function<bool(const PoleFormularza &)> &zostaw = {});
    // Draws the field's current appearance into its pages' content (returns false when a
    // widget had no appearance to draw). Hidden and NoView widgets are not drawn.
    bool splaszcz(const PoleFormularza &pole);
    // Removes the field from the form and its widgets from their pages.
    void usun(const PoleFormularza &pole);
    // The same for many fields at once (one pass over each array they sit in).
    void usun(const std::vector<PoleFormularza> &pola);

    // The rectangle of a widget in top-left, y-down points of its page, and its page (-1
    // when the widget is on no page).
    int stronaWidgetu(QPDFObjectHandle widget) const;

private:
    void wczytaj();
    QPDFObjectHandle acroForm(bool utworz);
    // `tekstem`: written into the incremental update at once (DokumentPdf::dopiszTekstem).
    QPDFObjectHandle wyglad(const WygladPola &w, double szerokosc, double wysokosc, bool tekstem = false);
    void zastosuj(QPDFObjectHandle pole, QPDFObjectHandle widget, int strona, const Prostokat *prostokat,
                  const WygladPola &w, bool tekstem = false);

    DokumentPdf &dokument;
    std::vector<PoleFormularza> lista;
    QHash<QString, int> indeks; // lower-case name -> first position in `lista`
    std::map<QPDFObjGen, int> stronyAdnotacji;
};

// Draws one annotation's normal appearance into the content of its page (0-based) where a
// viewer shows it; an annotation that is hidden, invisible or NoView draws nothing. Returns
// false when it has no appearance.
bool splaszczAdnotacje(DokumentPdf &dokument, int strona, QPDFObjectHandle adnotacja);

} // namespace tkm::pdf
