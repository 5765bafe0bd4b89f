/*
 * Keeps the ordered list of selected paths and the anchor row from which ranges extend. Mouse
 * clicks write both directly, while keyboard moves compute a new pair in `klawiatura` and hand it
 * to `_przyjmij`, which reports whether anything changed. Rows are identified by path, not index,
 * so after files are renamed the stored paths have to be translated through `przemianuj`.
 */
#include "app/shell/stan/zaznaczenie.h"

#include "app/shell/stan/klawiatura.h"

#include <algorithm>

namespace tkm::stan {

using drzewo::PozycjaListy;

void Zaznaczenie::kliknij(const PozycjaListy &wiersz, Modyfikatory modyfikatory,
                          const QList<PozycjaListy> &widoczne)
{
    const QString &sciezka = wiersz.sciezka;
    // Shift on the anchor row itself, or with no anchor yet, is handled below as a click without
    // Shift.
    if (modyfikatory.shift && poczatek && *poczatek != sciezka) {
        qsizetype odKotwicy = -1;
        qsizetype doWiersza = -1;
        for (qsizetype i = 0; i < widoczne.size() && (odKotwicy < 0 || doWiersza < 0); ++i) {
            if (odKotwicy < 0 && widoczne[i].sciezka == *poczatek)
                odKotwicy = i;
            if (doWiersza < 0 && widoczne[i].sciezka == sciezka)
                doWiersza = i;
        }
        // When either end is not among the visible rows there is no range to take, and the click
        // falls through to the single-row handling.
        if (odKotwicy >= 0 && doWiersza >= 0) {
            if (!modyfikatory.ctrl)
                sciezki.clear();
            // The range is added from top to bottom whichever way the user clicked: anchor at 5
            // and click at 2 append rows 2, 3, 4, 5. With Ctrl, paths already selected keep their
            // place in the order.
            for (qsizetype i = std::min(odKotwicy, doWiersza); i <= std::max(odKotwicy, doWiersza); ++i)
                if (!sciezki.contains(widoczne[i].sciezka))
                    sciezki.append(widoczne[i].sciezka);
            // The anchor stays, so that further Shift-clicks extend from the same row.
            return;
        }
    }
    if (modyfikatory.ctrl) {
        if (!sciezki.removeOne(sciezka))
            sciezki.append(sciezka);
    } else {
        sciezki = QStringList{sciezka};
    }
    // The anchor moves here even when Ctrl has just deselected this row.
    poczatek = sciezka;
}

void Zaznaczenie::zaznaczJedna(const QString &sciezka)
{
    sciezki = QStringList{sciezka};
    poczatek = sciezka;
}

// The 1-based place of a file in the selection order, given only when at least two paths are
// selected.
std::optional<int> Zaznaczenie::kolej(const PozycjaListy &wiersz) const
{
    if (wiersz.czyFolder || sciezki.size() < 2)
        return std::nullopt;
    const qsizetype i = sciezki.indexOf(wiersz.sciezka);
    if (i < 0)
        return std::nullopt;
    return static_cast<int>(i) + 1;
}

bool Zaznaczenie::przesun(int cel, Modyfikatory modyfikatory, const QList<PozycjaListy> &widoczne)
{
    const klawiatura::Zaznaczenie po =
        klawiatura::poRuchu({sciezki, poczatek}, widoczne, cel, modyfikatory.shift, modyfikatory.ctrl);
    return _przyjmij(po.zaznaczone, po.kotwica);
}

bool Zaznaczenie::przelacz(const QString &sciezka)
{
    const klawiatura::Zaznaczenie po = klawiatura::przelacz({sciezki, poczatek}, sciezka);
    return _przyjmij(po.zaznaczone, po.kotwica);
}

bool Zaznaczenie::wszystkiePliki(const QList<PozycjaListy> &widoczne)
{
    const klawiatura::Zaznaczenie po = klawiatura::wszystkiePliki(widoczne);
    return _przyjmij(po.zaznaczone, po.kotwica);
}

bool Zaznaczenie::wyczysc()
{
    return _przyjmij({}, std::nullopt);
}

namespace {

QString poZmianie(const QString &sciezka, const QHash<QString, QString> &nowe)
{
    if (const auto it = nowe.constFind(sciezka); it != nowe.cend())
        return *it;
    // The added slash limits the match to whole folder names: with /p/A renamed to /p/B,
    // /p/A/x.pdf becomes /p/B/x.pdf, but /p/AB/x.pdf stays.
    for (auto it = nowe.cbegin(); it != nowe.cend(); ++it)
        if (sciezka.startsWith(it.key() + QLatin1Char('/')))
            return it.value() + sciezka.mid(it.key().size());
    return sciezka;
}

} // namespace

bool Zaznaczenie::przemianuj(const QHash<QString, QString> &nowe)
{
    if (nowe.isEmpty())
        return false;
    QStringList poZmianach;
    for (const QString &s : std::as_const(sciezki))
        poZmianach << poZmianie(s, nowe);
    std::optional<QString> nowyPoczatek = poczatek;
    if (nowyPoczatek)
        nowyPoczatek = poZmianie(*nowyPoczatek, nowe);
    return _przyjmij(std::move(poZmianach), std::move(nowyPoczatek));
}

bool Zaznaczenie::_przyjmij(QStringList noweSciezki, std::optional<QString> nowyPoczatek)
{
    // List comparison respects order, so the same paths in another order count as a change.
    if (noweSciezki == sciezki && nowyPoczatek == poczatek)
        return false;
    sciezki = std::move(noweSciezki);
    poczatek = std::move(nowyPoczatek);
    return true;
}

} // namespace tkm::stan
