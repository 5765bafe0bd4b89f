#pragma once

#include "app/project/drzewo.h"

#include <QList>
#include <QString>

namespace tkm::stan {

// The search bar: whether it is shown, its three fields ("contains", "and", "without") and
// the rows they leave in view.
class FiltrTabeli
{
public:
    // Field 0, 1 or 2 changed; false when nothing did.
    bool ustaw(int pole, const QString &tekst);
    void wyczysc();
    // Shows the bar, or hides it and clears its fields: a filter never stays active out of
    // sight.
    void przelacz();
    // Filters the tree `pozycje` anew into `widoczne`.
    void przelicz(const QList<drzewo::PozycjaListy> &pozycje);
    // The rows of an unreadable folder: none.
    void wyczyscWidoczne() { wiersze.clear(); }

    bool aktywny() const;
    bool wlaczony() const { return pokazany; }
    const QString &zawiera() const { return tekstZawiera; }
    const QString &oraz() const { return tekstOraz; }
    const QString &bez() const { return tekstBez; }
    const QList<drzewo::PozycjaListy> &widoczne() const { return wiersze; }

private:
    bool pokazany = false;
    QString tekstZawiera;
    QString tekstOraz;
    QString tekstBez;
    QList<drzewo::PozycjaListy> wiersze;
};

} // namespace tkm::stan
