// Stamping a large scanned document by appending against writing it anew, each as a process of
// its own (wait4's resource use of the child):
// - `tkm stopka` on a generated scan of about 52 MB (one incompressible image per page), which
//   appends the footer fields to the source's bytes;
// - the same footer written as the whole file anew and checked as before appending existed
//   (qpdf's writer and the check of the fields), run by this program in a child of its own;
// - `qpdf in out` and `cp` of the same file for scale.
// Goals: appending at most 0.05x the rewrite's time, peak memory at most 100 MB. Prints
// figures; asserts nothing.
#include "app/pdf_forming/czcionki_pdf.h"
#include "app/pdf_forming/formowanie_pdf.h"
#include "app/pdf_forming/kontrola_wyniku.h"

#include "bench/pomiary.h"
#include "pdf_testowy.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <zlib.h>

#include <malloc.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

using namespace tkm;

namespace {

using pomiary::najlepszy;
using pomiary::Pomiar;
using pomiary::wypisz;

// Pages of a scan: each draws one 8-bit grey image of 500 x 400 samples of noise, deflated
// (so it stays its own size), as a scanner's PDF holds one image per page.
QByteArray skan(int stron)
{
    std::vector<QByteArray> obiekty;
    QByteArray kidy;
    for (int i = 0; i < stron; ++i)
        kidy += QByteArray::number(3 + 3 * i) + " 0 R ";
    obiekty.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    obiekty.push_back("<< /Type /Pages /Kids [" + kidy + "] /Count " + QByteArray::number(stron) + " >>");
    std::uint32_t los = 20261218;
    QByteArray probki(500 * 400, '\0');
    QByteArray spakowane(static_cast<qsizetype>(compressBound(static_cast<uLong>(probki.size()))), '\0');
    for (int i = 0; i < stron; ++i) {
        for (char &c : probki) {
            los = los * 1664525u + 1013904223u;
            c = static_cast<char>(los >> 24);
        }
        uLongf dlugosc = static_cast<uLongf>(spakowane.size());
        compress2(reinterpret_cast<Bytef *>(spakowane.data()), &dlugosc,
                  reinterpret_cast<const Bytef *>(probki.constData()), static_cast<uLong>(probki.size()), 1);
        const QByteArray tresc = "q 595.28 0 0 841.89 0 0 cm /Im0 Do Q";
        const QByteArray obraz = QByteArray::number(5 + 3 * i);
        obiekty.push_back(
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.28 841.89] /Resources << /XObject << "
            "/Im0 " +
            obraz + " 0 R >> >> /Contents " + QByteArray::number(4 + 3 * i) + " 0 R >>");
        obiekty.push_back("<< /Length " + QByteArray::number(tresc.size()) + " >>\nstream\n" + tresc +
                          "\nendstream");
        obiekty.push_back("<< /Type /XObject /Subtype /Image /Width 500 /Height 400 /ColorSpace /DeviceGray "
                          "/BitsPerComponent 8 /Filter /FlateDecode /Length " +
                          QByteArray::number(static_cast<qulonglong>(dlugosc)) + " >>\nstream\n" +
                          spakowane.left(static_cast<qsizetype>(dlugosc)) + "\nendstream");
    }
    return testy::pdfZObiektow(obiekty);
}

// The footer written as the whole file anew: qpdf's writer, then the check of the fields that
// vouched for such a result (the whole check when it does not).
int przepisz(const QString &zrodlo, const QString &wynik)
{
    const QByteArray bajty = formowanie_pdf::czytajZrodlo(zrodlo);
    pdf::DokumentPdf dokument = pdf::DokumentPdf::zBajtow(bajty);
    formowanie_pdf::ParametryStopki p;
    p.opisStopki.nazwa = QStringLiteral("Skan.pdf");
    const formowanie_pdf::WynikStopki stopka = formowanie_pdf::wpiszPolaStopki(dokument, p);
    czcionki_pdf::bezKolorowPola(dokument);
    const QByteArray zapisany = dokument.zapisz();
    const formowanie_pdf::DopisanePola dopisane{stopka.strony, QStringLiteral("001"),
                                                p.opisStopki.tresc(1, stopka.strony)};
    if (!formowanie_pdf::dopisaneCale(zapisany, dopisane))
        formowanie_pdf::odrzucUszkodzony(zapisany, bajty);
    formowanie_pdf::zapiszWynikJako(wynik, zapisany);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && std::string(argv[1]) == "--przepisz")
        return przepisz(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));

    QTemporaryDir katalog;
    const std::string tkm = TKM_EXE;
    auto sciezka = [&](const char *nazwa) {
        return katalog.filePath(QString::fromLatin1(nazwa)).toStdString();
    };
    qsizetype wejscie = 0;
    {
        const QByteArray dokument = skan(260);
        wejscie = dokument.size();
        pomiary::zapisz(QString::fromStdString(sciezka("skan.pdf")), dokument);
    }
    // A child's peak memory counts what this process held before exec.
    malloc_trim(0);
    std::printf("a scan of 260 pages, %.1f MB\n", wejscie / 1048576.0);
    const Pomiar kopia = najlepszy({"cp", sciezka("skan.pdf"), sciezka("kopia.pdf")});
    const Pomiar qpdf = najlepszy({"qpdf", sciezka("skan.pdf"), sciezka("q.pdf")});
    const Pomiar przepisanie = najlepszy({argv[0], "--przepisz", sciezka("skan.pdf"), sciezka("p.pdf")});
    const Pomiar dopisanie = najlepszy({tkm, "stopka", sciezka("skan.pdf"), "--wyjscie", sciezka("d.pdf")});
    wypisz("cp", kopia);
    wypisz("qpdf in out", qpdf);
    wypisz("footer written anew (the rewrite)", przepisanie);
    wypisz("tkm stopka (appending)", dopisanie);
    std::printf("  appending / rewrite: CPU %.3f, wall %.3f (goal <= 0.05); peak %.1f MB (goal <= 100), "
                "%.2fx the input\n",
                dopisanie.procesorMs / przepisanie.procesorMs, dopisanie.scianaMs / przepisanie.scianaMs,
                dopisanie.szczytMb, dopisanie.szczytMb * 1048576.0 / wejscie);
    std::printf("  output grew by %.1f KB\n",
                (QFileInfo(QString::fromStdString(sciezka("d.pdf"))).size() - wejscie) / 1024.0);
    return 0;
}
