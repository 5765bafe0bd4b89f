// Writing a document's changes as an incremental update: the objects that differ from what was
// read, appended after the source's bytes with a cross-reference section that leads back to
// the source's own. The source's bytes are never rewritten, so a signature over them stays
// valid for the revision it signed, and the cost is that of what changed.
#include "app/pdf_forming/dokument_pdf.h"
#include "app/pdf_forming/dokument_pdf_stan.h"
#include "app/pdf_info/budzet_pdf.h"

#include <QCryptographicHash>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <qpdf/Pl_Buffer.hh>
#include <qpdf/Pl_Flate.hh>
#include <qpdf/QPDFExc.hh>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

namespace tkm::pdf {

namespace {

// What a comparison needs of an object: its text with references unresolved, and for a
// stream its dictionary (the data are tracked apart: see zmienioneDane).
std::string postac(QPDFObjectHandle o)
{
    return o.isStream() ? o.getDict().unparseResolved() : o.unparseResolved();
}

std::string szesnastkowo(const std::string &bajty)
{
    static constexpr char cyfry[] = "0123456789abcdef";
    std::string wynik;
    for (unsigned char c : bajty) {
        wynik += cyfry[c >> 4];
        wynik += cyfry[c & 15];
    }
    return wynik;
}

// How the source enciphers its strings and streams; appended objects are enciphered alike,
// each with its own key derived from the file's key.
struct Szyfrowanie
{
    std::string klucz;
    int V = 0;
    int R = 0;
    QPDF::encryption_method_e strumienie = QPDF::e_none;
    QPDF::encryption_method_e napisy = QPDF::e_none;

    static std::string rc4(const std::string &klucz, const std::string &dane)
    {
        unsigned char s[256];
        for (int i = 0; i < 256; ++i)
            s[i] = static_cast<unsigned char>(i);
        for (int i = 0, j = 0; i < 256; ++i) {
            j = (j + s[i] + static_cast<unsigned char>(klucz[static_cast<std::size_t>(i) % klucz.size()])) &
                255;
            std::swap(s[i], s[j]);
        }
        std::string wynik(dane.size(), '\0');
        for (std::size_t n = 0, i = 0, j = 0; n < dane.size(); ++n) {
            i = (i + 1) & 255;
            j = (j + s[i]) & 255;
            std::swap(s[i], s[j]);
            wynik[n] = static_cast<char>(static_cast<unsigned char>(dane[n]) ^ s[(s[i] + s[j]) & 255]);
        }
        return wynik;
    }

    static std::string aes(const std::string &klucz, const std::string &dane)
    {
        unsigned char iv[16];
        if (RAND_bytes(iv, sizeof iv) != 1)
            throw std::runtime_error("brak losowych bajtów do szyfrowania");
        const EVP_CIPHER *szyfr = klucz.size() == 32 ? EVP_aes_256_cbc() : EVP_aes_128_cbc();
        std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                            &EVP_CIPHER_CTX_free);
        std::string wynik(reinterpret_cast<const char *>(iv), sizeof iv);
        wynik.resize(sizeof iv + dane.size() + 16);
        int n = 0;
        int koniec = 0;
        auto *cel = reinterpret_cast<unsigned char *>(wynik.data()) + sizeof iv;
        if (!ctx ||
            EVP_EncryptInit_ex(ctx.get(), szyfr, nullptr,
                               reinterpret_cast<const unsigned char *>(klucz.data()), iv) != 1 ||
            EVP_EncryptUpdate(ctx.get(), cel, &n, reinterpret_cast<const unsigned char *>(dane.data()),
                              static_cast<int>(dane.size())) != 1 ||
            EVP_EncryptFinal_ex(ctx.get(), cel + n, &koniec) != 1)
            throw std::runtime_error("szyfrowanie AES nie powiodło się");
        wynik.resize(sizeof iv + static_cast<std::size_t>(n + koniec));
        return wynik;
    }

    std::string zaszyfruj(QPDFObjGen og, QPDF::encryption_method_e metoda, const std::string &dane) const
    {
        if (metoda == QPDF::e_none)
            return dane;
        const bool zAes = metoda == QPDF::e_aes || metoda == QPDF::e_aesv3;
        const std::string kluczObiektu = QPDF::compute_data_key(klucz, og.getObj(), og.getGen(), zAes, V, R);
        return zAes ? aes(kluczObiektu, dane) : rc4(kluczObiektu, dane);
    }
};

std::optional<Szyfrowanie> szyfrowanieDokumentu(QPDF &q)
{
    if (!q.isEncrypted())
        return std::nullopt;
    Szyfrowanie sz;
    int P = 0;
    QPDF::encryption_method_e plik{};
    q.isEncrypted(sz.R, P, sz.V, sz.strumienie, sz.napisy, plik);
    // Before crypt filters (V 1 and 2) everything is RC4; the library reports no method.
    if (sz.V < 4)
        sz.strumienie = sz.napisy = QPDF::e_rc4;
    sz.klucz = q.getEncryptionKey();
    return sz;
}

// The object being written and how its strings are enciphered (none for a plain file).
struct Pisanie
{
    const Szyfrowanie *szyfrowanie = nullptr;
    QPDFObjGen obiekt;
};

void dopiszNazwe(std::string &wynik, const std::string &nazwa)
{
    // The library keeps a name decoded and writes "#" as it is; here every character a name
    // cannot carry plainly is escaped, "#" included, so the name reads back the same.
    static constexpr char szesnastkowe[] = "0123456789ABCDEF";
    wynik += '/';
    for (std::size_t i = 1; i < nazwa.size(); ++i) {
        const auto c = static_cast<unsigned char>(nazwa[i]);
        if (c < 33 || c > 126 || std::strchr("#()<>[]{}/%", c)) {
            wynik += '#';
            wynik += szesnastkowe[c >> 4];
            wynik += szesnastkowe[c & 15];
        } else {
            wynik += static_cast<char>(c);
        }
    }
}

// Nesting deeper than this is refused (the caller rewrites the file instead).
constexpr int maksZagniezdzenie = budzet.glebokosc;

// `o` at depth 0 is the object itself, written out; below it an indirect object is a reference.
void dopiszWartosc(std::string &wynik, QPDFObjectHandle o, int glebokosc, const Pisanie &pisanie = {})
{
    if (glebokosc > maksZagniezdzenie)
        throw std::runtime_error("zbyt głęboko zagnieżdżony obiekt");
    if (glebokosc > 0 && o.isIndirect()) {
        wynik += std::to_string(o.getObjectID()) + ' ' + std::to_string(o.getGeneration()) + " R";
    } else if (o.isName()) {
        dopiszNazwe(wynik, o.getName());
    } else if (o.isArray()) {
        wynik += '[';
        for (QPDFObjectHandle e : o.aitems()) {
            dopiszWartosc(wynik, e, glebokosc + 1, pisanie);
            wynik += ' ';
        }
        wynik += ']';
    } else if (o.isDictionary()) {
        wynik += "<<";
        for (auto &[klucz, wartosc] : o.ditems()) {
            if (wartosc.isNull() && !wartosc.isIndirect())
                continue; // a null value is no key at all
            dopiszNazwe(wynik, klucz);
            wynik += ' ';
            dopiszWartosc(wynik, wartosc, glebokosc + 1, pisanie);
            wynik += ' ';
        }
        wynik += ">>";
    } else if (o.isString() && pisanie.szyfrowanie && pisanie.szyfrowanie->napisy != QPDF::e_none) {
        wynik += '<' +
                 szesnastkowo(pisanie.szyfrowanie->zaszyfruj(pisanie.obiekt, pisanie.szyfrowanie->napisy,
                                                             o.getStringValue())) +
                 '>';
    } else {
        wynik += o.unparse();
    }
}

std::string skompresowane(const std::string &dane)
{
    Pl_Buffer bufor("przyrost");
    Pl_Flate flate("przyrost", &bufor, Pl_Flate::a_deflate);
    flate.write(reinterpret_cast<const unsigned char *>(dane.data()), dane.size());
    flate.finish();
    std::unique_ptr<Buffer> b(bufor.getBuffer());
    return std::string(reinterpret_cast<const char *>(b->getBuffer()), b->getSize());
}

// The stream as it is to be written: its dictionary with /Length (and the filter when the
// data are compressed here) and its data, enciphered as the file's streams are.
void dopiszStrumien(std::string &wynik, QPDFObjectHandle slownik, std::string dane, const Pisanie &pisanie)
{
    if (!slownik.hasKey("/Filter") && dane.size() > 256) {
        dane = skompresowane(dane);
        slownik.replaceKey("/Filter", QPDFObjectHandle::newName("/FlateDecode"));
        slownik.removeKey("/DecodeParms");
    }
    if (pisanie.szyfrowanie)
        dane = pisanie.szyfrowanie->zaszyfruj(pisanie.obiekt, pisanie.szyfrowanie->strumienie, dane);
    slownik.replaceKey("/Length", QPDFObjectHandle::newInteger(static_cast<long long>(dane.size())));
    slownik.removeKey("/DL");
    dopiszWartosc(wynik, slownik, 0, pisanie);
    wynik += "\nstream\n";
    wynik += dane;
    wynik += "\nendstream";
}

// The offset "startxref" gives at the end of the source, and whether a table ("xref") or a
// stream ("N G obj") stands there; none when it leads nowhere sensible.
struct OstatnieOdsylacze
{
    long long pozycja = 0;
    bool strumien = false;
};

std::optional<OstatnieOdsylacze> ostatnieOdsylacze(const QByteArray &bajty)
{
    const qsizetype od = std::max<qsizetype>(0, bajty.size() - 2048);
    const qsizetype slowo = bajty.lastIndexOf("startxref");
    if (slowo < od)
        return std::nullopt;
    qsizetype i = slowo + 9;
    while (i < bajty.size() && std::isspace(static_cast<unsigned char>(bajty[i])))
        ++i;
    long long pozycja = 0;
    qsizetype cyfr = 0;
    while (i < bajty.size() && std::isdigit(static_cast<unsigned char>(bajty[i])) && cyfr < 15) {
        pozycja = pozycja * 10 + (bajty[i++] - '0');
        ++cyfr;
    }
    if (cyfr == 0 || pozycja >= slowo)
        return std::nullopt;
    // Enough to hold the stream's dictionary, whatever the order of its keys.
    const QByteArray tam = bajty.mid(pozycja, 4096);
    if (tam.trimmed().startsWith("xref"))
        return OstatnieOdsylacze{pozycja, false};
    // "N G obj" of the cross-reference stream.
    qsizetype j = 0;
    int liczby = 0;
    while (liczby < 2) {
        qsizetype k = j;
        while (k < tam.size() && std::isdigit(static_cast<unsigned char>(tam[k])))
            ++k;
        if (k == j)
            return std::nullopt;
        ++liczby;
        j = k;
        while (j < tam.size() && std::isspace(static_cast<unsigned char>(tam[j])))
            ++j;
    }
    const qsizetype strumien = tam.indexOf("stream");
    if (tam.mid(j, 3) != "obj" || strumien < 0 || !tam.left(strumien).contains("/XRef"))
        return std::nullopt;
    return OstatnieOdsylacze{pozycja, true};
}

struct Wpis
{
    int numer;
    int generacja;
    long long pozycja;
};

// Runs of consecutive object numbers, as /Index and the table's subsections give them.
std::vector<std::pair<std::size_t, std::size_t>> ciagi(const std::vector<Wpis> &wpisy)
{
    std::vector<std::pair<std::size_t, std::size_t>> wynik;
    for (std::size_t i = 0; i < wpisy.size();) {
        std::size_t j = i + 1;
        while (j < wpisy.size() && wpisy[j].numer == wpisy[j - 1].numer + 1)
            ++j;
        wynik.push_back({i, j - i});
        i = j;
    }
    return wynik;
}

} // namespace

void DokumentPdf::zapamietajObiekty()
{
    QPDF &q = *stan->qpdf;
    stan->migawka.emplace();
    for (QPDFObjectHandle o : q.getAllObjects())
        stan->migawka->emplace(o.getObjGen(), postac(o));
}

void DokumentPdf::zmienioneDane(QPDFObjectHandle strumien)
{
    if (strumien.isIndirect())
        stan->noweDane.insert(strumien.getObjGen());
}

bool DokumentPdf::zapamietany() const
{
    return stan->migawka.has_value();
}

std::optional<QString> DokumentPdf::przeszkodaPrzyrostu() const
{
    if (stan->qpdf->isEncrypted()) {
        int R = 0, P = 0, V = 0;
        QPDF::encryption_method_e strumienie{}, napisy{}, plik{};
        stan->qpdf->isEncrypted(R, P, V, strumienie, napisy, plik);
        if (strumienie == QPDF::e_unknown || napisy == QPDF::e_unknown)
            return QStringLiteral("plik jest zaszyfrowany nieznaną metodą");
    }
    if (stan->odbudowany)
        return QStringLiteral("plik ma uszkodzoną tablicę odsyłaczy");
    if (!ostatnieOdsylacze(stan->bajty))
        return QStringLiteral("plik nie kończy się odsyłaczem do swojej tablicy odsyłaczy");
    return std::nullopt;
}

QByteArray DokumentPdf::zapiszPrzyrost()
{
    if (const std::optional<QString> przeszkoda = przeszkodaPrzyrostu())
        throw BladPdf(QStringLiteral("Nie można dopisać zmian do pliku: %1.").arg(*przeszkoda));
    if (!stan->migawka)
        throw BladPdf(QStringLiteral("Nie można dopisać zmian do pliku: nie zapamiętano go po wczytaniu."));
    QPDF &q = *stan->qpdf;
    try {
        detail::policzStronyWDrzewie(q);
        osadzCzcionki();
        const QByteArray &zrodlo = stan->bajty;
        const OstatnieOdsylacze poprzednie = *ostatnieOdsylacze(zrodlo);

        if (stan->tekstemWydany)
            throw BladPdf(QStringLiteral("Nie można dopisać zmian do pliku drugi raz."));
        // The objects written as text stand in the library's model as reserved objects: written
        // already.
        const auto &tekstem = stan->tekstemPozycje;
        const auto zapisanyTekstem = [&](QPDFObjGen og) {
            const auto it = std::lower_bound(tekstem.begin(), tekstem.end(), og,
                                             [](const auto &p, QPDFObjGen g) { return p.first < g; });
            return it != tekstem.end() && it->first == og;
        };
        std::vector<QPDFObjectHandle> doZapisu;
        int najwiekszy = 0;
        for (QPDFObjectHandle o : q.getAllObjects()) {
            const QPDFObjGen og = o.getObjGen();
            najwiekszy = std::max(najwiekszy, og.getObj());
            if (zapisanyTekstem(og))
                continue;
            const auto it = stan->migawka->find(og);
            const bool zmieniony = it == stan->migawka->end() || it->second != postac(o) ||
                                   (o.isStream() && (stan->noweDane.count(og) || o.isDataModified()));
            if (zmieniony)
                doZapisu.push_back(o);
        }
        if (doZapisu.empty() && tekstem.empty())
            return {}; // nothing changed: nothing to append
        std::sort(doZapisu.begin(), doZapisu.end(),
                  [](QPDFObjectHandle a, QPDFObjectHandle b) { return a.getObjGen() < b.getObjGen(); });

        const std::optional<Szyfrowanie> szyfrowanie = szyfrowanieDokumentu(q);

        // The update begins with the objects written as text, in their own buffer; what follows
        // them is written here.
        QByteArray dopisek = std::exchange(stan->tekstem, {});
        stan->tekstemWydany = true;
        std::vector<Wpis> wpisy;
        for (const auto &[og, pozycja] : tekstem)
            wpisy.push_back({og.getObj(), og.getGen(), zrodlo.size() + static_cast<long long>(pozycja)});
        const long long poczatek = zrodlo.size() + dopisek.size();
        std::string wynik;
        // The source may end without an end-of-line after "%%EOF".
        if (dopisek.isEmpty() && !zrodlo.endsWith('\n') && !zrodlo.endsWith('\r'))
            wynik += '\n';
        for (QPDFObjectHandle o : doZapisu) {
            wpisy.push_back(
                {o.getObjectID(), o.getGeneration(), poczatek + static_cast<long long>(wynik.size())});
            wynik += std::to_string(o.getObjectID()) + ' ' + std::to_string(o.getGeneration()) + " obj\n";
            const Pisanie pisanie{szyfrowanie ? &*szyfrowanie : nullptr, o.getObjGen()};
            if (o.isStream()) {
                const std::shared_ptr<Buffer> surowe = o.getRawStreamData();
                dopiszStrumien(
                    wynik, o.getDict().shallowCopy(),
                    std::string(reinterpret_cast<const char *>(surowe->getBuffer()), surowe->getSize()),
                    pisanie);
            } else
                dopiszWartosc(wynik, o, 0, pisanie);
            wynik += "\nendobj\n";
        }

        QPDFObjectHandle trailer = q.getTrailer();
        const long long rozmiarZrodla =
            trailer.getKey("/Size").isInteger() ? trailer.getKey("/Size").getIntValue() : 0;
        std::string slownik;
        for (const char *klucz : {"/Root", "/Info", "/Encrypt"})
            if (QPDFObjectHandle w = trailer.getKey(klucz); !w.isNull()) {
                dopiszNazwe(slownik, klucz);
                slownik += ' ';
                dopiszWartosc(slownik, w, 1);
                slownik += ' ';
            }
        // The first identifier names the document and stays; the second names this revision.
        std::string pierwszy;
        if (QPDFObjectHandle id = trailer.getKey("/ID");
            id.isArray() && id.getArrayNItems() >= 1 && id.getArrayItem(0).isString())
            pierwszy = id.getArrayItem(0).getStringValue();
        QCryptographicHash skrot(QCryptographicHash::Md5);
        skrot.addData(QByteArrayView(pierwszy.data(), static_cast<qsizetype>(pierwszy.size())));
        skrot.addData(QByteArray::number(zrodlo.size()));
        skrot.addData(dopisek);
        skrot.addData(QByteArrayView(wynik.data(), static_cast<qsizetype>(wynik.size())));
        const std::string drugi = skrot.result().toStdString();
        if (pierwszy.empty())
            pierwszy = drugi;
        slownik += "/ID [<" + szesnastkowo(pierwszy) + "> <" + szesnastkowo(drugi) + ">] ";
        slownik += "/Prev " + std::to_string(poprzednie.pozycja) + ' ';

        std::sort(wpisy.begin(), wpisy.end(), [](const Wpis &a, const Wpis &b) { return a.numer < b.numer; });
        if (!poprzednie.strumien) {
            const long long rozmiar = std::max<long long>(rozmiarZrodla, najwiekszy + 1);
            const long long tablica = poczatek + static_cast<long long>(wynik.size());
            wynik += "xref\n";
            char linia[32];
            for (const auto &[od, ile] : ciagi(wpisy)) {
                wynik += std::to_string(wpisy[od].numer) + ' ' + std::to_string(ile) + '\n';
                for (std::size_t i = od; i < od + ile; ++i) {
                    std::snprintf(linia, sizeof linia, "%010lld %05d n\r\n", wpisy[i].pozycja,
                                  wpisy[i].generacja);
                    wynik += linia;
                }
            }
            wynik += "trailer\n<</Size " + std::to_string(rozmiar) + ' ' + slownik + ">>\nstartxref\n" +
                     std::to_string(tablica) + "\n%%EOF\n";
        } else {
            // The cross-reference stream is an object of the update itself, and never enciphered.
            const int numer = static_cast<int>(std::max<long long>(najwiekszy + 1, rozmiarZrodla));
            const long long rozmiar = std::max<long long>(rozmiarZrodla, numer + 1);
            const long long pozycja = poczatek + static_cast<long long>(wynik.size());
            wpisy.push_back({numer, 0, pozycja});
            std::string dane;
            for (const Wpis &w : wpisy) {
                dane += '\1';
                for (int b = 7; b >= 0; --b)
                    dane += static_cast<char>((w.pozycja >> (8 * b)) & 0xFF);
                dane += static_cast<char>((w.generacja >> 8) & 0xFF);
                dane += static_cast<char>(w.generacja & 0xFF);
            }
            std::string indeks;
            for (const auto &[od, ile] : ciagi(wpisy))
                indeks += std::to_string(wpisy[od].numer) + ' ' + std::to_string(ile) + ' ';
            wynik += std::to_string(numer) + " 0 obj\n<</Type /XRef /Size " + std::to_string(rozmiar) +
                     " /W [1 8 2] /Index [" + indeks + "] " + slownik + "/Length " +
                     std::to_string(dane.size()) + ">>\nstream\n" + dane +
                     "\nendstream\nendobj\nstartxref\n" + std::to_string(pozycja) + "\n%%EOF\n";
        }
        dopisek.append(wynik.data(), static_cast<qsizetype>(wynik.size()));
        return dopisek;
    } catch (const BladPdf &) {
        throw;
    } catch (const std::exception &e) {
        throw BladPdf(QStringLiteral("Nie udało się dopisać zmian do dokumentu PDF (%1).")
                          .arg(QString::fromUtf8(e.what()).trimmed()));
    }
}

bool DokumentPdf::dopisujeTekstem() const
{
    return stan->migawka && !stan->tekstemWydany && !przeszkodaPrzyrostu();
}

QPDFObjectHandle DokumentPdf::dopiszTekstem(QPDFObjectHandle obiekt)
{
    return zapiszTekstem(obiekt, nullptr);
}

QPDFObjectHandle DokumentPdf::dopiszStrumienTekstem(QPDFObjectHandle slownik, std::string dane)
{
    return zapiszTekstem(slownik, &dane);
}

QPDFObjectHandle DokumentPdf::zapiszTekstem(QPDFObjectHandle obiekt, std::string *dane)
{
    if (!stan->migawka || stan->tekstemWydany)
        throw std::logic_error("obiekt tekstem poza dopiskiem");
    QPDF &q = *stan->qpdf;
    // Reserved, not null: a dictionary keeps a key whose value is this, and a whole rewrite of
    // the document refuses it instead of writing nothing in its place.
    QPDFObjectHandle zastepca = QPDFObjectHandle::newReserved(&q);
    const QPDFObjGen og = zastepca.getObjGen();
    // The source may end without an end-of-line after "%%EOF".
    if (stan->tekstem.isEmpty() && !stan->bajty.endsWith('\n') && !stan->bajty.endsWith('\r'))
        stan->tekstem += '\n';
    const std::optional<Szyfrowanie> szyfrowanie = szyfrowanieDokumentu(q);
    const Pisanie pisanie{szyfrowanie ? &*szyfrowanie : nullptr, og};
    std::string tekst = std::to_string(og.getObj()) + ' ' + std::to_string(og.getGen()) + " obj\n";
    if (dane)
        dopiszStrumien(tekst, obiekt, std::move(*dane), pisanie);
    else
        dopiszWartosc(tekst, obiekt, 0, pisanie);
    tekst += "\nendobj\n";
    stan->tekstemPozycje.push_back({og, stan->tekstem.size()});
    stan->tekstem.append(tekst.data(), static_cast<qsizetype>(tekst.size()));
    return zastepca;
}

} // namespace tkm::pdf
