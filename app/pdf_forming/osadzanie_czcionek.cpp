// The fonts a document's text uses: their dictionaries, the text in their encoding, and the
// embedded subsets written at save time.
#include "app/pdf_forming/dokument_pdf.h"

#include "app/pdf_forming/czcionka_pdf.h"
#include "app/pdf_forming/dokument_pdf_stan.h"

#include <QCryptographicHash>
#include <QList>

#include <algorithm>
#include <cmath>

namespace tkm::pdf {

namespace {

// A name made of what PDF names and font names may safely hold.
std::string bezpiecznaNazwa(const std::string &nazwa)
{
    // Characters outside ASCII letters, digits and '-' are dropped, not replaced, so "Open
    // Sans_Bold" becomes "OpenSansBold". A name with nothing left becomes "Font", and a long one
    // is cut to 60 characters.
    std::string wynik;
    for (char c : nazwa)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')
            wynik += c;
    return wynik.empty() ? std::string("Font") : wynik.substr(0, 60);
}

// Fills the four digits from the right, so 0x1F gives "001F"; bits above the lowest 16 are lost.
std::string szesnastkowo4(unsigned v)
{
    static const char *cyfry = "0123456789ABCDEF";
    std::string s(4, '0');
    for (int i = 3; i >= 0; --i) {
        s[static_cast<std::size_t>(i)] = cyfry[v & 0xF];
        v >>= 4;
    }
    return s;
}

// Characters beyond the 16-bit range become a surrogate pair, as UTF-16 needs: U+1F600 leaves v =
// 0xF600, whose upper bits 0x3D and lower ten bits 0x200 give "D83DDE00".
std::string utf16Hex(char32_t znak)
{
    if (znak < 0x10000)
        return szesnastkowo4(static_cast<unsigned>(znak));
    const char32_t v = znak - 0x10000;
    return szesnastkowo4(0xD800 + static_cast<unsigned>(v >> 10)) +
           szesnastkowo4(0xDC00 + static_cast<unsigned>(v & 0x3FF));
}

} // namespace

// One dictionary is kept per font program, compared by identity, so repeated calls return the same
// indirect object. For a TrueType font it holds only /Type until osadzCzcionki fills in the rest.
QPDFObjectHandle DokumentPdf::obiektCzcionki(const CzcionkaPdf &czcionka)
{
    for (const OsadzonaCzcionka &c : stan->czcionki)
        if (c.program == czcionka.program())
            return c.slownik;
    QPDF &q = *stan->qpdf;
    OsadzonaCzcionka nowa;
    nowa.program = czcionka.program();
    nowa.nazwa = "Tkm" + bezpiecznaNazwa(nowa.program->nazwaPostScript());
    QPDFObjectHandle slownik = QPDFObjectHandle::newDictionary();
    slownik.replaceKey("/Type", QPDFObjectHandle::newName("/Font"));
    // A font that is not TrueType is finished here, as osadzCzcionki skips it. Its /Differences
    // have to agree with the codes helvetica::kod gives in kodujTekst, or the wrong characters
    // would show.
    if (!nowa.program->trueType()) {
        slownik.replaceKey("/Subtype", QPDFObjectHandle::newName("/Type1"));
        slownik.replaceKey("/BaseFont", QPDFObjectHandle::newName("/" + nowa.program->nazwaPostScript()));
        slownik.replaceKey(
            "/Encoding",
            QPDFObjectHandle::parse("<< /Type /Encoding /BaseEncoding /WinAnsiEncoding /Differences " +
                                    helvetica::roznice() + " >>"));
    }
    nowa.slownik = q.makeIndirectObject(slownik);
    stan->czcionki.push_back(nowa);
    return stan->czcionki.back().slownik;
}

// Registers the font first, so the search below finds an entry even when this is the first use of
// the font.
std::string DokumentPdf::nazwaCzcionki(const CzcionkaPdf &czcionka)
{
    obiektCzcionki(czcionka);
    for (const OsadzonaCzcionka &c : stan->czcionki)
        if (c.program == czcionka.program())
            return c.nazwa;
    return {};
}

// Returns raw character codes, not an escaped PDF string: one byte per character for a font that
// is not TrueType, two for a TrueType one. For the latter it also records what was used, which is
// how osadzCzcionki learns what the subset must hold.
std::string DokumentPdf::kodujTekst(const CzcionkaPdf &czcionka, const QString &tekst)
{
    obiektCzcionki(czcionka);
    OsadzonaCzcionka *osadzona = nullptr;
    for (OsadzonaCzcionka &c : stan->czcionki)
        if (c.program == czcionka.program())
            osadzona = &c;
    std::string wynik;
    if (!czcionka.trueType()) {
        for (char32_t znak : tekst.toUcs4())
            wynik += static_cast<char>(helvetica::kod(znak));
        return wynik;
    }
    const auto &program = static_cast<const ProgramTrueType &>(*czcionka.program());
    // Goes by whole code points, so a surrogate pair in the QString yields one glyph. The code is
    // written high byte first, as Identity-H reads it: glyph 0x0123 becomes the bytes 01 23.
    for (char32_t znak : tekst.toUcs4()) {
        const unsigned glif = program.glif(znak);
        osadzona->znaki.insert(znak);
        osadzona->glify.insert(glif);
        wynik += static_cast<char>((glif >> 8) & 0xFF);
        wynik += static_cast<char>(glif & 0xFF);
    }
    return wynik;
}

// Type 0 fonts with Identity-H: codes are glyph numbers of the full font, the subset keeps
// those numbers, /ToUnicode lets text be extracted and searched.
void DokumentPdf::osadzCzcionki()
{
    // Has to run after the last kodujTekst call: a glyph first used later would be missing from
    // the subset, the widths and /ToUnicode.
    QPDF &q = *stan->qpdf;
    for (OsadzonaCzcionka &c : stan->czcionki) {
        if (!c.program->trueType())
            continue;
        const auto &program = static_cast<const ProgramTrueType &>(*c.program);
        std::set<char32_t> znaki = c.znaki;
        // Unless only used characters are wanted, the subset also gets printable ASCII and U+00A0
        // to U+017F, so it can show characters that the encoded text did not contain.
        if (!stan->tylkoUzyteZnaki) {
            for (char32_t z = 0x20; z <= 0x7E; ++z)
                znaki.insert(z);
            for (char32_t z = 0xA0; z <= 0x17F; ++z)
                znaki.insert(z);
        }
        // Characters the font lacks (glyph 0) get no entry. When several characters share a glyph,
        // emplace keeps the first, which is the lowest code point as the set is sorted: if U+0020
        // and U+00A0 share one, it extracts as U+0020.
        std::map<unsigned, char32_t> doUnikodu;
        for (char32_t z : znaki)
            if (const unsigned g = program.glif(z); g != 0)
                doUnikodu.emplace(g, z);
        std::set<unsigned> glify = c.glify;
        for (const auto &[g, z] : doUnikodu)
            glify.insert(g);
        // Glyph 0 stands in for missing characters, so it needs a width even if no text used it.
        glify.insert(0);

        const QByteArray podzbior = program.podzbior(std::vector<char32_t>(znaki.begin(), znaki.end()));

        // The subset tag comes from the sorted glyph list, so the same glyphs give the same tag on
        // every save.
        std::string lista;
        for (unsigned g : glify)
            lista += std::to_string(g) + ",";
        const QByteArray skrot =
            QCryptographicHash::hash(QByteArray::fromStdString(lista), QCryptographicHash::Md5);
        std::string znacznik;
        // The unsigned cast keeps the remainder from going negative, which would give a character
        // before 'A'. A byte of 200 leaves 18, hence 'S'.
        for (int i = 0; i < 6; ++i)
            znacznik += static_cast<char>('A' + static_cast<unsigned char>(skrot[i]) % 26);
        const std::string nazwaBazowa = "/" + znacznik + "+" + bezpiecznaNazwa(program.nazwaPostScript());

        QPDFObjectHandle plik = q.newStream(podzbior.toStdString());
        // /Length1 is the size of the font program before any stream compression, so it is taken
        // from the subset itself.
        plik.getDict().replaceKey("/Length1", QPDFObjectHandle::newInteger(podzbior.size()));

        QPDFObjectHandle opis = QPDFObjectHandle::newDictionary();
        opis.replaceKey("/Type", QPDFObjectHandle::newName("/FontDescriptor"));
        opis.replaceKey("/FontName", QPDFObjectHandle::newName(nazwaBazowa));
        opis.replaceKey("/Flags", QPDFObjectHandle::newInteger(32));
        QPDFObjectHandle ramka = QPDFObjectHandle::newArray();
        for (double v : program.ramka())
            ramka.appendItem(QPDFObjectHandle::newInteger(std::lround(v)));
        opis.replaceKey("/FontBBox", ramka);
        opis.replaceKey("/ItalicAngle", QPDFObjectHandle::newInteger(0));
        opis.replaceKey("/Ascent", QPDFObjectHandle::newInteger(std::lround(program.wznios())));
        opis.replaceKey("/Descent", QPDFObjectHandle::newInteger(std::lround(program.zejscie())));
        opis.replaceKey("/CapHeight", QPDFObjectHandle::newInteger(std::lround(program.wersalik())));
        opis.replaceKey("/StemV", QPDFObjectHandle::newInteger(80));
        opis.replaceKey("/FontFile2", plik);

        // /W in runs of consecutive glyphs: g [w1 w2 ...]
        std::string w = "[";
        // Glyphs 0, 3, 4 and 7 give "[ 0 [ w0] 3 [ w3 w4] 7 [ w7] ]": a gap closes the open run
        // and starts another. The flag tells the first glyph apart from one that follows the
        // initial 0.
        unsigned poprzedni = 0;
        bool otwarty = false;
        for (unsigned g : glify) {
            if (!otwarty || g != poprzedni + 1) {
                if (otwarty)
                    w += "]";
                w += ' ';
                w += std::to_string(g);
                w += " [";
                otwarty = true;
            }
            w += ' ';
            w += std::to_string(std::lround(program.szerokoscGlifu(g)));
            poprzedni = g;
        }
        if (otwarty)
            w += "]";
        w += " ]";

        QPDFObjectHandle cid = QPDFObjectHandle::newDictionary();
        cid.replaceKey("/Type", QPDFObjectHandle::newName("/Font"));
        cid.replaceKey("/Subtype", QPDFObjectHandle::newName("/CIDFontType2"));
        cid.replaceKey("/BaseFont", QPDFObjectHandle::newName(nazwaBazowa));
        cid.replaceKey("/CIDSystemInfo",
                       QPDFObjectHandle::parse("<< /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"));
        cid.replaceKey("/FontDescriptor", q.makeIndirectObject(opis));
        // Glyphs not listed in /W fall back to the width of glyph 0.
        cid.replaceKey("/DW", QPDFObjectHandle::newInteger(std::lround(program.szerokoscGlifu(0))));
        cid.replaceKey("/W", QPDFObjectHandle::parse(w));
        cid.replaceKey("/CIDToGIDMap", QPDFObjectHandle::newName("/Identity"));

        std::string cmapa = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                            "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                            "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                            "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
        std::map<unsigned, char32_t> wpisy = doUnikodu;
        std::vector<std::pair<unsigned, char32_t>> kolejne(wpisy.begin(), wpisy.end());
        // A CMap allows at most 100 entries in one bfchar block, so 250 mappings are written as
        // blocks of 100, 100 and 50. With no mappings no block is written.
        for (std::size_t i = 0; i < kolejne.size(); i += 100) {
            const std::size_t n = std::min<std::size_t>(100, kolejne.size() - i);
            cmapa += std::to_string(n) + " beginbfchar\n";
            for (std::size_t j = i; j < i + n; ++j) {
                cmapa += '<';
                cmapa += szesnastkowo4(kolejne[j].first);
                cmapa += "> <";
                cmapa += utf16Hex(kolejne[j].second);
                cmapa += ">\n";
            }
            cmapa += "endbfchar\n";
        }
        cmapa += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";

        // The handle refers to the same object that obiektCzcionki handed out, so everything
        // already pointing to it sees the completed font.
        QPDFObjectHandle slownik = c.slownik;
        slownik.replaceKey("/Subtype", QPDFObjectHandle::newName("/Type0"));
        slownik.replaceKey("/BaseFont", QPDFObjectHandle::newName(nazwaBazowa));
        slownik.replaceKey("/Encoding", QPDFObjectHandle::newName("/Identity-H"));
        QPDFObjectHandle potomne = QPDFObjectHandle::newArray();
        potomne.appendItem(q.makeIndirectObject(cid));
        slownik.replaceKey("/DescendantFonts", potomne);
        slownik.replaceKey("/ToUnicode", q.newStream(cmapa));
    }
}

} // namespace tkm::pdf
