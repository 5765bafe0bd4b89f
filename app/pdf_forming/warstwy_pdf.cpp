/*
 * Takes one optional-content layer out of a PDF: what pages and form XObjects draw in it, and its
 * entries in the document's layer lists. Resources are searched first for the names that lead to
 * the layer, and a token filter then drops the content sections and `Do` calls that use those
 * names. Pages get a new content stream, while forms are rewritten in place. Taking the layer off
 * the lists is a separate call that leaves page content alone, and both removals need the layer's
 * object handle, as found in the catalog's /OCGs.
 */
#include "app/pdf_forming/warstwy_pdf.h"

#include <qpdf/Buffer.hh>
#include <qpdf/Pl_Buffer.hh>
#include <qpdf/Pl_QPDFTokenizer.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <functional>
#include <set>

namespace tkm::pdf {

namespace {

constexpr int maksGlebokosc = 32; // nesting of forms or arrays beyond this is damaged or hostile

// Compares identity, not content. Direct objects all carry the object number 0, so without the two
// isIndirect() checks any two of them would count as the same.
bool tenSam(QPDFObjectHandle a, QPDFObjectHandle b)
{
    return a.isIndirect() && b.isIndirect() && a.getObjGen() == b.getObjGen();
}

// Whether an optional-content object (a group, or a membership dictionary whose /OCGs or
// visibility expression /VE names groups) involves the layer.
bool dotyczyWarstwy(QPDFObjectHandle oc, QPDFObjectHandle warstwa, int glebokosc = 0)
{
    // Also ends the recursion when an array or membership dictionary leads back to itself;
    // whatever lies deeper counts as not involving the layer.
    if (glebokosc > maksGlebokosc)
        return false;
    if (tenSam(oc, warstwa))
        return true;
    // Serves both a list of groups and a visibility expression such as [/And g1 g2]. The operator
    // name matches no branch and gives false, so the expression is searched for the layer, not
    // evaluated.
    if (oc.isArray()) {
        for (QPDFObjectHandle e : oc.aitems())
            if (dotyczyWarstwy(e, warstwa, glebokosc + 1))
                return true;
        return false;
    }
    // Either key may be missing: getKey() then gives null, which ends in the final false.
    if (oc.isDictionary() && oc.getKey("/Type").isNameAndEquals("/OCMD"))
        return dotyczyWarstwy(oc.getKey("/OCGs"), warstwa, glebokosc + 1) ||
               dotyczyWarstwy(oc.getKey("/VE"), warstwa, glebokosc + 1);
    return false;
}

// Filters one content stream: drops the /OC marked-content sections whose property name is
// in `wlasciwosci` (with everything nested in them) and the `Do` of XObjects named in
// `xobiekty`. Tokens are written back exactly as read, so what is kept keeps its bytes.
class FiltrWarstwy : public QPDFObjectHandle::TokenFilter
{
public:
    FiltrWarstwy(const std::set<std::string> &wlasciwosci, const std::set<std::string> &xobiekty)
        : wlasciwosci(wlasciwosci)
        , xobiekty(xobiekty)
    {
    }

    // In a content stream the operator follows its operands, so these are held back until the
    // operator shows whether they are kept. Each token ends up written, held or dropped.
    void handleToken(const QPDFTokenizer::Token &t) override
    {
        // Inside a removed section only operators matter, for finding its end. With `pominiete` at
        // 1, a nested BMC makes it 2, the inner EMC 1 and the outer EMC 0, where keeping resumes.
        // The letters EMC inside a text string are a string token and close nothing.
        if (pominiete > 0) {
            if (t.getType() != QPDFTokenizer::tt_word)
                return;
            const std::string &op = t.getValue();
            if (op == "BDC" || op == "BMC")
                ++pominiete;
            else if (op == "EMC" && --pominiete == 0)
                wyrownajStos();
            else if (op == "q")
                ++bilansQ;
            else if (op == "Q")
                --bilansQ;
            return;
        }
        if (t.getType() == QPDFTokenizer::tt_eof) {
            wypiszOperandy();
            return;
        }
        if (t.getType() != QPDFTokenizer::tt_word) {
            operandy.push_back(t);
            return;
        }
        const std::string &op = t.getValue();
        // These pointers lead into `operandy`, so they must not be used once it is cleared or
        // added to.
        const std::vector<const QPDFTokenizer::Token *> znaczace = znaczaceOperandy();
        // Only the form `/OC /Name BDC` matches. A dictionary written inline arrives as several
        // tokens, at least `<<` and `>>` after the tag, and so fails the count of two. Token
        // values and dictionary keys both include the slash, so they compare directly.
        if (op == "BDC" && znaczace.size() == 2 && znaczace[0]->getType() == QPDFTokenizer::tt_name &&
            znaczace[0]->getValue() == "/OC" && znaczace[1]->getType() == QPDFTokenizer::tt_name &&
            wlasciwosci.count(znaczace[1]->getValue())) {
            operandy.clear();
            pominiete = 1;
            bilansQ = 0;
            zmieniono = true;
            return;
        }
        if (op == "Do" && znaczace.size() == 1 && znaczace[0]->getType() == QPDFTokenizer::tt_name &&
            xobiekty.count(znaczace[0]->getValue())) {
            operandy.clear();
            zmieniono = true;
            return;
        }
        wypiszOperandy();
        writeToken(t);
    }

    // Spaces, comments or operands after the last operator are still held here and would be lost.
    // Writing them clears the list, so a second call adds nothing.
    void handleEOF() override { wypiszOperandy(); }

    // Set only where something is dropped; filtruj() reads it to tell an untouched stream from a
    // changed one.
    bool zmieniono = false;

private:
    std::vector<const QPDFTokenizer::Token *> znaczaceOperandy() const
    {
        std::vector<const QPDFTokenizer::Token *> wynik;
        for (const QPDFTokenizer::Token &o : operandy)
            if (o.getType() != QPDFTokenizer::tt_space && o.getType() != QPDFTokenizer::tt_comment)
                wynik.push_back(&o);
        return wynik;
    }

    void wypiszOperandy()
    {
        for (const QPDFTokenizer::Token &o : operandy)
            writeToken(o);
        operandy.clear();
    }

    // A removed section that saved or restored the graphics state unevenly would shift the
    // q/Q pairing of what follows; the same number of saves or restores keeps it.
    void wyrownajStos()
    {
        // A removed `q q Q` leaves `bilansQ` at 1, so one `q` is written; a lone `Q` leaves -1 and
        // gives one `Q`.
        for (; bilansQ > 0; --bilansQ)
            write("\nq\n");
        for (; bilansQ < 0; ++bilansQ)
            write("\nQ\n");
        write("\n");
    }

    // Held by reference: both sets must outlive the filter.
    const std::set<std::string> &wlasciwosci;
    const std::set<std::string> &xobiekty;
    std::vector<QPDFTokenizer::Token> operandy;
    int pominiete = 0; // depth of the marked content being removed; 0: keeping
    int bilansQ = 0;
};

// The new content, or none when the stream holds nothing of the layer.
std::optional<std::string> filtruj(const std::string &tresc, const std::set<std::string> &wlasciwosci,
                                   const std::set<std::string> &xobiekty)
{
    if (wlasciwosci.empty() && xobiekty.empty())
        return std::nullopt;
    FiltrWarstwy filtr(wlasciwosci, xobiekty);
    Pl_Buffer bufor("bez warstwy");
    // Data runs from the tokenizer through the filter into `bufor`. finish() has to come before
    // the result is read, as it passes on the end of the stream and completes the buffer.
    Pl_QPDFTokenizer tokenizer("warstwa", &filtr, &bufor);
    tokenizer.write(reinterpret_cast<const unsigned char *>(tresc.data()), tresc.size());
    tokenizer.finish();
    if (!filtr.zmieniono)
        return std::nullopt;
    // getBuffer() hands over ownership, hence the unique_ptr.
    std::unique_ptr<Buffer> dane(bufor.getBuffer());
    return std::string(reinterpret_cast<const char *>(dane->getBuffer()), dane->getSize());
}

class Usuwanie
{
public:
    Usuwanie(DokumentPdf &dokument, QPDFObjectHandle warstwa)
        : dokument(dokument)
        , warstwa(warstwa)
    {
    }

    void strona(int indeks)
    {
        QPDFPageObjectHelper s(dokument.stronaObiekt(indeks));
        // The resources may be inherited from the page tree. `false` asks for no private copy,
        // since this dictionary itself is only read.
        const QPDFObjectHandle zasoby = s.getAttribute("/Resources", false);
        std::set<std::string> wlasciwosci, xobiekty;
        nazwyWarstwy(zasoby, wlasciwosci, xobiekty);
        // Runs before the early return, because a form can hold the layer's content even when the
        // page's own resources never name the layer.
        formy(zasoby, 0);
        if (wlasciwosci.empty() && xobiekty.empty())
            return;
        Pl_Buffer bufor("tresc strony");
        // Joins the page's content streams, so a section that opens in one and closes in another
        // is filtered as a whole.
        s.pipeContents(&bufor);
        std::unique_ptr<Buffer> dane(bufor.getBuffer());
        const std::string tresc(reinterpret_cast<const char *>(dane->getBuffer()), dane->getSize());
        // A new stream replaces the page's entry, so a content stream shared with another page
        // keeps its data.
        if (const auto nowa = filtruj(tresc, wlasciwosci, xobiekty))
            s.getObjectHandle().replaceKey("/Contents", dokument.qpdf().newStream(*nowa));
    }

private:
    // Names under which the resources know the layer: property lists for BDC, XObjects that
    // carry an /OC of the layer.
    void nazwyWarstwy(QPDFObjectHandle zasoby, std::set<std::string> &wlasciwosci,
                      std::set<std::string> &xobiekty)
    {
        if (!zasoby.isDictionary())
            return;
        if (QPDFObjectHandle w = zasoby.getKey("/Properties"); w.isDictionary())
            for (auto [klucz, wartosc] : w.ditems())
                if (dotyczyWarstwy(wartosc, warstwa))
                    wlasciwosci.insert(klucz);
        if (QPDFObjectHandle x = zasoby.getKey("/XObject"); x.isDictionary())
            for (auto [klucz, wartosc] : x.ditems())
                if (wartosc.isStream() && dotyczyWarstwy(wartosc.getDict().getKey("/OC"), warstwa))
                    xobiekty.insert(klucz);
    }

    // Every form XObject of these resources, and of theirs in turn, loses the layer's content.
    void formy(QPDFObjectHandle zasoby, int glebokosc)
    {
        if (!zasoby.isDictionary() || glebokosc > maksGlebokosc)
            return;
        QPDFObjectHandle x = zasoby.getKey("/XObject");
        if (!x.isDictionary())
            return;
        for (auto [klucz, forma] : x.ditems()) {
            if (!forma.isStream() || !forma.getDict().getKey("/Subtype").isNameAndEquals("/Form"))
                continue;
            // Each indirect form is handled once for the whole document, however many pages paint
            // it; this also stops forms that refer to each other in a circle.
            if (forma.isIndirect() && !odwiedzone.insert(forma.getObjGen()).second)
                continue;
            // Old files leave a form's resources to the page that paints it.
            QPDFObjectHandle wlasne = forma.getDict().getKey("/Resources");
            const QPDFObjectHandle uzyte = wlasne.isDictionary() ? wlasne : zasoby;
            std::set<std::string> wlasciwosci, xobiekty;
            nazwyWarstwy(uzyte, wlasciwosci, xobiekty);
            if (!wlasciwosci.empty() || !xobiekty.empty()) {
                // The copied handle still refers to the same stream, so the replacement below
                // shows wherever the form is painted.
                QPDFObjectHandle strumien = forma;
                const std::shared_ptr<Buffer> dane = strumien.getStreamData(qpdf_dl_generalized);
                const std::string tresc(reinterpret_cast<const char *>(dane->getBuffer()), dane->getSize());
                // The new data is stored undecorated, so the nulls take away the old filter and
                // its parameters; with them kept, readers would try to decode plain text.
                if (const auto nowa = filtruj(tresc, wlasciwosci, xobiekty))
                    strumien.replaceStreamData(*nowa, QPDFObjectHandle::newNull(),
                                               QPDFObjectHandle::newNull());
            }
            formy(uzyte, glebokosc + 1);
        }
    }

    DokumentPdf &dokument;
    QPDFObjectHandle warstwa;
    std::set<QPDFObjGen> odwiedzone;
};

void usunZTablicy(QPDFObjectHandle tablica, QPDFObjectHandle warstwa, int glebokosc = 0)
{
    if (!tablica.isArray() || glebokosc > maksGlebokosc)
        return;
    // Goes backwards because erasing shifts the later items down: in [A B B], going forwards would
    // step over the second B.
    for (int i = tablica.getArrayNItems() - 1; i >= 0; --i) {
        QPDFObjectHandle e = tablica.getArrayItem(i);
        if (tenSam(e, warstwa))
            tablica.eraseItem(i);
        else if (e.isArray())
            usunZTablicy(e, warstwa, glebokosc + 1);
    }
}

void usunZKonfiguracji(QPDFObjectHandle konfiguracja, QPDFObjectHandle warstwa)
{
    if (!konfiguracja.isDictionary())
        return;
    // /Order and /RBGroups can hold arrays within arrays, which usunZTablicy() follows. A missing
    // key gives null and is passed over.
    for (const char *klucz : {"/ON", "/OFF", "/Order", "/RBGroups", "/Locked"})
        usunZTablicy(konfiguracja.getKey(klucz), warstwa);
    // Each usage rule here carries its own list of groups.
    if (QPDFObjectHandle as = konfiguracja.getKey("/AS"); as.isArray())
        for (QPDFObjectHandle regula : as.aitems())
            if (regula.isDictionary())
                usunZTablicy(regula.getKey("/OCGs"), warstwa);
}

} // namespace

// Gives one entry per item of /OCGs, in file order; the name stays empty when the item has no
// string /Name. A document without the list gives an empty result.
std::vector<WarstwaPdf> warstwy(DokumentPdf &dokument)
{
    std::vector<WarstwaPdf> wynik;
    QPDFObjectHandle lista = dokument.qpdf().getRoot().getKey("/OCProperties").getKey("/OCGs");
    if (!lista.isArray())
        return wynik;
    for (QPDFObjectHandle g : lista.aitems()) {
        WarstwaPdf w{g, std::nullopt};
        if (g.isDictionary())
            if (QPDFObjectHandle n = g.getKey("/Name"); n.isString())
                w.nazwa = QString::fromStdString(n.getUTF8Value());
        wynik.push_back(w);
    }
    return wynik;
}

void usunTrescWarstwy(DokumentPdf &dokument, QPDFObjectHandle warstwa)
{
    // One instance serves all pages, so its record of visited forms carries over from page to
    // page.
    Usuwanie usuwanie(dokument, warstwa);
    const int stron = dokument.liczbaStron();
    for (int i = 0; i < stron; ++i)
        usuwanie.strona(i);
}

bool usunWarstweZListy(DokumentPdf &dokument, QPDFObjectHandle warstwa)
{
    QPDFObjectHandle wlasciwosci = dokument.qpdf().getRoot().getKey("/OCProperties");
    QPDFObjectHandle lista = wlasciwosci.getKey("/OCGs");
    if (!lista.isArray())
        return false;
    const int przed = lista.getArrayNItems();
    for (int i = przed - 1; i >= 0; --i) {
        QPDFObjectHandle e = lista.getArrayItem(i);
        // A group stored directly in the list has no object number to compare, so its written-out
        // text decides; equal entries all go.
        if (tenSam(e, warstwa) ||
            (!warstwa.isIndirect() && e.isDictionary() && e.unparse() == warstwa.unparse()))
            lista.eraseItem(i);
    }
    usunZKonfiguracji(wlasciwosci.getKey("/D"), warstwa);
    if (QPDFObjectHandle konfiguracje = wlasciwosci.getKey("/Configs"); konfiguracje.isArray())
        for (QPDFObjectHandle k : konfiguracje.aitems())
            usunZKonfiguracji(k, warstwa);
    // True only if /OCGs itself got shorter, whatever was removed from the configurations.
    return lista.getArrayNItems() < przed;
}

} // namespace tkm::pdf
