// Target names and name rules for a whole project, as computed at every folder opening and
// refresh: 3000 entries in 30 folders.
#include "app/project/nazwy_plikow.h"

#include <benchmark/benchmark.h>

namespace {

using namespace tkm::nazwy_plikow;

// A realistic mix: numbered and unnumbered documents, the other separator, author notes,
// validity dates, faults the rules report, drawings beside the PDFs, Polish letters.
QList<WezelDoNumeracji> projekt(const QString &folderProjektu, int folderow, int plikowWFolderze)
{
    const QStringList opisy = {
        QStringLiteral("Schemat rozdzielnicy RG1.pdf"),
        QStringLiteral("Opis techniczny instalacji elektrycznej.pdf"),
        QStringLiteral("Atest przewodów do 2024-05-01.pdf"),
        QStringLiteral("Karta katalogowa - szablon.PDF"),
        QStringLiteral("Protokół pomiarów  izolacji [rev2].pdf"),
        QStringLiteral("Rzut parteru@do sprawdzenia.pdf"),
        QStringLiteral("Deklaracja zgodności-producent.pdf"),
        QStringLiteral("Rysunek wykonawczy.dwg"),
    };
    QList<WezelDoNumeracji> wezly;
    // One entry for each folder and one for each of its files: 30 folders of 99 files make 3000.
    wezly.reserve(folderow * (plikowWFolderze + 1));
    for (int f = 1; f <= folderow; ++f) {
        const QString nazwaFolderu = QStringLiteral("%1 Rozdział instalacji nr %1").arg(f);
        const QString folder = folderProjektu + QLatin1Char('/') + nazwaFolderu;
        wezly.append({nazwaFolderu, folder, true});
        for (int i = 1; i <= plikowWFolderze; ++i) {
            // The description goes by i modulo 8 and the form of the number by i modulo 4, so each
            // description keeps one form. In folder 1, i = 1 gives "1.001 Opis techniczny…", i = 2
            // gives "1_002 Atest…" and i = 3 gives "1.3 Karta katalogowa…". Adding or removing a
            // description changes this pairing.
            const QString &opis = opisy.at(i % opisy.size());
            QString nazwa;
            switch (i % 4) {
            case 0:
                nazwa = opis;
                break; // unnumbered
            case 1:
                nazwa = QStringLiteral("%1.%2 %3").arg(f).arg(i, 3, 10, QLatin1Char('0')).arg(opis);
                break;
            case 2:
                nazwa = QStringLiteral("%1_%2 %3").arg(f).arg(i, 3, 10, QLatin1Char('0')).arg(opis);
                break;
            default:
                nazwa = QStringLiteral("%1.%2 %3").arg(f).arg(i).arg(opis);
                break; // unpadded
            }
            wezly.append({nazwa, folder + QLatin1Char('/') + nazwa, false});
        }
    }
    return wezly;
}

void BM_policzNazwy(benchmark::State &stan)
{
    const QString folder = QStringLiteral("C:/Projekty/2026-EL-Szpital");
    // Built before the timed loop, so composing the names does not count.
    const QList<WezelDoNumeracji> wezly = projekt(folder, 30, 99);
    qsizetype uwagi = 0;
    for (auto _ : stan) {
        // The day is fixed, so results do not depend on when the benchmark runs; the date
        // 2024-05-01 in one of the names lies before it.
        const QHash<QString, NazwaPliku> nazwy =
            policzNazwy(wezly, folder, QDate(2026, 11, 1), QStringLiteral("EL"), 95, QStringLiteral("."));
        // Reset in each pass, so the counter shows the remarks of one pass and not their sum over
        // all passes.
        uwagi = 0;
        for (const NazwaPliku &n : nazwy)
            uwagi += n.oznaczenia.size();
        benchmark::DoNotOptimize(uwagi);
    }
    stan.counters["wpisy"] = static_cast<double>(wezly.size());
    stan.counters["uwagi"] = static_cast<double>(uwagi);
    // Subtracting 30 leaves the 2970 files, so the number must follow the folder count passed to
    // projekt above. The flags multiply it by the passes, divide by the time and invert the
    // result, giving seconds per file: a pass of 29.7 ms shows as 10 microseconds.
    stan.counters["s_na_plik"] =
        benchmark::Counter(static_cast<double>(wezly.size() - 30),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_policzNazwy)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
