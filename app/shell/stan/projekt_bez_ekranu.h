#pragma once

#include "app/shell/stan/rozmowa.h"
#include "app/shell/stan/tkm_shell_state.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace tkm::stan {

// Answers the main screen's questions without a screen: messages and report dialogs are
// kept for printing, every other dialog is cancelled.
class CichaRozmowa : public Rozmowa
{
public:
    void komunikat(const QString &tekst) override { komunikaty << tekst; }
    int oknoInfo(const QStringList &, char16_t, const QString &tekst, const QString &tytul) override
    {
        raporty << Raport{tytul, tekst};
        return -1;
    }
    WyborFolderu wybierzFolder() override { return {}; }

    struct Raport
    {
        QString tytul;
        QString tekst;
    };
    QStringList komunikaty;
    QList<Raport> raporty;
};

// A project opened exactly as the program opens it, for `tkm` and the benchmarks: settings, generated files,
// the tree with nothing collapsed, names, the full PDF scan and the numbering.
struct ProjektBezEkranu
{
    CichaRozmowa rozmowa;
    TkmShellState stan{rozmowa};
    QString folder; // absolute and clean, as the folder picker gives it

    // Opens the folder and waits for the scan. Returns the read error, or an empty text.
    QString otworz(const QString &podany);
};

} // namespace tkm::stan

namespace tkm {
using stan::CichaRozmowa;
using stan::ProjektBezEkranu;
} // namespace tkm
