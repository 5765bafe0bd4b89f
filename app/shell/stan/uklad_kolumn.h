#pragma once

#include "app/tom/kolumny.h"

#include <QList>
#include <QSet>
#include <QString>

namespace tkm::stan {

// Column widths for a table area: `w` available to the columns, `stale` the width of the
// icon and name columns that stay in place, `razem` all visible columns.
struct UkladTabeli
{
    QList<double> szerokosci; // 17, 0 for hidden columns
    QList<int> widoczne;
    double w = 0;
    double stale = 0;
    double razem = 0;
};

// The table's columns: which are hidden, each one's share of the width (stored per project),
// and the widths of the last layout, from which a dragged boundary moves. While a project
// stores no layout of its own the columns fit their content (as the widgets measured it):
// every header shows whole, the narrow columns their widest value too, and the name columns
// share the rest. A stored or dragged layout is drawn exactly as its weights say.
class UkladKolumn
{
public:
    QList<int> widoczne() const;
    bool widac(int indeks) const { return !ukryte.contains(indeks); }
    void przelaczKolumne(int indeks);

    // The weights stored in the settings of `folder` (the default ones without); false when
    // they are the ones already in use. Stored default weights (what restoring the defaults
    // writes) count as no stored layout, so such a project fits its content too.
    bool wczytaj(const QString &folder);
    // Stores the weights in the settings of `folder`; a read-only folder keeps them on screen.
    // Returns where an unreadable settings file was kept aside before it was replaced (empty
    // when none was).
    QString zapisz(const QString &folder) const;
    void przywrocDomyslne();
    // The width each column needs (17 values: its header, and for a narrow column its widest
    // value too); false when nothing changed.
    bool ustawPotrzebne(const QList<double> &szerokosci);
    // Whether the layout fits the content (no stored or dragged layout).
    bool dopasowany() const { return !wlasny; }
    // Moves the boundary after visible column `pozycja` by `dx` px of a table `szerokosc`
    // wide; false when nothing moved.
    bool przesunGranice(int pozycja, double dx, double szerokosc);

    // The layout for a table area `szerokoscObszaru` wide (its rows' padding and the pinned
    // scrollbar's strip included). `uloz` also keeps the widths as the last drawn.
    UkladTabeli uklad(double szerokoscObszaru) const;
    UkladTabeli uloz(double szerokoscObszaru);

    const QList<double> &wagiKolumn() const { return wagi; }
    const QList<double> &szerokosciKolumn() const { return szerokosci; }
    const QSet<int> &ukryteKolumny() const { return ukryte; }

private:
    // The weights and minimums the layout is drawn with.
    QList<double> _wagiUkladu() const;
    QList<double> _minimaUkladu() const;

    QList<double> wagi = kolumny::domyslneWagi(); // each column's share of the width
    QList<double> szerokosci;                     // px of the last layout, 0 when hidden
    QSet<int> ukryte;
    QList<double> potrzebne; // px each column's content needs, empty until measured
    bool wlasny = false;     // the weights are a stored or dragged layout
};

} // namespace tkm::stan
