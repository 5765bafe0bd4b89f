/*
 * Keeps the search bar's three texts and the rows they let through. Changing a text or hiding the
 * bar leaves the rows as they were, so przelicz has to run afterwards.
 */
#include "app/shell/stan/filtr_tabeli.h"

namespace tkm::stan {

bool FiltrTabeli::ustaw(int pole, const QString &tekst)
{
    QString *cel = pole == 0 ? &tekstZawiera : pole == 1 ? &tekstOraz : pole == 2 ? &tekstBez : nullptr;
    if (!cel || *cel == tekst)
        return false;
    *cel = tekst;
    return true;
}

void FiltrTabeli::wyczysc()
{
    tekstZawiera.clear();
    tekstOraz.clear();
    tekstBez.clear();
}

void FiltrTabeli::przelacz()
{
    if (pokazany)
        wyczysc();
    pokazany = !pokazany;
}

void FiltrTabeli::przelicz(const QList<drzewo::PozycjaListy> &pozycje)
{
    wiersze = drzewo::filtrujDrzewo(pozycje, tekstZawiera, tekstOraz, tekstBez);
}

bool FiltrTabeli::aktywny() const
{
    // Blanks alone do not count as a filter, though ustaw reports them as a change.
    return !tekstZawiera.trimmed().isEmpty() || !tekstOraz.trimmed().isEmpty() ||
           !tekstBez.trimmed().isEmpty();
}

} // namespace tkm::stan
