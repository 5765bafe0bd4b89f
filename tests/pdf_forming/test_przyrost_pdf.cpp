// Footer fields appended as an incremental update: the source's bytes stay as they were, every
// kind of cross-reference section gets one of its kind, and a signature over the source stays
// valid for the revision it signed. Signed files are made here with OpenSSL and checked with
// poppler's pdfsig.
#include "app/pdf_forming/formowanie_pdf.h"
#include "app/pdf_forming/zadanie_pdf.h"
#include "app/pdf_info/pdf_info.h"
#include "app/sheets/odmiana.h"

#include "pdf_forming/wzorce_pdf.h"
#include "pdf_testowy.h"

#include <QDir>

#include <functional>

#include <gtest/gtest.h>

using namespace tkm;
using namespace tkm::formowanie_pdf;

namespace {

// The numbering starts at `od`, so with the default 7 a two-page document is stamped 007 and 008.
// The name set here is what the tests read back as "Deklaracja.pdf (strona 1 z 2)".
ParametryStopki parametry(int od = 7)
{
    ParametryStopki p;
    p.opisStopki.nazwa = QStringLiteral("Deklaracja.pdf");
    p.pierwszyNumer = od;
    return p;
}

// Writes `pdf` anew through qpdf with whatever options `ustaw` sets. The options have to be set
// before write(), and the buffer can be fetched only after it.
QByteArray zapiszQpdf(const QByteArray &pdf, const std::function<void(QPDFWriter &)> &ustaw)
{
    QPDF q;
    // qpdf reads straight from this memory and takes no copy, so `pdf` has to outlive `q`; it
    // does, because the writer finishes inside this function.
    q.processMemoryFile("wzorzec", pdf.constData(), static_cast<size_t>(pdf.size()));
    QPDFWriter w(q);
    w.setOutputMemory();
    ustaw(w);
    w.write();
    // getBuffer() hands over ownership, hence the unique_ptr; the bytes are copied into the
    // QByteArray before it goes.
    std::unique_ptr<Buffer> b(w.getBuffer());
    return QByteArray(reinterpret_cast<const char *>(b->getBuffer()), static_cast<qsizetype>(b->getSize()));
}

// A classic table followed by an update whose table points through /XRefStm at a
// cross-reference stream, which alone knows the object stream holding the new /Info.
QByteArray hybryda(const QByteArray &pdf, int obiektow)
{
    // `obiektow` is the highest object number in `pdf`. For the two-page document that is 7, so
    // the new /Info becomes object 8, the object stream 9 and the cross-reference stream 10.
    QByteArray wynik = pdf;
    // "startxref" ends in the same letters, but an offset follows it; the "0 " in the pattern
    // makes the search stop at the table itself, which /Prev must point to.
    const qsizetype poprzedni = pdf.lastIndexOf("xref\n0 ");
    const int info = obiektow + 1, obiekty = obiektow + 2, odsylacze = obiektow + 3;
    // The header of an object stream pairs an object number with its offset counted from /First.
    // Here it is "8 0 ", four bytes, so /First is 4 and the dictionary starts right there.
    const QByteArray naglowek = QByteArray::number(info) + " 0 ";
    const QByteArray tresc = naglowek + "<< /Title (Hybryda) >>";
    const qsizetype pozObiektow = wynik.size();
    wynik += QByteArray::number(obiekty) + " 0 obj\n<< /Type /ObjStm /N 1 /First " +
             QByteArray::number(naglowek.size()) + " /Length " + QByteArray::number(tresc.size()) +
             " >>\nstream\n" + tresc + "\nendstream\nendobj\n";
    const qsizetype pozOdsylaczy = wynik.size();
    QByteArray dane;
    // One entry in the layout of /W [1 4 1]: a type byte, four bytes with the highest first, and
    // one last byte. The position 1000 is written as 00 00 03 E8.
    const auto wpis = [&](int typ, qsizetype pole2, int pole3) {
        dane += static_cast<char>(typ);
        for (int b = 3; b >= 0; --b)
            dane += static_cast<char>((pole2 >> (8 * b)) & 0xFF);
        dane += static_cast<char>(pole3);
    };
    // The entries carry no numbers of their own, so their order must follow /Index, here 8, 9, 10.
    // Type 2 gives the number of the holding object stream and the index inside it; type 1 gives a
    // byte offset and a generation.
    wpis(2, obiekty, 0);
    wpis(1, pozObiektow, 0);
    wpis(1, pozOdsylaczy, 0);
    wynik += QByteArray::number(odsylacze) + " 0 obj\n<< /Type /XRef /Size " +
             QByteArray::number(odsylacze + 1) + " /W [1 4 1] /Index [" + QByteArray::number(info) +
             " 3] /Root 1 0 R /Length " + QByteArray::number(dane.size()) + " >>\nstream\n" + dane +
             "\nendstream\nendobj\n";
    const qsizetype xref = wynik.size();
    // The table lists objects 9 and 10 but leaves out 8, so a reader that skips /XRefStm finds no
    // /Info. Objects 1 to 7 are reached through /Prev. The offsets are padded to ten digits
    // because a table entry has a fixed length of 20 bytes.
    wynik += "xref\n0 1\n0000000000 65535 f \n" + QByteArray::number(obiekty) + " 2\n" +
             QByteArray::number(pozObiektow).rightJustified(10, '0') + " 00000 n \n" +
             QByteArray::number(pozOdsylaczy).rightJustified(10, '0') + " 00000 n \ntrailer\n<< /Size " +
             QByteArray::number(odsylacze + 1) + " /Root 1 0 R /Info " + QByteArray::number(info) +
             " 0 R /Prev " + QByteArray::number(poprzedni) + " /XRefStm " + QByteArray::number(pozOdsylaczy) +
             " >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return wynik;
}

// The document of `zeStronami` indexed by a cross-reference stream whose dictionary names its
// type last, after a long /ID, as some producers write it.
QByteArray zeStrumieniemOdsylaczy(int stron)
{
    // The table version is built first only for its objects. Everything from the table onwards is
    // cut off, and the offsets of the objects before it stay true.
    const QByteArray tabela =
        wzorce::zeStronami(std::vector<wzorce::Strona>(static_cast<std::size_t>(stron)));
    const qsizetype koniecObiektow = tabela.lastIndexOf("xref\n0 ");
    QByteArray wynik = tabela.left(koniecObiektow);
    // Three shared objects and two for each page: two pages make 7, the cross-reference stream is
    // then object 8 and /Size is 9.
    const int obiektow = 3 + 2 * stron;
    QByteArray dane;
    const auto wpis = [&](int typ, qsizetype pozycja) {
        dane += static_cast<char>(typ);
        for (int b = 3; b >= 0; --b)
            dane += static_cast<char>((pozycja >> (8 * b)) & 0xFF);
        dane += '\0';
    };
    // Without /Index the entries count from object 0, so the free entry has to come first. Two
    // pages give nine entries of six bytes, 54 in all.
    wpis(0, 0);
    // The newline in the pattern keeps "1 0 obj" from matching inside "11 0 obj"; adding 1 steps
    // over it to the object's number.
    for (int n = 1; n <= obiektow; ++n)
        wpis(1, wynik.indexOf(QByteArray("\n" + QByteArray::number(n) + " 0 obj")) + 1);
    const qsizetype xref = wynik.size();
    // The stream lists itself too. Its offset is already known, because it starts where the
    // objects end.
    wpis(1, xref);
    // The 32 letters stand between angle brackets as hex digits, so each half of /ID is 16 bytes
    // long.
    const QByteArray id(32, 'a');
    wynik += QByteArray::number(obiektow + 1) + " 0 obj\n<< /ID [<" + id + "> <" + id +
             ">] /Root 1 0 R /Size " + QByteArray::number(obiektow + 2) + " /W [1 4 1] /Length " +
             QByteArray::number(dane.size()) + " /Type /XRef >>\nstream\n" + dane +
             "\nendstream\nendobj\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return wynik;
}

// The cross-reference section the file ends with: a stream or a table.
bool konczySieStrumieniem(const QByteArray &pdf)
{
    // The last startxref counts, as it does for a reader; after an update it belongs to the newest
    // section. In a linearized file it leads to the first-page section near the front.
    const qsizetype slowo = pdf.lastIndexOf("startxref");
    // The 9 is the length of the word "startxref"; the number is then the first line of what
    // follows, before %%EOF.
    const qsizetype pozycja = pdf.mid(slowo + 9).trimmed().split('\n').front().toLongLong();
    return !pdf.mid(pozycja, 4).startsWith("xref");
}

// `ok` stays false when a placeholder is not found or an openssl step fails, so a test can stop at
// the fixture and not blame the code it checks.
struct Podpisany
{
    QByteArray pdf;
    bool ok = false;
};

// A two-page document with one signature field whose detached CMS signature, made by a fresh
// self-signed certificate for "Jan Kowalski", covers the whole file (/ByteRange around
// /Contents). `certyfikacja`: the signature certifies the document with this /P (1 no change,
// 2 filling in the form, 3 annotations too); 0 for an ordinary signature.
// `zNazwa`: the signature dictionary names the signer; otherwise only the certificate does.
// `zapis`: how the document is written before it is signed (encrypted, say); the signature
// then goes into its bytes as a signing program puts it there, never enciphered.
Podpisany podpisany(const QTemporaryDir &katalog, int certyfikacja, bool zNazwa,
                    const std::function<QByteArray(const QByteArray &)> &zapis = {})
{
    // Room for the signature is reserved before its length is known: 8192 bytes take 16384 hex
    // digits. A shorter signature leaves zeros behind it, and a longer one is turned down below.
    constexpr int dlugoscPodpisu = 8192; // bytes of /Contents
    // Ten digits each, which a writer keeps as they are, to be replaced by the real offsets.
    const QByteArray zakresWzor = "/ByteRange [0 1000000000 1000000000 1000000000]";
    QByteArray slownik = "<< /Type /Sig /Filter /Adobe.PPKLite /SubFilter /adbe.pkcs7.detached " +
                         (zNazwa ? QByteArray("/Name (Jan Kowalski) ") : QByteArray()) +
                         "/M (D:20260101120000Z) ";
    // The permission level sits in the signature dictionary, while /Perms in the catalog names
    // that signature as the certifying one. Both are written only when `certyfikacja` is not 0.
    if (certyfikacja)
        slownik += "/Reference [<< /Type /SigRef /TransformMethod /DocMDP /TransformParams << /Type "
                   "/TransformParams /P " +
                   QByteArray::number(certyfikacja) + " /V /1.2 >> >>] ";
    slownik += zakresWzor + " /Contents <" + QByteArray(2 * dlugoscPodpisu, '0') + "> >>";
    // Two pages take objects 1 to 7, so the extra objects passed below are the field, 8, and the
    // signature dictionary, 9. The references in these strings depend on that order.
    const QByteArray katalogPdf = "/AcroForm << /Fields [8 0 R] /SigFlags 3 >> " +
                                  (certyfikacja ? QByteArray("/Perms << /DocMDP 9 0 R >> ") : QByteArray());
    QByteArray pdf = wzorce::zeStronami(
        {{"0 0 595.28 841.89", "/Annots [8 0 R]"}, {}}, katalogPdf,
        {"<< /Type /Annot /Subtype /Widget /FT /Sig /T (Podpis1) /V 9 0 R /Rect [0 0 0 0] /P 4 0 R /F 132 >>",
         slownik});
    // This must come before any offset is measured, because a writer moves the objects. The
    // placeholders are searched for afresh in its output.
    if (zapis)
        pdf = zapis(pdf);
    // `a` is the position of the opening "<" and `b` the one just past the closing ">". When the
    // text is not found, -1 + 10 gives 9, which the check for a < 10 catches.
    const qsizetype a = pdf.indexOf("/Contents <") + 10;
    const qsizetype b = pdf.indexOf('>', a) + 1;
    const qsizetype zakres = pdf.indexOf("1000000000");
    if (a < 10 || b <= a || zakres < 0)
        return {};
    // The values fill /ByteRange as [0 a b rest]. Each turn overwrites the first placeholder left,
    // so the next turn finds the following one, and equal widths keep `a` and `b` true. With a =
    // 2000 and 20000 bytes in all, b is 2000 + 16386 = 18386 and the rest 1614.
    for (const qsizetype liczba : {a, b, pdf.size() - b})
        pdf.replace(pdf.indexOf("1000000000", zakres), 10,
                    QByteArray::number(liczba).rightJustified(10, '0'));

    const QString klucz = katalog.filePath(QStringLiteral("klucz.pem"));
    const QString certyfikat = katalog.filePath(QStringLiteral("cert.pem"));
    // The signed data are the two ranges joined, without /Contents and its brackets. They already
    // hold the final /ByteRange, which the signature covers as well.
    const QString dane =
        wzorce::doPliku(katalog, QStringLiteral("podpisywane.bin"), pdf.left(a) + pdf.mid(b));
    const QString podpis = katalog.filePath(QStringLiteral("podpis.der"));
    // A directory keeps one key and certificate: a second call with the same `katalog` signs with
    // the pair made by the first.
    if (!QFileInfo::exists(klucz) &&
        wzorce::uruchom(QStringLiteral("openssl"),
                        {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                         QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
                         klucz, QStringLiteral("-out"), certyfikat, QStringLiteral("-subj"),
                         QStringLiteral("/CN=Jan Kowalski/O=Testy"), QStringLiteral("-days"),
                         QStringLiteral("365")})
                .kod != 0)
        return {};
    // openssl leaves the data out of the CMS by default, which makes the signature detached. The
    // -binary option stops it from converting line ends, which would change the digest.
    if (wzorce::uruchom(QStringLiteral("openssl"),
                        {QStringLiteral("cms"), QStringLiteral("-sign"), QStringLiteral("-binary"),
                         QStringLiteral("-md"), QStringLiteral("sha256"), QStringLiteral("-in"), dane,
                         QStringLiteral("-signer"), certyfikat, QStringLiteral("-inkey"), klucz,
                         QStringLiteral("-outform"), QStringLiteral("DER"), QStringLiteral("-out"), podpis})
            .kod != 0)
        return {};
    const QByteArray der = testy::czytajPlik(podpis);
    // A longer signature would run over the closing bracket and the signed bytes after it.
    if (der.isEmpty() || der.size() > dlugoscPodpisu)
        return {};
    const QByteArray hex = der.toHex();
    // Written over the zeros digit for digit, so the file keeps its length and /ByteRange stays
    // true. The digest does not cover these bytes.
    pdf.replace(a + 1, hex.size(), hex);
    return {pdf, true};
}

// The widgets of `pdf` whose normal appearance is a stream that decodes (deciphered) to text
// drawn, as qpdf reads them.
int widgetyZWygladem(const QByteArray &pdf)
{
    QPDF q;
    q.processMemoryFile("wynik", pdf.constData(), static_cast<size_t>(pdf.size()));
    int wynik = 0;
    for (QPDFObjectHandle strona : q.getAllPages())
        for (QPDFObjectHandle a : strona.getKey("/Annots").aitems()) {
            // /N may also be a dictionary of states or be absent; such widgets are not counted.
            QPDFObjectHandle wyglad = a.getKey("/AP").getKey("/N");
            if (!wyglad.isStream())
                continue;
            // All filters are undone here, since the search below needs the plain operators.
            const std::shared_ptr<Buffer> dane = wyglad.getStreamData(qpdf_dl_all);
            const std::string tresc(reinterpret_cast<const char *>(dane->getBuffer()), dane->getSize());
            // Text shown from a hex string ends in "> Tj". A stream enciphered with the wrong key
            // would not yield it, so the count also tells whether the new appearances suit the
            // file's encryption.
            if (tresc.find("> Tj") != std::string::npos)
                ++wynik;
        }
    return wynik;
}

// What pdfsig says of every signature: true when it reports each one valid.
bool podpisWazny(const QTemporaryDir &katalog, const QByteArray &pdf)
{
    const wzorce::Wynik w = wzorce::uruchom(QStringLiteral("pdfsig"),
                                            {wzorce::doPliku(katalog, QStringLiteral("pdfsig.pdf"), pdf)});
    // A file without a signature fails as well, since the first phrase is then missing. Trust in
    // the certificate is not asked for: it is self-signed.
    return w.wyjscie.contains("Signature is Valid") && !w.wyjscie.contains("Digest Mismatch");
}

} // namespace

// Each source goes through the same round: stamp, remove, stamp again from another number, remove.
// After a step the tests compare the leading bytes with that step's input and read the fields
// back, so an update is also tried on top of earlier updates.
TEST(PrzyrostPdf, EveryKindOfCrossReferenceGetsAnUpdateOfItsKind)
{
    QTemporaryDir katalog;
    const QByteArray tabela = wzorce::a4(2);
    struct Przypadek
    {
        const char *nazwa;
        QByteArray zrodlo;
        bool strumien; // the source ends with a cross-reference stream
    };
    // The 7 given to two of the makers is the highest object number of the two-page document. The
    // hybrid file counts as a table, because its startxref leads to one and the stream is only
    // named in the trailer.
    const Przypadek przypadki[] = {
        {"table", tabela, false},
        {"stream", wzorce::przezQpdf(tabela, true), true},
        {"hybrid", hybryda(tabela, 7), false},
        {"stream typed last", zeStrumieniemOdsylaczy(2), true},
        {"linearized", zapiszQpdf(tabela, [](QPDFWriter &w) { w.setLinearization(true); }), false},
        {"linearized with streams",
         zapiszQpdf(tabela,
                    [](QPDFWriter &w) {
                        w.setLinearization(true);
                        // A table cannot locate an object inside an object stream, so generating
                        // these makes qpdf write a cross-reference stream.
                        w.setObjectStreamMode(qpdf_o_generate);
                    }),
         true},
        {"earlier update", wzorce::zAktualizacja(tabela, 7), false},
        {"encrypted AES-256", wzorce::przezQpdf(tabela, false, "", "wlasciciel"), false},
        {"encrypted AES-256 with streams",
         zapiszQpdf(tabela,
                    [](QPDFWriter &w) {
                        w.setObjectStreamMode(qpdf_o_generate);
                        // The user password is empty in the encrypted cases, so the file opens
                        // without asking; only the owner password is set.
                        w.setR6EncryptionParameters("", "wlasciciel", true, true, true, true, true, true,
                                                    qpdf_r3p_full, true);
                    }),
         true},
        {"encrypted AES-128",
         zapiszQpdf(tabela,
                    [](QPDFWriter &w) {
                        // The last argument chooses AES; with false the same revision would
                        // encipher with RC4.
                        w.setR4EncryptionParametersInsecure("", "wlasciciel", true, true, true, true, true,
                                                            true, qpdf_r3p_full, true, true);
                    }),
         false},
        {"encrypted RC4",
         zapiszQpdf(tabela,
                    [](QPDFWriter &w) {
                        w.setR3EncryptionParametersInsecure("", "wlasciciel", true, true, true, true, true,
                                                            true, qpdf_r3p_full);
                    }),
         false},
    };
    for (const Przypadek &p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        // The source has to pass first, so that a complaint about the result can be laid to the
        // update.
        ASSERT_EQ(wzorce::qpdfCheck(katalog, p.zrodlo), 0);
        // Guards the fixture: if a source ended with the other kind of section, the case would no
        // longer test what its name says.
        ASSERT_EQ(konczySieStrumieniem(p.zrodlo), p.strumien);
        const WynikFormatu stopka = wpiszStopkeZZrodla(p.zrodlo, parametry());
        // The length is set when the source was kept and added to. If the file was written anew,
        // the message shows the reason given for it.
        ASSERT_EQ(stopka.dlugoscZrodla, p.zrodlo.size()) << stopka.powodPrzepisania.toStdString();
        EXPECT_EQ(stopka.bajty.left(p.zrodlo.size()), p.zrodlo);
        EXPECT_GT(stopka.bajty.size(), p.zrodlo.size());
        EXPECT_EQ(konczySieStrumieniem(stopka.bajty), p.strumien);
        EXPECT_EQ(wzorce::qpdfCheck(katalog, stopka.bajty), 0);
        const auto info = pdf_info::czytajPdf(stopka.bajty);
        ASSERT_TRUE(info && !info->blad);
        EXPECT_EQ(info->strony, 2);
        EXPECT_EQ(info->numerStrony, QStringLiteral("007"));
        EXPECT_EQ(info->polePliku, QStringLiteral("Deklaracja.pdf (strona 1 z 2)"));
        // Two fields a page, the number and the file name, on two pages.
        EXPECT_EQ(wzorce::nazwyPol(stopka.bajty).size(), 4);
        EXPECT_TRUE(wzorce::pdfToText(katalog, stopka.bajty, 2).contains(QStringLiteral("008")));
        // The new fields carry their own appearances, which removal draws onto the pages.
        EXPECT_EQ(widgetyZWygladem(stopka.bajty), 4);
        // Removal turns the fields into page content: four are reported, yet 008 can still be read
        // on page 2.
        const WynikFormatu splaszczone = usunStopkeZZrodla(stopka.bajty);
        EXPECT_EQ(splaszczone.raport.pola, 4);
        EXPECT_TRUE(wzorce::pdfToText(katalog, splaszczone.bajty, 2).contains(QStringLiteral("008")));

        // Stamped again over our own fields, then removed: each appends once more.
        const WynikFormatu ponownie = wpiszStopkeZZrodla(stopka.bajty, parametry(12));
        ASSERT_EQ(ponownie.dlugoscZrodla, stopka.bajty.size());
        EXPECT_EQ(pdf_info::czytajPdf(ponownie.bajty)->numerStrony, QStringLiteral("012"));
        // Still four and not eight: the second stamping takes the place of the first, although the
        // earlier bytes remain in the file.
        EXPECT_EQ(wzorce::nazwyPol(ponownie.bajty).size(), 4);
        const WynikFormatu bez = usunStopkeZZrodla(ponownie.bajty);
        ASSERT_EQ(bez.dlugoscZrodla, ponownie.bajty.size());
        EXPECT_EQ(bez.bajty.left(ponownie.bajty.size()), ponownie.bajty);
        EXPECT_EQ(bez.raport.pola, 4);
        EXPECT_EQ(wzorce::qpdfCheck(katalog, bez.bajty), 0);
        EXPECT_TRUE(wzorce::nazwyPol(bez.bajty).isEmpty());
        // The reader takes the number from the fields, so it finds none now, while the text drawn
        // on the page still shows 012.
        EXPECT_FALSE(pdf_info::czytajPdf(bez.bajty)->numerStrony.has_value());
        EXPECT_TRUE(wzorce::pdfToText(katalog, bez.bajty, 1).contains(QStringLiteral("012")));
    }
}

// Pages with /Rotate take the other path: the result has no source length, and the job's report
// has to tell the user that the whole file was written anew.
TEST(PrzyrostPdf, StraightenedPagesAreWrittenAnewAndSaySo)
{
    QTemporaryDir katalog;
    const QString plik = wzorce::doPliku(katalog, QStringLiteral("Obrocony.pdf"),
                                         wzorce::zeStronami({{"0 0 595.28 841.89", "/Rotate 90"}}));
    const WynikZadania w =
        wykonajZadanie({plik, TrybZapisu::nadpisz, QString(), WpisanieStopki{parametry()}, QString()});
    ASSERT_TRUE(w.ok()) << w.blad.toStdString();
    EXPECT_FALSE(w.dlugoscZrodla.has_value());
    EXPECT_TRUE(w.linie.contains(
        QStringLiteral("Zapis: plik zapisany od nowa w całości (obrócone strony wyprostowano).")))
        << w.linie.join(u'\n').toStdString();
    EXPECT_EQ(pdf_info::czytajPdf(testy::czytajPlik(plik))->numerStrony, QStringLiteral("007"));
}

// Runs whole jobs on a file on disk, overwriting it each time, so the signed revision, the stamped
// one and the cleaned one pile up in one file and the signature is checked after each.
TEST(PrzyrostPdf, ASignatureStaysValidThroughStampingAndRemoval)
{
    QTemporaryDir katalog;
    // The same signer is expected both ways, once from /Name and once from the certificate inside
    // the CMS.
    for (const bool zNazwa : {true, false}) {
        SCOPED_TRACE(zNazwa ? "signer named" : "signer from the certificate");
        const Podpisany zrodlo = podpisany(katalog, 0, zNazwa);
        ASSERT_TRUE(zrodlo.ok);
        ASSERT_TRUE(podpisWazny(katalog, zrodlo.pdf));
        const auto przed = pdf_info::czytajPdf(zrodlo.pdf);
        ASSERT_TRUE(przed && !przed->blad);
        EXPECT_EQ(przed->podpisy,
                  (pdf_info::PodpisyPdf{1, true, false, false, QStringLiteral("Jan Kowalski")}));
        EXPECT_EQ(odmiana::opisPodpisow(przed->podpisy),
                  QStringLiteral(
                      "Podpisany elektronicznie (1 podpis, obejmuje cały plik, podpisał: Jan Kowalski)"));

        const QString plik = wzorce::doPliku(katalog, QStringLiteral("Deklaracja.pdf"), zrodlo.pdf);
        const WynikZadania stopka =
            wykonajZadanie({plik, TrybZapisu::nadpisz, QString(), WpisanieStopki{parametry()}, QString()});
        ASSERT_TRUE(stopka.ok()) << stopka.blad.toStdString();
        EXPECT_EQ(stopka.dlugoscZrodla, zrodlo.pdf.size());
        const QByteArray ostemplowany = testy::czytajPlik(plik);
        EXPECT_EQ(ostemplowany.left(zrodlo.pdf.size()), zrodlo.pdf);
        EXPECT_TRUE(podpisWazny(katalog, ostemplowany));
        EXPECT_EQ(wzorce::qpdfCheck(katalog, ostemplowany), 0);
        const auto po = pdf_info::czytajPdf(ostemplowany);
        EXPECT_EQ(po->numerStrony, QStringLiteral("007"));
        EXPECT_EQ(po->podpisy.liczba, 1);
        // The byte range ends where the signed file ended, so after stamping it no longer reaches
        // the end. The signature itself stays valid, and only the wording changes.
        EXPECT_FALSE(po->podpisy.obejmujeCalosc);
        EXPECT_EQ(
            odmiana::opisPodpisow(po->podpisy),
            QStringLiteral("Podpisany elektronicznie (1 podpis, plik zmieniony po podpisaniu, podpisał: "
                           "Jan Kowalski)"));

        const WynikZadania usun =
            wykonajZadanie({plik, TrybZapisu::nadpisz, QString(), UsuniecieStopki{}, QString()});
        ASSERT_TRUE(usun.ok()) << usun.blad.toStdString();
        const QByteArray bez = testy::czytajPlik(plik);
        // The prefix is compared with the stamped file, which itself begins with the signed one,
        // so the signed bytes are still in place.
        EXPECT_EQ(bez.left(ostemplowany.size()), ostemplowany);
        EXPECT_TRUE(podpisWazny(katalog, bez));
        EXPECT_FALSE(pdf_info::czytajPdf(bez)->numerStrony.has_value());
        EXPECT_TRUE(wzorce::pdfToText(katalog, bez, 1).contains(QStringLiteral("007")));

        // A rewrite would destroy the signature: refused unless the job says otherwise.
        const QByteArray przedDopasowaniem = testy::czytajPlik(plik);
        const WynikZadania dopasowanie = wykonajZadanie(
            {plik, TrybZapisu::nadpisz, QString(), Dopasowanie{ArkuszDocelowy::a4Pion}, QString()});
        EXPECT_FALSE(dopasowanie.ok());
        // The flag tells this refusal from other failures, and the file on disk must be left as it
        // was.
        EXPECT_TRUE(dopasowanie.podpisBlokuje);
        EXPECT_TRUE(dopasowanie.blad.contains(QStringLiteral("unieważni podpis")));
        EXPECT_EQ(testy::czytajPlik(plik), przedDopasowaniem);
        // With `mimoPodpisu` the same job goes through. It writes to a file of its own, so the
        // signed one is kept.
        ZadaniePdf mimo{plik, TrybZapisu::wyjscie, katalog.filePath(QStringLiteral("A4.pdf")),
                        Dopasowanie{ArkuszDocelowy::a4Pion}, QString()};
        mimo.mimoPodpisu = true;
        EXPECT_TRUE(wykonajZadanie(mimo).ok());
    }
}

// No change at all (P 1) and only filling in the form (P 2) both keep our fields out and in;
// a certification that allows annotations (P 3) takes the stamp and keeps its signature.
TEST(PrzyrostPdf, ACertificationThatForbidsFieldsRefusesAndNamesTheSigner)
{
    const struct
    {
        int p;
        bool zakazZmian;
        QString odmowa; // empty: stamped
    } przypadki[] = {
        {1, true,
         QStringLiteral("Plik ma podpis certyfikujący, który nie pozwala na żadne zmiany "
                        "(podpisał: Jan Kowalski) — nie zmieniam go.")},
        {2, false,
         QStringLiteral("Plik ma podpis certyfikujący, który pozwala tylko wypełniać formularz i podpisywać "
                        "(podpisał: Jan Kowalski) — pól stopki nie dopisuję ani nie usuwam.")},
        {3, false, QString()},
    };
    for (const auto &c : przypadki) {
        SCOPED_TRACE(c.p);
        // A fresh directory for each case, so every case has its own key and its own file.
        QTemporaryDir katalog;
        const Podpisany zrodlo = podpisany(katalog, c.p, true);
        ASSERT_TRUE(zrodlo.ok);
        ASSERT_TRUE(podpisWazny(katalog, zrodlo.pdf));
        const auto info = pdf_info::czytajPdf(zrodlo.pdf);
        ASSERT_TRUE(info && !info->blad);
        EXPECT_TRUE(info->podpisy.certyfikujacy);
        EXPECT_EQ(info->podpisy.uprawnieniaCertyfikatu, c.p);
        EXPECT_EQ(info->podpisy.zakazZmian, c.zakazZmian);

        const QString plik = wzorce::doPliku(katalog, QStringLiteral("Certyfikat.pdf"), zrodlo.pdf);
        // An empty `odmowa` marks the level that allows the stamp; the refusals below do not apply
        // to it.
        if (c.odmowa.isEmpty()) {
            const WynikZadania w = wykonajZadanie(
                {plik, TrybZapisu::nadpisz, QString(), WpisanieStopki{parametry()}, QString()});
            ASSERT_TRUE(w.ok()) << w.blad.toStdString();
            const QByteArray ostemplowany = testy::czytajPlik(plik);
            EXPECT_EQ(ostemplowany.left(zrodlo.pdf.size()), zrodlo.pdf);
            EXPECT_TRUE(podpisWazny(katalog, ostemplowany));
            continue;
        }
        // Removal is refused with the same words as stamping, although this file carries no
        // footer: the certification is enough to stop both.
        for (const Przeksztalcenie &p :
             {Przeksztalcenie{WpisanieStopki{parametry()}}, Przeksztalcenie{UsuniecieStopki{}}}) {
            const WynikZadania w = wykonajZadanie({plik, TrybZapisu::nadpisz, QString(), p, QString()});
            EXPECT_FALSE(w.ok());
            EXPECT_EQ(w.blad, c.odmowa);
        }
        // Compared after both attempts, so neither may have touched the file.
        EXPECT_EQ(testy::czytajPlik(plik), zrodlo.pdf);
    }
}

// The reader deciphers every string of an encrypted file, the signature's too, although a
// signing program never enciphers it: the signer comes from the bytes the byte range leaves out.
TEST(PrzyrostPdf, TheSignerOfAnEncryptedFileComesFromTheSignaturesOwnBytes)
{
    const struct
    {
        const char *nazwa;
        std::function<void(QPDFWriter &)> szyfr;
    } przypadki[] = {{"RC4",
                      [](QPDFWriter &w) {
                          w.setR3EncryptionParametersInsecure("", "wlasciciel", true, true, true, true, true,
                                                              true, qpdf_r3p_full);
                      }},
                     {"AES-256", [](QPDFWriter &w) {
                          w.setR6EncryptionParameters("", "wlasciciel", true, true, true, true, true, true,
                                                      qpdf_r3p_full, true);
                      }}};
    for (const auto &c : przypadki) {
        SCOPED_TRACE(c.nazwa);
        QTemporaryDir katalog;
        // The dictionary does not name the signer here, so the name can come only from the
        // certificate in /Contents. The file is encrypted before signing, and the signature then
        // goes in as plain hex.
        const Podpisany zrodlo =
            podpisany(katalog, 0, false, [&](const QByteArray &pdf) { return zapiszQpdf(pdf, c.szyfr); });
        ASSERT_TRUE(zrodlo.ok);
        const auto info = pdf_info::czytajPdf(zrodlo.pdf);
        ASSERT_TRUE(info && !info->blad);
        // Without this the test could pass on a file that was never encrypted and prove nothing.
        ASSERT_TRUE(info->zaszyfrowany);
        EXPECT_EQ(info->podpisy,
                  (pdf_info::PodpisyPdf{1, true, false, false, QStringLiteral("Jan Kowalski")}));
    }
}

// One structure is filled in step by step, and each text builds on the fields set before it. No
// signer is set, so the "podpisał" part stays out.
TEST(PrzyrostPdf, SignatureCountsAreWordedInPolish)
{
    pdf_info::PodpisyPdf p;
    // With no signature the description is empty, not a sentence about zero signatures.
    EXPECT_EQ(odmiana::opisPodpisow(p), QString());
    // Polish has separate forms for 2 and for 5, "podpisy" and "podpisów"; the singular "podpis"
    // is checked in the test of a signed file.
    p.liczba = 2;
    EXPECT_EQ(odmiana::opisPodpisow(p),
              QStringLiteral("Podpisany elektronicznie (2 podpisy, plik zmieniony po podpisaniu)"));
    p.liczba = 5;
    p.obejmujeCalosc = true;
    p.certyfikujacy = true;
    EXPECT_EQ(odmiana::opisPodpisow(p),
              QStringLiteral("Podpisany elektronicznie (5 podpisów, obejmuje cały plik, certyfikowany)"));
    // Level 2 adds the clause about filling in the form; until a level is set, the text says only
    // that the file is certified.
    p.uprawnieniaCertyfikatu = 2;
    EXPECT_EQ(odmiana::opisPodpisow(p),
              QStringLiteral("Podpisany elektronicznie (5 podpisów, obejmuje cały plik, "
                             "certyfikowany, wolno tylko wypełniać formularz)"));
}
