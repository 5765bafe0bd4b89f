/*
 * Reads the interactive form of a PDF into a flat list of fields, and adds, fills, redraws,
 * flattens and removes them. Reading records each field with its widgets, a name index, and the
 * page of every indirect annotation; the editing methods rely on these three and keep them in
 * step. Fields that are added or set go through one routine that writes value, font, rectangle and
 * colours, then an appearance stream built from the same text that can also be drawn straight onto
 * a page. Flattening only draws a field's look into the page, so removing the field is a separate
 * step that follows it.
 */
#include "app/pdf_forming/pola_pdf.h"

#include "app/pdf_forming/grafika_pdf.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFAnnotationObjectHelper.hh>
#include <qpdf/QPDFFormFieldObjectHelper.hh>

#include <algorithm>
#include <functional>
#include <set>

namespace tkm::pdf {

namespace {

constexpr int maksGlebokosc = 32; // field trees deeper than this are damaged or hostile

// Looks a key up on the node and then along its /Parent chain, since a field inherits such entries
// as /FT, /V, /DA and /Q. The nearest value wins; a chain that ends, loops or runs too long gives
// a null object, so callers test the type instead of catching errors.
QPDFObjectHandle dziedziczony(QPDFObjectHandle wezel, const char *klucz)
{
    std::set<QPDFObjGen> odwiedzone;
    for (int i = 0; i < maksGlebokosc && wezel.isDictionary(); ++i) {
        if (wezel.hasKey(klucz))
            return wezel.getKey(klucz);
        // A node met twice means the /Parent links form a loop. Direct objects have no identity to
        // compare, so for them only the depth limit ends the walk.
        if (wezel.isIndirect() && !odwiedzone.insert(wezel.getObjGen()).second)
            break;
        wezel = wezel.getKey("/Parent");
    }
    return QPDFObjectHandle::newNull();
}

// Gives the text of a string, or a name without its slash, so /Yes reads as Yes. Other types, null
// included, give an empty string.
QString tekstObiektu(QPDFObjectHandle o)
{
    if (o.isString())
        return QString::fromStdString(o.getUTF8Value());
    if (o.isName())
        return QString::fromStdString(o.getName().substr(1));
    return {};
}

// A dictionary with a valid /Rect counts as a widget even without /Subtype, so a field merged with
// its widget is recognised when that entry is absent.
bool toWidget(QPDFObjectHandle o)
{
    return o.isDictionary() &&
           (o.getKey("/Subtype").isNameAndEquals("/Widget") || o.getKey("/Rect").isRectangle());
}

// PDF lets a rectangle name any two opposite corners, so they are sorted here: [100 40 20 10]
// becomes 20, 10, 100, 40. Width and height taken from the result are therefore not negative, and
// an absent /Rect gives a size of zero.
QPDFObjectHandle::Rectangle prostokatWidgetu(QPDFObjectHandle widget)
{
    QPDFObjectHandle r = widget.getKey("/Rect");
    if (!r.isRectangle())
        return {0, 0, 0, 0};
    const auto p = r.getArrayAsRectangle();
    return {std::min(p.llx, p.urx), std::min(p.lly, p.ury), std::max(p.llx, p.urx), std::max(p.lly, p.ury)};
}

// Scales components from 0..255 to the 0..1 of PDF operators; op selects the use, "rg" for filling
// and "RG" for stroking.
std::string kolorOp(const Kolor &k, const char *op)
{
    return liczba(k.r / 255.0) + " " + liczba(k.g / 255.0) + " " + liczba(k.b / 255.0) + " " + op;
}

QPDFObjectHandle tablicaKoloru(const Kolor &k)
{
    QPDFObjectHandle a = QPDFObjectHandle::newArray();
    // The end values are written as the integers 0 and 1, the others as reals with four decimals:
    // 150 becomes 0.5882.
    for (int c : {k.r, k.g, k.b})
        a.appendItem(c == 0 || c == 255 ? QPDFObjectHandle::newInteger(c / 255)
                                        : QPDFObjectHandle::newReal(c / 255.0, 4));
    return a;
}

// Splits on whitespace only, which is enough for a /DA string: "/F1 9 Tf 0 g" gives /F1, 9, Tf, 0
// and g. Runs of spaces yield no empty tokens.
std::vector<std::string> tokeny(const std::string &tekst)
{
    std::vector<std::string> wynik;
    std::string biezacy;
    for (char c : tekst) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
            if (!biezacy.empty())
                wynik.push_back(biezacy);
            biezacy.clear();
        } else {
            biezacy += c;
        }
    }
    if (!biezacy.empty())
        wynik.push_back(biezacy);
    return wynik;
}

// The whole token must be a number: "9" gives 9, while "9pt", an empty token or one out of range
// gives the default. std::stod alone would accept the leading 9 of "9pt".
double liczbaZ(const std::string &s, double domyslna)
{
    try {
        std::size_t poz = 0;
        const double v = std::stod(s, &poz);
        return poz == s.size() ? v : domyslna;
    } catch (const std::exception &) {
        return domyslna;
    }
}

} // namespace

// The form is read once here. Later additions and removals made through this class update the
// list, the index and the page map; changes made directly on the document go unnoticed until
// wczytaj runs again.
FormularzPdf::FormularzPdf(DokumentPdf &dokument)
    : dokument(dokument)
{
    wczytaj();
}

// Without utworz the result may be null or of another type, so callers must check it. With utworz
// anything that is not a dictionary is replaced by a new form with an empty /Fields.
QPDFObjectHandle FormularzPdf::acroForm(bool utworz)
{
    QPDFObjectHandle korzen = dokument.qpdf().getRoot();
    QPDFObjectHandle formularz = korzen.getKey("/AcroForm");
    if (formularz.isDictionary() || !utworz)
        return formularz;
    formularz = dokument.qpdf().makeIndirectObject(QPDFObjectHandle::newDictionary());
    formularz.replaceKey("/Fields", QPDFObjectHandle::newArray());
    korzen.replaceKey("/AcroForm", formularz);
    return formularz;
}

// Rebuilds all three lookups from the document. The page map is filled before the form is
// examined, so it is there even when the document has no form yet.
void FormularzPdf::wczytaj()
{
    lista.clear();
    indeks.clear();
    stronyAdnotacji.clear();
    const int stron = dokument.liczbaStron();
    for (int i = 0; i < stron; ++i) {
        QPDFObjectHandle adnotacje = dokument.stronaObiekt(i).getKey("/Annots");
        if (!adnotacje.isArray())
            continue;
        // Object ids are the keys, so direct annotations cannot be recorded. An annotation listed
        // on two pages keeps the first one, because emplace does not overwrite.
        for (QPDFObjectHandle a : adnotacje.aitems())
            if (a.isIndirect())
                stronyAdnotacji.emplace(a.getObjGen(), i);
    }

    QPDFObjectHandle formularz = acroForm(false);
    if (!formularz.isDictionary() || !formularz.getKey("/Fields").isArray())
        return;
    std::set<QPDFObjGen> odwiedzone;
    // Depth-first, in the order of /Fields and /Kids, as viewers list the fields.
    std::function<void(QPDFObjectHandle, const QString &, int)> idz =
        [&](QPDFObjectHandle wezel, const QString &przedrostek, int glebokosc) {
            if (!wezel.isDictionary() || glebokosc > maksGlebokosc)
                return;
            // A field reachable by two routes is listed once, and a loop in /Kids ends here.
            if (wezel.isIndirect() && !odwiedzone.insert(wezel.getObjGen()).second)
                return;
            QString nazwa = przedrostek;
            // Partial names join with dots: "b" under "a" becomes "a.b". A node without /T adds
            // nothing and goes by its parent's name.
            if (wezel.hasKey("/T")) {
                const QString czesc = tekstObiektu(wezel.getKey("/T"));
                nazwa = przedrostek.isEmpty() ? czesc : przedrostek + QLatin1Char('.') + czesc;
            }
            QPDFObjectHandle dzieci = wezel.getKey("/Kids");
            std::vector<QPDFObjectHandle> polaDzieci;
            std::vector<QPDFObjectHandle> widgety;
            if (dzieci.isArray())
                for (QPDFObjectHandle d : dzieci.aitems()) {
                    if (!d.isDictionary())
                        continue;
                    // /Kids mixes two kinds of children: one with its own name or children is a
                    // field further down the tree, and anything else is just another place where
                    // this field is shown.
                    if (d.hasKey("/T") || d.hasKey("/Kids"))
                        polaDzieci.push_back(d);
                    else
                        widgety.push_back(d);
                }
            for (QPDFObjectHandle d : polaDzieci)
                idz(d, nazwa, glebokosc + 1);
            // A node with child fields only is a grouping level and gets no entry. One that has
            // plain widgets too is listed itself, after its child fields.
            if (!polaDzieci.empty() && widgety.empty())
                return;
            // A field shown in one place is often merged with its widget into one dictionary, so
            // the node then serves as its own widget.
            if (widgety.empty() && toWidget(wezel))
                widgety.push_back(wezel);
            PoleFormularza pole;
            pole.obiekt = wezel;
            pole.nazwa = nazwa;
            pole.tekstowe = dziedziczony(wezel, "/FT").isNameAndEquals("/Tx");
            pole.widgety = widgety;
            lista.push_back(pole);
        };
    for (QPDFObjectHandle p : formularz.getKey("/Fields").aitems())
        idz(p, QString(), 0);
    // The first field of a name wins: rebuild the index from the end so earlier ones overwrite.
    indeks.clear();
    for (int i = static_cast<int>(lista.size()) - 1; i >= 0; --i)
        indeks.insert(lista[static_cast<std::size_t>(i)].nazwa.toLower(), i);
}

// Matches the full dotted name regardless of case. The result is a copy of the list entry, so it
// survives later changes of the list, though its handles still refer to the document's objects.
std::optional<PoleFormularza> FormularzPdf::znajdz(const QString &nazwa) const
{
    const auto it = indeks.constFind(nazwa.toLower());
    if (it == indeks.constEnd())
        return std::nullopt;
    return lista[static_cast<std::size_t>(*it)];
}

// Gives -1 for a direct widget and for one that no page lists in /Annots; splaszcz skips such
// widgets and usun has no page to clean for them.
int FormularzPdf::stronaWidgetu(QPDFObjectHandle widget) const
{
    if (widget.isIndirect())
        if (auto it = stronyAdnotacji.find(widget.getObjGen()); it != stronyAdnotacji.end())
            return it->second;
    return -1;
}

QString FormularzPdf::tekst(const PoleFormularza &pole)
{
    return tekstObiektu(dziedziczony(pole.obiekt, "/V"));
}

// Takes the font size from the first widget's own /DA, else from the field's or an inherited one.
// The number before the first Tf counts: "/F1 9 Tf 0 g" gives 9. An unreadable number gives 0, and
// a string without Tf gives no value.
std::optional<double> FormularzPdf::stopienDa(const PoleFormularza &pole)
{
    QPDFObjectHandle da = QPDFObjectHandle::newNull();
    if (!pole.widgety.empty())
        da = QPDFObjectHandle(pole.widgety.front()).getKey("/DA");
    if (!da.isString())
        da = dziedziczony(pole.obiekt, "/DA");
    if (!da.isString())
        return std::nullopt;
    const auto t = tokeny(da.getStringValue());
    for (std::size_t i = 1; i < t.size(); ++i)
        if (t[i] == "Tf")
            return liczbaZ(t[i - 1], 0);
    return std::nullopt;
}

// Builds the drawing operators of a field's look in a y-up space whose origin is the bottom-left
// corner. czcionka is the font's resource name with its slash, and whoever places the content must
// make that name resolvable.
std::string trescWygladu(DokumentPdf &dokument, const WygladPola &w, double szer, double wys,
                         const std::string &czcionka)
{
    const std::string kody = dokument.kodujTekst(w.czcionka, w.tekst);
    // Viewers look for the /Tx marks to find the part they may replace when the value is edited.
    // The q and Q inside them keep colours and clipping from leaking out.
    std::string tresc = "/Tx BMC\nq\n";
    if (w.tlo)
        tresc += kolorOp(*w.tlo, "rg") + "\n0 0 " + liczba(szer) + " " + liczba(wys) + " re f\n";
    if (w.ramka && w.gruboscRamki > 0) {
        const double g = w.gruboscRamki;
        // A stroke spreads half its width to each side of its path, so the path is moved in by g /
        // 2. For a 100 by 20 field and width 1 it is 0.5 0.5 99 19, and the ink ends exactly at
        // the field's edge.
        tresc += kolorOp(*w.ramka, "RG") + "\n" + liczba(g) + " w\n" + liczba(g / 2) + " " + liczba(g / 2) +
                 " " + liczba(szer - g) + " " + liczba(wys - g) + " re S\n";
    }
    // Clipping starts after background and border, so it affects the text alone: a text too long
    // for the field is cut at its edges.
    tresc += "0 0 " + liczba(szer) + " " + liczba(wys) + " re W n\n";
    if (!w.tekst.isEmpty()) {
        // For a field 100 wide and a text 30 wide, x is 2 at the left, 35 centred and 68 at the
        // right. A centred text wider than the field starts at a negative x and loses both ends to
        // the clip.
        const double szerTekstu = w.czcionka.szerokosc(w.tekst);
        const double margines = 2;
        double x = margines;
        if (w.wyrownanie == Wyrownanie::doSrodka)
            x = (szer - szerTekstu) / 2;
        else if (w.wyrownanie == Wyrownanie::doPrawej)
            x = szer - margines - szerTekstu;
        // Capitals and digits centred vertically: what a page number and a footer line need.
        const double y = (wys - w.czcionka.wysokoscWersalika()) / 2;
        tresc += "BT\n" + czcionka + " " + liczba(w.czcionka.stopien()) + " Tf\n" +
                 kolorOp(w.kolorTekstu, "rg") + "\n" + liczba(x) + " " + liczba(y) + " Td\n" +
                 ciagSzesnastkowy(kody) + " Tj\nET\n";
    }
    tresc += "Q\nEMC\n";
    return tresc;
}

// Draws the look of a field as plain page content, without creating a field. The matrix flips the
// page's downward y: with p.y 10 and a height of 20, content y 0 lands at 30 and content y 20 at
// 10.
void rysujPole(DokumentPdf &dokument, GrafikaPdf &grafika, const Prostokat &p, const WygladPola &w)
{
    const std::string czcionka = grafika.zasobCzcionki(w.czcionka);
    // The appearance is drawn y-up from the rectangle's bottom-left corner, as a viewer
    // places a field's appearance stream.
    grafika.dopisz("q\n1 0 0 -1 " + liczba(p.x) + " " + liczba(p.dol()) + " cm\n" +
                   trescWygladu(dokument, w, p.szerokosc, p.wysokosc, czcionka) + "Q\n");
}

// Makes the appearance as a form XObject by one of two routes. Normally a qpdf stream is created
// and its own dictionary filled in place; with tekstem a separate dictionary is filled and handed
// over with the content at the end.
QPDFObjectHandle FormularzPdf::wyglad(const WygladPola &w, double szer, double wys, bool tekstem)
{
    const std::string nazwa = dokument.nazwaCzcionki(w.czcionka);
    std::string tresc = trescWygladu(dokument, w, szer, wys, "/" + nazwa);
    // The content is moved away only on the qpdf route; on the other it must stay intact until the
    // return.
    QPDFObjectHandle strumien =
        tekstem ? QPDFObjectHandle::newNull() : dokument.qpdf().newStream(std::move(tresc));
    QPDFObjectHandle slownik = tekstem ? QPDFObjectHandle::newDictionary() : strumien.getDict();
    slownik.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    slownik.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    // The box has the size of the widget's /Rect, so a viewer places the appearance without
    // scaling it.
    slownik.replaceKey("/BBox", QPDFObjectHandle::newFromRectangle({0, 0, szer, wys}));
    QPDFObjectHandle czcionki = QPDFObjectHandle::newDictionary();
    // The stream carries its own font under the name its Tf operator uses, so drawing it does not
    // depend on the form's /DR.
    czcionki.replaceKey("/" + nazwa, dokument.obiektCzcionki(w.czcionka));
    QPDFObjectHandle zasoby = QPDFObjectHandle::newDictionary();
    zasoby.replaceKey("/Font", czcionki);
    slownik.replaceKey("/Resources", zasoby);
    return tekstem ? dokument.dopiszStrumienTekstem(slownik, std::move(tresc)) : strumien;
}

// Writes the value and text settings to the field, and the place and look to one widget; for a
// merged field both arguments are the same object. A null prostokat or a negative page leaves
// /Rect as it is.
void FormularzPdf::zastosuj(QPDFObjectHandle pole, QPDFObjectHandle widget, int strona,
                            const Prostokat *prostokat, const WygladPola &w, bool tekstem)
{
    const std::string nazwa = dokument.nazwaCzcionki(w.czcionka);
    const std::string da =
        "/" + nazwa + " " + liczba(w.czcionka.stopien()) + " Tf " + kolorOp(w.kolorTekstu, "rg");
    pole.replaceKey("/V", QPDFObjectHandle::newUnicodeString(w.tekst.toStdString()));
    pole.replaceKey("/DA", QPDFObjectHandle::newString(da));
    // /Q is 0 for left, 1 for centred and 2 for right; ustawTekst reads the same codes back.
    pole.replaceKey("/Q", QPDFObjectHandle::newInteger(w.wyrownanie == Wyrownanie::doLewej    ? 0
                                                       : w.wyrownanie == Wyrownanie::doSrodka ? 1
                                                                                              : 2));
    // A widget's own /DA takes precedence over the field's, so a stale one would bring the old
    // font back when a viewer redraws the text.
    if (widget.hasKey("/DA") && widget.getObjGen() != pole.getObjGen())
        widget.replaceKey("/DA", QPDFObjectHandle::newString(da));

    // /DA refers to the font by name only, and a viewer that redraws the field looks that name up
    // in the form's /DR, so the font has to be registered there as well.
    QPDFObjectHandle formularz = acroForm(true);
    QPDFObjectHandle dr = formularz.getKey("/DR");
    if (!dr.isDictionary()) {
        dr = QPDFObjectHandle::newDictionary();
        formularz.replaceKey("/DR", dr);
    }
    QPDFObjectHandle czcionkiDr = dr.getKey("/Font");
    if (!czcionkiDr.isDictionary()) {
        czcionkiDr = QPDFObjectHandle::newDictionary();
        dr.replaceKey("/Font", czcionkiDr);
    }
    // The name is ours; a font under it from an earlier run is replaced, not kept beside.
    czcionkiDr.replaceKey("/" + nazwa, dokument.obiektCzcionki(w.czcionka));

    if (prostokat && strona >= 0) {
        // The given rectangle runs downward from the top of the visible box, /Rect upward. With a
        // box of 0 0 595 842, y 800 and height 20 give a bottom of 842 - 820 = 22 and a top of 42.
        const auto widoczne = dokument.widocznePole(strona);
        widget.replaceKey("/Rect", QPDFObjectHandle::newFromRectangle(
                                       {widoczne.llx + prostokat->x, widoczne.ury - prostokat->dol(),
                                        widoczne.llx + prostokat->prawa(), widoczne.ury - prostokat->y}));
    }
    QPDFObjectHandle mk = widget.getKey("/MK");
    // The copy keeps the other /MK entries, and leaves alone a dictionary that several widgets may
    // share. Border and background colours are removed first, so a look without them does not
    // inherit the old ones.
    mk = mk.isDictionary() ? mk.shallowCopy() : QPDFObjectHandle::newDictionary();
    mk.removeKey("/BC");
    mk.removeKey("/BG");
    if (w.ramka)
        mk.replaceKey("/BC", tablicaKoloru(*w.ramka));
    if (w.tlo)
        mk.replaceKey("/BG", tablicaKoloru(*w.tlo));
    widget.replaceKey("/MK", mk);
    QPDFObjectHandle bs = QPDFObjectHandle::newDictionary();
    bs.replaceKey("/W", QPDFObjectHandle::newReal(w.gruboscRamki, 2));
    widget.replaceKey("/BS", bs);
    // /BS and /Border both describe the border; only the one just written stays.
    widget.removeKey("/Border");
    // Read back only now, since the appearance must fit the rectangle as set above, or the old one
    // where none was given.
    const auto r = prostokatWidgetu(widget);
    // The whole /AP is replaced, so old rollover and pressed appearances cannot show the previous
    // value.
    QPDFObjectHandle ap = QPDFObjectHandle::newDictionary();
    ap.replaceKey("/N", wyglad(w, r.urx - r.llx, r.ury - r.lly, tekstem));
    widget.replaceKey("/AP", ap);
}

// Adds a text field merged with its single widget. The name is written as given: nothing here
// checks whether it is already taken.
PoleFormularza FormularzPdf::dodajTekstowe(int strona, const QString &nazwa, const Prostokat &prostokat,
                                           const WygladPola &wyglad)
{
    QPDF &q = dokument.qpdf();
    QPDFObjectHandle stronaObiekt = dokument.stronaObiekt(strona);
    // A field added to a document whose changes are appended is written as text at once, with
    // its appearance: a long document gains tens of thousands of them, each of which the
    // library's model would hold at several kilobytes until the end.
    const bool tekstem = dokument.dopisujeTekstem();
    // On the text route the field stays a direct dictionary while it is filled in, and is written
    // out in one go afterwards. Every entry must therefore be set before dopiszTekstem is called.
    QPDFObjectHandle pole =
        tekstem ? QPDFObjectHandle::newDictionary() : q.makeIndirectObject(QPDFObjectHandle::newDictionary());
    pole.replaceKey("/Type", QPDFObjectHandle::newName("/Annot"));
    pole.replaceKey("/Subtype", QPDFObjectHandle::newName("/Widget"));
    pole.replaceKey("/FT", QPDFObjectHandle::newName("/Tx"));
    pole.replaceKey("/T", QPDFObjectHandle::newUnicodeString(nazwa.toStdString()));
    pole.replaceKey("/F", QPDFObjectHandle::newInteger(4)); // printed
    pole.replaceKey("/P", stronaObiekt);
    zastosuj(pole, pole, strona, &prostokat, wyglad, tekstem);
    if (tekstem)
        pole = dokument.dopiszTekstem(pole);

    // The field has to be listed twice: /Annots makes it appear on the page, /Fields makes it part
    // of the form.
    QPDFObjectHandle adnotacje = stronaObiekt.getKey("/Annots");
    if (!adnotacje.isArray()) {
        adnotacje = QPDFObjectHandle::newArray();
        stronaObiekt.replaceKey("/Annots", adnotacje);
    }
    adnotacje.appendItem(pole);
    QPDFObjectHandle formularz = acroForm(true);
    QPDFObjectHandle pola = formularz.getKey("/Fields");
    if (!pola.isArray()) {
        pola = QPDFObjectHandle::newArray();
        formularz.replaceKey("/Fields", pola);
    }
    pola.appendItem(pole);

    PoleFormularza wynik{pole, nazwa, true, {pole}};
    // The key is the id of the final object, so this has to come after dopiszTekstem has replaced
    // the handle.
    stronyAdnotacji.emplace(pole.getObjGen(), strona);
    // An earlier field of the same name keeps its place in the index. Otherwise the new position
    // is the list's size before the push below, so the two lines must not be swapped.
    indeks.insert(nazwa.toLower(), indeks.value(nazwa.toLower(), static_cast<int>(lista.size())));
    lista.push_back(wynik);
    return wynik;
}

// Gives every widget of the field the new text and look, but moves only the first to the given
// rectangle. The others keep their places, and their appearances are built to their own sizes.
void FormularzPdf::ustawTekstowe(PoleFormularza &pole, int strona, const Prostokat &prostokat,
                                 const WygladPola &wyglad)
{
    bool pierwszy = true;
    for (QPDFObjectHandle &widget : pole.widgety) {
        zastosuj(pole.obiekt, widget, strona, pierwszy ? &prostokat : nullptr, wyglad);
        pierwszy = false;
    }
    // Without widgets the field's own dictionary takes all the entries, and no page or rectangle
    // is set.
    if (pole.widgety.empty())
        zastosuj(pole.obiekt, pole.obiekt, -1, nullptr, wyglad);
}

// Changes the text and font but carries over alignment, text colour and background from what the
// field has now. These are gathered before any widget is written, because zastosuj overwrites /Q,
// /DA and /MK.
void FormularzPdf::ustawTekst(PoleFormularza &pole, const QString &tekst, const CzcionkaPdf &czcionka)
{
    WygladPola w;
    w.tekst = tekst;
    w.czcionka = czcionka;
    QPDFObjectHandle q = dziedziczony(pole.obiekt, "/Q");
    const int wyrownanie = q.isInteger() ? q.getIntValueAsInt() : 0;
    w.wyrownanie = wyrownanie == 1   ? Wyrownanie::doSrodka
                   : wyrownanie == 2 ? Wyrownanie::doPrawej
                                     : Wyrownanie::doLewej;
    // Keep the colour the field's /DA gives ("r g b rg" or "g g").
    if (QPDFObjectHandle da = dziedziczony(pole.obiekt, "/DA"); da.isString()) {
        const auto t = tokeny(da.getStringValue());
        // The last colour operator wins, as it would when drawing. "0 0 1 rg" gives 0, 0, 255, and
        // "0.5 g" gives 128 for all three; the added 0.5 rounds to nearest. The index checks keep
        // an operator with too few operands from reading before the start.
        for (std::size_t i = 0; i < t.size(); ++i) {
            if (t[i] == "rg" && i >= 3)
                w.kolorTekstu = {static_cast<int>(liczbaZ(t[i - 3], 0) * 255 + 0.5),
                                 static_cast<int>(liczbaZ(t[i - 2], 0) * 255 + 0.5),
                                 static_cast<int>(liczbaZ(t[i - 1], 0) * 255 + 0.5)};
            else if (t[i] == "g" && i >= 1) {
                const int s = static_cast<int>(liczbaZ(t[i - 1], 0) * 255 + 0.5);
                w.kolorTekstu = {s, s, s};
            }
        }
    }
    for (QPDFObjectHandle &widget : pole.widgety) {
        // Each widget starts from a fresh copy, so the background of one does not pass to the
        // next.
        WygladPola wWidgetu = w;
        if (QPDFObjectHandle mk = widget.getKey("/MK"); mk.isDictionary()) {
            // Three numbers are RGB; /BG may also hold one for grey or four for CMYK, which are
            // not read here.
            if (QPDFObjectHandle bg = mk.getKey("/BG"); bg.isArray() && bg.getArrayNItems() == 3)
                wWidgetu.tlo = Kolor{static_cast<int>(bg.getArrayItem(0).getNumericValue() * 255 + 0.5),
                                     static_cast<int>(bg.getArrayItem(1).getNumericValue() * 255 + 0.5),
                                     static_cast<int>(bg.getArrayItem(2).getNumericValue() * 255 + 0.5)};
        }
        zastosuj(pole.obiekt, widget, -1, nullptr, wWidgetu);
    }
    if (pole.widgety.empty())
        pole.obiekt.replaceKey("/V", QPDFObjectHandle::newUnicodeString(tekst.toStdString()));
}

// Draws the annotation's normal appearance into the page and leaves the annotation itself in
// place. False means only that there was no appearance to draw; a hidden annotation counts as
// done.
bool splaszczAdnotacje(DokumentPdf &dokument, int strona, QPDFObjectHandle widget)
{
    QPDFAnnotationObjectHelper adnotacja(widget);
    constexpr int niewidoczna = an_invisible | an_hidden | an_no_view;
    if (adnotacja.getFlags() & niewidoczna)
        return true; // nothing a viewer shows, nothing to print
    QPDFObjectHandle wyglad = adnotacja.getAppearanceStream("/N");
    if (!wyglad.isStream())
        return false;
    const std::string nazwa = dokument.zasobStrony(strona, "/XObject", wyglad);
    // qpdf works out the matrix that fits the appearance's box to /Rect, the page rotation
    // included. An empty result means there is nothing to place, and is not reported as a failure.
    const std::string tresc =
        adnotacja.getPageContentForAppearance("/" + nazwa, dokument.obrotStrony(strona), 0, niewidoczna);
    if (!tresc.empty())
        dokument.dopiszTresc(strona, tresc);
    return true;
}

namespace {

// An appearance a viewer would not show the value with: none, or a stream with nothing in it.
bool bezWygladu(QPDFObjectHandle widget)
{
    QPDFAnnotationObjectHelper adnotacja(widget);
    QPDFObjectHandle wyglad = adnotacja.getAppearanceStream("/N");
    if (!wyglad.isStream())
        return true;
    try {
        const std::shared_ptr<Buffer> dane = wyglad.getStreamData(qpdf_dl_generalized);
        const auto *p = dane->getBuffer();
        // One byte other than whitespace is enough to count as content: a stream of blanks is
        // empty, but "/Tx BMC EMC" is not, although it paints nothing.
        for (std::size_t i = 0; i < dane->getSize(); ++i)
            if (p[i] != ' ' && p[i] != '\n' && p[i] != '\r' && p[i] != '\t' && p[i] != '\f')
                return false;
        return true;
    } catch (const std::exception &) {
        return false; // damaged data is not ours to replace
    }
}

} // namespace

// Afterwards the widgets can be flattened or copied with their values visible. A widget without an
// appearance is always tried; one that has its own is redrawn only when the form sets
// /NeedAppearances and zostaw does not claim the field. An empty zostaw claims none.
void FormularzPdf::przygotujWyglady(const std::function<bool(const PoleFormularza &)> &zostaw)
{
    QPDFObjectHandle formularz = acroForm(false);
    if (!formularz.isDictionary() || lista.empty())
        return;
    // What QPDFAcroFormDocumentHelper::generateAppearancesIfNeeded does for the whole form,
    // field by field, so that the fields to keep can be passed over and a form without
    // /NeedAppearances still gets the appearances it lacks.
    QPDFAcroFormDocumentHelper pomocnik(dokument.qpdf());
    const bool wszystkie = pomocnik.getNeedAppearances();
    for (const PoleFormularza &pole : lista) {
        if (QPDFObjectHandle(pole.obiekt).isReserved())
            continue; // written into the update as text: one of ours, drawn as it is meant to be
        QPDFFormFieldObjectHelper pomocnikPola(pole.obiekt);
        const std::string rodzaj = pomocnikPola.getFieldType();
        for (QPDFObjectHandle widget : pole.widgety) {
            const bool brak = bezWygladu(widget);
            if (!brak && (!wszystkie || (zostaw && zostaw(pole))))
                continue;
            // Errors are caught per widget, so one damaged field does not stop the rest.
            try {
                if (rodzaj == "/Tx" || rodzaj == "/Ch") {
                    QPDFAnnotationObjectHelper adnotacja(widget);
                    pomocnikPola.generateAppearance(adnotacja);
                    // qpdf draws the value through a filter applied when the stream is read;
                    // a copy into another document takes the raw bytes, so the drawn ones
                    // become the stream's own.
                    if (QPDFObjectHandle wyglad = adnotacja.getAppearanceStream("/N"); wyglad.isStream()) {
                        const std::shared_ptr<Buffer> dane = wyglad.getStreamData(qpdf_dl_generalized);
                        // The data is already decoded, so filter and parameters are set to null;
                        // the old ones would make a reader decode it again.
                        wyglad.replaceStreamData(
                            std::string(reinterpret_cast<const char *>(dane->getBuffer()), dane->getSize()),
                            QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
                        dokument.zmienioneDane(wyglad);
                    }
                } else if (rodzaj == "/Btn" && (pomocnikPola.isCheckbox() || pomocnikPola.isRadioButton())) {
                    // A button's appearances are not drawn anew. Setting its value to itself makes
                    // qpdf bring the widgets' /AS states in line with it, and false keeps
                    // /NeedAppearances from being set.
                    pomocnikPola.setV(pomocnikPola.getValue(), false);
                }
            } catch (const std::exception &) {
                // This widget keeps what it had.
            }
        }
    }
    // Cleared last: while the flag stands, viewers may redraw every field, including those zostaw
    // kept.
    if (wszystkie)
        pomocnik.setNeedAppearances(false);
}

// Carries on after a widget that has no appearance, so the others are still drawn, and reports
// false at the end. Widgets on no known page are skipped without affecting the result.
bool FormularzPdf::splaszcz(const PoleFormularza &pole)
{
    bool wszystko = true;
    for (QPDFObjectHandle widget : pole.widgety) {
        const int strona = stronaWidgetu(widget);
        if (strona < 0)
            continue;
        if (!splaszczAdnotacje(dokument, strona, widget))
            wszystko = false;
    }
    return wszystko;
}

void FormularzPdf::usun(const PoleFormularza &pole)
{
    usun(std::vector<PoleFormularza>{pole});
}

// Collects the ids to drop and the arrays holding them, then filters each array once and finally
// updates this object's own lookups. Direct objects have no id to match by and are passed over.
void FormularzPdf::usun(const std::vector<PoleFormularza> &pola)
{
    // One pass per array touched, so that removing every field of a long document stays
    // linear in its size.
    std::set<QPDFObjGen> widgety;
    std::set<QPDFObjGen> obiekty;
    std::set<int> strony;
    std::map<QPDFObjGen, QPDFObjectHandle> tablice; // arrays the fields sit in
    QPDFObjectHandle formularz = acroForm(false);
    for (const PoleFormularza &pole : pola) {
        for (QPDFObjectHandle widget : pole.widgety) {
            if (!widget.isIndirect())
                continue;
            widgety.insert(widget.getObjGen());
            if (const int strona = stronaWidgetu(widget); strona >= 0)
                strony.insert(strona);
        }
        QPDFObjectHandle obiekt = pole.obiekt;
        if (!obiekt.isIndirect())
            continue;
        obiekty.insert(obiekt.getObjGen());
        QPDFObjectHandle rodzic = obiekt.getKey("/Parent");
        // A child field sits in its parent's /Kids, a top-level one in the form's /Fields.
        QPDFObjectHandle tablica = rodzic.isDictionary()      ? rodzic.getKey("/Kids")
                                   : formularz.isDictionary() ? formularz.getKey("/Fields")
                                                              : QPDFObjectHandle::newNull();
        // Keyed by the parent's id, with the empty id standing for /Fields: a hundred siblings
        // give one entry, and their array is filtered once.
        if (tablica.isArray())
            tablice.emplace(rodzic.isDictionary() ? rodzic.getObjGen() : QPDFObjGen(), tablica);
    }
    auto bezUsunietych = [](QPDFObjectHandle tablica, const std::set<QPDFObjGen> &usuwane) {
        std::vector<QPDFObjectHandle> zostaja;
        bool zmiana = false;
        for (QPDFObjectHandle o : tablica.aitems()) {
            if (o.isIndirect() && usuwane.count(o.getObjGen()))
                zmiana = true;
            else
                zostaja.push_back(o);
        }
        // An array that loses nothing is not written, so untouched objects stay unmodified.
        if (zmiana)
            tablica.setArrayFromVector(zostaja);
    };
    for (int strona : strony) {
        QPDFObjectHandle adnotacje = dokument.stronaObiekt(strona).getKey("/Annots");
        if (adnotacje.isArray())
            bezUsunietych(adnotacje, widgety);
    }
    for (auto &[klucz, tablica] : tablice)
        bezUsunietych(tablica, obiekty);
    for (const QPDFObjGen &w : widgety)
        stronyAdnotacji.erase(w);
    lista.erase(std::remove_if(lista.begin(), lista.end(),
                               [&](const PoleFormularza &p) {
                                   return p.obiekt.isIndirect() &&
                                          obiekty.count(QPDFObjectHandle(p.obiekt).getObjGen());
                               }),
                lista.end());
    // Erasing shifts the positions of the fields that remain, so every stored index is out of
    // date. Filling from the end again lets the first field of a name win.
    indeks.clear();
    for (int i = static_cast<int>(lista.size()) - 1; i >= 0; --i)
        indeks.insert(lista[static_cast<std::size_t>(i)].nazwa.toLower(), i);
}

} // namespace tkm::pdf
