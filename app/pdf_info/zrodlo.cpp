#include "app/pdf_info/zrodlo.h"

#include <algorithm>
#include <stdexcept>

namespace tkm::pdf_info::detail {

namespace {

// One buffer per thread (the UI thread and each worker of the scan), grown as needed and
// kept between files. Past this size it is given back after the file, so that one huge
// file read whole does not pin its size for the rest of the program.
constexpr std::size_t najwiekszyTrzymany = std::size_t(64) << 20;

struct Bufor
{
    std::unique_ptr<char[]> dane;
    std::size_t pojemnosc = 0;

    char *na(std::size_t ile)
    {
        if (ile > pojemnosc) {
            // Growing by half again keeps a run of growing files from reallocating each time.
            const std::size_t nowa = std::max(ile, pojemnosc + pojemnosc / 2);
            dane.reset();
            pojemnosc = 0;
            dane.reset(new char[nowa]);
            pojemnosc = nowa;
        }
        return dane.get();
    }
    void oddajNadmiar()
    {
        if (pojemnosc > najwiekszyTrzymany) {
            dane.reset();
            pojemnosc = 0;
        }
    }
};

Bufor &buforWatku(int okno)
{
    thread_local Bufor bufory[ZrodloPlik::liczbaOkien];
    return bufory[okno];
}

} // namespace

std::string_view ZrodloPamiec::zakres(std::uint64_t od, std::size_t)
{
    if (od >= bajty.size())
        return {};
    return bajty.substr(static_cast<std::size_t>(od));
}

std::string_view ZrodloDwuczesciowe::zakres(std::uint64_t od, std::size_t ile)
{
    if (od >= rozmiar())
        return {};
    if (od >= poczatek.size())
        return koniec.substr(static_cast<std::size_t>(od - poczatek.size()));
    const auto p = static_cast<std::size_t>(od);
    if (p + ile <= poczatek.size())
        return poczatek.substr(p);
    szew.assign(poczatek.substr(p));
    szew.append(koniec.substr(0, ile - szew.size()));
    return szew;
}

std::string_view ZrodloDwuczesciowe::calosc()
{
    if (cala.empty() && rozmiar() > 0) {
        cala.reserve(poczatek.size() + koniec.size());
        cala.append(poczatek).append(koniec);
    }
    return cala;
}

ZrodloPlik::ZrodloPlik(QFile &plik)
    : plik(plik)
    , dlugosc(static_cast<std::uint64_t>(std::max<qint64>(plik.size(), 0)))
{
}

ZrodloPlik::~ZrodloPlik()
{
    for (int i = 0; i < liczbaOkien; ++i)
        buforWatku(i).oddajNadmiar();
}

std::string_view ZrodloPlik::zakres(std::uint64_t od, std::size_t ile)
{
    if (od >= dlugosc)
        return {};
    const std::uint64_t zostalo = dlugosc - od;
    const std::size_t chce = static_cast<std::size_t>(std::min<std::uint64_t>(ile, zostalo));
    ++zegar;
    int najdawniej = 0;
    for (int i = 0; i < liczbaOkien; ++i) {
        Okno &o = okna[i];
        if (o.dlugosc > 0 && od >= o.od && od - o.od + chce <= o.dlugosc) {
            o.uzyte = zegar;
            return {buforWatku(i).dane.get() + (od - o.od), o.dlugosc - static_cast<std::size_t>(od - o.od)};
        }
        if (o.uzyte < okna[najdawniej].uzyte)
            najdawniej = i;
    }
    if (dlugosc <= progCalosci || calyPlik)
        return czytajDoOkna(0, 0, static_cast<std::size_t>(dlugosc), od);
    const std::size_t czytaj =
        static_cast<std::size_t>(std::min<std::uint64_t>(std::max(chce, minimalnyOdczyt), dlugosc - od));
    return czytajDoOkna(najdawniej, od, czytaj, od);
}

std::string_view ZrodloPlik::czytajDoOkna(int ktore, std::uint64_t start, std::size_t czytaj,
                                          std::uint64_t od)
{
    Okno &okno = okna[ktore];
    char *cel = buforWatku(ktore).na(czytaj);
    okno.dlugosc = 0; // a failed read leaves no stale window behind
    if (!plik.seek(static_cast<qint64>(start)))
        throw std::runtime_error("nie można przejść w pliku — błąd wejścia-wyjścia dysku");
    std::size_t mam = 0;
    while (mam < czytaj) {
        const qint64 n = plik.read(cel + mam, static_cast<qint64>(czytaj - mam));
        if (n < 0)
            throw std::runtime_error("błąd wejścia-wyjścia dysku podczas odczytu");
        if (n == 0)
            break; // the file shrank meanwhile: what is there is what the reader sees
        mam += static_cast<std::size_t>(n);
    }
    okno.od = start;
    okno.dlugosc = mam;
    okno.uzyte = zegar;
    if (od - start >= mam)
        return {};
    return {cel + (od - start), mam - static_cast<std::size_t>(od - start)};
}

// The whole file goes to window 0 and stays there: its view must hold as long as the source.
std::string_view ZrodloPlik::calosc()
{
    if (!calyPlik) {
        for (Okno &o : okna)
            o = Okno{};
        calyPlik = true;
    }
    return zakres(0, static_cast<std::size_t>(dlugosc));
}

} // namespace tkm::pdf_info::detail
