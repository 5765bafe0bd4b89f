// What a refusal says: the Polish reason in the message, the PDF library's own English only as
// the detail (the report's "Szczegóły", `tkm --szczegoly`), and no decoder printing of its own.
#include "app/pdf_forming/wydruk_pdf.h"
#include "app/pdf_forming/zadanie_pdf.h"

#include "pdf_forming/wzorce_pdf.h"
#include "pdf_testowy.h"
#include "uruchom_tkm.h"

#include <QTemporaryDir>

#include <qpdf/Pl_Buffer.hh>
#include <qpdf/Pl_DCT.hh>

#include <gtest/gtest.h>

using namespace tkm;
namespace fp = tkm::formowanie_pdf;

namespace {

// Objects without a cross-reference table or a trailer: nothing for recovery to start from.
QByteArray bezTrailera()
{
    // Each object is complete and refers only to the others, so the missing table and trailer are
    // the sole defect the library can complain about.
    return "%PDF-1.7\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n2 0 obj\n<< /Type /Pages /Kids [3 "
           "0 R] "
           "/Count 1 >>\nendobj\n3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >>\nendobj\n";
}

// A page-tree node that lists itself among its kids.
QByteArray petlaStron()
{
    // The references count on the objects being numbered from 1 in list order. Object 2 is the
    // page-tree root: its first kid is a valid page, its second is object 2 again, so a walk over
    // the pages comes back to where it started.
    return testy::pdfZObiektow({"<< /Type /Catalog /Pages 2 0 R >>",
                                "<< /Type /Pages /Kids [3 0 R 2 0 R] /Count 2 >>",
                                "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R >>",
                                wzorce::strumien("0 0 m 10 10 l S")});
}

// One broken input together with both texts it must produce. The tests hold the two apart: `powod`
// belongs in the message, `biblioteka` may appear only in the detail.
struct Uszkodzony
{
    // Serves as the trace label and, with ".pdf" added, as the file name, so it must be unique in
    // the list and legal in a path.
    const char *nazwa;
    QByteArray bajty;
    QString powod;          // the Polish reason the message gives
    const char *biblioteka; // what the library says, kept for the detail
};

// The list is built on the first call and then shared by the tests, which get a reference to it. A
// new entry is therefore run through every writer and through the command line without further
// changes.
const std::vector<Uszkodzony> &uszkodzone()
{
    static const std::vector<Uszkodzony> lista{
        {"bez trailera", bezTrailera(),
         QStringLiteral("nie ma w nim słownika końcowego i nie da się go odtworzyć"),
         "unable to find trailer dictionary"},
        {"petla stron", petlaStron(), QStringLiteral("drzewo stron zawiera pętlę"),
         "Loop detected in /Pages"},
    };
    return lista;
}

// A small grey JPEG, made by qpdf's own encoder, with three stray bytes before its scan: libjpeg
// decodes it and warns "Corrupt JPEG data: 3 extraneous bytes before marker 0xda".
QByteArray jpegZeSmieciami()
{
    Pl_Buffer bufor("jpeg");
    Pl_DCT koder("dct", &bufor, 16, 16, 1, JCS_GRAYSCALE);
    // The encoder was told 16 x 16 pixels with 1 component, so it needs exactly 16 * 16 * 1 = 256
    // bytes. The value 0x80 is a flat middle grey.
    const std::string piksele(256, '\x80');
    koder.write(reinterpret_cast<const unsigned char *>(piksele.data()), piksele.size());
    // The buffer can be taken only after `finish`, which closes the encoder and the buffer behind
    // it.
    koder.finish();
    std::unique_ptr<Buffer> dane(bufor.getBuffer());
    // The bytes are copied here, because the qpdf buffer is freed when the function returns.
    QByteArray jpeg(reinterpret_cast<const char *>(dane->getBuffer()),
                    static_cast<qsizetype>(dane->getSize()));
    // FF DA opens the scan header, so the insertion falls between two segments and leaves their
    // length fields right. None of the three bytes is FF, so the decoder cannot take them for a
    // marker; it skips them and warns. The length 3 is explicit because the literal is raw data.
    jpeg.insert(jpeg.indexOf("\xFF\xDA"), QByteArray("\x01\x02\x03", 3));
    return jpeg;
}

// The warnings libjpeg gives decoding the image, counted by an error manager of the test's own.
int ostrzezeniaJpeg(const QByteArray &jpeg)
{
    // libjpeg hands its callbacks only a pointer to the error manager. `mgr` has to stay the first
    // member, so that this pointer can be cast back to the whole struct to reach the counter.
    struct Licznik
    {
        jpeg_error_mgr mgr;
        int ostrzezen = 0;
    } licznik;
    jpeg_decompress_struct dekoder{};
    dekoder.err = jpeg_std_error(&licznik.mgr);
    // This must follow `jpeg_std_error`, which fills in all the callbacks and would overwrite it.
    // libjpeg passes a negative level for a corrupt-data warning and zero or more for trace
    // messages, so only warnings are counted. The standard `error_exit` stays in place and ends
    // the process on a fatal error, so the image must be decodable.
    licznik.mgr.emit_message = [](j_common_ptr c, int poziom) {
        if (poziom < 0)
            ++reinterpret_cast<Licznik *>(c->err)->ostrzezen;
    };
    jpeg_create_decompress(&dekoder);
    jpeg_mem_src(&dekoder, reinterpret_cast<const unsigned char *>(jpeg.constData()),
                 static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&dekoder, TRUE);
    jpeg_start_decompress(&dekoder);
    // Room for one row. The output dimensions are known only after `jpeg_start_decompress`; for
    // the 16-pixel grey image this is 16 * 1 = 16 bytes.
    std::vector<unsigned char> wiersz(dekoder.output_width *
                                      static_cast<unsigned>(dekoder.output_components));
    // All rows have to be read: libjpeg treats finishing early as an error, and a warning may come
    // at any row.
    while (dekoder.output_scanline < dekoder.output_height) {
        JSAMPROW w = wiersz.data();
        jpeg_read_scanlines(&dekoder, &w, 1);
    }
    jpeg_finish_decompress(&dekoder);
    jpeg_destroy_decompress(&dekoder);
    return licznik.ostrzezen;
}

QByteArray stronaZJpeg(const QByteArray &jpeg)
{
    // The `cm` matrix stretches the unit square of the image to 100 x 100 points at (50, 50).
    // `/Length` is taken from the finished bytes, so it includes the stray ones and the PDF
    // structure itself stays valid.
    return testy::pdfZObiektow(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R "
         "/Resources << /XObject << /Im0 5 0 R >> >> >>",
         wzorce::strumien("q 100 0 0 100 50 50 cm /Im0 Do Q"),
         "<< /Type /XObject /Subtype /Image /Width 16 /Height 16 /ColorSpace /DeviceGray /BitsPerComponent 8 "
         "/Filter /DCTDecode /Length " +
             QByteArray::number(jpeg.size()) + " >>\nstream\n" + jpeg + "\nendstream"});
}

} // namespace

TEST(KomunikatyPdf, TheMessageIsPolishAndTheLibrarysTextOnlyTheDetail)
{
    QTemporaryDir katalog;
    const fp::Przeksztalcenie pisarze[] = {fp::UsuniecieStopki{}, fp::UsuniecieWodnego{},
                                           fp::Dopasowanie{fp::ArkuszDocelowy::a4Pion}, fp::Podzial{}};
    for (const Uszkodzony &u : uszkodzone()) {
        SCOPED_TRACE(u.nazwa);
        const QString sciezka =
            wzorce::doPliku(katalog, QString::fromUtf8(u.nazwa) + QStringLiteral(".pdf"), u.bajty);
        for (const fp::Przeksztalcenie &p : pisarze) {
            SCOPED_TRACE(fp::tytulZadania(p).toStdString());
            const fp::WynikZadania w = fp::wykonajZadanie({sciezka, fp::TrybZapisu::nowyPlik, {}, p, {}});
            ASSERT_FALSE(w.ok());
            // Comparing the whole message, rather than searching it, also proves that no library
            // text has slipped into it.
            EXPECT_EQ(
                w.blad,
                QStringLiteral("Plik nie jest poprawnym PDF-em albo jest zbyt uszkodzony: %1.").arg(u.powod));
            EXPECT_TRUE(w.szczegoly.contains(QLatin1String(u.biblioteka))) << w.szczegoly.toStdString();
            const QStringList raport = w.raportBledu();
            // `QStringList::contains` compares entire entries, so the detail has to be a report
            // line of its own.
            EXPECT_TRUE(raport.contains(QStringLiteral("Szczegóły: %1").arg(w.szczegoly)))
                << raport.join('\n').toStdString();
        }
    }
}

TEST(KomunikatyPdf, TheVolumeReportsTheDetailOfAFileLeftOutUnderSzczegoly)
{
    QTemporaryDir katalog;
    wydruk_pdf::OpisTomu opis;
    // With this set the looped file is left out and the volume is still written from the good one,
    // which the check for a non-empty path confirms.
    opis.pomijajBledne = true;
    for (const auto &[nazwa, bajty] : {std::pair{QStringLiteral("1.001 Dobry.pdf"), wzorce::a4(2)},
                                       std::pair{QStringLiteral("1.002 Petla.pdf"), petlaStron()}}) {
        wydruk_pdf::DokumentTomu d;
        d.sciezka = wzorce::doPliku(katalog, nazwa, bajty);
        d.nazwa = nazwa;
        d.grupa = QStringLiteral("1 Grupa");
        opis.dokumenty.push_back(d);
    }
    const wydruk_pdf::ZapisTomu zapis =
        wydruk_pdf::zapiszTomJako(opis, katalog.filePath(QStringLiteral("tom.pdf")));
    ASSERT_FALSE(zapis.sciezka.isEmpty()) << zapis.blad.toStdString();
    const QString raport = zapis.raport().join(QLatin1Char('\n'));
    EXPECT_TRUE(
        raport.contains(QStringLiteral("1.002 Petla.pdf — Plik nie jest poprawnym PDF-em albo jest zbyt "
                                       "uszkodzony: drzewo stron zawiera pętlę.")))
        << raport.toStdString();
    EXPECT_FALSE(raport.contains(QLatin1String("Loop detected"))) << raport.toStdString();
    const QStringList szczegoly = zapis.raportSzczegolow();
    // Fatal, because entries 1 and 2 are indexed below.
    ASSERT_GE(szczegoly.size(), 3);
    EXPECT_EQ(szczegoly[1], QStringLiteral("Szczegóły:"));
    EXPECT_TRUE(szczegoly[2].startsWith(QStringLiteral("  1.002 Petla.pdf — ")) &&
                szczegoly[2].contains(QLatin1String("Loop detected in /Pages")))
        << szczegoly.join('\n').toStdString();
}

TEST(KomunikatyPdf, TkmPrintsTheDetailOnlyWhenAskedTo)
{
    QTemporaryDir katalog;
    for (const Uszkodzony &u : uszkodzone()) {
        SCOPED_TRACE(u.nazwa);
        const QString sciezka =
            wzorce::doPliku(katalog, QString::fromUtf8(u.nazwa) + QStringLiteral(".pdf"), u.bajty);
        // All three runs share this output path, so one check at the end of the loop body shows
        // that none of the refusals left a file behind.
        const QString wyjscie = katalog.filePath(QStringLiteral("wynik.pdf"));
        const WynikTkm bez = uruchomTkm(
            {QStringLiteral("dopasuj"), QStringLiteral("a4"), sciezka, QStringLiteral("--wyjscie"), wyjscie});
        EXPECT_EQ(bez.kod, 1);
        EXPECT_TRUE(bez.bledy.contains(u.powod)) << bez.bledy.toStdString();
        EXPECT_FALSE(bez.bledy.contains(QLatin1String(u.biblioteka))) << bez.bledy.toStdString();
        // A global option: before the command or among its arguments.
        for (const QStringList &argumenty :
             {QStringList{QStringLiteral("--szczegoly"), QStringLiteral("dopasuj"), QStringLiteral("a4"),
                          sciezka, QStringLiteral("--wyjscie"), wyjscie},
              QStringList{QStringLiteral("dopasuj"), QStringLiteral("a4"), sciezka,
                          QStringLiteral("--szczegoly"), QStringLiteral("--wyjscie"), wyjscie}}) {
            const WynikTkm z = uruchomTkm(argumenty);
            EXPECT_EQ(z.kod, 1);
            EXPECT_TRUE(z.bledy.contains(u.powod)) << z.bledy.toStdString();
            EXPECT_TRUE(z.bledy.contains(QStringLiteral("Szczegóły: ")) &&
                        z.bledy.contains(QLatin1String(u.biblioteka)))
                << z.bledy.toStdString();
        }
        EXPECT_FALSE(QFile::exists(wyjscie));
    }
    EXPECT_TRUE(uruchomTkm({QStringLiteral("--help")}).wyjscie.contains(QStringLiteral("--szczegoly")));
}

TEST(KomunikatyPdf, ACorruptJpegPrintsNothingOnStderr)
{
    QTemporaryDir katalog;
    const QString sciezka =
        wzorce::doPliku(katalog, QStringLiteral("jpeg.pdf"), stronaZJpeg(jpegZeSmieciami()));
    // Guards against an empty pass: if the fixture stopped causing warnings, a silent run of the
    // program would prove nothing.
    ASSERT_GT(ostrzezeniaJpeg(jpegZeSmieciami()), 0) << "the fixture makes the decoder warn";
    // Stamping checks what it wrote by decoding every stream, the image included.
    for (const QStringList &argumenty :
         {QStringList{QStringLiteral("stopka"), sciezka, QStringLiteral("--wyjscie"),
                      katalog.filePath(QStringLiteral("s.pdf"))},
          QStringList{QStringLiteral("usun-wodny"), sciezka, QStringLiteral("--wyjscie"),
                      katalog.filePath(QStringLiteral("w.pdf"))},
          QStringList{QStringLiteral("dopasuj"), QStringLiteral("a4"), sciezka, QStringLiteral("--wyjscie"),
                      katalog.filePath(QStringLiteral("d.pdf"))}}) {
        SCOPED_TRACE(argumenty.first().toStdString());
        const WynikTkm w = uruchomTkm(argumenty);
        EXPECT_EQ(w.kod, 0) << w.bledy.toStdString();
        EXPECT_EQ(w.bledy, QString());
    }
}
