#include "app/pdf_forming/dokument_pdf.h"

#include "app/pdf_forming/czcionka_pdf.h"
#include "app/pdf_forming/grafika_pdf.h"

#include <QCryptographicHash>
#include <QList>

#include <qpdf/Buffer.hh>
#include <qpdf/Pl_Buffer.hh>
#include <qpdf/Pl_Discard.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace tkm::pdf {

BladPdf::BladPdf(const QString &tekst)
    : std::runtime_error(tekst.toStdString())
{
}

QString BladPdf::tekst() const
{
    return QString::fromUtf8(what());
}

namespace {

struct OsadzonaCzcionka
{
    std::shared_ptr<const ProgramCzcionki> program;
    QPDFObjectHandle slownik; // the /Font dictionary every use refers to
    std::string nazwa;        // resource name, without the slash
    std::set<char32_t> znaki;
    std::set<unsigned> glify;
};

QString opisBledu(const std::exception &e)
{
    return QString::fromUtf8(e.what()).trimmed();
}

QPDFObjectHandle::Rectangle prostokatZ(QPDFObjectHandle obiekt)
{
    if (!obiekt.isRectangle())
        return {0, 0, 0, 0};
    const auto r = obiekt.getArrayAsRectangle();
    return {std::min(r.llx, r.urx), std::min(r.lly, r.ury), std::max(r.llx, r.urx), std::max(r.lly, r.ury)};
}

bool pustyProstokat(const QPDFObjectHandle::Rectangle &r)
{
    return !(r.urx - r.llx > 0.001 && r.ury - r.lly > 0.001) || !std::isfinite(r.llx) ||
           !std::isfinite(r.lly) || !std::isfinite(r.urx) || !std::isfinite(r.ury);
}

// A name made of what PDF names and font names may safely hold.
std::string bezpiecznaNazwa(const std::string &nazwa)
{
    std::string wynik;
    for (char c : nazwa)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')
            wynik += c;
    return wynik.empty() ? std::string("Font") : wynik.substr(0, 60);
}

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

std::string utf16Hex(char32_t znak)
{
    if (znak < 0x10000)
        return szesnastkowo4(static_cast<unsigned>(znak));
    const char32_t v = znak - 0x10000;
    return szesnastkowo4(0xD800 + static_cast<unsigned>(v >> 10)) +
           szesnastkowo4(0xDC00 + static_cast<unsigned>(v & 0x3FF));
}

} // namespace

struct DokumentPdf::Stan
{
    QByteArray bajty; // qpdf reads from this buffer for the life of the document
    std::unique_ptr<QPDF> qpdf;
    std::set<QPDFObjGen> opakowane;
    std::vector<OsadzonaCzcionka> czcionki;
    std::map<std::pair<const QPDF *, QPDFObjGen>, QPDFObjectHandle> kopieSzablonow;
    bool tylkoUzyteZnaki = false;
};

DokumentPdf::DokumentPdf()
    : stan(std::make_unique<Stan>())
{
}
DokumentPdf::DokumentPdf(DokumentPdf &&) noexcept = default;
DokumentPdf &DokumentPdf::operator=(DokumentPdf &&) noexcept = default;
DokumentPdf::~DokumentPdf() = default;

DokumentPdf DokumentPdf::zBajtow(const QByteArray &bajty)
{
    DokumentPdf dok;
    dok.stan->bajty = bajty;
    dok.stan->qpdf = std::make_unique<QPDF>();
    QPDF &q = *dok.stan->qpdf;
    q.setSuppressWarnings(true);
    // Templates taken from this document may be drawn into another one that outlives it.
    q.setImmediateCopyFrom(true);
    try {
        q.processMemoryFile("dokument.pdf", dok.stan->bajty.constData(),
                            static_cast<size_t>(dok.stan->bajty.size()));
        (void)q.getAllPages();
    } catch (const QPDFExc &e) {
        if (e.getErrorCode() == qpdf_e_password)
            throw BladPdf(QStringLiteral("Plik jest zaszyfrowany i otwiera się tylko po podaniu hasła — "
                                         "bez hasła nie można go zmienić."));
        throw BladPdf(QStringLiteral("Plik nie jest poprawnym PDF-em albo jest zbyt uszkodzony (%1).")
                          .arg(QString::fromStdString(e.getMessageDetail())));
    } catch (const std::exception &e) {
        throw BladPdf(QStringLiteral("Plik nie jest poprawnym PDF-em albo jest zbyt uszkodzony (%1).")
                          .arg(opisBledu(e)));
    }
    return dok;
}

DokumentPdf DokumentPdf::pusty()
{
    DokumentPdf dok;
    dok.stan->qpdf = std::make_unique<QPDF>();
    dok.stan->qpdf->setSuppressWarnings(true);
    dok.stan->qpdf->setImmediateCopyFrom(true);
    dok.stan->qpdf->emptyPDF();
    return dok;
}

QPDF &DokumentPdf::qpdf()
{
    return *stan->qpdf;
}

int DokumentPdf::liczbaStron() const
{
    return static_cast<int>(stan->qpdf->getAllPages().size());
}

QPDFObjectHandle DokumentPdf::stronaObiekt(int strona) const
{
    const auto &strony = stan->qpdf->getAllPages();
    if (strona < 0 || strona >= static_cast<int>(strony.size()))
        throw BladPdf(QStringLiteral("Nie ma strony %1.").arg(strona + 1));
    return strony[static_cast<std::size_t>(strona)];
}

QPDFObjectHandle::Rectangle DokumentPdf::widocznePole(int strona) const
{
    QPDFPageObjectHelper s(stronaObiekt(strona));
    QPDFObjectHandle::Rectangle media = prostokatZ(s.getAttribute("/MediaBox", false));
    if (pustyProstokat(media))
        media = {0, 0, 612, 792}; // what viewers assume for a page without a usable MediaBox
    QPDFObjectHandle cropObiekt = s.getAttribute("/CropBox", false);
    if (!cropObiekt.isRectangle())
        return media;
    const auto crop = prostokatZ(cropObiekt);
    const QPDFObjectHandle::Rectangle czesc{std::max(media.llx, crop.llx), std::max(media.lly, crop.lly),
                                            std::min(media.urx, crop.urx), std::min(media.ury, crop.ury)};
    return pustyProstokat(czesc) ? media : czesc;
}

Rozmiar DokumentPdf::rozmiarStrony(int strona) const
{
    const auto r = widocznePole(strona);
    return {r.urx - r.llx, r.ury - r.lly};
}

int DokumentPdf::obrotStrony(int strona) const
{
    QPDFPageObjectHelper s(stronaObiekt(strona));
    QPDFObjectHandle obrot = s.getAttribute("/Rotate", false);
    if (!obrot.isNumber())
        return 0;
    const double v = obrot.getNumericValue();
    if (!std::isfinite(v))
        return 0;
    const long long calk = std::llround(v);
    const int r = static_cast<int>(((calk % 360) + 360) % 360);
    return r % 90 == 0 ? r : 0; // viewers ignore a rotation that is no multiple of 90
}

std::optional<SzablonStrony> DokumentPdf::szablonStrony(int strona)
{
    try {
        QPDFPageObjectHelper s(stronaObiekt(strona));
        // Read the content now, so that a broken stream shows here and not when saving.
        Pl_Buffer bufor("tresc strony");
        s.pipeContents(&bufor);
        std::unique_ptr<Buffer> dane(bufor.getBuffer());
        const std::string tresc(reinterpret_cast<const char *>(dane->getBuffer()), dane->getSize());
        return szablonZeStrumienia(strona, stan->qpdf->newStream(tresc));
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

SzablonStrony DokumentPdf::szablonZeStrumienia(int strona, QPDFObjectHandle strumien)
{
    QPDFPageObjectHelper s(stronaObiekt(strona));
    const auto pole = widocznePole(strona);
    QPDFObjectHandle slownik = strumien.getDict();
    slownik.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    slownik.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    slownik.replaceKey("/FormType", QPDFObjectHandle::newInteger(1));
    slownik.replaceKey("/BBox", QPDFObjectHandle::newFromRectangle(pole));
    // The template's origin is the visible box's lower-left corner.
    slownik.replaceKey("/Matrix", QPDFObjectHandle::newFromMatrix(
                                      QPDFObjectHandle::Matrix(1, 0, 0, 1, -pole.llx, -pole.lly)));
    QPDFObjectHandle zasoby = s.getAttribute("/Resources", false);
    slownik.replaceKey("/Resources", zasoby.isDictionary() ? zasoby : QPDFObjectHandle::newDictionary());
    if (QPDFObjectHandle grupa = s.getObjectHandle().getKey("/Group"); grupa.isDictionary())
        slownik.replaceKey("/Group", grupa);
    return SzablonStrony{strumien, stan->qpdf.get(), {pole.urx - pole.llx, pole.ury - pole.lly}};
}

int DokumentPdf::nowaStrona(Rozmiar rozmiar)
{
    QPDF &q = *stan->qpdf;
    QPDFObjectHandle strona = QPDFObjectHandle::newDictionary();
    strona.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
    strona.replaceKey("/MediaBox",
                      QPDFObjectHandle::newFromRectangle({0, 0, rozmiar.szerokosc, rozmiar.wysokosc}));
    strona.replaceKey("/Resources", QPDFObjectHandle::newDictionary());
    strona.replaceKey("/Contents", q.newStream(std::string()));
    q.addPage(q.makeIndirectObject(strona), false);
    return liczbaStron() - 1;
}

GrafikaPdf DokumentPdf::grafika(int strona)
{
    return GrafikaPdf(*this, strona);
}

bool DokumentPdf::zaszyfrowany() const
{
    return stan->qpdf->isEncrypted();
}

int DokumentPdf::indeksStrony(QPDFObjectHandle strona) const
{
    if (!strona.isIndirect())
        return -1;
    try {
        return stan->qpdf->findPage(strona.getObjGen());
    } catch (const std::exception &) {
        return -1;
    }
}

void DokumentPdf::dopiszTresc(int strona, const std::string &tresc)
{
    QPDFObjectHandle obiekt = stronaObiekt(strona);
    QPDFPageObjectHelper s(obiekt);
    QPDF &q = *stan->qpdf;
    std::string dopisek;
    if (stan->opakowane.insert(obiekt.getObjGen()).second) {
        s.addPageContents(q.newStream(std::string("q\n")), true);
        dopisek = "\nQ\n";
    }
    dopisek += tresc;
    s.addPageContents(q.newStream(dopisek), false);
}

std::string DokumentPdf::zasobStrony(int strona, const char *rodzaj, QPDFObjectHandle obiekt)
{
    QPDFPageObjectHelper s(stronaObiekt(strona));
    QPDFObjectHandle zasoby = s.getAttribute("/Resources", true);
    if (!zasoby.isDictionary()) {
        zasoby = QPDFObjectHandle::newDictionary();
        s.getObjectHandle().replaceKey("/Resources", zasoby);
    }
    QPDFObjectHandle grupa = zasoby.getKey(rodzaj);
    if (!grupa.isDictionary()) {
        grupa = QPDFObjectHandle::newDictionary();
        zasoby.replaceKey(rodzaj, grupa);
    }
    if (obiekt.isIndirect())
        for (const std::string &klucz : grupa.getKeys()) {
            QPDFObjectHandle istniejacy = grupa.getKey(klucz);
            if (istniejacy.isIndirect() && istniejacy.getObjGen() == obiekt.getObjGen())
                return klucz.substr(1);
        }
    std::string nazwa;
    if (std::string(rodzaj) == "/Font") {
        for (const OsadzonaCzcionka &c : stan->czcionki)
            if (c.slownik.isIndirect() && obiekt.isIndirect() && c.slownik.getObjGen() == obiekt.getObjGen())
                nazwa = c.nazwa;
    }
    if (nazwa.empty() || grupa.hasKey("/" + nazwa)) {
        int przyrostek = 1;
        nazwa = zasoby.getUniqueResourceName(std::string("/Tkm") + (rodzaj + 1), przyrostek).substr(1);
    }
    grupa.replaceKey("/" + nazwa, obiekt);
    return nazwa;
}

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

std::string DokumentPdf::nazwaCzcionki(const CzcionkaPdf &czcionka)
{
    obiektCzcionki(czcionka);
    for (const OsadzonaCzcionka &c : stan->czcionki)
        if (c.program == czcionka.program())
            return c.nazwa;
    return {};
}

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
    for (char32_t znak : tekst.toUcs4()) {
        const unsigned glif = program.glif(znak);
        osadzona->znaki.insert(znak);
        osadzona->glify.insert(glif);
        wynik += static_cast<char>((glif >> 8) & 0xFF);
        wynik += static_cast<char>(glif & 0xFF);
    }
    return wynik;
}

QPDFObjectHandle DokumentPdf::formaSzablonu(const SzablonStrony &szablon)
{
    if (szablon.zrodlo == stan->qpdf.get())
        return szablon.forma;
    const auto klucz = std::make_pair(szablon.zrodlo, szablon.forma.getObjGen());
    if (auto it = stan->kopieSzablonow.find(klucz); it != stan->kopieSzablonow.end())
        return it->second;
    QPDFObjectHandle kopia = stan->qpdf->copyForeignObject(szablon.forma);
    stan->kopieSzablonow.emplace(klucz, kopia);
    return kopia;
}

// Type 0 fonts with Identity-H: codes are glyph numbers of the full font, the subset keeps
// those numbers, /ToUnicode lets text be extracted and searched.
void DokumentPdf::osadzCzcionki()
{
    QPDF &q = *stan->qpdf;
    for (OsadzonaCzcionka &c : stan->czcionki) {
        if (!c.program->trueType())
            continue;
        const auto &program = static_cast<const ProgramTrueType &>(*c.program);
        std::set<char32_t> znaki = c.znaki;
        if (!stan->tylkoUzyteZnaki) {
            for (char32_t z = 0x20; z <= 0x7E; ++z)
                znaki.insert(z);
            for (char32_t z = 0xA0; z <= 0x17F; ++z)
                znaki.insert(z);
        }
        std::map<unsigned, char32_t> doUnikodu;
        for (char32_t z : znaki)
            if (const unsigned g = program.glif(z); g != 0)
                doUnikodu.emplace(g, z);
        std::set<unsigned> glify = c.glify;
        for (const auto &[g, z] : doUnikodu)
            glify.insert(g);
        glify.insert(0);

        const QByteArray podzbior = program.podzbior(std::vector<char32_t>(znaki.begin(), znaki.end()));

        std::string lista;
        for (unsigned g : glify)
            lista += std::to_string(g) + ",";
        const QByteArray skrot =
            QCryptographicHash::hash(QByteArray::fromStdString(lista), QCryptographicHash::Md5);
        std::string znacznik;
        for (int i = 0; i < 6; ++i)
            znacznik += static_cast<char>('A' + static_cast<unsigned char>(skrot[i]) % 26);
        const std::string nazwaBazowa = "/" + znacznik + "+" + bezpiecznaNazwa(program.nazwaPostScript());

        QPDFObjectHandle plik = q.newStream(podzbior.toStdString());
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
        cid.replaceKey("/DW", QPDFObjectHandle::newInteger(std::lround(program.szerokoscGlifu(0))));
        cid.replaceKey("/W", QPDFObjectHandle::parse(w));
        cid.replaceKey("/CIDToGIDMap", QPDFObjectHandle::newName("/Identity"));

        std::string cmapa = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                            "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                            "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                            "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
        std::map<unsigned, char32_t> wpisy = doUnikodu;
        std::vector<std::pair<unsigned, char32_t>> kolejne(wpisy.begin(), wpisy.end());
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

QByteArray DokumentPdf::zapisz()
{
    return zapiszTrybem(qpdf_o_preserve);
}

QByteArray DokumentPdf::zapiszZwarcie()
{
    return zapiszTrybem(qpdf_o_generate);
}

void DokumentPdf::osadzajTylkoUzyteZnaki()
{
    stan->tylkoUzyteZnaki = true;
}

QByteArray DokumentPdf::zapiszTrybem(qpdf_object_stream_e obiekty)
{
    try {
        osadzCzcionki();
        QPDFWriter pisarz(*stan->qpdf);
        pisarz.setOutputMemory();
        pisarz.setObjectStreamMode(obiekty);
        pisarz.write();
        std::unique_ptr<Buffer> bufor(pisarz.getBuffer());
        return QByteArray(reinterpret_cast<const char *>(bufor->getBuffer()),
                          static_cast<qsizetype>(bufor->getSize()));
    } catch (const BladPdf &) {
        throw;
    } catch (const std::exception &e) {
        throw BladPdf(QStringLiteral("Nie udało się zapisać dokumentu PDF (%1).").arg(opisBledu(e)));
    }
}

namespace {

struct PominTresc : QPDFObjectHandle::ParserCallbacks
{
    void handleObject(QPDFObjectHandle) override {}
    void handleEOF() override {}
};

enum class RodzajZnaku : unsigned char { bialy, ogranicznik, zwykly, obcy };

constexpr std::array<RodzajZnaku, 256> rodzajeZnakow = [] {
    std::array<RodzajZnaku, 256> t{};
    for (auto &r : t)
        r = RodzajZnaku::obcy;
    for (int c = 0x21; c <= 0x7E; ++c)
        t[static_cast<std::size_t>(c)] = RodzajZnaku::zwykly;
    for (unsigned char c : {' ', '\t', '\n', '\r', '\f'})
        t[c] = RodzajZnaku::bialy;
    for (unsigned char c : {'(', ')', '<', '>', '[', ']', '{', '}', '/', '%'})
        t[c] = RodzajZnaku::ogranicznik;
    return t;
}();

bool cyfra(unsigned char c)
{
    return c >= '0' && c <= '9';
}

bool cyfraSzesnastkowa(unsigned char c)
{
    return cyfra(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

enum class Slowo { calkowita, rzeczywista, stala, operator_ };

// Sorted the way qpdf's tokenizer sorts a run of regular characters.
Slowo rodzajSlowa(std::string_view s)
{
    if (s == "true" || s == "false" || s == "null")
        return Slowo::stala;
    std::size_t i = 0;
    if (s[0] == '+' || s[0] == '-')
        ++i;
    const std::size_t cyfryOd = i;
    while (i < s.size() && cyfra(static_cast<unsigned char>(s[i])))
        ++i;
    const std::size_t przedKropka = i - cyfryOd;
    if (i == s.size())
        return przedKropka > 0 ? Slowo::calkowita : Slowo::operator_;
    if (s[i] != '.')
        return Slowo::operator_;
    ++i;
    const std::size_t poKropceOd = i;
    while (i < s.size() && cyfra(static_cast<unsigned char>(s[i])))
        ++i;
    if (i != s.size() || (przedKropka == 0 && i == poKropceOd))
        return Slowo::operator_;
    return Slowo::rzeczywista;
}

// True only when every token of this page content is one that qpdf's content parser takes
// without a warning. It knows a strict subset of the syntax: anything else (inline images,
// names with #, bytes outside printable ASCII, unbalanced brackets, unfinished strings,
// dictionaries with odd entries or repeated keys, very long integers) answers false and
// qpdf's own parser decides. Scanning is many times faster than that parser, which builds
// an object for every token, and page content is most of what a large document holds.
bool czystaTresc(const unsigned char *p, std::size_t n)
{
    struct Poziom
    {
        bool slownik = false;
        std::size_t elementy = 0;
        std::vector<std::string_view> klucze;
    };
    std::vector<Poziom> stos;
    // Counts a finished object as an element of the array or dictionary it is in.
    auto element = [&](bool nazwa, std::string_view tekst) {
        if (stos.empty())
            return true;
        Poziom &poziom = stos.back();
        if (poziom.slownik && poziom.elementy % 2 == 0) {
            if (!nazwa || poziom.klucze.size() > 64)
                return false;
            for (std::string_view k : poziom.klucze)
                if (k == tekst)
                    return false;
            poziom.klucze.push_back(tekst);
        }
        ++poziom.elementy;
        return true;
    };
    auto rodzaj = [](unsigned char c) { return rodzajeZnakow[c]; };

    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        switch (rodzaj(c)) {
        case RodzajZnaku::bialy:
            ++i;
            continue;
        case RodzajZnaku::obcy:
            return false;
        case RodzajZnaku::zwykly: {
            const std::size_t od = i;
            while (i < n && rodzaj(p[i]) == RodzajZnaku::zwykly)
                ++i;
            const std::string_view s(reinterpret_cast<const char *>(p + od), i - od);
            switch (rodzajSlowa(s)) {
            case Slowo::calkowita:
                if (s.size() > 18) // beyond what qpdf reads as a 64-bit integer
                    return false;
                [[fallthrough]];
            case Slowo::rzeczywista:
            case Slowo::stala:
                if (!element(false, s))
                    return false;
                break;
            case Slowo::operator_:
                // Operators stand between operands only; an inline image's data follows ID.
                if (!stos.empty() || s == "ID")
                    return false;
                break;
            }
            continue;
        }
        case RodzajZnaku::ogranicznik:
            break;
        }
        switch (c) {
        case '%':
            while (i < n && p[i] != '\n' && p[i] != '\r')
                ++i;
            continue;
        case '/': {
            const std::size_t od = i++;
            while (i < n && rodzaj(p[i]) == RodzajZnaku::zwykly) {
                if (p[i] == '#')
                    return false;
                ++i;
            }
            if (!element(true, std::string_view(reinterpret_cast<const char *>(p + od), i - od)))
                return false;
            continue;
        }
        case '(': {
            int glebokosc = 1;
            ++i;
            while (glebokosc > 0) {
                if (i >= n)
                    return false;
                const unsigned char z = p[i++];
                if (z == '\\')
                    ++i;
                else if (z == '(')
                    ++glebokosc;
                else if (z == ')')
                    --glebokosc;
            }
            if (i > n || !element(false, {}))
                return false;
            continue;
        }
        case '<':
            if (i + 1 < n && p[i + 1] == '<') {
                if (stos.size() > 100)
                    return false;
                stos.push_back({true, 0, {}});
                i += 2;
                continue;
            }
            for (++i;; ++i) {
                if (i >= n)
                    return false;
                if (p[i] == '>')
                    break;
                if (!cyfraSzesnastkowa(p[i]) && rodzaj(p[i]) != RodzajZnaku::bialy)
                    return false;
            }
            ++i;
            if (!element(false, {}))
                return false;
            continue;
        case '>':
            if (i + 1 >= n || p[i + 1] != '>' || stos.empty() || !stos.back().slownik ||
                stos.back().elementy % 2 != 0)
                return false;
            stos.pop_back();
            i += 2;
            if (!element(false, {}))
                return false;
            continue;
        case '[':
            if (stos.size() > 100)
                return false;
            stos.push_back({false, 0, {}});
            ++i;
            continue;
        case ']':
            if (stos.empty() || stos.back().slownik)
                return false;
            stos.pop_back();
            ++i;
            if (!element(false, {}))
                return false;
            continue;
        default: // ) { }
            return false;
        }
    }
    return stos.empty();
}

// What `qpdf --check` does, in its order and on one QPDF object: every object reached and
// every stream decoded as a writer sees them, then every page's content parsed.
std::optional<QString> pierwszyProblem(QPDF &q)
{
    QPDFWriter pisarz(q);
    Pl_Discard nicosc;
    pisarz.setOutputPipeline(&nicosc);
    pisarz.setDecodeLevel(qpdf_dl_all);
    pisarz.write();
    if (const auto ostrzezenia = q.getWarnings(); !ostrzezenia.empty())
        return QString::fromStdString(ostrzezenia.front().what());

    PominTresc pomin;
    for (QPDFPageObjectHelper strona : QPDFPageDocumentHelper(q).getAllPages()) {
        // The same bytes qpdf's parser reads (the same streams, joined the same way, with the
        // same warnings); only content the scanner cannot vouch for goes through the parser.
        Pl_Buffer bufor("tresc strony");
        strona.pipeContents(&bufor);
        std::unique_ptr<Buffer> dane(bufor.getBuffer());
        if (!czystaTresc(dane->getBuffer(), dane->getSize()))
            strona.parseContents(&pomin);
        if (const auto ostrzezenia = q.getWarnings(); !ostrzezenia.empty())
            return QString::fromStdString(ostrzezenia.front().what());
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> problemPdf(const QByteArray &bajty)
{
    try {
        QPDF q;
        q.setSuppressWarnings(true);
        q.processMemoryFile("wynik.pdf", bajty.constData(), static_cast<size_t>(bajty.size()));
        return pierwszyProblem(q);
    } catch (const std::exception &e) {
        return opisBledu(e);
    }
}

} // namespace tkm::pdf
