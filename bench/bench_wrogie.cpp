// The hostile classes at full size, each file through every writer and the print volume as a
// process of its own (`tkm stopka`, `usun-stopke`, `usun-wodny`, `dopasuj a4`, `podziel`,
// `wydruk`, and last `numeruj --tak`, which stamps the project's file in place): exit code, wall and CPU
// time, peak memory. The bounds the program keeps to are 60 s and 2 GB per run with either a whole output or
// a Polish refusal (exit 1); the tests run the same classes scaled down. Prints figures; asserts nothing.
//   1. a page drawing a form that draws the next one, 200,000 deep;
//   2. one page whose content is 420 MB of path operators;
//   3. a 1 GB stream behind five RunLength layers;
//   4. 90,000 pages sharing one content stream.
// `bench_wrogie [class [pages]]` runs one class alone (1-4); the page count sizes class 4, so
// that what is kept per page can be measured at a smaller size.
#include "bench/pomiary.h"
#include "pdf_forming/wrogie_pdf.h"

#include <QDir>
#include <QTemporaryDir>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace tkm;

int main(int argc, char **argv)
{
    const int jedna = argc > 1 ? std::atoi(argv[1]) : 0;
    static int stron = 90000;
    if (argc > 2)
        stron = std::atoi(argv[2]);
    QTemporaryDir katalog;
    const std::string tkm = TKM_EXE;
    struct Klasa
    {
        const char *nazwa;
        QByteArray (*buduj)();
    };
    const Klasa klasy[] = {
        {"200,000-deep form chain", [] { return wrogie::lancuchForm(200000); }},
        {"420 MB of path operators", [] { return wrogie::stronaZOperatorami(qsizetype(420) << 20); }},
        {"five RunLength layers", [] { return wrogie::bombaRunLength(); }},
        {"pages sharing one content", [] { return wrogie::stronyJednejTresci(stron); }},
    };
    int k = 0;
    for (const Klasa &klasa : klasy) {
        if (++k != jedna && jedna != 0)
            continue;
        const QString projekt = katalog.filePath(QStringLiteral("projekt%1").arg(k));
        const QString plik = projekt + QStringLiteral("/1 Grupa/1.001 Plik.pdf");
        QDir().mkpath(projekt + QStringLiteral("/1 Grupa"));
        qsizetype rozmiar = 0;
        {
            const QByteArray bajty = klasa.buduj();
            rozmiar = bajty.size();
            pomiary::zapisz(plik, bajty);
        }
        // A child's peak memory counts what this process held before exec.
        malloc_trim(0);
        std::printf("%d. %s (%.1f MB file", k, klasa.nazwa, rozmiar / 1048576.0);
        if (k == 4)
            std::printf(", %d pages", stron);
        std::printf(")\n");
        const std::string zrodlo = plik.toStdString();
        const std::string wyjscie = katalog.filePath(QStringLiteral("wynik.pdf")).toStdString();
        const std::vector<std::pair<const char *, std::vector<std::string>>> polecenia = {
            {"tkm stopka", {tkm, "stopka", zrodlo, "--wyjscie", wyjscie}},
            {"tkm usun-stopke", {tkm, "usun-stopke", zrodlo, "--wyjscie", wyjscie}},
            {"tkm usun-wodny", {tkm, "usun-wodny", zrodlo, "--wyjscie", wyjscie}},
            {"tkm dopasuj a4", {tkm, "dopasuj", "a4", zrodlo, "--wyjscie", wyjscie}},
            {"tkm podziel", {tkm, "podziel", zrodlo, "--wyjscie", wyjscie}},
            {"tkm wydruk", {tkm, "wydruk", projekt.toStdString(), "--wyjscie", wyjscie}},
            {"tkm numeruj --tak", {tkm, "numeruj", projekt.toStdString(), "--tak"}},
        };
        for (const auto &[nazwa, argumenty] : polecenia) {
            QFile::remove(QString::fromStdString(wyjscie));
            pomiary::wypisz(nazwa, pomiary::uruchom(argumenty));
        }
        QFile::remove(plik);
    }
    return 0;
}
