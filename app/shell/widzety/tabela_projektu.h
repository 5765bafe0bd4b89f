#pragma once

#include "app/shell/stan/tkm_shell_state.h"

#include <QWidget>

#include <optional>

class QLabel;

namespace tkm::widzety {

class ModelTabeli;
class NaglowekKolumn;
class NaglowekListy;
class PasekPionowyPrzypiety;
class PasekPoziomy;
class PasekWyszukiwania;
class WidokTabeli;

// The table area: the column header, the rows (or the empty-list text), the horizontal strip
// under them and the pinned vertical scrollbar in the 12-pixel strip at the right edge.
class TabelaProjektu : public QWidget
{
    Q_OBJECT
public:
    TabelaProjektu(TkmShellState &stan, QWidget *rodzic = nullptr);

    WidokTabeli *widok() const { return lista; }
    ModelTabeli *model() const { return modelTabeli; }
    NaglowekKolumn *naglowek() const { return naglowekKolumn; }
    PasekPionowyPrzypiety *pasekPionowy() const { return pionowy; }
    PasekPoziomy *pasekPoziomy() const { return poziomy; }

Q_SIGNALS:
    void przesunietoPoziomo(int przesuniecie);

protected:
    void resizeEvent(QResizeEvent *zdarzenie) override;

private:
    void _odswiez();
    void _uloz();
    // Measures each narrow column's header and widest value in the table's fonts and gives the
    // widths to the state, when what the columns show may have changed.
    void _zmierzKolumny();

    // What the measured widths depend on: the tree, the scan and the entries by hand (a click
    // that only selects measures nothing).
    struct PodstawaPomiaru
    {
        std::optional<QString> folder;
        const void *wiersze = nullptr;
        int pokolenie = -1;
        bool skan = false;
        qsizetype fakty = -1;
        numeracja::ReczneWpisy nr, segr, grupy, nrPliku;
        bool operator==(const PodstawaPomiaru &) const = default;
    };

    TkmShellState &stan;
    std::optional<QString> folderWidoku; // the folder the scroll positions belong to
    std::optional<PodstawaPomiaru> zmierzone;
    ModelTabeli *modelTabeli = nullptr;
    NaglowekKolumn *naglowekKolumn = nullptr;
    WidokTabeli *lista = nullptr;
    QLabel *pusta = nullptr;
    PasekPionowyPrzypiety *pionowy = nullptr;
    PasekPoziomy *poziomy = nullptr;
};

// What the body shows for an open folder: the search bar while it is on, the list header and
// the table.
class WidokFolderu : public QWidget
{
    Q_OBJECT
public:
    WidokFolderu(TkmShellState &stan, QWidget *rodzic = nullptr);

    TabelaProjektu *tabela() const { return tabelaProjektu; }
    PasekWyszukiwania *pasekWyszukiwania() const { return pasek; }
    NaglowekListy *naglowekListy() const { return naglowek; }

private:
    void _odswiez();

    TkmShellState &stan;
    PasekWyszukiwania *pasek = nullptr;
    NaglowekListy *naglowek = nullptr;
    TabelaProjektu *tabelaProjektu = nullptr;
};

} // namespace tkm::widzety
