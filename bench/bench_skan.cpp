// The scan at the speed of the disk: four ratios, each measured within one run.
//   1. open + scan of a 400-file, ~220 MB project against a plain read of the same bytes;
//   2. open + scan of a 3000-file project of corpus-sized PDFs against `tkm info` over the
//      same files, and 1000 against 3000 files (linear growth);
//   3. `tkm info` on a 1 GB document against pdfinfo: time and peak memory;
//   4. the foreign corpus in one `tkm info` process against a pdfinfo loop, five seconds at
//      most per file (when present: TKM_KORPUS, by default ../shared/korpus beside the sources).
// Files are generated into a temporary folder and read warm (in the page cache). Wall time and
// CPU time are both printed: on a machine shared with other work the CPU time is the steadier
// figure. Prints figures; asserts nothing.
//
//   bench_skan [--bez-gb]     --bez-gb skips the 1 GB document
#include "app/tom/projekt.h"

#include "bench/pomiary.h"
#include "pdf_testowy.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

using namespace tkm::tom;

namespace {

struct Pomiar
{
    double sciana = 0;   // s
    double procesor = 0; // s, all threads of this process, or of the children
};

double sekundy(const timeval &t)
{
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

double procesorDzieci()
{
    rusage r{};
    getrusage(RUSAGE_CHILDREN, &r);
    return sekundy(r.ru_utime) + sekundy(r.ru_stime);
}

double procesorSwoj()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return sekundy(r.ru_utime) + sekundy(r.ru_stime);
}

// Best of `razy` runs by wall time and, separately, by CPU time.
template <class F> Pomiar najlepszy(int razy, F &&f, bool dzieci = false)
{
    Pomiar wynik{1e30, 1e30};
    for (int i = 0; i < razy; ++i) {
        QElapsedTimer t;
        const double c = dzieci ? procesorDzieci() : procesorSwoj();
        t.start();
        f();
        wynik.sciana = std::min(wynik.sciana, t.nsecsElapsed() / 1e9);
        wynik.procesor = std::min(wynik.procesor, (dzieci ? procesorDzieci() : procesorSwoj()) - c);
    }
    return wynik;
}

QByteArray losowe(qsizetype ile, std::uint64_t ziarno)
{
    QByteArray b(ile, Qt::Uninitialized);
    std::uint64_t x = ziarno * 0x9E3779B97F4A7C15ull + 1;
    for (qsizetype i = 0; i + 8 <= ile; i += 8) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        std::memcpy(b.data() + i, &x, 8);
    }
    return b;
}

// A document of `stron` A4 pages with a content stream each, a form field, and one image
// stream of `obraz` bytes (a scan or a drawing): how project PDFs are built.
QByteArray dokument(int stron, qsizetype obraz, std::uint64_t ziarno)
{
    std::vector<QByteArray> obiekty;
    QByteArray kids;
    for (int i = 0; i < stron; ++i)
        kids += QByteArray::number(5 + 2 * i) + " 0 R ";
    obiekty.push_back("<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [3 0 R] >> >>");
    obiekty.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(stron) + " >>");
    obiekty.push_back("<< /FT /Tx /T (PoleStrony1) /V (001) >>");
    const QByteArray dane = losowe(std::max<qsizetype>(obraz, 16), ziarno);
    obiekty.push_back("<< /Type /XObject /Subtype /Image /Width 100 /Height 100 /BitsPerComponent 8 "
                      "/ColorSpace /DeviceGray /Filter /DCTDecode /Length " +
                      QByteArray::number(dane.size()) + " >>\nstream\n" + dane + "\nendstream");
    const QByteArray tresc = "q 500 0 0 700 50 70 cm /Im0 Do Q BT /F1 12 Tf 72 720 Td (Strona) Tj ET";
    for (int i = 0; i < stron; ++i) {
        obiekty.push_back(
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.276 841.89] /Resources << /XObject "
            "<< /Im0 4 0 R >> >> /Contents " +
            QByteArray::number(6 + 2 * i) + " 0 R >>");
        obiekty.push_back("<< /Length " + QByteArray::number(tresc.size()) + " >>\nstream\n" + tresc +
                          "\nendstream");
    }
    return testy::pdfZObiektow(obiekty);
}

// `plikow` PDFs in 30 group folders; sizes drawn around `sredniRozmiar`.
QString projekt(const QString &folder, int plikow, qsizetype sredniRozmiar, qint64 *bajtow)
{
    QDir().mkpath(folder);
    *bajtow = 0;
    for (int i = 0; i < plikow; ++i) {
        const int g = 1 + i % 30;
        const QString grupa = folder + QStringLiteral("/%1 Grupa").arg(g);
        QDir().mkpath(grupa);
        // Half to one and a half times the average, a few pages to thirty.
        const qsizetype rozmiar = sredniRozmiar / 2 + (sredniRozmiar * ((i * 37) % 100)) / 100;
        const QByteArray pdf = dokument(1 + (i * 7) % 30, rozmiar, static_cast<std::uint64_t>(i));
        const QString sciezka =
            grupa +
            QStringLiteral("/%1.%2 Dokument %3.pdf").arg(g).arg(i / 30 + 1, 3, 10, QLatin1Char('0')).arg(i);
        QFile plik(sciezka);
        plik.open(QIODevice::WriteOnly);
        plik.write(pdf);
        *bajtow += pdf.size();
    }
    return folder;
}

// Opening as the program does (settings, generated files, tree, names, the whole scan), in a
// fresh state each time so that nothing comes from the facts' cache.
Pomiar otworzISkanuj(const QString &folder, int razy)
{
    return najlepszy(razy, [&] {
        tkm::tom::Projekt otwarty;
        otwarty.otworzIZeskanuj(folder);
    });
}

Pomiar czytajWszystko(const QStringList &pliki, int razy)
{
    return najlepszy(razy, [&] {
        qint64 suma = 0;
        for (const QString &p : pliki) {
            QFile f(p);
            f.open(QIODevice::ReadOnly);
            suma += f.readAll().size();
        }
        if (suma < 0)
            std::puts("");
    });
}

Pomiar uruchom(const QString &program, const QStringList &argumenty, int razy)
{
    return najlepszy(
        razy,
        [&] {
            QProcess p;
            p.setStandardOutputFile(QProcess::nullDevice());
            p.start(program, argumenty);
            p.waitForFinished(-1);
        },
        true);
}

// Peak resident memory in MB of one run of a program, as /usr/bin/time reports it.
double szczytPamieciTime(const QString &program, const QStringList &argumenty)
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(QStringLiteral("/usr/bin/time"),
            QStringList{QStringLiteral("-f"), QStringLiteral("%M")} << program << argumenty);
    p.waitForFinished(-1);
    const QList<QByteArray> linie = p.readAllStandardError().trimmed().split('\n');
    return linie.isEmpty() ? -1 : linie.last().toDouble() / 1024.0;
}

void wiersz(const char *co, const Pomiar &a, const char *wobec, const Pomiar &b)
{
    std::printf("  %-44s %8.3f s %8.3f s CPU | %-22s %8.3f s %8.3f s CPU | %5.2fx %5.2fx CPU\n", co, a.sciana,
                a.procesor, wobec, b.sciana, b.procesor, a.sciana / b.sciana, a.procesor / b.procesor);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication aplikacja(argc, argv);
    const bool bezGb = aplikacja.arguments().contains(QStringLiteral("--bez-gb"));
    const QString tkm = QStringLiteral(TKM_EXE);
    QTemporaryDir katalog;
    double obciazenie[3] = {0, 0, 0};
    getloadavg(obciazenie, 3);
    std::printf("load average at start: %.2f %.2f %.2f (2 cores)\n", obciazenie[0], obciazenie[1],
                obciazenie[2]);

    std::printf("1. open + scan against a plain read of the same bytes (goal <= 2x)\n");
    {
        qint64 bajtow = 0;
        const QString folder = projekt(katalog.filePath(QStringLiteral("2026-EL-Projekt 400")), 400,
                                       qsizetype(550) << 10, &bajtow);
        const QStringList pliki = pomiary::plikiPdf(folder);
        czytajWszystko(pliki, 1); // warm the page cache
        const Pomiar skan = otworzISkanuj(folder, 3);
        const Pomiar odczyt = czytajWszystko(pliki, 3);
        std::printf("  %d files, %.0f MB\n", static_cast<int>(pliki.size()), bajtow / 1048576.0);
        wiersz("open + scan", skan, "read of the bytes", odczyt);
        QDir(folder).removeRecursively();
    }

    std::printf("2. open + scan of corpus-sized PDFs against tkm info over the same files (goal <= 1.5x)\n");
    {
        Pomiar skany[2];
        const int ile[2] = {1000, 3000};
        for (int k = 0; k < 2; ++k) {
            qint64 bajtow = 0;
            const QString folder = projekt(katalog.filePath(QStringLiteral("2026-EL-Projekt %1").arg(ile[k])),
                                           ile[k], qsizetype(33) << 10, &bajtow);
            const QStringList pliki = pomiary::plikiPdf(folder);
            czytajWszystko(pliki, 1);
            skany[k] = otworzISkanuj(folder, 3);
            const Pomiar info = uruchom(tkm, QStringList{QStringLiteral("info")} + pliki, 3);
            std::printf("  %d files, %.0f MB\n", static_cast<int>(pliki.size()), bajtow / 1048576.0);
            wiersz("open + scan", skany[k], "tkm info", info);
            QDir(folder).removeRecursively();
        }
        std::printf("  3000 against 1000 files: %.2fx wall, %.2fx CPU (linear: 3x)\n",
                    skany[1].sciana / skany[0].sciana, skany[1].procesor / skany[0].procesor);
        std::printf("  3000 files opened and scanned in %.3f s wall (goal: under a second)\n",
                    skany[1].sciana);
    }

    if (!bezGb) {
        std::printf("3. tkm info on a 1 GB document against pdfinfo (goal <= 2x the time, peak <= 100 MB)\n");
        const QString duzy = katalog.filePath(QStringLiteral("duzy.pdf"));
        {
            // One image of 1 GB on 40 pages, written in pieces.
            QFile plik(duzy);
            plik.open(QIODevice::WriteOnly);
            const QByteArray naglowek = "%PDF-1.7\n";
            const qint64 dane = qint64(1) << 30;
            std::vector<QByteArray> obiekty;
            QByteArray kids;
            for (int i = 0; i < 40; ++i)
                kids += QByteArray::number(4 + i) + " 0 R ";
            obiekty.push_back("<< /Type /Catalog /Pages 2 0 R >>");
            obiekty.push_back("<< /Type /Pages /Kids [" + kids + "] /Count 40 >>");
            QByteArray wyjscie = naglowek;
            std::vector<qint64> pozycje;
            pozycje.push_back(wyjscie.size());
            wyjscie += "1 0 obj\n" + obiekty[0] + "\nendobj\n";
            pozycje.push_back(wyjscie.size());
            wyjscie += "2 0 obj\n" + obiekty[1] + "\nendobj\n";
            pozycje.push_back(wyjscie.size());
            wyjscie += "3 0 obj\n<< /Type /XObject /Subtype /Image /Width 1 /Height 1 /BitsPerComponent 8 "
                       "/ColorSpace /DeviceGray /Filter /DCTDecode /Length " +
                       QByteArray::number(dane) + " >>\nstream\n";
            plik.write(wyjscie);
            qint64 pozycja = wyjscie.size();
            const QByteArray kawalek = losowe(qsizetype(1) << 20, 7);
            for (qint64 z = 0; z < dane; z += kawalek.size())
                plik.write(kawalek);
            pozycja += dane;
            QByteArray reszta = "\nendstream\nendobj\n";
            for (int i = 0; i < 40; ++i) {
                pozycje.push_back(pozycja + reszta.size());
                reszta += QByteArray::number(4 + i) + " 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 "
                                                      "2384 1684] /Resources << /XObject << "
                                                      "/Im0 3 0 R >> >> >>\nendobj\n";
            }
            const qint64 xref = pozycja + reszta.size();
            reszta += "xref\n0 " + QByteArray::number(static_cast<int>(pozycje.size() + 1)) +
                      "\n0000000000 65535 f \n";
            for (const qint64 p : pozycje)
                reszta += QByteArray::number(p).rightJustified(10, '0') + " 00000 n \n";
            reszta += "trailer\n<< /Size " + QByteArray::number(static_cast<int>(pozycje.size() + 1)) +
                      " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
            plik.write(reszta);
        }
        czytajWszystko({duzy}, 1);
        const Pomiar info = uruchom(tkm, {QStringLiteral("info"), duzy}, 5);
        const Pomiar pdfinfo = uruchom(QStringLiteral("pdfinfo"), {duzy}, 5);
        wiersz("tkm info, 1 GB", info, "pdfinfo", pdfinfo);
        std::printf("  peak memory: tkm info %.1f MB, pdfinfo %.1f MB\n",
                    szczytPamieciTime(tkm, {QStringLiteral("info"), duzy}),
                    szczytPamieciTime(QStringLiteral("pdfinfo"), {duzy}));
        QFile::remove(duzy);
    }

    std::printf("4. the corpus in one tkm info process against a pdfinfo loop\n");
    {
        const QString korpus = pomiary::folderKorpusu(QStringLiteral(TKM_SOURCE_DIR));
        const QStringList pliki = pomiary::plikiPdf(korpus);
        if (pliki.isEmpty()) {
            std::printf("  no corpus at %s (set TKM_KORPUS)\n", qPrintable(korpus));
        } else {
            czytajWszystko(pliki, 1);
            const Pomiar info = uruchom(tkm, QStringList{QStringLiteral("info")} + pliki, 3);
            const Pomiar petla = najlepszy(
                2,
                [&] {
                    for (const QString &p : pliki) {
                        QProcess pdfinfo;
                        pdfinfo.setStandardOutputFile(QProcess::nullDevice());
                        pdfinfo.setStandardErrorFile(QProcess::nullDevice());
                        pdfinfo.start(QStringLiteral("pdfinfo"), {p});
                        // A file pdfinfo hangs on gets five seconds, as a user would wait.
                        if (!pdfinfo.waitForFinished(5000)) {
                            pdfinfo.kill();
                            pdfinfo.waitForFinished(-1);
                        }
                    }
                },
                true);
            std::printf("  %d files\n", static_cast<int>(pliki.size()));
            wiersz("tkm info, one process", info, "pdfinfo loop", petla);
        }
    }
    getloadavg(obciazenie, 3);
    std::printf("load average at end: %.2f %.2f %.2f\n", obciazenie[0], obciazenie[1], obciazenie[2]);
    return 0;
}
