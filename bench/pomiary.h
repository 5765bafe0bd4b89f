#pragma once

// What the benchmarks share: writing an input file, CPU time, peak memory, the median.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <sys/resource.h>

#include <algorithm>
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

} // namespace pomiary
