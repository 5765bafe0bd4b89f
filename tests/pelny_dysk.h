#pragma once

#include <csignal>
#include <sys/resource.h>

namespace testy {

// A disk that fills up mid-write, for as long as the object lives: a limit on the size of the
// files this process writes stands in for it (it stops root too), with the signal the kernel
// sends at the limit ignored so that the write fails with EFBIG instead.
class PelnyDysk
{
public:
    explicit PelnyDysk(rlim_t bajty)
    {
        ok = getrlimit(RLIMIT_FSIZE, &poprzedni) == 0;
        poprzedniSygnal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit maly = poprzedni;
        maly.rlim_cur = bajty;
        ok = ok && setrlimit(RLIMIT_FSIZE, &maly) == 0;
    }
    ~PelnyDysk()
    {
        setrlimit(RLIMIT_FSIZE, &poprzedni);
        std::signal(SIGXFSZ, poprzedniSygnal);
    }
    PelnyDysk(const PelnyDysk &) = delete;
    PelnyDysk &operator=(const PelnyDysk &) = delete;

    bool ok = false;

private:
    rlimit poprzedni{};
    void (*poprzedniSygnal)(int) = SIG_DFL;
};

} // namespace testy
