#include "app/pdf_forming/dokument_pdf.h"

#include "app/pdf_forming/czcionka_pdf.h"
#include "app/pdf_forming/czysta_tresc.h"
#include "app/pdf_forming/dokument_pdf_stan.h"
#include "app/pdf_forming/grafika_pdf.h"
#include "app/pdf_forming/granice_pdf.h"
#include "app/pdf_forming/zrodlo_qpdf.h"
#include "app/pdf_info/pdf_info.h"

#include <qpdf/Buffer.hh>
#include <qpdf/Pl_Buffer.hh>
#include <qpdf/Pl_Discard.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <qpdf/QUtil.hh>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tkm::pdf {

BladPdf::BladPdf(const QString &tekst, const QString &szczegoly)
    : std::runtime_error(tekst.toStdString())
    , _szczegoly(szczegoly.toStdString())
{
}

QString BladPdf::tekst() const
{
    return QString::fromUtf8(what());
}

QString BladPdf::szczegoly() const
{
    return QString::fromStdString(_szczegoly);
}

namespace {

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

// Reads a file into `q`, with a password when one is given.
using Wczytaj = std::function<void(QPDF &q, const char *haslo)>;

// Whether only the embedded files are enciphered (the document's strings and streams are
// not): the file opens without a password in every viewer, yet qpdf asks for the one that
// opens the attachments. Written back without it, the attachments would be destroyed.
bool tylkoZalacznikiZaszyfrowane(const Wczytaj &wczytaj)
{
    try {
        QPDF q;
        q.setSuppressWarnings(true);
        // A key taken as given is never checked against the file: its strings and streams
        // are not read here, only what the encryption dictionary says of them.
        q.setPasswordIsHexKey(true);
        wczytaj(q, std::string(64, '0').c_str());
        int r = 0;
        int p = 0;
        int v = 0;
        QPDF::encryption_method_e strumienie = QPDF::e_unknown;
        QPDF::encryption_method_e napisy = QPDF::e_unknown;
        QPDF::encryption_method_e pliki = QPDF::e_unknown;
        return q.isEncrypted(r, p, v, strumienie, napisy, pliki) && strumienie == QPDF::e_none &&
               napisy == QPDF::e_none && pliki != QPDF::e_none;
    } catch (const std::exception &) {
        return false;
    }
}

// Opens a file for the writers as far as they need it before they change anything: the
// cross-reference and trailer (repairing what qpdf repairs), the page tree within its bounds,
// and, with `strumienie`, every stream decoded within its bounds. Every failure is a BladPdf
// with the Polish reason.
void otworzDlaPisarzy(QPDF &q, const Wczytaj &wczytaj, std::size_t rozmiar, bool strumienie)
{
    try {
        wczytaj(q, nullptr);
        // Before the library walks the pages or decodes anything for the writers.
        sprawdzDrzewoStron(q);
        // At the level page content is read at (RunLength included): a stream the writers
        // decode is a stream counted here first.
        if (strumienie)
            sprawdzStrumienie(q, rozmiar, qpdf_dl_specialized, false, false);
        (void)q.getAllPages();
    } catch (const BladPdf &) {
        throw;
    } catch (const QPDFExc &e) {
        if (e.getErrorCode() == qpdf_e_password) {
            if (tylkoZalacznikiZaszyfrowane(wczytaj))
                throw BladPdf(QStringLiteral("Załączniki tego pliku są zaszyfrowane hasłem — bez hasła nie "
                                             "można go zmienić, nie niszcząc ich."));
            throw BladPdf(QStringLiteral("Plik jest zaszyfrowany i otwiera się tylko po podaniu hasła — "
                                         "bez hasła nie można go zmienić."));
        }
        throw BladPdf(QStringLiteral("Plik nie jest poprawnym PDF-em albo jest zbyt uszkodzony: %1.")
                          .arg(powodBledu(e)),
                      szczegolyBledu(e));
    } catch (const std::exception &e) {
        throw BladPdf(QStringLiteral("Plik nie jest poprawnym PDF-em albo jest zbyt uszkodzony: %1.")
                          .arg(powodBledu(e)),
                      szczegolyBledu(e));
    }
}

} // namespace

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
    // The reader and the writers hold one view of what a PDF is.
    if (!pdf_info::wygladaNaPdf(std::string_view(bajty.constData(), static_cast<size_t>(bajty.size()))))
        throw BladPdf(QStringLiteral("To nie jest plik PDF (brak nagłówka „%PDF-” na początku pliku)."));
    const QByteArray &dane = dok.stan->bajty;
    otworzDlaPisarzy(
        q,
        [&dane](QPDF &cel, const char *haslo) {
            cel.processMemoryFile("PDF", dane.constData(), static_cast<size_t>(dane.size()), haslo);
        },
        static_cast<std::size_t>(bajty.size()), true);
    // Only here are the library's reading warnings looked at (taking them empties its list):
    // a rebuilt cross-reference table means the file's own index cannot be appended to.
    for (const QPDFExc &e : q.getWarnings()) {
        const std::string opis = e.getMessageDetail();
        if (opis.find("reconstruct") != std::string::npos ||
            opis.find("file is damaged") != std::string::npos)
            dok.stan->odbudowany = true;
    }
    return dok;
}

namespace {

// What the probe's first open tells apart from a verdict: the file is encrypted, with the key
// that opens it without a password when there is one to hand over; or it is to be opened again
// the ordinary way.
struct Zaszyfrowany
{
    std::optional<std::string> kluczHex;
    std::string slownik; // the strings the key follows from
};
struct OtworzZwyczajnie
{
};

std::string napisSlownika(QPDFObjectHandle slownik, const char *klucz)
{
    QPDFObjectHandle w = slownik.getKey(klucz);
    return w.isString() ? w.getStringValue() : std::string();
}

// The encryption of an opened file: the strings of its /Encrypt dictionary, and with `klucz`
// the key (hex) when the empty password opens it with AES-256.
Zaszyfrowany szyfrowanie(QPDF &q, bool klucz)
{
    Zaszyfrowany wynik;
    QPDFObjectHandle s = q.getTrailer().getKey("/Encrypt");
    if (!s.isDictionary())
        return wynik;
    QPDFObjectHandle v = s.getKey("/V");
    QPDFObjectHandle r = s.getKey("/R");
    if (!v.isInteger() || v.getIntValue() != 5 || !r.isInteger() || r.getIntValue() < 5 ||
        r.getIntValue() > 6)
        return wynik;
    const int rewizja = static_cast<int>(r.getIntValue());
    const std::string o = napisSlownika(s, "/O");
    const std::string u = napisSlownika(s, "/U");
    const std::string oe = napisSlownika(s, "/OE");
    const std::string ue = napisSlownika(s, "/UE");
    for (const std::string *n : {&o, &u, &oe, &ue})
        wynik.slownik += std::to_string(n->size()) + ':' + *n + '|';
    wynik.slownik += std::to_string(rewizja);
    if (!klucz)
        return wynik;
    if (const auto k = pdf_info::kluczAes256BezHasla(rewizja, o, u, oe, ue); k && k->size() == 32)
        wynik.kluczHex = QUtil::hex_encode(*k);
    return wynik;
}

std::optional<QString> sprawdzOtwarcie(const Wczytaj &wczytaj)
{
    try {
        QPDF q;
        q.setSuppressWarnings(true);
        otworzDlaPisarzy(q, wczytaj, 0, false);
        if (q.getAllPages().empty())
            return QStringLiteral("program nie widzi w nim żadnej strony");
    } catch (const std::exception &e) {
        return powodBledu(e);
    }
    return std::nullopt;
}

} // namespace

// The first open gives the library a key: a file that is not encrypted opens the same with or
// without one, and that open is the probe. An encrypted file is opened again, by its key when
// the empty password opens it with AES-256: the library would otherwise check the passwords
// twice over, four or five revision 6 hashes where the reader's one or two are at hand. A key
// only ever gives a clean verdict; any other outcome is asked again the ordinary way, so the
// reasons stay the library's own.
std::optional<QString> problemOtwarcia(const QString &sciezka)
{
    const auto zKluczem = [&sciezka](const std::string &kluczHex, const std::string *oczekiwany) {
        return [&sciezka, &kluczHex, oczekiwany](QPDF &cel, const char *) {
            try {
                cel.setPasswordIsHexKey(true);
                cel.processInputSource(std::make_shared<ZrodloPlikuQpdf>(sciezka), kluczHex.c_str());
            } catch (...) {
                throw OtworzZwyczajnie{};
            }
            if (!cel.isEncrypted())
                return;
            Zaszyfrowany z;
            try {
                z = szyfrowanie(cel, !oczekiwany);
            } catch (...) {
                throw OtworzZwyczajnie{};
            }
            // Opened by the key it was found to have: the same file, still.
            if (oczekiwany && !z.slownik.empty() && z.slownik == *oczekiwany)
                return;
            if (oczekiwany)
                throw OtworzZwyczajnie{};
            throw z;
        };
    };
    try {
        const std::string zaslepka(64, '0');
        return sprawdzOtwarcie(zKluczem(zaslepka, nullptr));
    } catch (const Zaszyfrowany &z) {
        try {
            if (z.kluczHex && !sprawdzOtwarcie(zKluczem(*z.kluczHex, &z.slownik)))
                return std::nullopt;
        } catch (const OtworzZwyczajnie &) {
        }
    } catch (const OtworzZwyczajnie &) {
    }
    return sprawdzOtwarcie([&sciezka](QPDF &cel, const char *haslo) {
        cel.processInputSource(std::make_shared<ZrodloPlikuQpdf>(sciezka), haslo);
    });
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
    return SzablonStrony{strumien, stan->qpdf->getUniqueId(), {pole.urx - pole.llx, pole.ury - pole.lly}};
}

std::optional<SzablonStrony> DokumentPdf::szablonPozyczony(int strona, std::set<QPDFObjGen> &uzyte)
{
    try {
        QPDFObjectHandle tresc = stronaObiekt(strona).getKey("/Contents");
        if (!tresc.isStream() || !tresc.isIndirect() || !uzyte.insert(tresc.getObjGen()).second)
            return szablonStrony(strona);
        // A stream that decodes only with warnings (damaged, cut short) is not lent: the
        // layer's template decodes what can be read and stores it afresh.
        Pl_Discard nicosc;
        bool dekodowany = false;
        const std::size_t ostrzezenia = stan->qpdf->numWarnings();
        if (!tresc.pipeStreamData(&nicosc, &dekodowany, 0, qpdf_dl_generalized, true) || !dekodowany ||
            stan->qpdf->numWarnings() != ostrzezenia)
            return szablonStrony(strona);
        return szablonZeStrumienia(strona, tresc);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

namespace {

// An object as a key for "the same thing": its object number, or its text when it is direct.
std::string _tozsamosc(QPDFObjectHandle o)
{
    if (o.isIndirect())
        return o.getObjGen().unparse(' ');
    return o.isNull() ? std::string() : o.unparse();
}

} // namespace

std::optional<SzablonStrony>
DokumentPdf::szablonWspolny(int strona, WspolneSzablony &wspolne,
                            const std::function<std::optional<SzablonStrony>(int)> &zrob)
{
    QPDFObjectHandle tresc;
    try {
        tresc = stronaObiekt(strona).getKey("/Contents");
    } catch (const std::exception &) {
        return std::nullopt;
    }
    if (!tresc.isIndirect())
        return zrob(strona);
    // What a template is made of besides its content.
    QPDFPageObjectHelper s(stronaObiekt(strona));
    const auto pole = widocznePole(strona);
    std::string otoczenie = _tozsamosc(s.getAttribute("/Resources", false)) + "|" +
                            _tozsamosc(s.getObjectHandle().getKey("/Group")) + "|" +
                            std::to_string(pole.llx) + " " + std::to_string(pole.lly) + " " +
                            std::to_string(pole.urx) + " " + std::to_string(pole.ury);
    const auto klucz = std::make_pair(tresc.getObjGen(), std::move(otoczenie));
    if (auto it = wspolne.szablony.find(klucz); it != wspolne.szablony.end())
        return it->second;
    std::optional<SzablonStrony> szablon = zrob(strona);
    wspolne.szablony.emplace(klucz, szablon);
    return szablon;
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

bool DokumentPdf::maObroty() const
{
    for (int i = 0; i < liczbaStron(); ++i)
        if (obrotStrony(i) != 0)
            return true;
    return false;
}

DokumentPdf DokumentPdf::wyprostujObrot()
{
    DokumentPdf nowy = pusty();
    for (int i = 0; i < liczbaStron(); ++i) {
        const int r = obrotStrony(i);
        const Rozmiar s = rozmiarStrony(i);
        const std::optional<SzablonStrony> szablon = szablonStrony(i);
        const bool poprzecznie = r == 90 || r == 270;
        const int strona = nowy.nowaStrona(poprzecznie ? Rozmiar{s.wysokosc, s.szerokosc} : s);
        if (!szablon)
            continue;
        GrafikaPdf g = nowy.grafika(strona);
        g.wyprostuj(r, s);
        g.rysujSzablon(*szablon, 0, 0, s.szerokosc, s.wysokosc);
        g.zakoncz();
    }
    // A fresh load gives a document like any other read from a file.
    return zBajtow(nowy.zapisz());
}

GrafikaPdf DokumentPdf::grafika(int strona)
{
    return GrafikaPdf(*this, strona);
}

bool DokumentPdf::zaszyfrowany() const
{
    return stan->qpdf->isEncrypted();
}

bool DokumentPdf::wczytanyZ(const QByteArray &bajty) const
{
    return !bajty.isEmpty() && stan->bajty.constData() == bajty.constData() &&
           stan->bajty.size() == bajty.size();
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

namespace {

// The content appended to one page, read by qpdf whenever it reads the stream: appending is
// then a string append, so tens of thousands of flattened widgets on one page stay linear.
class DopisanaTresc : public QPDFObjectHandle::StreamDataProvider
{
public:
    explicit DopisanaTresc(std::shared_ptr<const std::string> tresc)
        : tresc(std::move(tresc))
    {
    }
    void provideStreamData(QPDFObjGen const &, Pipeline *pipeline) override
    {
        pipeline->write(reinterpret_cast<const unsigned char *>(tresc->data()), tresc->size());
        pipeline->finish();
    }

private:
    std::shared_ptr<const std::string> tresc;
};

} // namespace

void DokumentPdf::dopiszTresc(int strona, const std::string &tresc)
{
    QPDFObjectHandle obiekt = stronaObiekt(strona);
    if (auto it = stan->dopiski.find(obiekt.getObjGen()); it != stan->dopiski.end()) {
        *it->second += '\n';
        *it->second += tresc;
        return;
    }
    QPDFPageObjectHelper s(obiekt);
    QPDF &q = *stan->qpdf;
    auto dopisek = std::make_shared<std::string>("\nQ\n" + tresc);
    s.addPageContents(q.newStream(std::string("q\n")), true);
    QPDFObjectHandle strumien = q.newStream();
    strumien.replaceStreamData(std::make_shared<DopisanaTresc>(dopisek), QPDFObjectHandle::newNull(),
                               QPDFObjectHandle::newNull());
    s.addPageContents(strumien, false);
    stan->dopiski.emplace(obiekt.getObjGen(), dopisek);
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
    // The page's names are read once; later calls for the same page look them up, so that
    // flattening thousands of widgets onto one page stays linear.
    auto [wpis, nowy] = stan->zasoby.try_emplace({s.getObjectHandle().getObjGen(), std::string(rodzaj)});
    Stan::Zasoby &znane = wpis->second;
    if (nowy)
        for (const std::string &klucz : grupa.getKeys())
            if (QPDFObjectHandle istniejacy = grupa.getKey(klucz); istniejacy.isIndirect())
                znane.nazwy.emplace(istniejacy.getObjGen(), klucz.substr(1));
    if (obiekt.isIndirect())
        if (auto it = znane.nazwy.find(obiekt.getObjGen()); it != znane.nazwy.end())
            if (QPDFObjectHandle istniejacy = grupa.getKey("/" + it->second);
                istniejacy.isIndirect() && istniejacy.getObjGen() == obiekt.getObjGen())
                return it->second;
    std::string nazwa;
    if (std::string(rodzaj) == "/Font") {
        for (const OsadzonaCzcionka &c : stan->czcionki)
            if (c.slownik.isIndirect() && obiekt.isIndirect() && c.slownik.getObjGen() == obiekt.getObjGen())
                nazwa = c.nazwa;
    }
    if (nazwa.empty() || grupa.hasKey("/" + nazwa)) {
        // A name no resource of the page has, of any kind (the same name may not mean two
        // things in one content stream).
        const std::string przedrostek = std::string("Tkm") + (rodzaj + 1);
        auto zajeta = [&](const std::string &n) {
            for (const std::string &k : zasoby.getKeys())
                if (QPDFObjectHandle g = zasoby.getKey(k); g.isDictionary() && g.hasKey("/" + n))
                    return true;
            return false;
        };
        do
            nazwa = przedrostek + std::to_string(znane.nastepny++);
        while (zajeta(nazwa));
    }
    grupa.replaceKey("/" + nazwa, obiekt);
    if (obiekt.isIndirect())
        znane.nazwy[obiekt.getObjGen()] = nazwa;
    return nazwa;
}

QPDFObjectHandle DokumentPdf::formaSzablonu(const SzablonStrony &szablon)
{
    if (szablon.zrodloId == stan->qpdf->getUniqueId())
        return szablon.forma;
    const auto klucz = std::make_pair(szablon.zrodloId, szablon.forma.getObjGen());
    if (auto it = stan->kopieSzablonow.find(klucz); it != stan->kopieSzablonow.end())
        return it->second;
    sprawdzGlebokoscKopii(szablon.forma, stan->doKopii[szablon.zrodloId]);
    QPDFObjectHandle kopia = stan->qpdf->copyForeignObject(szablon.forma);
    stan->kopieSzablonow.emplace(klucz, kopia);
    return kopia;
}

QByteArray DokumentPdf::zapisz()
{
    return zapiszTrybem(qpdf_o_preserve, {});
}

QByteArray DokumentPdf::zapiszZwarcie(const PostepZapisu &postep)
{
    return zapiszTrybem(qpdf_o_generate, postep);
}

void DokumentPdf::osadzajTylkoUzyteZnaki()
{
    stan->tylkoUzyteZnaki = true;
}

namespace {

// The file being written, straight into the result (a memory output would hold the file
// twice more before the copy into the result); the progress callback, when there is one,
// hears of every megabyte, so that a long save shows how far it got and can be stopped.
class PotokZapisu : public Pipeline
{
public:
    PotokZapisu(QByteArray &bajty, const PostepZapisu &postep)
        : Pipeline("zapis", nullptr)
        , bajty(bajty)
        , postep(postep)
    {
    }
    void write(unsigned char const *dane, size_t ile) override
    {
        bajty.append(reinterpret_cast<const char *>(dane), static_cast<qsizetype>(ile));
        if (postep && bajty.size() >= nastepny) {
            nastepny = bajty.size() + krok;
            if (!postep(bajty.size()))
                throw PrzerwanyZapis();
        }
    }
    void finish() override {}

private:
    static constexpr qsizetype krok = qsizetype(1) << 20;
    QByteArray &bajty;
    const PostepZapisu &postep;
    qsizetype nastepny = krok;
};

// The PDF library writes a "#" inside a name as it is, not as "#23": a source's /Fm#230 comes
// out as /Fm#0, a different name with a stray "#" that no longer matches the content naming
// it. For the time of one write such names carry their "#" already escaped (the library
// writes the other characters of the name as before), and get back their own form after.
class NazwyZKrzyzykiem
{
public:
    explicit NazwyZKrzyzykiem(QPDF &q)
    {
        std::vector<QPDFObjectHandle> doObejrzenia;
        for (QPDFObjectHandle o : q.getAllObjects())
            doObejrzenia.push_back(o.isStream() ? o.getDict() : o);
        while (!doObejrzenia.empty()) {
            QPDFObjectHandle o = doObejrzenia.back();
            doObejrzenia.pop_back();
            if (o.isArray()) {
                const int n = o.getArrayNItems();
                for (int i = 0; i < n; ++i) {
                    QPDFObjectHandle e = o.getArrayItem(i);
                    if (e.isIndirect())
                        continue;
                    if (const auto nowa = zmieniona(e)) {
                        zmiany.push_back({o, {}, i, e, *nowa});
                        o.setArrayItem(i, QPDFObjectHandle::newName(*nowa));
                    } else if (e.isArray() || e.isDictionary()) {
                        doObejrzenia.push_back(e);
                    }
                }
            } else if (o.isDictionary()) {
                for (const std::string &klucz : o.getKeys()) {
                    QPDFObjectHandle e = o.getKey(klucz);
                    if (!e.isIndirect()) {
                        if (const auto nowa = zmieniona(e)) {
                            zmiany.push_back({o, klucz, -1, e, *nowa});
                            o.replaceKey(klucz, QPDFObjectHandle::newName(*nowa));
                        } else if (e.isArray() || e.isDictionary()) {
                            doObejrzenia.push_back(e);
                        }
                    }
                    if (klucz.find('#') != std::string::npos) {
                        const std::string nowy = zKrzyzykiem(klucz);
                        zmiany.push_back({o, klucz, -2, o.getKey(klucz), nowy});
                        o.replaceKey(nowy, o.getKey(klucz));
                        o.removeKey(klucz);
                    }
                }
            }
        }
    }
    ~NazwyZKrzyzykiem()
    {
        for (auto it = zmiany.rbegin(); it != zmiany.rend(); ++it) {
            if (it->pozycja >= 0) {
                it->pojemnik.setArrayItem(it->pozycja, it->dawny);
            } else if (it->pozycja == -1) {
                it->pojemnik.replaceKey(it->klucz, it->dawny);
            } else {
                it->pojemnik.replaceKey(it->klucz, it->pojemnik.getKey(it->nowa));
                it->pojemnik.removeKey(it->nowa);
            }
        }
    }
    NazwyZKrzyzykiem(const NazwyZKrzyzykiem &) = delete;
    NazwyZKrzyzykiem &operator=(const NazwyZKrzyzykiem &) = delete;

private:
    struct Zmiana
    {
        QPDFObjectHandle pojemnik;
        std::string klucz; // a dictionary's key (its value changed, or the key itself)
        int pozycja;       // an array's index; -1: the key's value; -2: the key
        QPDFObjectHandle dawny;
        std::string nowa;
    };
    std::vector<Zmiana> zmiany;

    static std::string zKrzyzykiem(const std::string &nazwa)
    {
        std::string wynik;
        for (char c : nazwa)
            wynik += c == '#' ? std::string("#23") : std::string(1, c);
        return wynik;
    }
    static std::optional<std::string> zmieniona(QPDFObjectHandle o)
    {
        if (!o.isName())
            return std::nullopt;
        const std::string nazwa = o.getName();
        if (nazwa.find('#') == std::string::npos)
            return std::nullopt;
        return zKrzyzykiem(nazwa);
    }
};

} // namespace

namespace detail {

// Writes into every node of the page tree the number of pages below it, as the library walked
// them. A source whose /Count lies (a huge number, or 0 above a page) keeps its pages in our
// reading, but other viewers trust /Count and would show nothing or fail to open the file.
void policzStronyWDrzewie(QPDF &q)
{
    QPDFObjectHandle korzen = q.getRoot().getKey("/Pages");
    if (!korzen.isDictionary())
        return;
    (void)q.getAllPages(); // the library's repair of the tree first, as the writer sees it
    struct Wezel
    {
        QPDFObjectHandle obiekt;
        std::vector<QPDFObjectHandle> dzieci;
        std::size_t nastepne = 0;
        long long stron = 0;
    };
    std::set<QPDFObjGen> odwiedzone;
    std::vector<Wezel> stos;
    auto wejdz = [&](QPDFObjectHandle o) -> std::optional<long long> {
        if (!o.isDictionary())
            return 0;
        QPDFObjectHandle dzieci = o.getKey("/Kids");
        if (!dzieci.isArray())
            return 1; // a page
        if (o.isIndirect() && !odwiedzone.insert(o.getObjGen()).second)
            return 0;
        stos.push_back({o, dzieci.getArrayAsVector()});
        return std::nullopt;
    };
    (void)wejdz(korzen);
    while (!stos.empty()) {
        Wezel &w = stos.back();
        if (w.nastepne < w.dzieci.size()) {
            QPDFObjectHandle dziecko = w.dzieci[w.nastepne++];
            if (const std::optional<long long> n = wejdz(dziecko))
                w.stron += *n; // `w` is still valid: nothing was pushed
            continue;
        }
        const long long stron = w.stron;
        QPDFObjectHandle licznik = w.obiekt.getKey("/Count");
        if (!licznik.isInteger() || licznik.getIntValue() != stron)
            w.obiekt.replaceKey("/Count", QPDFObjectHandle::newInteger(stron));
        stos.pop_back();
        if (!stos.empty())
            stos.back().stron += stron;
    }
}

} // namespace detail

QByteArray DokumentPdf::zapiszTrybem(qpdf_object_stream_e obiekty, const PostepZapisu &postep)
{
    try {
        detail::policzStronyWDrzewie(*stan->qpdf);
        osadzCzcionki();
        const NazwyZKrzyzykiem nazwy(*stan->qpdf);
        QPDFWriter pisarz(*stan->qpdf);
        QByteArray wynik;
        wynik.reserve(stan->bajty.size() + stan->bajty.size() / 8 + 65536);
        PotokZapisu ujscie(wynik, postep);
        pisarz.setOutputPipeline(&ujscie);
        pisarz.setObjectStreamMode(obiekty);
        pisarz.write();
        return wynik;
    } catch (const BladPdf &) {
        throw;
    } catch (const PrzerwanyZapis &) {
        throw;
    } catch (const std::exception &e) {
        throw BladPdf(QStringLiteral("Nie udało się zapisać dokumentu PDF: %1.").arg(powodBledu(e)),
                      szczegolyBledu(e));
    }
}

} // namespace tkm::pdf
