#pragma once

#include <QByteArray>
#include <QString>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

// A small layer of our own over qpdf: what the footer, cleaning, fitting and splitting
// commands need of a PDF document, and nothing more. Every position it takes or returns is
// in points in the top-left, y-down space of a page's visible box (the CropBox clipped to the
// MediaBox), whatever the page's own coordinates are; the layer does the conversion to the
// PDF's bottom-left, y-up user space in one place.
namespace tkm::pdf {

class CzcionkaPdf;
class GrafikaPdf;

// A failure the user must read: the text is Polish and complete. `szczegoly` keeps what the
// PDF library said, in its own English, for the report's "Szczegóły" and `tkm --szczegoly`.
struct BladPdf : std::runtime_error
{
    explicit BladPdf(const QString &tekst, const QString &szczegoly = {});
    QString tekst() const;
    QString szczegoly() const;

private:
    std::string _szczegoly;
};

// The Polish reason for a failure inside the PDF library, in a few words without a full stop
// ("drzewo stron zawiera pętlę", "plik PDF jest uszkodzony"); our own BladPdf gives its text.
QString powodBledu(const std::exception &e);
// The same for a text the library gave (a warning, a problem its check found).
QString powodBiblioteki(const QString &tekst);
// The library's own text of a failure: the detail (empty for our own failures without one).
QString szczegolyBledu(const std::exception &e);
// The message for a failure met anywhere in a writer: our own texts as they stand, the
// library's turned into a Polish sentence.
QString komunikatBledu(const std::exception &e);

// A save that its progress callback stopped: nothing was written.
struct PrzerwanyZapis : std::exception
{
    const char *what() const noexcept override { return "przerwany zapis"; }
};

// Bytes of the file written so far, reported every megabyte or so during a long save;
// returning false stops the save with PrzerwanyZapis.
using PostepZapisu = std::function<bool(qint64 bajty)>;

struct Rozmiar
{
    double szerokosc = 0;
    double wysokosc = 0;
};

// Top-left corner, width and height, in points, y downwards.
struct Prostokat
{
    double x = 0;
    double y = 0;
    double szerokosc = 0;
    double wysokosc = 0;
    double prawa() const { return x + szerokosc; }
    double dol() const { return y + wysokosc; }
};

// 0..255 per channel, as the program's colours are given.
struct Kolor
{
    int r = 0;
    int g = 0;
    int b = 0;
    bool operator==(const Kolor &) const = default;
};

enum class Wyrownanie { doLewej, doSrodka, doPrawej };
enum class WyrownaniePionowe { doGory, doSrodka, doDolu };

// A page's content as a form XObject that can be drawn any number of times on pages of the
// same or another document. Its size is the source page's visible box, without rotation.
struct SzablonStrony
{
    QPDFObjectHandle forma;
    // The source document's identity for the life of the process: an address may be taken
    // again by the next document once this one is gone, this number never is.
    unsigned long long zrodloId = 0;
    Rozmiar rozmiar;
};

// The templates of one document already made, for pages that can share one (see
// DokumentPdf::szablonWspolny).
struct WspolneSzablony
{
    std::set<QPDFObjGen> uzyte; // content streams lent so far (szablonPozyczony)
    std::map<std::pair<QPDFObjGen, std::string>, std::optional<SzablonStrony>> szablony;
};

// One document, owned by one operation: the QPDF object and the bytes it reads from live and
// die together with this object, on every path.
class DokumentPdf
{
public:
    // Reads a PDF; damaged files are repaired the way qpdf repairs them. An encrypted file
    // that needs a user password, or bytes that are no PDF at all, throw BladPdf.
    static DokumentPdf zBajtow(const QByteArray &bajty);
    // A document without pages.
    static DokumentPdf pusty();

    DokumentPdf(DokumentPdf &&) noexcept;
    DokumentPdf &operator=(DokumentPdf &&) noexcept;
    ~DokumentPdf();

    int liczbaStron() const;
    // Pages are counted from 0 in this layer.
    Rozmiar rozmiarStrony(int strona) const;
    // 0, 90, 180 or 270 (clockwise, as a viewer turns the page).
    int obrotStrony(int strona) const;
    // None when the page's content cannot be read.
    std::optional<SzablonStrony> szablonStrony(int strona);
    // A stream holding the page's content made into its template: a form XObject with the
    // page's visible box, resources and transparency group.
    SzablonStrony szablonZeStrumienia(int strona, QPDFObjectHandle strumien);
    // The page's template that lends its own content stream when the page is drawn by one
    // stream that decodes cleanly and no page before it (`uzyte`) lent the same one: its
    // compressed bytes are carried over as they are, neither inflated nor deflated again.
    // Other pages get `szablonStrony`. None when the page's content cannot be read.
    std::optional<SzablonStrony> szablonPozyczony(int strona, std::set<QPDFObjGen> &uzyte);
    // The page's template, shared with the pages before it that draw the same content object
    // with the same resources, group and visible box (a report of thousands of blank forms
    // keeps one copy of its drawing, not one per page). The first page of each kind gets
    // `zrob(strona)`; a page whose content is no object of its own gets its own template.
    std::optional<SzablonStrony> szablonWspolny(int strona, WspolneSzablony &wspolne,
                                                const std::function<std::optional<SzablonStrony>(int)> &zrob);
    // Adds a page of exactly this size (points) with nothing on it; returns its index.
    int nowaStrona(Rozmiar rozmiar);
    // Some page carries a rotation other than 0.
    bool maObroty() const;
    // A new document whose pages show what a viewer shows of these pages (their /Rotate
    // applied to the content), without /Rotate. Only the pages' content is carried over: form
    // fields, annotations, bookmarks and layers are not.
    DokumentPdf wyprostujObrot();
    // Drawing on top of the page's content; the page keeps what it showed.
    GrafikaPdf grafika(int strona);

    // The whole document as a PDF file. Fonts are embedded (as subsets) at this point, so
    // the document may be changed and saved again afterwards.
    QByteArray zapisz();
    // The same, with the small objects (pages, dictionaries, bookmarks) packed into compressed
    // object streams: for outputs of many small pages around one large drawing.
    QByteArray zapiszZwarcie(const PostepZapisu &postep = {});
    // Fonts are embedded with only the characters the document's text shows, without the
    // ranges kept for typing into its fields: for documents that have no fields.
    void osadzajTylkoUzyteZnaki();

    // Incremental updates. `zapamietajObiekty`, right after reading, keeps every object as
    // read; `zapiszPrzyrost` then gives what to append to the source's bytes: the objects that
    // differ or are new, a cross-reference section of the source's kind (table or stream) with
    // /Prev and the trailer. A stream whose data are replaced in place must be named to
    // `zmienioneDane` (its dictionary may not change). `przeszkodaPrzyrostu` says, in Polish,
    // why nothing can be appended to the file read (an unknown encryption method, or its
    // cross-reference table was rebuilt; an encrypted file gets its appended strings and streams
    // enciphered with its key); `zapiszPrzyrost` throws BladPdf then, and when the objects were not
    // kept (`zapamietany`).
    void zapamietajObiekty();
    bool zapamietany() const;
    void zmienioneDane(QPDFObjectHandle strumien);
    std::optional<QString> przeszkodaPrzyrostu() const;
    QByteArray zapiszPrzyrost();

    // Objects written as text into the incremental update the moment they are made: the
    // thousands of small objects (fields and their appearances) a long document gains, which
    // the library's model would hold at kilobytes each. Only while `dopisujeTekstem` (the
    // objects were kept and the update is not written yet). `obiekt` and `slownik` are direct;
    // what they refer to is written as a reference. Each returns the reserved object that stands
    // for the object in the document, for others to refer to: it cannot be read or changed,
    // and the document can only be saved by `zapiszPrzyrost` then.
    bool dopisujeTekstem() const;
    QPDFObjectHandle dopiszTekstem(QPDFObjectHandle obiekt);
    QPDFObjectHandle dopiszStrumienTekstem(QPDFObjectHandle slownik, std::string dane);

    bool zaszyfrowany() const;
    // Read by `zBajtow` from these very bytes (the same buffer), not made or re-read since.
    bool wczytanyZ(const QByteArray &bajty) const;

    // For the other parts of the layer.
    QPDF &qpdf();
    QPDFObjectHandle stronaObiekt(int strona) const;
    // The visible box in PDF user space: llx, lly, urx, ury.
    QPDFObjectHandle::Rectangle widocznePole(int strona) const;
    // Appends content to the page in the page's default user space, the old content first
    // wrapped in q/Q so that its graphics state cannot leak into what is drawn.
    void dopiszTresc(int strona, const std::string &tresc);
    // The name under which a resource is known in the page's resources (added when missing).
    std::string zasobStrony(int strona, const char *rodzaj, QPDFObjectHandle obiekt);
    // The font dictionary for a font (created once per document and font program).
    QPDFObjectHandle obiektCzcionki(const CzcionkaPdf &czcionka);
    // The bytes of the text in the font's encoding, for Tj; the glyphs become part of the subset.
    std::string kodujTekst(const CzcionkaPdf &czcionka, const QString &tekst);
    // A stable resource name for a font (the same name in every page and in /DR).
    std::string nazwaCzcionki(const CzcionkaPdf &czcionka);
    // A form XObject of this document for a template (copied once when it is foreign).
    QPDFObjectHandle formaSzablonu(const SzablonStrony &szablon);
    // The page index of a page object, or -1.
    int indeksStrony(QPDFObjectHandle strona) const;

    struct Stan;

private:
    DokumentPdf();
    void osadzCzcionki();
    QPDFObjectHandle zapiszTekstem(QPDFObjectHandle obiekt, std::string *dane);
    QByteArray zapiszTrybem(qpdf_object_stream_e obiekty, const PostepZapisu &postep);
    std::unique_ptr<Stan> stan;
};

// Why the program's writers (and the print volume) cannot open the PDF file at the path, in
// Polish; none when they can. It looks only as far as opening goes (cross-reference, password,
// page tree, at least one page), without decoding the streams, so a scan can afford it.
std::optional<QString> problemOtwarcia(const QString &sciezka);

// The first problem the checks of `qpdf --check` would report for these bytes (structure,
// every stream decoded, every page's content parsed); none when there is none.
std::optional<QString> problemPdf(const QByteArray &bajty);

} // namespace tkm::pdf
