#pragma once

#include "app/project/nazwy_plikow.h"
#include "app/tom/numeracja.h"

#include <QHash>
#include <QString>

namespace tkm::tom {

// The four cells a user may fill by hand.
enum class RodzajWpisu { nr, segregator, grupa, nrPliku };

// Values typed by hand into the "NR", "SEGR", "GR" and "NR PLIKU" cells, by file path. They
// belong to the table only (no file changes) and live as long as the same folder is open.
class WpisyReczne
{
public:
    // Enters `wartosc` for `sciezka`; an empty one removes the entry.
    void wpisz(RodzajWpisu rodzaj, const QString &sciezka, const QString &wartosc);
    void wyczysc();

    // The cell's value: the entry by hand, else the one the file's name gives (`nazwy`).
    QString segregator(const QString &sciezka, const QHash<QString, nazwy_plikow::NazwaPliku> &nazwy) const;
    QString grupa(const QString &sciezka, const QHash<QString, nazwy_plikow::NazwaPliku> &nazwy) const;
    QString nrPliku(const QString &sciezka, const QHash<QString, nazwy_plikow::NazwaPliku> &nazwy) const;

    const numeracja::ReczneWpisy &wpisy(RodzajWpisu rodzaj) const;
    const numeracja::ReczneWpisy &nr() const { return reczneNr; }
    const numeracja::ReczneWpisy &segregatory() const { return reczneSegr; }
    const numeracja::ReczneWpisy &grupy() const { return reczneGrupy; }
    const numeracja::ReczneWpisy &nrPlikow() const { return reczneNrPliku; }

private:
    numeracja::ReczneWpisy &mapa(RodzajWpisu rodzaj);

    numeracja::ReczneWpisy reczneNr;
    numeracja::ReczneWpisy reczneSegr;
    numeracja::ReczneWpisy reczneGrupy;
    numeracja::ReczneWpisy reczneNrPliku;
};

} // namespace tkm::tom
