#pragma once

#include "app/tom/komorki.h"

#include <QAbstractTableModel>
#include <QList>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace tkm::stan {
class TkmShellState;
}

namespace tkm::widzety {

using stan::TkmShellState;

// What the icon and name cells of a row draw besides text.
struct OpisWiersza
{
    int poziom = 0;
    bool czyFolder = false;
    bool maDzieci = false;
    bool zwiniety = false;
    bool zaznaczony = false;
    bool wykluczony = false;  // drawn at 55 % opacity
    std::optional<int> kolej; // selection order badge
    komorki::IkonaPliku ikona;
    QList<nazwy_plikow::FragmentNazwy> fragmenty; // the name with its highlighted runs
};

// The project table's rows: `widoczne` of the main screen's state, 17 columns. A row's cells
// are computed the first time the view asks for it and kept until the state changes, so a
// screenful costs a screenful of rows and sideways scrolling costs nothing. Tooltips are
// computed when asked for.
class ModelTabeli : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Rola {
        KomorkaRola = Qt::UserRole + 1, // komorki::Komorka
        WierszRola,                     // OpisWiersza (any column)
        SciezkaRola,                    // the row's path
    };

    ModelTabeli(const TkmShellState &stan, QObject *rodzic = nullptr);
    ~ModelTabeli() override;

    // The state changed: rows and cells are computed afresh.
    void przeladuj();

    int rowCount(const QModelIndex &rodzic = {}) const override;
    int columnCount(const QModelIndex &rodzic = {}) const override;
    QVariant data(const QModelIndex &indeks, int rola = Qt::DisplayRole) const override;
    QVariant headerData(int sekcja, Qt::Orientation orientacja, int rola = Qt::DisplayRole) const override;

    // How many rows had their cells computed since the model was made (for the benchmark).
    int zbudowaneWiersze() const { return licznikWierszy; }

private:
    struct WierszTabeli
    {
        OpisWiersza opis;
        std::array<komorki::Komorka, 17> komorki;
    };
    const WierszTabeli &wiersz(int indeks) const;

    const TkmShellState &stan;
    mutable std::vector<std::unique_ptr<WierszTabeli>> pamiec;
    mutable int licznikWierszy = 0;
};

} // namespace tkm::widzety

Q_DECLARE_METATYPE(tkm::komorki::Komorka)
Q_DECLARE_METATYPE(tkm::widzety::OpisWiersza)
