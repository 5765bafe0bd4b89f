// Splitting an A0 vector drawing onto A4 sheets at 100 %, next to pdfposter's tiling of the
// same file onto A4 at scale 1. Prints figures; asserts nothing. The pdfposter figure is
// skipped when `pdfposter` is not installed.
//
//   bench_podzial [lines [folder]]   default 300000 line segments; files kept in the folder when given
#include "app/pdf_forming/czcionki_pdf.h"
#include "app/pdf_forming/podzial_pdf.h"

#include "bench/pdf_zrodlowy.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <qpdf/QPDF.hh>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// One A0 portrait page (841 x 1189 mm): a frame, a 10 mm grid and `linii` pseudo-random line
// segments, compressed as CAD exports write them. Independent random coordinates deflate
// worse than a real drawing's repeated ones, which makes the drawing a harsh stand-in rather
// than a kind one.
QByteArray rysunekA0(int linii)
{
    // Page size in points: 841 mm x 72 / 25.4 = 2383.94 and 1189 mm gives 3370.39. The same
    // numbers are repeated as text in the frame, the grid lines and the /MediaBox, so a change of
    // format must touch them all.
    const double w = 2383.94;
    const double h = 3370.39;
    QByteArray tresc = "0.5 w 20 20 2343.94 3330.39 re S\n0.1 w 0.6 0.6 0.6 RG\n";
    // 28.35 pt is 10 mm. This gives 84 vertical and, in the next loop, 118 horizontal lines,
    // gathered into one path that the single S after both loops strokes.
    for (double x = 28.35; x < w; x += 28.35)
        tresc += QByteArray::number(x, 'f', 2) + " 0 m " + QByteArray::number(x, 'f', 2) + " 3370.39 l\n";
    for (double y = 28.35; y < h; y += 28.35)
        tresc +=
            "0 " + QByteArray::number(y, 'f', 2) + " m 2383.94 " + QByteArray::number(y, 'f', 2) + " l\n";
    tresc += "S\n0.25 w 0 0 0 RG\n";
    // A fixed seed gives the same sequence of numbers from run to run. Unsigned arithmetic wraps
    // by definition, and the shift drops the low bits, which are the weakest in such a generator.
    // The first call yields 13884438 after the shift, remainder 84438, so 0.84438 x 2383.94 puts
    // the first x at 2012.95.
    unsigned ziarno = 12345;
    auto los = [&ziarno](double zakres) {
        ziarno = ziarno * 1103515245u + 12345u;
        return static_cast<double>((ziarno >> 8) % 100000u) / 100000.0 * zakres;
    };
    // The end point lies from 100 pt before to just under 100 pt after the start on both axes, so
    // segments stay short but may cross the page edge. Each is stroked on its own, unlike the
    // grid.
    for (int i = 0; i < linii; ++i) {
        const double x = los(w);
        const double y = los(h);
        tresc += QByteArray::number(x, 'f', 2) + " " + QByteArray::number(y, 'f', 2) + " m " +
                 QByteArray::number(x + los(200) - 100, 'f', 2) + " " +
                 QByteArray::number(y + los(200) - 100, 'f', 2) + " l S\n";
    }
    // References follow the position in this list, counted from 1: the page is the third entry and
    // names the fourth as its contents. Reordering the entries means renumbering the references.
    const std::vector<QByteArray> obiekty{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 2383.94 3370.39] /Contents 4 0 R >>",
        pomiar::strumien(tresc),
    };
    return testy::pdfZObiektow(obiekty);
}

double mb(qint64 bajty)
{
    return static_cast<double>(bajty) / (1024.0 * 1024.0);
}

// Counts pages by letting qpdf parse the finished file, independently of what the tool that wrote
// it reports. Warnings are silenced so that they don't mix with the figures.
int stron(const QByteArray &pdf)
{
    QPDF q;
    q.setSuppressWarnings(true);
    q.processMemoryFile("wynik", pdf.constData(), static_cast<size_t>(pdf.size()));
    return static_cast<int>(q.getAllPages().size());
}

// Where the bytes go: the drawing (the largest stream, as stored) and all the rest.
void wypiszUdzialy(const char *kto, const QByteArray &pdf)
{
    // Sizes are taken from the raw, still compressed streams, and the rest is found by
    // subtraction: a 10,000-byte file whose largest stream has 9,200 bytes leaves 800. Any further
    // streams therefore count as the rest.
    QPDF q;
    q.setSuppressWarnings(true);
    q.processMemoryFile("wynik", pdf.constData(), static_cast<size_t>(pdf.size()));
    std::size_t rysunek = 0;
    for (QPDFObjectHandle o : q.getAllObjects())
        if (o.isStream())
            rysunek = std::max(rysunek, o.getRawStreamData()->getSize());
    std::printf("  %s: drawing stream %zu bytes, everything else %lld bytes\n", kto, rysunek,
                static_cast<long long>(pdf.size()) - static_cast<long long>(rysunek));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication aplikacja(argc, argv);
    // Text that isn't a number reads as 0 and is raised to one segment.
    const int linii = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300000;
    const QByteArray zrodlo = rysunekA0(linii);
    std::printf("Source: one A0 portrait page, %d line segments, %.2f MB\n", linii, mb(zrodlo.size()));
    // Loaded once, ahead of the timing, so the font's loading cost is not in the figures.
    const auto czcionka = tkm::czcionki_pdf::wczytajCzcionkeWydruku();

    QByteArray wynik;
    struct Wariant
    {
        const char *opis;
        double zakladkaMm;
    } warianty[] = {{"A4 auto, overlap 0 mm (the same tiling as pdfposter)", 0},
                    {"A4 auto, overlap 15 mm", 15}};
    // These keep the zero-overlap result, the one comparable with pdfposter. The list must hold a
    // variant with overlap 0, since the final ratio divides by this time.
    double najlepszyBezZakladki = 0;
    QByteArray wynikBezZakladki;
    for (const Wariant &w : warianty) {
        tkm::podzial_a3::UstawieniaPodzialu u;
        u.zakladkaMm = w.zakladkaMm;
        std::vector<double> czasy;
        int arkuszy = 0;
        for (int proba = 0; proba < 3; ++proba) {
            QElapsedTimer zegar;
            zegar.start();
            // The source is already in memory and the result stays there, so the timed span covers
            // the call and no file access.
            const auto r = tkm::podzial_pdf::podzielNaArkusze(czcionka, QStringLiteral("A0"), u, zrodlo);
            czasy.push_back(static_cast<double>(zegar.nsecsElapsed()) / 1e6);
            wynik = r.bajty;
            arkuszy = r.arkusze;
        }
        // After sorting three times, index 0 is the best and index 1 the median; another number of
        // runs needs another median index.
        std::sort(czasy.begin(), czasy.end());
        std::printf("podzielNaArkusze, %s: %d sheets, best %.0f ms, median %.0f ms of 3, output %.2f MB\n",
                    w.opis, arkuszy, czasy[0], czasy[1], mb(wynik.size()));
        if (w.zakladkaMm == 0) {
            najlepszyBezZakladki = czasy[0];
            wynikBezZakladki = wynik;
        }
    }

    QTemporaryDir tymczasowy;
    const QString katalog = argc > 2 ? QString::fromLocal8Bit(argv[2]) : tymczasowy.path();
    // Written before pdfposter is looked for, so a given folder gets our output even when the
    // comparison is skipped.
    if (argc > 2) {
        QFile nasz(katalog + QStringLiteral("/podzielony.pdf"));
        if (nasz.open(QIODevice::WriteOnly))
            nasz.write(wynikBezZakladki);
    }
    const QString pdfposter = QStandardPaths::findExecutable(QStringLiteral("pdfposter"));
    if (pdfposter.isEmpty()) {
        std::printf("pdfposter: not installed, comparison skipped\n");
        return 0;
    }
    const QString wejscie = katalog + QStringLiteral("/a0.pdf");
    const QString wyjscie = katalog + QStringLiteral("/pdfposter.pdf");
    QFile plik(wejscie);
    if (!plik.open(QIODevice::WriteOnly) || plik.write(zrodlo) != zrodlo.size())
        return 1;
    // Closing flushes the buffered bytes to disk before another process reads the file.
    plik.close();
    std::vector<double> czasy;
    for (int proba = 0; proba < 3; ++proba) {
        QProcess proces;
        QElapsedTimer zegar;
        zegar.start();
        // The clock starts before the process does, so pdfposter's time includes its start-up and
        // its file reading and writing, which our in-memory figure does not.
        proces.start(pdfposter, {QStringLiteral("-m"), QStringLiteral("a4"), QStringLiteral("-s"),
                                 QStringLiteral("1"), wejscie, wyjscie});
        proces.waitForFinished(-1);
        czasy.push_back(static_cast<double>(zegar.nsecsElapsed()) / 1e6);
        // A failed run ends the benchmark with exit code 0, as a missing pdfposter does, because
        // the comparison is optional.
        if (proces.exitStatus() != QProcess::NormalExit || proces.exitCode() != 0) {
            std::printf("pdfposter failed (exit %d), comparison skipped\n", proces.exitCode());
            return 0;
        }
    }
    std::sort(czasy.begin(), czasy.end());
    QFile posterPlik(wyjscie);
    posterPlik.open(QIODevice::ReadOnly);
    const QByteArray poster = posterPlik.readAll();
    std::printf("pdfposter -m a4 -s 1: %d pages, best %.0f ms, median %.0f ms of 3, output %.2f MB\n",
                stron(poster), czasy[0], czasy[1], mb(poster.size()));
    wypiszUdzialy("source", zrodlo);
    wypiszUdzialy("ours (overlap 0)", wynikBezZakladki);
    wypiszUdzialy("pdfposter", poster);
    // The first figure is pdfposter's best time over ours: 9000 ms against 300 ms prints 30.0x,
    // and below 1 means pdfposter was quicker. The second is our size over its size, so 0.500
    // means half the bytes.
    std::printf("Ratio (overlap 0): %.1fx faster, output %.3f of pdfposter's\n",
                czasy[0] / najlepszyBezZakladki,
                static_cast<double>(wynikBezZakladki.size()) / static_cast<double>(poster.size()));
    return 0;
}
