/*
 * Serves the state's visible list to a table view and builds each row on first request.
 * przeladuj() empties the cache and gives it one empty slot per visible row; data() checks the
 * index and reads text, cells and descriptions through wiersz(), which fills the slot, while
 * tooltips and paths come straight from the state.
 */
#include "app/shell/widzety/model_tabeli.h"

#include "app/shell/stan/tkm_shell_state.h"
#include "app/tom/kolumny.h"

namespace tkm::widzety {

// The state is held by reference and must outlive the model. There are no rows until przeladuj()
// is called.
ModelTabeli::ModelTabeli(const TkmShellState &stan, QObject *rodzic)
    : QAbstractTableModel(rodzic)
    , stan(stan)
{
}

ModelTabeli::~ModelTabeli() = default;

void ModelTabeli::przeladuj()
{
    beginResetModel();
    // Clearing first drops the built rows; resize() alone would keep the old ones in the slots
    // that remain.
    pamiec.clear();
    pamiec.resize(static_cast<size_t>(stan.widoczne().size()));
    endResetModel();
}

int ModelTabeli::rowCount(const QModelIndex &rodzic) const
{
    return rodzic.isValid() ? 0 : static_cast<int>(pamiec.size());
}

int ModelTabeli::columnCount(const QModelIndex &rodzic) const
{
    return rodzic.isValid() ? 0 : kolumny::liczbaKolumn;
}

// The index must be below both the cache size and the current `widoczne` size, which data() checks
// beforehand. The reference holds until the next przeladuj(), as each row is its own heap object.
const ModelTabeli::WierszTabeli &ModelTabeli::wiersz(int indeks) const
{
    std::unique_ptr<WierszTabeli> &miejsce = pamiec[static_cast<size_t>(indeks)];
    if (!miejsce) {
        const drzewo::PozycjaListy &pozycja = stan.widoczne()[indeks];
        const tom::WierszTomu &dane = stan.projekt().wiersz(pozycja);
        miejsce = std::make_unique<WierszTabeli>();
        OpisWiersza &opis = miejsce->opis;
        opis.poziom = pozycja.poziom;
        opis.czyFolder = pozycja.czyFolder;
        opis.maDzieci = pozycja.maDzieci;
        opis.zwiniety = pozycja.zwiniety;
        opis.zaznaczony = stan.zaznaczone().contains(pozycja.sciezka);
        opis.wykluczony = dane.wiersz.wykluczony;
        opis.kolej = stan._kolejZaznaczenia(pozycja);
        opis.ikona = dane.ikona;
        opis.fragmenty = dane.fragmenty;
        miejsce->komorki = dane.komorki;
        ++licznikWierszy;
    }
    return *miejsce;
}

QVariant ModelTabeli::data(const QModelIndex &indeks, int rola) const
{
    if (!checkIndex(indeks, CheckIndexOption::IndexIsValid))
        return {};
    // The rows mirror `widoczne` as it was at the last reset; a state changed since then is
    // answered at the next reset.
    if (indeks.row() >= stan.widoczne().size())
        return {};
    const int kolumna = indeks.column();
    switch (rola) {
    case Qt::DisplayRole:
        return wiersz(indeks.row()).komorki[static_cast<size_t>(kolumna)].tekst;
    case Qt::ToolTipRole: {
        // Read past the cache, so asking for a tooltip does not build a row or raise the counter.
        const QString &tekst =
            stan.projekt().wiersz(stan.widoczne()[indeks.row()]).podpowiedzi[static_cast<size_t>(kolumna)];
        return tekst.isEmpty() ? QVariant() : QVariant(tekst);
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(kolumny::kolumnyTabeli()[kolumna].wyrownanie | Qt::AlignVCenter);
    case KomorkaRola:
        return QVariant::fromValue(wiersz(indeks.row()).komorki[static_cast<size_t>(kolumna)]);
    case WierszRola:
        return QVariant::fromValue(wiersz(indeks.row()).opis);
    case SciezkaRola:
        return stan.widoczne()[indeks.row()].sciezka;
    default:
        return {};
    }
}

QVariant ModelTabeli::headerData(int sekcja, Qt::Orientation orientacja, int rola) const
{
    if (orientacja != Qt::Horizontal || rola != Qt::DisplayRole || sekcja < 0 ||
        sekcja >= kolumny::liczbaKolumn)
        return {};
    return kolumny::kolumnyTabeli()[sekcja].tytul;
}

} // namespace tkm::widzety
