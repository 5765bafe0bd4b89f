#pragma once

#include <optional>

// The arithmetic of the table's two scrollbars: the thin vertical one pinned at the window's
// right edge, which draws its thumb over the span of the row list only, and the sideways
// scrolling of everything right of the name column.
namespace tkm::przewijanie {

// A scroll position: the offset, its range and the height (or width) of the viewport.
struct Polozenie
{
    double wartosc = 0;
    double min = 0;
    double max = 0;
    double widok = 0;

    double zakres() const { return max - min; }
};

// Thumb length on a track `wysokoscToru` high: the viewport's share of viewport plus range,
// never shorter than 24 pixels nor longer than the track.
double dlugoscUchwytu(const Polozenie &polozenie, double wysokoscToru);

// The thumb as (top, length) in the strip's coordinates, for a list whose top lies at
// `gora` in the strip and is `wysokosc` high; none when everything fits or there is no list.
struct Uchwyt
{
    double gora = 0;
    double dlugosc = 0;
};
std::optional<Uchwyt> uchwyt(const Polozenie &polozenie, double gora, double wysokosc);

// The offset after a vertical drag of `dy` pixels anywhere on the strip: the track length
// stands for the whole range. None when the drag can move nothing.
std::optional<double> poPrzeciagnieciu(const Polozenie &polozenie, double wysokosc, double dy);

// The horizontal offset after a sideways drag of `dx` over the rows (content follows the
// pointer), for columns `razem` wide in `w` pixels; none when it would move by less than
// 0.01 pixels.
std::optional<double> przewinPoziomo(double biezace, double dx, double razem, double w);

} // namespace tkm::przewijanie
