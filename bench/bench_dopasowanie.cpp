// Fitting a 200-page mixed A4/A3 document to A4 portrait, next to Ghostscript's page fit of the
// same file. Prints figures; asserts nothing. The Ghostscript figure is skipped when `gs` is
// not installed.
//
//   bench_dopasowanie [pages [folder]]   default 200 pages; the files are kept in the folder when given
#include "app/pdf_forming/formowanie_pdf.h"

#include "bench/pdf_zrodlowy.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A drawing-like page: a frame, a grid of thin lines, a title block and 40 lines of text,
// compressed as producers write them. Every third page is A3 landscape, the others A4
// portrait; every fifth A4 page is A4 landscape.
QByteArray dokument(int stron)
{
    // An object's number is its position in this list plus one, and the references below are
    // written by hand to fit: catalog 1, page tree 2, font 3. Page i is object 4 + 2i and its
    // content 5 + 2i, so the first page takes 4 and 5 and the second 6 and 7. Inserting an object
    // earlier means changing all these formulas.
    std::vector<QByteArray> obiekty;
    obiekty.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    QByteArray kidy;
    for (int i = 0; i < stron; ++i)
        kidy += QByteArray::number(4 + 2 * i) + " 0 R ";
    obiekty.push_back("<< /Type /Pages /Kids [" + kidy + "] /Count " + QByteArray::number(stron) + " >>");
    obiekty.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    for (int i = 0; i < stron; ++i) {
        // Counting from 0, pages 0, 3, 6, 9 and 12 of the first fifteen are A3, pages 5 and 10 are
        // A4 landscape and the other eight are A4 portrait. A3 wins where both rules fit, as on
        // page 0.
        const bool a3 = i % 3 == 0;
        const bool poziomo = !a3 && i % 5 == 0;
        const double w = a3 ? 1190.55 : poziomo ? 841.89 : 595.28;
        const double h = a3 ? 841.89 : poziomo ? 595.28 : 841.89;
        QByteArray tresc = "0.2 w 0 0 0 RG 20 20 " + QByteArray::number(w - 40) + " " +
                           QByteArray::number(h - 40) + " re S\n0.1 w 0.5 0.5 0.5 RG\n";
        // Lines are 25 points apart and stay 40 points off the edges: a portrait A4 page gets 21
        // vertical ones, from x = 40 to x = 540. They all join one path, stroked by the single "S"
        // after both loops.
        for (double x = 40; x < w - 40; x += 25)
            tresc += QByteArray::number(x) + " 40 m " + QByteArray::number(x) + " " +
                     QByteArray::number(h - 40) + " l\n";
        for (double y = 40; y < h - 40; y += 25)
            tresc += "40 " + QByteArray::number(y) + " m " + QByteArray::number(w - 40) + " " +
                     QByteArray::number(y) + " l\n";
        tresc += "S\nBT /F1 9 Tf 0 g\n";
        // Tm sets an absolute position, so the lines do not depend on each other. The last one
        // lies 528 points below the top edge, which still fits the lowest page (595.28 high) at y
        // = 67.28. The route number changes from page to page, so the pages do not share the same
        // text.
        for (int l = 0; l < 40; ++l)
            tresc += "1 0 0 1 50 " + QByteArray::number(h - 60 - l * 12) + " Tm (Strona " +
                     QByteArray::number(i + 1) + ", wiersz " + QByteArray::number(l + 1) +
                     ": kabel YKY 5x16 mm2, trasa T" + QByteArray::number((i * 7 + l) % 97) + ") Tj\n";
        tresc += "ET\n";
        obiekty.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + QByteArray::number(w) + " " +
                          QByteArray::number(h) + "] /Resources << /Font << /F1 3 0 R >> >> /Contents " +
                          QByteArray::number(5 + 2 * i) + " 0 R >>");
        // Must directly follow its page object, which refers to it by the next number.
        obiekty.push_back(pomiar::strumien(tresc));
    }
    return testy::pdfZObiektow(obiekty);
}

double kb(qint64 bajty)
{
    return static_cast<double>(bajty) / 1024.0;
}

} // namespace

// The exit code is 0 also when Ghostscript is absent or fails; only a source file that cannot be
// written gives 1.
int main(int argc, char **argv)
{
    QCoreApplication aplikacja(argc, argv);
    // atoi gives 0 for text that is not a number, which the lower bound turns into one page.
    const int stron = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const QByteArray zrodlo = dokument(stron);
    std::printf("Source: %d pages (A4 portrait, A4 landscape, A3 landscape), %.1f KB\n", stron,
                kb(zrodlo.size()));

    std::vector<double> czasy;
    QByteArray wynik;
    for (int proba = 0; proba < 3; ++proba) {
        QElapsedTimer zegar;
        zegar.start();
        wynik =
            tkm::formowanie_pdf::dopasujDoArkusza(tkm::formowanie_pdf::ArkuszDocelowy::a4Pion, zrodlo).bajty;
        czasy.push_back(static_cast<double>(zegar.nsecsElapsed()) / 1e6);
    }
    // After sorting, index 0 is the best run and index 1 the median, which holds only for three
    // runs; another number of runs needs another index.
    std::sort(czasy.begin(), czasy.end());
    std::printf("dopasujDoArkusza(a4Pion): best %.0f ms, median %.0f ms of 3, output %.1f KB\n", czasy[0],
                czasy[1], kb(wynik.size()));

    const QString gs = QStandardPaths::findExecutable(QStringLiteral("gs"));
    if (gs.isEmpty()) {
        std::printf("Ghostscript: not installed, comparison skipped\n");
        return 0;
    }
    // The directory is deleted when main ends, so without a folder argument the files are gone
    // afterwards.
    QTemporaryDir tymczasowy;
    const QString katalog = argc > 2 ? QString::fromLocal8Bit(argv[2]) : tymczasowy.path();
    const QString wejscie = katalog + QStringLiteral("/wejscie.pdf");
    const QString wyjscie = katalog + QStringLiteral("/gs.pdf");
    if (argc > 2) {
        QFile nasz(katalog + QStringLiteral("/dopasowany.pdf"));
        if (nasz.open(QIODevice::WriteOnly))
            nasz.write(wynik);
    }
    QFile plik(wejscie);
    if (!plik.open(QIODevice::WriteOnly) || plik.write(zrodlo) != zrodlo.size())
        return 1;
    // Closing flushes QFile's buffer; otherwise Ghostscript could read a file that is cut short.
    plik.close();
    QProcess proces;
    QElapsedTimer zegar;
    // This time covers starting the process and its file reading and writing, while the runs above
    // work from memory to memory.
    zegar.start();
    proces.start(gs, {QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dBATCH"),
                      QStringLiteral("-dSAFER"), QStringLiteral("-sDEVICE=pdfwrite"),
                      QStringLiteral("-sPAPERSIZE=a4"), QStringLiteral("-dFIXEDMEDIA"),
                      QStringLiteral("-dPDFFitPage"), QStringLiteral("-sOutputFile=") + wyjscie, wejscie});
    // -1 waits without a limit; the default of 30 seconds could end the wait on a large document.
    proces.waitForFinished(-1);
    const double czasGs = static_cast<double>(zegar.nsecsElapsed()) / 1e6;
    // The exit code has a meaning only after a normal exit, so the status is tested first.
    if (proces.exitStatus() != QProcess::NormalExit || proces.exitCode() != 0) {
        std::printf("Ghostscript failed (exit %d), comparison skipped\n", proces.exitCode());
        return 0;
    }
    const qint64 rozmiarGs = QFileInfo(wyjscie).size();
    std::printf("gs -sDEVICE=pdfwrite -sPAPERSIZE=a4 -dFIXEDMEDIA -dPDFFitPage: %.0f ms, output %.1f KB\n",
                czasGs, kb(rozmiarGs));
    // The best of our runs is set against one Ghostscript run: 900 ms against 300 ms prints "3.0x
    // faster", and a value below 1 means slower. A size of 0.50 means half of Ghostscript's
    // output.
    std::printf("Ratio: %.1fx faster, output %.2f of Ghostscript's\n", czasGs / czasy[0],
                static_cast<double>(wynik.size()) / static_cast<double>(rozmiarGs));
    return 0;
}
