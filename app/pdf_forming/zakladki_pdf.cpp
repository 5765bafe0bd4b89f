/*
 * Turns a tree of bookmarks into a PDF outline and hangs it on the document's catalog.
 * ustawZakladki makes the root, and _dodajPoziom fills it level by level, calling itself for
 * children and passing the number of visible items back up for /Count.
 */
#include "app/pdf_forming/zakladki_pdf.h"

namespace tkm::pdf {

namespace {

// Builds the items under `rodzic` and links them as siblings; returns how many items are
// visible below it when everything is expanded (the /Count of an open item).
int _dodajPoziom(DokumentPdf &dokument, QPDFObjectHandle rodzic, const std::vector<Zakladka> &zakladki)
{
    QPDF &q = dokument.qpdf();
    std::vector<QPDFObjectHandle> elementy;
    int widoczne = 0;
    for (const Zakladka &z : zakladki) {
        // Items have to be indirect objects, since parents, children and siblings refer to one
        // another in cycles.
        QPDFObjectHandle e = q.makeIndirectObject(QPDFObjectHandle::newDictionary());
        e.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(z.tytul.toStdString()));
        e.replaceKey("/Parent", rodzic);
        // A page outside the document leaves the item without a destination; its title and
        // children remain.
        if (z.strona >= 0 && z.strona < dokument.liczbaStron()) {
            // /XYZ takes the point in the page's default user space (y up).
            const auto pole = dokument.widocznePole(z.strona);
            QPDFObjectHandle cel = QPDFObjectHandle::newArray();
            cel.appendItem(dokument.stronaObiekt(z.strona));
            cel.appendItem(QPDFObjectHandle::newName("/XYZ"));
            cel.appendItem(QPDFObjectHandle::newReal(pole.llx + z.x, 4));
            // Flips y from down to up: with the box's top at 842 and z.y of 100, the target is
            // 742.
            cel.appendItem(QPDFObjectHandle::newReal(pole.ury - z.y, 4));
            // A null zoom tells the viewer to keep its current one.
            cel.appendItem(QPDFObjectHandle::newNull());
            e.replaceKey("/Dest", cel);
        }
        if (z.kolor) {
            QPDFObjectHandle c = QPDFObjectHandle::newArray();
            for (int kanal : {z.kolor->r, z.kolor->g, z.kolor->b})
                c.appendItem(QPDFObjectHandle::newReal(kanal / 255.0, 4));
            e.replaceKey("/C", c);
        }
        if (!z.dzieci.empty()) {
            // Counts all levels below: two children, one of which has a child of its own, give 3.
            const int podrzedne = _dodajPoziom(dokument, e, z.dzieci);
            e.replaceKey("/Count", QPDFObjectHandle::newInteger(podrzedne));
            widoczne += podrzedne;
        }
        ++widoczne;
        elementy.push_back(e);
    }
    // A second pass, because /Next needs the following item to exist already.
    for (std::size_t i = 0; i < elementy.size(); ++i) {
        if (i > 0)
            elementy[i].replaceKey("/Prev", elementy[i - 1]);
        if (i + 1 < elementy.size())
            elementy[i].replaceKey("/Next", elementy[i + 1]);
    }
    if (!elementy.empty()) {
        rodzic.replaceKey("/First", elementy.front());
        rodzic.replaceKey("/Last", elementy.back());
    }
    return widoczne;
}

} // namespace

void ustawZakladki(DokumentPdf &dokument, const std::vector<Zakladka> &zakladki)
{
    QPDFObjectHandle katalog = dokument.qpdf().getRoot();
    if (zakladki.empty()) {
        katalog.removeKey("/Outlines");
        return;
    }
    QPDFObjectHandle korzen = dokument.qpdf().makeIndirectObject(QPDFObjectHandle::newDictionary());
    korzen.replaceKey("/Type", QPDFObjectHandle::newName("/Outlines"));
    const int widoczne = _dodajPoziom(dokument, korzen, zakladki);
    korzen.replaceKey("/Count", QPDFObjectHandle::newInteger(widoczne));
    // Attached last, so an exception while building leaves the previous outline in place.
    katalog.replaceKey("/Outlines", korzen);
}

} // namespace tkm::pdf
