// The writers against qpdf on the same inputs, each as a process of its own so that time and
// peak memory are measured alike (wait4's resource use of the child):
// - a page with 32,768 annotations through `tkm usun-wodny` and `tkm stopka`, beside qpdf
//   reading and writing the same file (goal: at most 2x qpdf);
// - the footer on 1000 A4 pages through `tkm stopka`, beside `qpdf --overlay` of a prepared
//   stamp (goal: peak memory at most 2x qpdf's).
#include "pdf_forming/wrogie_pdf.h"

#include "bench/strony_a4.h"

#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

using namespace tkm;

namespace {

struct Pomiar
{
    int kod = -1;
    double scianaMs = 0;
    double procesorMs = 0;
    double szczytMb = 0;
};

// Runs a program with its arguments, output discarded, and measures it.
Pomiar uruchom(const std::vector<std::string> &argumenty)
{
    // What is still buffered would be written again by the child when it reopens stdout.
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char *> argv;
        for (const std::string &a : argumenty)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        if (FILE *nic = std::freopen("/dev/null", "w", stdout))
            (void)nic;
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage r{};
    wait4(pid, &status, 0, &r);
    Pomiar p;
    p.kod = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    p.scianaMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    p.procesorMs =
        (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1e3 + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e3;
    p.szczytMb = r.ru_maxrss / 1024.0;
    return p;
}

// The best of three runs by CPU time (the machine is shared); the largest peak memory.
Pomiar najlepszy(const std::vector<std::string> &argumenty)
{
    Pomiar wynik;
    for (int i = 0; i < 3; ++i) {
        const Pomiar p = uruchom(argumenty);
        if (i == 0 || p.procesorMs < wynik.procesorMs) {
            const double szczyt = std::max(wynik.szczytMb, p.szczytMb);
            wynik = p;
            wynik.szczytMb = szczyt;
        } else {
            wynik.szczytMb = std::max(wynik.szczytMb, p.szczytMb);
        }
    }
    return wynik;
}

void wypisz(const char *co, const Pomiar &p)
{
    std::printf("  %-44s exit %d, CPU %8.1f ms, wall %8.1f ms, peak %7.1f MB\n", co, p.kod, p.procesorMs,
                p.scianaMs, p.szczytMb);
}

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
    std::printf("  CPU ratio to qpdf: usun-wodny %.2f, stopka %.2f (goal <= 2)\n",
                wodny.procesorMs / qpdf.procesorMs, stopka.procesorMs / qpdf.procesorMs);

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
