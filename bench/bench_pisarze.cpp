// The writers against qpdf on the same inputs, each as a process of its own so that time and
// peak memory are measured alike (wait4's resource use of the child):
// - a page with 32,768 annotations through `tkm usun-wodny` and `tkm stopka`, beside qpdf
//   reading and writing the same file (goals: at most 2x qpdf, the appending footer 1.2x);
// - the footer on 1000 A4 pages through `tkm stopka`, beside `qpdf --overlay` of a prepared
//   stamp (goal: peak memory at most 2x qpdf's).
#include "pdf_forming/wrogie_pdf.h"

#include "bench/pomiary.h"
#include "bench/strony_a4.h"

#include <QTemporaryDir>

#include <cstdio>
#include <string>

using namespace tkm;

namespace {

using pomiary::najlepszy;
using pomiary::Pomiar;
using pomiary::wypisz;

void zapisz(const QString &sciezka, const QByteArray &bajty)
{
    testy::zapiszPlik(sciezka, bajty);
}

} // namespace

int main()
{
    QTemporaryDir katalog;
    const std::string tkm = TKM_EXE;
    auto sciezka = [&](const char *nazwa) {
        return katalog.filePath(QString::fromLatin1(nazwa)).toStdString();
    };

    const QByteArray adnotacje = wrogie::stronaZAdnotacjami(32768);
    zapisz(QString::fromStdString(sciezka("adnotacje.pdf")), adnotacje);
    std::printf("one page with 32768 annotations, %.1f KB\n", adnotacje.size() / 1024.0);
    const Pomiar qpdf = najlepszy({"qpdf", sciezka("adnotacje.pdf"), sciezka("q.pdf")});
    const Pomiar wodny =
        najlepszy({tkm, "usun-wodny", sciezka("adnotacje.pdf"), "--wyjscie", sciezka("w.pdf")});
    const Pomiar stopka = najlepszy({tkm, "stopka", sciezka("adnotacje.pdf"), "--wyjscie", sciezka("s.pdf")});
    wypisz("qpdf read and write", qpdf);
    wypisz("tkm usun-wodny", wodny);
    wypisz("tkm stopka", stopka);
    std::printf("  CPU ratio to qpdf: usun-wodny %.2f (goal <= 2), stopka %.2f (goal <= 1.2)\n",
                wodny.procesorMs / qpdf.procesorMs, stopka.procesorMs / qpdf.procesorMs);
    std::printf("  stopka against qpdf: wall %.2f, peak memory %.2f\n", stopka.scianaMs / qpdf.scianaMs,
                stopka.szczytMb / qpdf.szczytMb);

    zapisz(QString::fromStdString(sciezka("dokument.pdf")), pomiar::dokumentA4(1000));
    zapisz(QString::fromStdString(sciezka("stempel.pdf")), pomiar::stempelStopki(1000));
    std::printf("1000 A4 pages\n");
    const Pomiar nakladka = najlepszy(
        {"qpdf", sciezka("dokument.pdf"), "--overlay", sciezka("stempel.pdf"), "--", sciezka("o.pdf")});
    const Pomiar nasza = najlepszy({tkm, "stopka", sciezka("dokument.pdf"), "--wyjscie", sciezka("t.pdf")});
    wypisz("qpdf --overlay", nakladka);
    wypisz("tkm stopka", nasza);
    std::printf("  peak memory ratio to qpdf: %.2f (goal <= 2), CPU ratio %.2f\n",
                nasza.szczytMb / nakladka.szczytMb, nasza.procesorMs / nakladka.procesorMs);
    return 0;
}
