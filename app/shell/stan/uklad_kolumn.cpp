#include "app/shell/stan/uklad_kolumn.h"

#include "app/project/dane_projektu.h"

#include <algorithm>
#include <cmath>

namespace tkm::stan {

namespace {

// The rows' padding (8 left, 12 right) and the pinned scrollbar's strip (12) take this much
// of the table area's width.
constexpr double marginesyTabeli = 20 + 12;

} // namespace

QList<int> UkladKolumn::widoczne() const
{
    QList<int> wynik;
    for (int i = 0; i < kolumny::liczbaKolumn; ++i)
        if (!ukryte.contains(i))
            wynik << i;
    return wynik;
}

void UkladKolumn::przelaczKolumne(int indeks)
{
    if (!ukryte.remove(indeks))
        ukryte.insert(indeks);
}

bool UkladKolumn::wczytaj(const QString &folder)
{
    std::optional<QList<double>> zapisane;
    if (!folder.isEmpty())
        if (const auto mapa = dane_projektu::wczytajUstawieniaProjektu(folder))
            zapisane = kolumny::wagiZJson(*mapa, kolumny::liczbaKolumn);
    // Restoring the defaults stores them rounded to the percentages of the settings file.
    const auto domyslne = [](const QList<double> &w) {
        const QList<double> procenty = kolumny::wagiNaProcenty(kolumny::domyslneWagi());
        if (w.size() != procenty.size())
            return false;
        for (qsizetype i = 0; i < w.size(); ++i)
            if (std::abs(w[i] * 100 - procenty[i]) > 1e-6)
                return false;
        return true;
    };
    const bool nowyWlasny = zapisane && !domyslne(*zapisane);
    const QList<double> nowe = nowyWlasny ? *zapisane : kolumny::domyslneWagi();
    if (nowe == wagi && nowyWlasny == wlasny)
        return false;
    wagi = nowe;
    wlasny = nowyWlasny;
    // The widths of the last layout belong to the old weights; the next layout refills them.
    szerokosci.clear();
    return true;
}

QString UkladKolumn::zapisz(const QString &folder) const
{
    QString kopiaUszkodzonych;
    dane_projektu::dopiszDoUstawienProjektu(folder, kolumny::ukladKolumnDoJson(wagi, kolumny::tytuly()),
                                            &kopiaUszkodzonych);
    return kopiaUszkodzonych;
}

void UkladKolumn::przywrocDomyslne()
{
    wagi = kolumny::domyslneWagi();
    wlasny = false;
    szerokosci.clear();
}

bool UkladKolumn::ustawPotrzebne(const QList<double> &nowe)
{
    if (nowe == potrzebne)
        return false;
    potrzebne = nowe;
    return true;
}

QList<double> UkladKolumn::_wagiUkladu() const
{
    return !wlasny && potrzebne.size() == kolumny::liczbaKolumn ? kolumny::wagiDopasowane(potrzebne) : wagi;
}

QList<double> UkladKolumn::_minimaUkladu() const
{
    return !wlasny && potrzebne.size() == kolumny::liczbaKolumn ? kolumny::minimaDopasowane(potrzebne)
                                                                : kolumny::szerokosciMinimalne();
}

bool UkladKolumn::przesunGranice(int pozycja, double dx, double szerokosc)
{
    if (!(szerokosc > 0))
        return false;
    const QList<int> widac = widoczne();
    if (pozycja < 0 || pozycja >= widac.size())
        return false;
    // The widths as drawn (after the minimums and the limit of the fixed columns) become the
    // weights, so the boundary moves from where the user sees it.
    // A layout that fitted its content becomes the user's own: every column keeps the width
    // it had, and from then on only the built-in minimums hold.
    const bool zRysunku = szerokosci.size() == kolumny::liczbaKolumn;
    const QList<double> minimalne = kolumny::szerokosciMinimalne();
    const QList<double> wagiUkladu = _wagiUkladu();
    QList<double> biezace;
    QList<double> minima;
    for (int i : widac) {
        biezace << (zRysunku ? szerokosci[i] / szerokosc : wagiUkladu.value(i));
        minima << minimalne[i];
    }
    const QList<double> nowe = kolumny::przesunGranice(biezace, pozycja, minima, dx, szerokosc);
    if (nowe == biezace)
        return false;
    if (!wlasny) {
        wagi = wagiUkladu;
        wlasny = true;
    }
    for (qsizetype k = 0; k < widac.size(); ++k)
        wagi[widac[k]] = nowe[k];
    // Keep the widths in step with the weights, so that the next movement of the same drag
    // starts from this one even before the table is laid out again.
    szerokosci = uklad(szerokosc + marginesyTabeli).szerokosci;
    return true;
}

UkladTabeli UkladKolumn::uklad(double szerokoscObszaru) const
{
    UkladTabeli wynik;
    wynik.w = std::max(0.0, szerokoscObszaru - marginesyTabeli);
    wynik.widoczne = widoczne();
    const QList<double> minimalne = _minimaUkladu();
    const QList<double> wagiUkladu = _wagiUkladu();
    QList<double> wagiWidocznych;
    QList<double> minima;
    for (int i : std::as_const(wynik.widoczne)) {
        wagiWidocznych << wagiUkladu.value(i);
        minima << minimalne[i];
    }
    if (dopasowany() && potrzebne.size() == kolumny::liczbaKolumn) {
        wynik.szerokosci = kolumny::szerokosciDopasowane(potrzebne, wynik.widoczne, wynik.w);
    } else {
        const QList<double> policzone = kolumny::obliczSzerokosci(wagiWidocznych, minima, wynik.w);
        wynik.szerokosci = QList<double>(kolumny::liczbaKolumn, 0.0);
        for (qsizetype k = 0; k < wynik.widoczne.size(); ++k)
            wynik.szerokosci[wynik.widoczne[k]] = policzone[k];
    }
    wynik.stale = kolumny::przypnijSzerokosci(wynik.szerokosci, wynik.widoczne, wynik.w);
    for (int i : std::as_const(wynik.widoczne))
        wynik.razem += wynik.szerokosci[i];
    return wynik;
}

UkladTabeli UkladKolumn::uloz(double szerokoscObszaru)
{
    UkladTabeli wynik = uklad(szerokoscObszaru);
    szerokosci = wynik.szerokosci; // no redraw: this is what was just drawn
    return wynik;
}

} // namespace tkm::stan
