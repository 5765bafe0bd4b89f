/*
 * Converts between scroll offsets and pixels for the table's scrollbars. uchwyt and
 * poPrzeciagnieciu share dlugoscUchwytu, so the drawn thumb and the drag agree on the free track.
 */
#include "app/shell/stan/przewijanie.h"

#include <algorithm>
#include <cmath>

namespace tkm::przewijanie {

double dlugoscUchwytu(const Polozenie &polozenie, double wysokoscToru)
{
    const double v = polozenie.widok;
    const double mianownik = v + polozenie.zakres();
    // A view of 500 with a range of 1500 on a track of 400 gives 500 × 400 / 2000 = 100.
    const double dlugosc = mianownik > 0 ? v * wysokoscToru / mianownik : wysokoscToru;
    // A track shorter than the minimum gets a thumb as long as the track.
    return std::min(std::max(dlugosc, 24.0), wysokoscToru);
}

std::optional<Uchwyt> uchwyt(const Polozenie &polozenie, double gora, double wysokosc)
{
    if (!(polozenie.zakres() > 0) || !(wysokosc > 0))
        return std::nullopt;
    const double dlugosc = dlugoscUchwytu(polozenie, wysokosc);
    const double f = std::clamp((polozenie.wartosc - polozenie.min) / polozenie.zakres(), 0.0, 1.0);
    return Uchwyt{gora + (wysokosc - dlugosc) * f, dlugosc};
}

std::optional<double> poPrzeciagnieciu(const Polozenie &polozenie, double wysokosc, double dy)
{
    if (!(polozenie.zakres() > 0) || !(wysokosc > 0))
        return std::nullopt;
    const double tor = wysokosc - dlugoscUchwytu(polozenie, wysokosc);
    if (!(tor > 0))
        return std::nullopt;
    // With that thumb 300 pixels of track are free, so a drag of 30 moves the offset by 30 × 1500
    // / 300 = 150.
    return std::clamp(polozenie.wartosc + dy * polozenie.zakres() / tor, polozenie.min, polozenie.max);
}

std::optional<double> przewinPoziomo(double biezace, double dx, double razem, double w)
{
    // Kept at zero or above when the columns fit, since clamp needs its upper bound not below the
    // lower.
    const double max = std::max(razem - w, 0.0);
    const double nowe = std::clamp(biezace - dx, 0.0, max);
    if (!(std::abs(nowe - biezace) >= 0.01))
        return std::nullopt;
    return nowe;
}

} // namespace tkm::przewijanie
