// The XLSX writer on a sheet the size of a 3000-file project table: 16 columns, mostly text.
#include "app/exports/eksport_xlsx.h"

#include <benchmark/benchmark.h>

namespace {

tkm::eksport_xlsx::ArkuszDokumentacji duzyArkusz(int wierszy)
{
    tkm::eksport_xlsx::ArkuszDokumentacji a;
    a.nazwa = QStringLiteral("Dane");
    a.wierszeTytulu = {QStringLiteral("PROJEKT: 12/2024 Hala magazynowa        INWESTOR: Firma"),
                       QStringLiteral("POZYCJI: 3000        WYGENEROWANO: 2026-12-15")};
    for (int k = 0; k < 16; ++k)
        a.naglowek << QStringLiteral("KOLUMNA %1").arg(k + 1);
    a.wiersze.reserve(wierszy);
    for (int j = 0; j < wierszy; ++j) {
        QVariantList w;
        // Mixes text, numbers and an empty cell, and the "&" and "<" in the file name make the
        // writer escape XML. Row 1234 starts with "12" and 34.
        w << QStringLiteral("%1").arg(j / 100, 2, 10, QLatin1Char('0')) << j % 100 << j * 3
          << QStringLiteral("01_%1 Dokumentacja powykonawcza instalacji & <rysunek> nr %1.pdf").arg(j) << 2.5
          << QStringLiteral("A4") << QVariant() << QStringLiteral("2026-11-30");
        // Eight cells are set above, so this loop fills columns 8 to 15 and the row matches the 16
        // headings.
        for (int k = 8; k < 16; ++k)
            w << QStringLiteral("wartość %1").arg(k);
        a.wiersze.append(w);
    }
    a.wyrownaneKolumny = {1, 2, 3, 5, 6};
    return a;
}

void BM_ZbudujXlsx(benchmark::State &stan)
{
    // The sheet is built once outside the loop, so only zbudujXlsx is timed. The argument 3000
    // given at registration arrives here as range(0).
    const auto arkusz = duzyArkusz(static_cast<int>(stan.range(0)));
    qsizetype bajtow = 0;
    for (auto _ : stan) {
        const QByteArray xlsx = tkm::eksport_xlsx::zbudujXlsx(arkusz);
        bajtow = xlsx.size();
        benchmark::DoNotOptimize(xlsx.constData());
    }
    // The size of the last file built; each pass gets the same sheet, so it is not summed.
    stan.counters["bajtow"] = static_cast<double>(bajtow);
}
BENCHMARK(BM_ZbudujXlsx)->Arg(3000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
