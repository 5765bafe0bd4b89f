/*
 * Both exports refuse to start without an open folder, then hand the project's export view to a
 * writer and pass its outcome to one presenter. That presenter either says why nothing was
 * written, or reloads the table, selects the new file and shows the report.
 */
#include "app/shell/stan/tkm_shell_state.h"

#include "app/tom/komorki.h"

namespace tkm::stan {

using drzewo::PozycjaListy;

void TkmShellState::_pokazEksport(const eksport_projektu::WynikEksportu &wynik)
{
    if (!wynik.ok()) {
        _komunikat(wynik.blad);
        return;
    }
    // The folder is read again first, so that the new file can have a row by the time it is
    // selected.
    _odswiez();
    _zaznaczJedna(wynik.sciezka);
    _oknoInfo({przyciskRaportu()}, ikona_info::sukces, wynik.raport.join(QLatin1Char('\n')), wynik.tytul);
}

void TkmShellState::_eksportXlsx()
{
    if (!projekt().folder()) {
        _komunikat(QStringLiteral("Eksport XLSX — najpierw wskaż folder projektu"));
        return;
    }
    _pokazEksport(eksport_projektu::eksportujTabele(projekt()._widokEksportu()));
}

void TkmShellState::_eksportSpisTresci()
{
    if (!projekt().folder()) {
        _komunikat(QStringLiteral("Spis treści — najpierw wskaż folder projektu"));
        return;
    }
    _pokazEksport(eksport_projektu::eksportujSpisTresci(projekt()._widokEksportu()));
}

} // namespace tkm::stan
