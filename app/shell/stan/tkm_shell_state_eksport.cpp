#include "app/shell/stan/tkm_shell_state.h"

#include "app/shell/stan/komorki.h"

namespace tkm::stan {

using drzewo::PozycjaListy;

eksport_projektu::WidokProjektu TkmShellState::_widokEksportu() const
{
    eksport_projektu::WidokProjektu widok;
    widok.folder = folder().value_or(QString());
    widok.pozycje = pozycje();
    if (dane())
        widok.dane = *dane();
    widok.pozaTabela = opisPozaDrzewem();
    widok.komorkiWiersza = [this](const PozycjaListy &wiersz) { return _wierszXlsx(wiersz); };
    widok.wpisyRowu = [this](const PozycjaListy &wiersz) {
        return spis_tresci::WpisyRowu{reczneGrupy().value(wiersz.sciezka),
                                      reczneNrPliku().value(wiersz.sciezka), _zakresStrony(wiersz)};
    };
    return widok;
}

QVariantList TkmShellState::_wierszXlsx(const PozycjaListy &wiersz) const
{
    const komorki::Wiersz przygotowany = komorki::przygotuj(*this, wiersz);
    QVariantList wartosci;
    for (int kolumna = 1; kolumna <= 16; ++kolumna)
        wartosci << komorki::wartoscEksportu(*this, przygotowany, kolumna);
    return wartosci;
}

void TkmShellState::_pokazEksport(const eksport_projektu::WynikEksportu &wynik)
{
    if (!wynik.ok()) {
        _komunikat(wynik.blad);
        return;
    }
    _odswiez();
    _zaznaczJedna(wynik.sciezka);
    _oknoInfo({przyciskRaportu()}, ikona_info::sukces, wynik.raport.join(QLatin1Char('\n')), wynik.tytul);
}

void TkmShellState::_eksportXlsx()
{
    if (!folder()) {
        _komunikat(QStringLiteral("Eksport XLSX — najpierw wskaż folder projektu"));
        return;
    }
    _pokazEksport(eksport_projektu::eksportujTabele(_widokEksportu()));
}

void TkmShellState::_eksportSpisTresci()
{
    if (!folder()) {
        _komunikat(QStringLiteral("Spis treści — najpierw wskaż folder projektu"));
        return;
    }
    _pokazEksport(eksport_projektu::eksportujSpisTresci(_widokEksportu()));
}

} // namespace tkm::stan
