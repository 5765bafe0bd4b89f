#pragma once

// What the benchmarks share: writing an input file, CPU time, peak memory, the median.
#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QStringList>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace pomiary {

inline void zapisz(const QString &sciezka, const QByteArray &bajty)
{
    QFile f(sciezka);
    f.open(QIODevice::WriteOnly);
    f.write(bajty);
}

// CPU time (user + system) in ms of this process (RUSAGE_SELF) or of its finished children
// (RUSAGE_CHILDREN): unlike the wall clock it does not depend on how busy the machine is.
inline double procesor(int kto)
{
    rusage r{};
    getrusage(kto, &r);
    return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1e3 + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e3;
}

// Peak resident memory in KB, of this process or of the largest finished child.
inline long szczytPamieciKb(int kto)
{
    rusage r{};
    getrusage(kto, &r);
    return r.ru_maxrss;
}

inline double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The PDF files under a folder, sorted.
inline QStringList plikiPdf(const QString &folder)
{
    QStringList wynik;
    QDirIterator it(folder, {QStringLiteral("*.pdf")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        wynik << it.next();
    wynik.sort();
    return wynik;
}

// The shared corpus of foreign PDFs: TKM_KORPUS, by default ../shared/korpus beside the sources.
inline QString folderKorpusu(const QString &zrodla)
{
    const QByteArray zmienna = qgetenv("TKM_KORPUS");
    return zmienna.isEmpty() ? zrodla + QStringLiteral("/../shared/korpus") : QString::fromLocal8Bit(zmienna);
}

// One finished process: exit code, wall and CPU time, peak resident memory (wait4's resource
// use of the child alone).
struct Pomiar
{
    int kod = -1;
    double scianaMs = 0;
    double procesorMs = 0;
    double szczytMb = 0;
};

// Runs a program with its arguments, standard output discarded (or sent to `wyjscie`), its
// progress on standard error kept (or sent to `bledy`), and measures it.
inline Pomiar uruchom(const std::vector<std::string> &argumenty, const char *wyjscie = "/dev/null",
                      const char *bledy = nullptr)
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
        if (FILE *nic = std::freopen(wyjscie, "w", stdout))
            (void)nic;
        if (bledy)
            if (FILE *nic = std::freopen(bledy, "w", stderr))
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

// The best of `razy` runs by CPU time (the machine is shared); the largest peak memory.
inline Pomiar najlepszy(const std::vector<std::string> &argumenty, int razy = 3)
{
    Pomiar wynik;
    for (int i = 0; i < razy; ++i) {
        const Pomiar p = uruchom(argumenty);
        const double szczyt = std::max(wynik.szczytMb, p.szczytMb);
        if (i == 0 || p.procesorMs < wynik.procesorMs)
            wynik = p;
        wynik.szczytMb = szczyt;
    }
    return wynik;
}

inline void wypisz(const char *co, const Pomiar &p)
{
    std::printf("  %-44s exit %d, CPU %8.1f ms, wall %8.1f ms, peak %7.1f MB\n", co, p.kod, p.procesorMs,
                p.scianaMs, p.szczytMb);
}

} // namespace pomiary
