// Whole processes against the peer processes, on real-sized inputs, each run as a process of
// its own so that start-up, reading and writing count as a user pays them:
//   1. `tkm stopka` on a generated 24 MB, 1000-page text document against `qpdf --overlay` of
//      a prepared stamp with the same footer (time and peak memory; goals: at most 0.25x the
//      time now that the footer is appended, and 2x the memory);
//   2. the scan of the shared corpus in one `tkm info` process, and `tkm tabela` of a project
//      holding it, against `cat` of the same files (goal: at most 1.5x; skipped with a message without the
//      corpus: TKM_KORPUS, by default
//      ../shared/korpus beside the sources);
//   3. `tkm --wersja` against /bin/true: the start-up every batch call pays (goal: at most 6x).
// Prints figures; asserts nothing.
#include "app/pdf_forming/dokument_pdf.h"

#include "bench/pomiary.h"
#include "bench/strony_a4.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

using namespace tkm;

namespace {

using pomiary::najlepszy;
using pomiary::Pomiar;
using pomiary::uruchom;
using pomiary::wypisz;

// A report of plain text pages as an office program exports it: dense lines of words in the
// standard Helvetica, each page's content one compressed stream of about 24 KB.
QByteArray dokumentTekstowy(int stron)
{
    pdf::DokumentPdf d = pdf::DokumentPdf::pusty();
    QPDF &q = d.qpdf();
    QPDFObjectHandle czcionki = QPDFObjectHandle::parse("<< >>");
    czcionki.replaceKey("/F1", q.makeIndirectObject(QPDFObjectHandle::parse(
                                   "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
                                   "/Encoding /WinAnsiEncoding >>")));
    std::uint32_t los = 20261217;
    auto nastepny = [&] {
        los = los * 1664525u + 1013904223u;
        return los >> 8;
    };
    for (int s = 0; s < stron; ++s) {
        std::string tresc = "BT /F1 3 Tf 3.4 TL 20 830 Td\n";
        for (int wiersz = 0; wiersz < 200; ++wiersz) {
            tresc += '(';
            while (tresc.size() - tresc.rfind('(') < 190) {
                const int dlugosc = 2 + static_cast<int>(nastepny() % 9);
                for (int i = 0; i < dlugosc; ++i)
                    tresc += static_cast<char>('a' + nastepny() % 26);
                tresc += nastepny() % 7 == 0 ? ", " : " ";
            }
            tresc += ") '\n";
        }
        tresc += "ET\n";
        const int i = d.nowaStrona({595.28, 841.89});
        QPDFObjectHandle strona = d.stronaObiekt(i);
        strona.replaceKey("/Contents", q.newStream(tresc));
        strona.getKey("/Resources").replaceKey("/Font", czcionki);
    }
    return d.zapisz();
}

// Medians of `razy` runs: wall time, and CPU time, the steadier figure on a busy machine.
std::pair<double, double> mediany(const std::vector<std::string> &argumenty, int razy)
{
    std::vector<double> sciana;
    std::vector<double> procesor;
    for (int i = 0; i < razy; ++i) {
        const Pomiar p = uruchom(argumenty);
        sciana.push_back(p.scianaMs);
        procesor.push_back(p.procesorMs);
    }
    return {pomiary::mediana(sciana), pomiary::mediana(procesor)};
}

} // namespace

int main()
{
    QTemporaryDir katalog;
    const std::string tkm = TKM_EXE;
    auto sciezka = [&](const char *nazwa) {
        return katalog.filePath(QString::fromLatin1(nazwa)).toStdString();
    };

    std::printf("1. tkm stopka against qpdf --overlay\n");
    {
        qsizetype wejscie = 0;
        {
            const QByteArray dokument = dokumentTekstowy(1000);
            wejscie = dokument.size();
            pomiary::zapisz(QString::fromStdString(sciezka("dokument.pdf")), dokument);
            pomiary::zapisz(QString::fromStdString(sciezka("stempel.pdf")), pomiar::stempelStopki(1000));
        }
        // A child's peak memory counts what it held before exec, a copy of this process: the
        // inputs are dropped and the heap handed back first.
        malloc_trim(0);
        std::printf("  1000 text pages, %.1f MB\n", wejscie / 1048576.0);
        const Pomiar qpdf = najlepszy(
            {"qpdf", sciezka("dokument.pdf"), "--overlay", sciezka("stempel.pdf"), "--", sciezka("q.pdf")});
        const Pomiar nasz =
            najlepszy({tkm, "stopka", sciezka("dokument.pdf"), "--wyjscie", sciezka("t.pdf")});
        wypisz("qpdf --overlay", qpdf);
        wypisz("tkm stopka", nasz);
        std::printf(
            "  ratio tkm / qpdf: CPU %.2f, wall %.2f (goal <= 0.25 appending); peak memory %.2f (goal <= "
            "2)\n",
            nasz.procesorMs / qpdf.procesorMs, nasz.scianaMs / qpdf.scianaMs, nasz.szczytMb / qpdf.szczytMb);
        std::printf("  peak memory of tkm stopka: %.2fx the input\n", nasz.szczytMb * 1048576.0 / wejscie);
    }

    std::printf("2. the corpus: tkm info in one process against cat\n");
    {
        const QString korpus = pomiary::folderKorpusu(QStringLiteral(TKM_SOURCE_DIR));
        const QStringList pliki = pomiary::plikiPdf(korpus);
        if (pliki.isEmpty()) {
            std::printf("  skipped: no corpus at %s (set TKM_KORPUS)\n", qPrintable(korpus));
        } else {
            std::vector<std::string> cat{"cat"};
            std::vector<std::string> info{tkm, "info"};
            qint64 bajtow = 0;
            for (const QString &p : pliki) {
                cat.push_back(p.toStdString());
                info.push_back(p.toStdString());
                bajtow += QFileInfo(p).size();
            }
            (void)uruchom(cat); // into the page cache: both read warm
            const Pomiar czytanie = najlepszy(cat);
            const Pomiar skan = najlepszy(info);
            std::printf("  %d files, %.1f MB\n", static_cast<int>(pliki.size()), bajtow / 1048576.0);
            wypisz("cat (peak: this process's own before exec)", czytanie);
            wypisz("tkm info", skan);
            std::printf("  ratio tkm info / cat: CPU %.2f, wall %.2f (goal <= 1.5)\n",
                        skan.procesorMs / czytanie.procesorMs, skan.scianaMs / czytanie.scianaMs);

            // The scan as the table makes it: the reader's facts and the writers' open probe of
            // every file, with the project's tree and names, over the corpus laid into one group
            // folder of a temporary project (copies: the tree reader takes no links). Medians of
            // seven runs, the machine being shared.
            const QString grupa = katalog.filePath(QStringLiteral("korpus/1 Korpus"));
            QDir().mkpath(grupa);
            std::vector<std::string> catKopii{"cat"};
            for (int i = 0; i < pliki.size(); ++i) {
                const QString cel = grupa + QStringLiteral("/%1 %2")
                                                .arg(i, 4, 10, QLatin1Char('0'))
                                                .arg(QFileInfo(pliki[i]).fileName());
                QFile::copy(pliki[i], cel);
                catKopii.push_back(cel.toStdString());
            }
            (void)uruchom(catKopii);
            const auto [catSciana, catProcesor] = mediany(catKopii, 7);
            const auto [tabelaSciana, tabelaProcesor] =
                mediany({tkm, "tabela", katalog.filePath(QStringLiteral("korpus")).toStdString()}, 7);
            std::printf("  tkm tabela of the corpus as a project (median of 7): CPU %.1f ms, wall %.1f ms; "
                        "cat CPU %.1f ms, wall %.1f ms\n",
                        tabelaProcesor, tabelaSciana, catProcesor, catSciana);
            std::printf("  ratio tkm tabela / cat: CPU %.2f, wall %.2f (goal <= 1.5)\n",
                        tabelaProcesor / catProcesor, tabelaSciana / catSciana);
        }
    }

    std::printf("3. start-up: tkm --wersja against /bin/true (median of 41 runs)\n");
    {
        const auto [prawda, prawdaProcesor] = mediany({"/bin/true"}, 41);
        const auto [wersja, wersjaProcesor] = mediany({tkm, "--wersja"}, 41);
        std::printf("  wall: /bin/true %.2f ms, tkm --wersja %.2f ms, ratio %.2f (goal <= 6)\n", prawda,
                    wersja, wersja / prawda);
        std::printf("  CPU:  /bin/true %.2f ms, tkm --wersja %.2f ms, ratio %.2f\n", prawdaProcesor,
                    wersjaProcesor, wersjaProcesor / std::max(prawdaProcesor, 0.001));
    }
    return 0;
}
