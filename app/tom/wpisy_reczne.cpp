/*
 * Keeps hand-typed cell values in four maps keyed by file path and answers what a cell should
 * show. The const wpisy is where a kind of entry is tied to its map; wpisz reaches the same map
 * through mapa. The cell getters look in their map first and fall back to the parsed file name.
 */
#include "app/tom/wpisy_reczne.h"

namespace tkm::tom {

namespace {

QString wpisAlboZNazwy(const numeracja::ReczneWpisy &wpisy, const QString &sciezka,
                       const QHash<QString, nazwy_plikow::NazwaPliku> &nazwy,
                       QString nazwy_plikow::NazwaPliku::*pole)
{
    // Being in the map is what counts, not the text. wpisz never stores an empty value, so an
    // entry found here has text; with neither an entry nor a parsed name the cell is empty.
    if (const auto r = wpisy.constFind(sciezka); r != wpisy.cend())
        return *r;
    const auto n = nazwy.constFind(sciezka);
    return n == nazwy.cend() ? QString() : (*n).*pole;
}

} // namespace

const numeracja::ReczneWpisy &WpisyReczne::wpisy(RodzajWpisu rodzaj) const
{
    switch (rodzaj) {
    case RodzajWpisu::nr:
        return reczneNr;
    case RodzajWpisu::segregator:
        return reczneSegr;
    case RodzajWpisu::grupa:
        return reczneGrupy;
    case RodzajWpisu::nrPliku:
        // This case leaves the switch for the final return, so the function returns a map on every
        // path.
        break;
    }
    return reczneNrPliku;
}

numeracja::ReczneWpisy &WpisyReczne::mapa(RodzajWpisu rodzaj)
{
    // The cast is valid because mapa is not const, so the maps behind the reference are not const
    // either. It saves a second switch that would have to match the first.
    return const_cast<numeracja::ReczneWpisy &>(std::as_const(*this).wpisy(rodzaj));
}

void WpisyReczne::wpisz(RodzajWpisu rodzaj, const QString &sciezka, const QString &wartosc)
{
    if (wartosc.isEmpty())
        mapa(rodzaj).remove(sciezka);
    else
        mapa(rodzaj).insert(sciezka, wartosc);
}

void WpisyReczne::wyczysc()
{
    reczneNr.clear();
    reczneSegr.clear();
    reczneGrupy.clear();
    reczneNrPliku.clear();
}

QString WpisyReczne::segregator(const QString &sciezka,
                                const QHash<QString, nazwy_plikow::NazwaPliku> &nazwy) const
{
    return wpisAlboZNazwy(reczneSegr, sciezka, nazwy, &nazwy_plikow::NazwaPliku::segregator);
}

QString WpisyReczne::grupa(const QString &sciezka,
                           const QHash<QString, nazwy_plikow::NazwaPliku> &nazwy) const
{
    return wpisAlboZNazwy(reczneGrupy, sciezka, nazwy, &nazwy_plikow::NazwaPliku::grupa);
}

QString WpisyReczne::nrPliku(const QString &sciezka,
                             const QHash<QString, nazwy_plikow::NazwaPliku> &nazwy) const
{
    return wpisAlboZNazwy(reczneNrPliku, sciezka, nazwy, &nazwy_plikow::NazwaPliku::numer);
}

} // namespace tkm::tom
