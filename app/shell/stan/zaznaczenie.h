#pragma once

#include "app/project/drzewo.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tkm::stan {

// Modifier keys held at a click (Meta counts as Ctrl).
struct Modyfikatory
{
    bool shift = false;
    bool ctrl = false;
};

// The selected rows in the order they were clicked (the order numbers and spreads manual
// entries), and the anchor a Shift-click extends from.
class Zaznaczenie
{
public:
    // A click on `wiersz` with `modyfikatory`; `widoczne` are the rows in view, in their order,
    // over which a Shift-click selects a range.
    void kliknij(const drzewo::PozycjaListy &wiersz, Modyfikatory modyfikatory,
                 const QList<drzewo::PozycjaListy> &widoczne);
    // Selects the one row `sciezka`, which becomes the anchor.
    void zaznaczJedna(const QString &sciezka);
    // The row's place in a selection of several files, counted from 1; none for a folder, a
    // row not selected or a selection of one.
    std::optional<int> kolej(const drzewo::PozycjaListy &wiersz) const;

    // The keyboard's gestures, by the rules of `klawiatura`: the current row moved to row `cel`
    // of `widoczne`, Space on the row `sciezka`, Ctrl+A. Each says whether the selection changed.
    bool przesun(int cel, Modyfikatory modyfikatory, const QList<drzewo::PozycjaListy> &widoczne);
    bool przelacz(const QString &sciezka);
    bool wszystkiePliki(const QList<drzewo::PozycjaListy> &widoczne);

    // Esc: nothing selected, no anchor.
    bool wyczysc();
    // Files or folders renamed (old path → new path): the selection and the anchor follow
    // them, rows inside a renamed folder included, so the selection still means the same rows.
    bool przemianuj(const QHash<QString, QString> &nowe);

    const QStringList &zaznaczone() const { return sciezki; }
    const std::optional<QString> &kotwica() const { return poczatek; }

private:
    bool _przyjmij(QStringList noweSciezki, std::optional<QString> nowyPoczatek);

    QStringList sciezki;
    std::optional<QString> poczatek;
};

} // namespace tkm::stan
