// Throughput and peak memory of reading PDF facts from files of 1 MB to 500 MB, next to the
// tools a user would reach for. Files are generated into a temporary folder and read warm
// (already in the page cache). Prints figures; asserts nothing.
//
//   bench_pdf_info [MB ...]       default sizes 1 10 100 500
#include "app/pdf_info/pdf_info.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

// Peak resident memory of this process in MB (VmHWM).
double szczytPamieciMb()
{
    // The /proc text gives the figure in kB, for example "VmHWM: 20480 kB": dropping the
    // six-character label, trimming and taking the first word leaves 20480, which becomes 20.0 MB.
    // The result is -1 when the file can't be opened or has no such line.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &linia : status.readAll().split('\n'))
        if (linia.startsWith("VmHWM:"))
            return linia.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

// A 4-page A4 document whose bulk is one image stream of incompressible bytes (a scanned
// drawing): few objects, almost all bytes stream data.
void zapiszDuzy(const QString &sciezka, qint64 bajtow)
{
    QFile plik(sciezka);
    plik.open(QIODevice::WriteOnly);
    // The page size and resources sit on the /Pages node, and the four page objects below carry
    // just /Type and /Parent, so a reader must follow inheritance to learn their format.
    std::string poczatek =
        "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n"
        "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
        "2 0 obj\n<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R 6 0 R] /Count 4 "
        "/MediaBox [0 0 595.276 841.89] /Resources << /XObject << /Im0 7 0 R >> >> >>\nendobj\n";
    for (int i = 3; i <= 6; ++i)
        poczatek += std::to_string(i) + " 0 obj\n<< /Type /Page /Parent 2 0 R >>\nendobj\n";
    // The length must be known before the image dictionary is written, because /Length states it.
    // The 200 bytes allow for that dictionary and the trailer, so the file lands near `bajtow`.
    // The floor of 1000 keeps the length positive for tiny requests: a size of 0 still gives a
    // 1000-byte stream.
    const qint64 dane = std::max<qint64>(bajtow - static_cast<qint64>(poczatek.size()) - 200, 1000);
    poczatek += "7 0 obj\n<< /Type /XObject /Subtype /Image /Width 1000 /Height 1000 /BitsPerComponent 8 "
                "/ColorSpace /DeviceGray /Filter /DCTDecode /Length " +
                std::to_string(dane) + " >>\nstream\n";
    plik.write(poczatek.data(), static_cast<qint64>(poczatek.size()));
    std::string blok(1 << 20, '\0');
    // The xorshift state must start non-zero, since zero would map to itself for ever. It is
    // carried over from block to block, so successive megabytes differ rather than repeat one
    // pattern.
    std::uint64_t x = 0x9E3779B97F4A7C15ull;
    for (qint64 zapisane = 0; zapisane < dane;) {
        for (std::size_t i = 0; i + 8 <= blok.size(); i += 8) {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            std::memcpy(&blok[i], &x, 8);
        }
        // The last block is cut to what remains, so the stream holds exactly the `dane` bytes
        // promised by /Length.
        const qint64 ile = std::min<qint64>(static_cast<qint64>(blok.size()), dane - zapisane);
        plik.write(blok.data(), ile);
        zapisane += ile;
    }
    plik.write("\nendstream\nendobj\ntrailer\n<< /Root 1 0 R /Size 8 >>\n%%EOF\n");
}

// Many small objects: 20 000 pages with their content streams, for comparison.
void zapiszWieleObiektow(const QString &sciezka, int stron)
{
    QFile plik(sciezka);
    plik.open(QIODevice::WriteOnly);
    std::string pdf =
        "%PDF-1.7\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n2 0 obj\n<< /Type /Pages /Kids [";
    // Page i is object 3 + 2i and its content stream 4 + 2i, here and in the loop below: page 0
    // uses objects 3 and 4, and the last of 20,000 pages uses 40001 and 40002. Both loops must
    // keep the same numbering or /Kids would point at the wrong objects.
    for (int i = 0; i < stron; ++i)
        pdf += std::to_string(3 + 2 * i) + " 0 R ";
    pdf += "] /Count " + std::to_string(stron) + " >>\nendobj\n";
    const std::string tresc = "BT /F1 12 Tf 72 720 Td (Strona) Tj ET";
    for (int i = 0; i < stron; ++i) {
        pdf += std::to_string(3 + 2 * i) +
               " 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.276 841.89] "
               "/Contents " +
               std::to_string(4 + 2 * i) + " 0 R >>\nendobj\n";
        pdf += std::to_string(4 + 2 * i) + " 0 obj\n<< /Length " + std::to_string(tresc.size()) +
               " >>\nstream\n" + tresc + "\nendstream\nendobj\n";
    }
    pdf += "trailer\n<< /Root 1 0 R >>\n%%EOF\n";
    plik.write(pdf.data(), static_cast<qint64>(pdf.size()));
}

// Best wall time of a few runs, in seconds; `procesor` gets the best CPU time of this
// process (on a shared, busy machine the wall time also counts time spent waiting for a core).
template <class F> double najlepszyCzas(int powtorzen, F &&f, double *procesor = nullptr)
{
    double najlepszy = 1e30;
    double najlepszyProcesor = 1e30;
    for (int i = 0; i < powtorzen; ++i) {
        QElapsedTimer t;
        // std::clock counts the CPU time of this process, not of a child it waits for, so the
        // figure has meaning just for work done in-process. The two minima are kept separately and
        // may come from different runs.
        const std::clock_t c = std::clock();
        t.start();
        f();
        najlepszy = std::min(najlepszy, t.nsecsElapsed() / 1e9);
        najlepszyProcesor = std::min(najlepszyProcesor, double(std::clock() - c) / CLOCKS_PER_SEC);
    }
    if (procesor)
        *procesor = najlepszyProcesor;
    return najlepszy;
}

// Starts the program afresh for each of three runs and keeps the best wall time, so its start-up
// is part of the figure. The CPU result is left out because it would not cover the child.
double czasNarzedzia(const QString &program, const QStringList &argumenty)
{
    return najlepszyCzas(3, [&] {
        QProcess p;
        p.start(program, argumenty);
        p.waitForFinished(-1);
    });
}

// Child mode: read one file the way the scan does and report the peak memory.
int jedenPlik(const QString &sciezka)
{
    // The first reading is taken before the file is touched so that the parent can subtract it.
    // The printed order (pages, peak before, peak after) is what `zmierz` splits on spaces, so
    // both must change together.
    const double przed = szczytPamieciMb();
    const tkm::pdf_info::InfoPdf info = tkm::pdf_info::czytajPlikPdf(sciezka);
    std::printf("%d %.1f %.1f\n", info.strony, przed, szczytPamieciMb());
    return 0;
}

// Measures one file three ways, from memory, from disk and in a fresh child process, then times
// the two external tools and prints one row under the header from `main`.
void zmierz(const QString &nazwa, const QString &sciezka, const QString &program)
{
    QFile plik(sciezka);
    const double mb = plik.size() / 1048576.0;
    plik.open(QIODevice::ReadOnly);
    const QByteArray bajty = plik.readAll(); // also warms the page cache
    plik.close();
    // Smaller files finish quickly and get more runs to steady the minimum: 500 MB runs 3 times,
    // 100 MB 5 times and 10 MB 20 times.
    const int powtorzen = mb > 200 ? 3 : mb > 20 ? 5 : 20;
    int strony = 0;
    double wPamieciProcesor = 0;
    const double wPamieci = najlepszyCzas(
        powtorzen, [&] { strony = tkm::pdf_info::czytajPdf(bajty)->strony; }, &wPamieciProcesor);
    const double zPliku = najlepszyCzas(powtorzen, [&] { tkm::pdf_info::czytajPlikPdf(sciezka); });

    // Peak memory never falls during a process's life, and this one already holds the whole file
    // in `bajty`. A new process started in `--jeden` mode gives a figure free of that and of
    // earlier files.
    QProcess dziecko;
    dziecko.start(program, {QStringLiteral("--jeden"), sciezka});
    dziecko.waitForFinished(-1);
    const QList<QByteArray> pamiec = dziecko.readAllStandardOutput().trimmed().split(' ');
    const double szczyt = pamiec.size() == 3 ? pamiec[2].toDouble() : -1;
    const double start = pamiec.size() == 3 ? pamiec[1].toDouble() : -1;

    const double pdfinfo = czasNarzedzia(QStringLiteral("pdfinfo"), {sciezka});
    const double qpdf = czasNarzedzia(QStringLiteral("qpdf"), {QStringLiteral("--show-npages"), sciezka});
    // Throughput is MB / 1024 / seconds, so 512 MB in 0.25 s prints 2.00 GB/s. The lower bound on
    // CPU time avoids a division by zero when the clock is too coarse to register a short run.
    std::printf("%-20s %7.1f %6d %9.2f %9.2f %9.2f %8.1f %8.1f %8.1f %10.1f %9.1f\n", qPrintable(nazwa), mb,
                strony, mb / 1024 / wPamieci, mb / 1024 / std::max(wPamieciProcesor, 1e-6),
                mb / 1024 / zPliku, wPamieci * 1000, szczyt, szczyt - start, pdfinfo * 1000, qpdf * 1000);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication aplikacja(argc, argv);
    const QStringList argumenty = aplikacja.arguments().mid(1);
    // Must come before the sizes are parsed: this is how `zmierz` re-enters the program as its
    // child, and that run must print nothing but its three figures.
    if (argumenty.size() == 2 && argumenty[0] == QLatin1String("--jeden"))
        return jedenPlik(argumenty[1]);

    QList<int> rozmiary;
    for (const QString &a : argumenty)
        rozmiary << a.toInt();
    if (rozmiary.isEmpty())
        rozmiary = {1, 10, 100, 500};

    QTemporaryDir katalog;
    std::printf(
        "czytajPdf on warm-cache files. GB/s mem: bytes already in memory, wall time; GB/s CPU: the same by\n"
        "CPU time; GB/s plik: czytajPlikPdf (read + facts), wall time. peak: VmHWM in MB of a process that\n"
        "reads the file once; growth: peak minus that process's peak before reading. pdfinfo and\n"
        "qpdf --show-npages: wall time of the whole program, best of 3.\n");
    std::printf("%-20s %7s %6s %9s %9s %9s %8s %8s %8s %10s %9s\n", "plik", "MB", "stron", "GB/s mem",
                "GB/s CPU", "GB/s plik", "ms mem", "peak MB", "growth", "pdfinfo ms", "qpdf ms");
    for (const int mb : rozmiary) {
        const QString sciezka = katalog.filePath(QStringLiteral("duzy_%1MB.pdf").arg(mb));
        // Widening before the shift matters from 2048 MB on, where an int shifted by 20 bits would
        // overflow.
        zapiszDuzy(sciezka, qint64(mb) << 20);
        zmierz(QStringLiteral("few objects %1 MB").arg(mb), sciezka, aplikacja.applicationFilePath());
        // Removing each file at once keeps the temporary folder from holding all the sizes
        // together.
        QFile::remove(sciezka);
    }
    const QString wiele = katalog.filePath(QStringLiteral("wiele.pdf"));
    zapiszWieleObiektow(wiele, 20000);
    zmierz(QStringLiteral("20000 pages"), wiele, aplikacja.applicationFilePath());
    return 0;
}
