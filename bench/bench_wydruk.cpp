// The print volume of a 300-file, 3000-page project, beside qpdf merging the same files in
// the same order without stamping anything (`qpdf --empty --pages <files> --`), both in this
// run: time, CPU time, output size and peak memory.
#include "app/pdf_forming/czcionki_pdf.h"
#include "app/pdf_forming/dokument_pdf.h"
#include "app/pdf_forming/grafika_pdf.h"
#include "app/pdf_forming/wydruk_pdf.h"

#include "bench/pomiary.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <qpdf/QPDF.hh>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tkm;

namespace {

using pomiary::mediana;
using pomiary::procesor;
using pomiary::szczytPamieciKb;
using pomiary::zapisz;

constexpr int plikow = 300;
// The page loop in dokument() and the page numbering in main() share this count, so the ranges
// written into the volume match the real length of the files.
constexpr int stronNaPlik = 10;

// A document the way office exports look: A4 pages of text, every third file with an A3
// landscape drawing page of lines at its end.
QByteArray dokument(int wariant)
{
    pdf::DokumentPdf d = pdf::DokumentPdf::pusty();
    const auto czcionka = czcionki_pdf::czcionkaPola(11);
    for (int i = 0; i < stronNaPlik; ++i) {
        // Of the six variants main() builds, 0 and 3 end in a drawing, which makes 100 of the 300
        // files. The drawing takes the place of the tenth text page, so the page count stays 10.
        const bool rysunek = wariant % 3 == 0 && i == stronNaPlik - 1;
        const int s = d.nowaStrona(rysunek ? pdf::Rozmiar{1190.55, 841.89} : pdf::Rozmiar{595.28, 841.89});
        pdf::GrafikaPdf g = d.grafika(s);
        if (rysunek) {
            // The last line, k = 399, runs from x = 1117.3 to x = 312.1, so the lines cross one
            // another yet stay inside the page width of 1190.55.
            for (int k = 0; k < 400; ++k)
                g.linia(40 + k * 2.7, 40, 1150 - k * 2.1, 800, {{0, 0, 0}, 0.3});
        } else {
            for (int w = 0; w < 40; ++w)
                g.tekst(czcionka,
                        QStringLiteral("Wiersz %1 strony %2 pliku %3: zażółć gęślą jaźń, protokół pomiarów.")
                            .arg(w)
                            .arg(i + 1)
                            .arg(wariant),
                        {60, 60.0 + w * 18, 480, 14}, {0, 0, 0});
        }
        g.zakoncz();
    }
    return d.zapisz();
}

// Bytes of the embedded font programs in a file (their stored streams).
qsizetype bajtyCzcionek(const QByteArray &pdf)
{
    QPDF q;
    // QPDF reads from this buffer without copying it, so the bytes must outlive q; here the
    // caller's array does.
    q.processMemoryFile("tom", pdf.constData(), static_cast<size_t>(pdf.size()));
    qsizetype suma = 0;
    // Walking the object table rather than the pages counts a descriptor once, however many pages
    // use its font. A missing key comes back as a null object, which fails isStream() and adds
    // nothing.
    for (QPDFObjectHandle o : q.getAllObjects())
        if (o.isDictionary() && o.getKey("/Type").isNameAndEquals("/FontDescriptor"))
            for (const char *klucz : {"/FontFile", "/FontFile2", "/FontFile3"})
                if (QPDFObjectHandle plik = o.getKey(klucz); plik.isStream())
                    suma += static_cast<qsizetype>(plik.getRawStreamData()->getSize());
    return suma;
}

} // namespace

int main()
{
    QTemporaryDir katalog;
    wydruk_pdf::OpisTomu opis;
    opis.tytul = QStringLiteral("12/2026 Szpital — instalacja EL");
    opis.data = QDateTime::currentDateTime();
    opis.czcionka = czcionki_pdf::czcionkaPolTtf();
    QStringList pliki;
    qsizetype zrodla = 0;
    // Six documents are built once and dealt out in turn, so files 0, 6, 12 and so on hold the
    // same bytes under different names.
    std::vector<QByteArray> warianty;
    for (int w = 0; w < 6; ++w)
        warianty.push_back(dokument(w));
    int numer = 1;
    for (int i = 0; i < plikow; ++i) {
        wydruk_pdf::DokumentTomu d;
        // For i = 31 this gives "02.002 Dokument numer 31.pdf" in the group "02 Grupa": the group
        // advances every 30 files and the number inside it starts again at 001.
        d.nazwa = QStringLiteral("%1.%2 Dokument numer %3.pdf")
                      .arg(i / 30 + 1, 2, 10, QLatin1Char('0'))
                      .arg(i % 30 + 1, 3, 10, QLatin1Char('0'))
                      .arg(i);
        d.sciezka = katalog.filePath(d.nazwa);
        d.grupa = QStringLiteral("%1 Grupa").arg(i / 30 + 1, 2, 10, QLatin1Char('0'));
        const QByteArray &bajty = warianty[static_cast<std::size_t>(i) % warianty.size()];
        zapisz(d.sciezka, bajty);
        zrodla += bajty.size();
        // Three digits are a minimum width: the first file gets "001 do 010", the last "2991 do
        // 3000".
        d.zakres = QStringLiteral("%1 do %2")
                       .arg(numer, 3, 10, QLatin1Char('0'))
                       .arg(numer + stronNaPlik - 1, 3, 10, QLatin1Char('0'));
        d.stopka.pierwszyNumer = numer;
        d.stopka.opisStopki = {QStringLiteral("EL"), d.nazwa, QStringLiteral("2026-12-15")};
        numer += stronNaPlik;
        // Filled in the same pass as opis.dokumenty, so qpdf merges the files in the volume's
        // order.
        pliki << d.sciezka;
        opis.dokumenty.push_back(d);
    }
    std::printf("project: %d files, %d pages, %.1f MB of sources\n", plikow, plikow * stronNaPlik,
                zrodla / 1048576.0);

    constexpr int powtorzen = 3;
    std::vector<double> qpdfCzasy, naszeCzasy, qpdfProcesor, naszProcesor;
    qsizetype qpdfRozmiar = 0;
    qsizetype naszRozmiar = 0;
    QByteArray tom;
    for (int r = 0; r < powtorzen; ++r) {
        const QString wyjscieQpdf = katalog.filePath(QStringLiteral("qpdf.pdf"));
        QElapsedTimer t;
        // The total for children grows over the whole benchmark and takes in a child only once it
        // has been waited for. One run is therefore the difference of two readings, the second
        // made after waitForFinished().
        double p0 = procesor(RUSAGE_CHILDREN);
        t.start();
        QProcess qpdf;
        qpdf.start(QStringLiteral("qpdf"), QStringList{QStringLiteral("--empty"), QStringLiteral("--pages")} +
                                               pliki + QStringList{QStringLiteral("--"), wyjscieQpdf});
        qpdf.waitForFinished(-1);
        // The wall time includes starting the qpdf process, while the volume below is made inside
        // this one.
        qpdfCzasy.push_back(t.nsecsElapsed() / 1e6);
        qpdfProcesor.push_back(procesor(RUSAGE_CHILDREN) - p0);
        qpdfRozmiar = QFile(wyjscieQpdf).size();

        p0 = procesor(RUSAGE_SELF);
        t.restart();
        const wydruk_pdf::ZapisTomu z =
            wydruk_pdf::zapiszTomJako(opis, katalog.filePath(QStringLiteral("tom.pdf")));
        naszeCzasy.push_back(t.nsecsElapsed() / 1e6);
        naszProcesor.push_back(procesor(RUSAGE_SELF) - p0);
        if (!z.blad.isEmpty()) {
            std::printf("volume failed: %s\n", qPrintable(z.blad));
            return 1;
        }
        tom = z.tom.bajty;
        naszRozmiar = tom.size();
    }
    const double q = mediana(qpdfCzasy);
    const double n = mediana(naszeCzasy);
    const qsizetype czcionki = bajtyCzcionek(tom);
    std::printf("qpdf --empty --pages (merge only, process): %8.1f ms (median of %d)\n", q, powtorzen);
    std::printf("print volume (stamped, flattened, bookmarks): %8.1f ms (median of %d)\n", n, powtorzen);
    std::printf("ratio volume / qpdf (wall clock): %.2f (goal <= 1.5)\n", n / q);
    // Each median is picked on its own, so the ratio may pair runs from different rounds.
    std::printf("CPU time: qpdf %.1f ms, volume %.1f ms, ratio %.2f\n", mediana(qpdfProcesor),
                mediana(naszProcesor), mediana(naszProcesor) / mediana(qpdfProcesor));
    // Both outputs carry the sources' own fonts; the goal allows the volume its footer font on
    // top. The font figure is every embedded font program of the volume, the sources' included.
    std::printf("output: qpdf %.1f KB, volume %.1f KB (fonts in it: %.1f KB); volume / qpdf = %.3f "
                "(goal <= 1.1 plus the footer font)\n",
                qpdfRozmiar / 1024.0, naszRozmiar / 1024.0, czcionki / 1024.0,
                static_cast<double>(naszRozmiar) / static_cast<double>(qpdfRozmiar));
    // The figure for this process is its highest over its whole life, so it also covers building
    // the sources and parsing the volume for its fonts.
    std::printf("peak memory: this process %.1f MB (the volume is built in memory), qpdf %.1f MB\n",
                szczytPamieciKb(RUSAGE_SELF) / 1024.0, szczytPamieciKb(RUSAGE_CHILDREN) / 1024.0);
    return 0;
}
