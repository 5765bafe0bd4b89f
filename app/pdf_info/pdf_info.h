#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The facts of one PDF that the project table shows, read by the program's own reader: through
// the file's cross-reference index when it holds (only the objects the facts need are parsed),
// else by a tolerant search of the whole file for its objects. No decryption, no page content
// decoding.
namespace tkm::pdf_info {

// How a read of a file ended. Callers decide by this, never by the text of `blad`: a file
// that was read (its facts, or a damaged structure found in its bytes) and a file that is not
// a PDF are answers about its bytes and may be kept until the file changes; a failed read
// (the file could not be opened or read, or its reading gave up) says nothing about the bytes
// and is tried again.
// `bezStron`: the file reads, but its page tree holds no page. That is an error for a document,
// yet a reserve file stands for its reserved numbers whatever its PDF holds.
enum class RodzajOdczytu { odczytany, nieJestPdf, nieudany, bezStron };

// The document's electronic signatures: signature fields whose value carries a /ByteRange.
struct PodpisyPdf
{
    int liczba = 0;
    // The signature whose byte range reaches furthest ends at the file's end (only whitespace
    // after it): nothing was appended since it was made.
    bool obejmujeCalosc = false;
    bool certyfikujacy = false; // one of them certifies the document (/Perms /DocMDP)
    bool zakazZmian = false;    // ... and allows no change at all (/P 1)
    // Who signed: the certifying signature's signer when there is one, else the last one's
    // (/Name, else the common name of the signing certificate); empty when unknown.
    QString podpisujacy;
    // What the certifying signature allows (its /P): 1 nothing, 2 filling in the form and
    // signing, 3 also annotations; 0 without one.
    int uprawnieniaCertyfikatu = 0;

    bool podpisany() const { return liczba > 0; }
    // Adding or removing form fields, as our stamps do, breaks a certification that allows
    // at most filling in the form.
    bool zabraniaPol() const { return zakazZmian || (certyfikujacy && uprawnieniaCertyfikatu == 2); }
    bool operator==(const PodpisyPdf &) const = default;
};

struct InfoPdf
{
    int strony = 0;
    double szerokosc = 0.0; // mm, first page with a usable box, after rotation
    double wysokosc = 0.0;  // mm
    int obrot = 0;          // degrees of the first page: 0, 90, 180 or 270
    bool rozneFormaty = false;
    bool znakWodny = false;
    QStringList warstwy;
    std::optional<QString> numerStrony;   // "PoleStrony1"; "" when present without a value
    std::optional<QString> polePliku;     // first field named PolePliku*, any case
    std::optional<QString> poleRozdzialu; // first field named PoleRozdzialu*
    std::optional<QString> poleRezerwowe; // first field named PoleRezerwowe*
    // Pages (from 1) that carry a footer or page-number field of the program drawn into their
    // content: an old number that prints beside the one the fields show.
    std::vector<int> wtopioneStopki;
    bool zaszyfrowany = false;
    PodpisyPdf podpisy;
    std::optional<QString> blad; // set: every other field holds its empty value
    // Set when the program's writers, and so the print volume, cannot open the file although
    // its facts were read (the reason, in Polish). The folder scan asks them; this reader
    // alone cannot tell, being more forgiving than they are.
    std::optional<QString> bladZapisu;
    RodzajOdczytu rodzaj = RodzajOdczytu::odczytany;

    // Page-format label of the first sized page, "!" appended when the pages differ.
    QString format() const;

    bool operator==(const InfoPdf &) const = default;
};

// The record of a file without facts, with the reason in `blad`.
InfoPdf infoZBledem(const QString &blad, RodzajOdczytu rodzaj = RodzajOdczytu::odczytany);

// What the scan stores for a file whose bytes do not look like a PDF.
const InfoPdf &nieJestPdf();

// The facts of the bytes, or none when they do not look like a PDF. Failures while loading the
// objects come back as a record with `blad`; a later step that refuses the file (a page tree
// too deep or too tangled, a field tree too large) throws std::runtime_error, which the
// caller reports as an unreadable file.
std::optional<InfoPdf> czytajPdf(std::string_view bajty);
inline std::optional<InfoPdf> czytajPdf(const QByteArray &bajty)
{
    return czytajPdf(std::string_view(bajty.constData(), static_cast<size_t>(bajty.size())));
}

// The facts of a file held in two parts: a source and what was appended to it.
std::optional<InfoPdf> czytajPdf(std::string_view poczatek, std::string_view dopisek);

// The facts of a file as the folder scan stores them: the "nie jest plikiem PDF" record for
// non-PDF bytes, "nie można odczytać: {błąd}" (kind `nieudany`) when the file or the reading
// fails. Never throws.
InfoPdf czytajPlikPdf(const QString &sciezka);

// The file key of an AES-256 encrypted file (revision 5 or 6) that opens without a password,
// from the /O, /U, /OE and /UE strings of its /Encrypt dictionary, found the way the PDF
// library of the writers finds it (the empty owner password tried first); none when the empty
// password opens neither. Handing the key to the library spares it the revision 6 hash,
// which the reader has most likely worked out for the file already.
std::optional<std::string> kluczAes256BezHasla(int rewizja, const std::string &o, const std::string &u,
                                               const std::string &oe, const std::string &ue);

// Whether the first 1024 bytes contain "%PDF-".
bool wygladaNaPdf(std::string_view bajty);

// Page-format label for a size in millimetres ("A4", "A3", "A4 POZ", "A3 PION", "PRZEK",
// "—" or "{w}x{h}").
QString formatStrony(double szerokoscMm, double wysokoscMm);

} // namespace tkm::pdf_info
