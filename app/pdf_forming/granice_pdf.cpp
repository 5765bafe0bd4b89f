/*
 * Measures a PDF against fixed bounds before the library does work that a damaged file could make
 * endless or too deep. Three separate walks cover the page tree, the object graph of a copy, and
 * the decoded size of streams; the first two keep their own stack on the heap instead of
 * recursing. Each bound that is exceeded ends in `_uszkodzony`, which throws BladPdf with the
 * reason. The stream check runs object by object and shares one running byte total across the
 * document.
 */
#include "app/pdf_forming/granice_pdf.h"

#include "app/pdf_forming/dokument_pdf.h"

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <set>
#include <vector>

namespace tkm::pdf {

namespace {

// Whole units of 1048576 bytes, rounded down: 1572864 bytes show as 1.
QString _mb(std::size_t bajty)
{
    return QString::number(static_cast<qulonglong>(bajty >> 20));
}

[[noreturn]] void _uszkodzony(const QString &powod)
{
    throw BladPdf(QStringLiteral("Plik ma uszkodzone dane, których nie da się poprawnie przepisać (%1). "
                                 "Wyniku nie zapisano.")
                      .arg(powod));
}

// Counts what a decoding pipeline delivers and stops it at a bound. qpdf turns the exception
// into a warning about the stream; `przekroczony` tells the two apart.
class Licznik : public Pipeline
{
public:
    // There is no next pipeline, so decoded data is counted and dropped. `dokumentu` is a
    // reference to the caller's total, which therefore carries on from one stream to the next.
    Licznik(std::size_t limitStrumienia, std::size_t &dokumentu, std::size_t limitDokumentu)
        : Pipeline("licznik", nullptr)
        , limitStrumienia(limitStrumienia)
        , dokumentu(dokumentu)
        , limitDokumentu(limitDokumentu)
    {
    }
    void write(unsigned char const *, size_t dlugosc) override
    {
        // Counted before comparing, so a stream exactly at its bound passes and one more byte
        // stops it. The check runs on each delivered block, which keeps a huge stream from being
        // decoded to its end.
        strumienia += dlugosc;
        dokumentu += dlugosc;
        if (strumienia > limitStrumienia || dokumentu > limitDokumentu) {
            przekroczony = true;
            throw std::length_error("limit");
        }
    }
    void finish() override {}

    bool przekroczony = false;
    std::size_t strumienia = 0;

private:
    std::size_t limitStrumienia;
    std::size_t &dokumentu;
    std::size_t limitDokumentu;
};

// "/Filter" may be an array of filters, a single name, or absent, which counts as 0.
int _liczbaFiltrow(QPDFObjectHandle slownik)
{
    QPDFObjectHandle filtr = slownik.getKey("/Filter");
    return filtr.isArray() ? filtr.getArrayNItems() : filtr.isName() ? 1 : 0;
}

bool _obraz(QPDFObjectHandle slownik)
{
    QPDFObjectHandle rodzaj = slownik.getKey("/Subtype");
    return rodzaj.isName() && rodzaj.getName() == "/Image";
}

} // namespace

void sprawdzDrzewoStron(QPDF &q, const GranicePdf &granice)
{
    QPDFObjectHandle korzen = q.getRoot().getKey("/Pages");
    if (!korzen.isDictionary())
        return; // the library's own repair decides what a file without a page tree holds
    struct Wezel
    {
        QPDFObjectHandle obiekt;
        int poziom = 0;
    };
    std::vector<Wezel> doOdwiedzenia{{korzen, 0}};
    std::set<QPDFObjGen> naSciezce; // page-tree nodes already expanded; a second visit is a cycle
    int odwiedzone = 0;
    while (!doOdwiedzenia.empty()) {
        Wezel w = doOdwiedzenia.back();
        doOdwiedzenia.pop_back();
        // Counts entries as they are taken off the stack, repeats and non-dictionaries included,
        // so a "/Kids" array naming one page many times still uses up the bound.
        if (++odwiedzone > granice.wezlowStron)
            _uszkodzony(QStringLiteral("drzewo stron ma ponad %1 pozycji").arg(granice.wezlowStron));
        if (w.poziom > granice.glebokoscStron)
            _uszkodzony(QStringLiteral("drzewo stron ma ponad %1 poziomów").arg(granice.glebokoscStron));
        if (!w.obiekt.isDictionary())
            continue;
        QPDFObjectHandle dzieci = w.obiekt.getKey("/Kids");
        if (!dzieci.isArray())
            continue; // a page (or what the library will take for one)
        // Marks the node as expanded. A node reached again, through a cycle or from a second
        // parent, is counted but its children are not walked twice. A direct node has no object
        // number to remember, so it relies on the two bounds above.
        if (w.obiekt.isIndirect() && !naSciezce.insert(w.obiekt.getObjGen()).second)
            continue;
        const int n = dzieci.getArrayNItems();
        // Refuses an oversized array before its items are pushed, so the stack itself cannot grow
        // by more than the bound at once.
        if (n > granice.wezlowStron)
            _uszkodzony(QStringLiteral("drzewo stron ma ponad %1 pozycji").arg(granice.wezlowStron));
        // Pushed last to first, because the stack returns the newest entry: for kids A, B, C the
        // next one taken is A, which gives document order.
        for (int i = n - 1; i >= 0; --i)
            doOdwiedzenia.push_back({dzieci.getArrayItem(i), w.poziom + 1});
    }
}

void sprawdzGlebokoscKopii(QPDFObjectHandle obiekt, std::set<QPDFObjGen> &znane, const GranicePdf &granice)
{
    // One frame per level of the library's recursion: the object and the children still to
    // enter, in the order it enters them (array items, dictionary keys sorted, a stream's
    // dictionary).
    struct Poziom
    {
        std::vector<QPDFObjectHandle> dzieci;
        std::size_t nastepne = 0;
    };
    std::vector<Poziom> stos;
    // Opens a level for an object that has children and has not been entered yet; otherwise it
    // returns without touching the stack. `pierwszy` is true only for the object the copy starts
    // from.
    auto wejdz = [&](QPDFObjectHandle o, bool pierwszy) {
        if (o.isPagesObject())
            return;
        if (o.isIndirect()) {
            // The set outlives this call, so an object shared by several copies is walked the
            // first time only. It also ends cycles, which have to pass through an indirect object.
            if (!znane.insert(o.getObjGen()).second)
                return;
            // The starting object may itself be a page; a page met further down, for instance
            // through an annotation's reference, is left out.
            if (!pierwszy && o.isPageObject())
                return;
        }
        Poziom p;
        if (o.isArray()) {
            p.dzieci = o.getArrayAsVector();
        } else if (o.isDictionary()) {
            for (const std::string &klucz : o.getKeys())
                p.dzieci.push_back(o.getKey(klucz));
        } else if (o.isStream()) {
            p.dzieci.push_back(o.getDict());
        } else {
            // Numbers, names, strings and other plain values have no children and take up no
            // level.
            return;
        }
        // The stack size is the number of levels already open. With a bound of 3, the third nested
        // container is pushed at size 2 and the fourth is refused at size 3.
        if (static_cast<int>(stos.size()) >= granice.glebokosc)
            _uszkodzony(
                QStringLiteral("obiekty zagnieżdżone w sobie na ponad %1 poziomów").arg(granice.glebokosc));
        stos.push_back(std::move(p));
    };
    wejdz(obiekt, true);
    while (!stos.empty()) {
        Poziom &p = stos.back();
        if (p.nastepne == p.dzieci.size()) {
            stos.pop_back();
            continue;
        }
        // The index moves on before the call and the child is passed by value, because `wejdz` may
        // grow `stos` and leave `p` dangling. `p` must not be used after this line.
        wejdz(p.dzieci[p.nastepne++], false);
    }
}

void sprawdzStrumien(QPDFObjectHandle obiekt, std::size_t limitDokumentu, std::size_t &dokumentu,
                     qpdf_stream_decode_level_e poziom, bool obrazy, bool ostrzezenia,
                     const GranicePdf &granice)
{
    if (!obiekt.isStream())
        return;
    QPDFObjectHandle slownik = obiekt.getDict();
    // Checked before decoding starts, since each filter adds another decoding stage.
    if (_liczbaFiltrow(slownik) > granice.filtrow)
        _uszkodzony(
            QStringLiteral("strumień %1 ma ponad %2 filtrów").arg(obiekt.getObjectID()).arg(granice.filtrow));
    const bool obraz = _obraz(slownik);
    if (obraz && !obrazy)
        return;
    // An image is held to its own bound, but its bytes still count towards the document's total.
    const std::size_t limit = obraz ? granice.naObraz : granice.naStrumien;
    Licznik licznik(limit, dokumentu, limitDokumentu);
    // The result is not looked at: a stream that fails to decode for another reason does not throw
    // here, and only a crossed bound is fatal. The last argument silences the library's warnings
    // unless `ostrzezenia` asks for them.
    obiekt.pipeStreamData(&licznik, nullptr, 0, poziom, !ostrzezenia);
    if (licznik.przekroczony) {
        // Tells which bound was crossed. The stream's own is named first when both were; otherwise
        // the document's total must be the cause.
        if (licznik.strumienia > limit)
            _uszkodzony(QStringLiteral("strumień %1 rozpakowuje się do ponad %2 MB")
                            .arg(obiekt.getObjectID())
                            .arg(_mb(limit)));
        _uszkodzony(
            QStringLiteral("strumienie rozpakowują się razem do ponad %1 MB").arg(_mb(limitDokumentu)));
    }
}

void sprawdzStrumienie(QPDF &q, std::size_t rozmiarPliku, qpdf_stream_decode_level_e poziom, bool obrazy,
                       bool ostrzezenia, const GranicePdf &granice)
{
    // The allowance grows with the file: with a base of 100 MB and 10 bytes per file byte, a 5 MB
    // file may decode to 150 MB in total.
    const std::size_t limitDokumentu = granice.naDokument + granice.naBajtPliku * rozmiarPliku;
    std::size_t dokumentu = 0;
    // Goes over the objects of the whole file, not just those reachable from pages; the ones that
    // are not streams return at once. The first stream over a bound ends the loop by throwing.
    for (QPDFObjectHandle obiekt : q.getAllObjects())
        sprawdzStrumien(obiekt, limitDokumentu, dokumentu, poziom, obrazy, ostrzezenia, granice);
}

} // namespace tkm::pdf
