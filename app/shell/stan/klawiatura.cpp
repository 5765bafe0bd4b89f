/*
 * Works out what a key press does to the table's current row and selection. The row index from cel
 * is passed to poRuchu, which builds a new selection from the old one; przelacz and wszystkiePliki
 * do so without a movement. Nothing is stored here, so the caller has to keep both results.
 */
#include "app/shell/stan/klawiatura.h"

#include <algorithm>

namespace tkm::klawiatura {

int cel(Ruch ruch, int biezacy, int liczba, int naStronie)
{
    if (liczba <= 0)
        return -1;
    // A page of zero or fewer rows counts as one, so the page keys still move.
    const int strona = std::max(1, naStronie);
    // Without a current row the first movement lands on the first row (the last for End).
    if (biezacy < 0 || biezacy >= liczba)
        return ruch == Ruch::koniec ? liczba - 1 : 0;
    int nowy = biezacy;
    switch (ruch) {
    case Ruch::gora:
        nowy = biezacy - 1;
        break;
    case Ruch::dol:
        nowy = biezacy + 1;
        break;
    case Ruch::stronaWyzej:
        nowy = biezacy - strona;
        break;
    case Ruch::stronaNizej:
        nowy = biezacy + strona;
        break;
    case Ruch::poczatek:
        nowy = 0;
        break;
    case Ruch::koniec:
        nowy = liczba - 1;
        break;
    }
    // Movement stops at the ends: row 3 of 8 with a page of 10 gives 13, held to 7.
    return std::clamp(nowy, 0, liczba - 1);
}

Zaznaczenie poRuchu(const Zaznaczenie &przed, const QList<drzewo::PozycjaListy> &widoczne, int cel,
                    bool shift, bool ctrl)
{
    // Also covers the -1 that the function cel returns for an empty table.
    if (cel < 0 || cel >= widoczne.size())
        return przed;
    const QString &sciezka = widoczne[cel].sciezka;
    if (shift) {
        qsizetype odKotwicy = -1;
        if (przed.kotwica)
            for (qsizetype i = 0; i < widoczne.size(); ++i)
                if (widoczne[i].sciezka == *przed.kotwica) {
                    odKotwicy = i;
                    break;
                }
        // Without a visible anchor the range starts at the row itself.
        if (odKotwicy < 0)
            odKotwicy = cel;
        Zaznaczenie po{ctrl ? przed.zaznaczone : QStringList{}, widoczne[odKotwicy].sciezka};
        // Runs from the upper row to the lower whichever is the anchor: anchor 4 and target 1 add
        // rows 1, 2, 3, 4. Rows kept by Ctrl are not added twice and hold their earlier place.
        for (qsizetype i = std::min<qsizetype>(odKotwicy, cel); i <= std::max<qsizetype>(odKotwicy, cel); ++i)
            if (!po.zaznaczone.contains(widoczne[i].sciezka))
                po.zaznaczone.append(widoczne[i].sciezka);
        return po;
    }
    if (ctrl)
        return przed;
    return {QStringList{sciezka}, sciezka};
}

Zaznaczenie przelacz(const Zaznaczenie &przed, const QString &sciezka)
{
    Zaznaczenie po = przed;
    if (!po.zaznaczone.removeOne(sciezka))
        po.zaznaczone.append(sciezka);
    // Set even when the row was just deselected, so a later Shift range starts from it.
    po.kotwica = sciezka;
    return po;
}

Zaznaczenie wszystkiePliki(const QList<drzewo::PozycjaListy> &widoczne)
{
    Zaznaczenie po;
    for (const drzewo::PozycjaListy &w : widoczne)
        if (!w.czyFolder)
            po.zaznaczone.append(w.sciezka);
    if (!po.zaznaczone.isEmpty())
        po.kotwica = po.zaznaczone.first();
    return po;
}

} // namespace tkm::klawiatura
