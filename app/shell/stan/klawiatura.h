#pragma once

#include "app/project/drzewo.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The table from the keyboard, as the lists users know work: a current row that the movement
// keys carry, plain movement selecting that row, Shift extending the ordered selection from the
// anchor, Ctrl moving without selecting, Space toggling the current row. Pure functions over
// the shown rows; the main screen applies the result.
namespace tkm::klawiatura {

enum class Ruch { gora, dol, stronaWyzej, stronaNizej, poczatek, koniec };

// The row a movement leads to from `biezacy` (−1: none yet) among `liczba` rows, `naStronie`
// rows making a page; −1 when there are no rows.
int cel(Ruch ruch, int biezacy, int liczba, int naStronie);

struct Zaznaczenie
{
    QStringList zaznaczone; // in the order the rows were added
    std::optional<QString> kotwica;

    bool operator==(const Zaznaczenie &) const = default;
};

// The selection after the current row moved to row `cel` of `widoczne`:
// - plain: exactly that row, which becomes the anchor;
// - Shift: the rows from the anchor to it in table order (added after the others with Ctrl
//   also held, replacing them without), the anchor kept;
// - Ctrl alone: unchanged (only the current row moved).
Zaznaczenie poRuchu(const Zaznaczenie &przed, const QList<drzewo::PozycjaListy> &widoczne, int cel,
                    bool shift, bool ctrl);

// Space on the current row: added at the end when not selected, removed when it was; the row
// becomes the anchor.
Zaznaczenie przelacz(const Zaznaczenie &przed, const QString &sciezka);

// Ctrl+A: every file row shown, in table order (folders are not files to act on).
Zaznaczenie wszystkiePliki(const QList<drzewo::PozycjaListy> &widoczne);

} // namespace tkm::klawiatura
