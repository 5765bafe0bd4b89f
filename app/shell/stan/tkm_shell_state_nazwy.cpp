// Renaming files to their target names, renaming by hand and the name cell's row menu:
// commands of the main screen's state.
#include "app/shell/stan/tkm_shell_state.h"

#include "app/platforma/platforma.h"

#include <QPointer>

namespace tkm::stan {

using drzewo::PozycjaListy;

// Renames in bulk: the project proposes the changes, the user picks among them, and only the
// picked ones reach the disk. Nothing to change and nothing picked both end before any file is
// touched.
void TkmShellState::_zmienNazwy()
{
    if (!projekt().folder())
        return;
    const QList<zmiana_nazw::Zmiana> zmiany = projekt()._doZmianyNazwy();
    if (zmiany.isEmpty()) {
        _komunikat(QStringLiteral("Wszystkie nazwy są już zgodne z regułami"));
        return;
    }
    QPointer<TkmShellState> ja(this);
    const std::optional<QList<zmiana_nazw::Zmiana>> wybrane =
        rozmowa.potwierdzZmianeNazw(zmiana_nazw::doWyboru(zmiany, projekt().dane(), projekt().folder()));
    // An accepted dialog with every entry unticked counts as a cancel.
    if (!ja || !wybrane || wybrane->isEmpty())
        return;

    const zmiana_nazw::WynikZmianNazw wynik = tom::zmienNazwy(*projekt().folder(), *wybrane);
    QHash<QString, QString> nowe;
    for (const zmiana_nazw::Zmiana &z : *wybrane) {
        const QString cel = zmiana_nazw::sciezkaPoZmianie(z.sciezka, z.nowaNazwa);
        // The map is built from what the disk shows, not from the request: a file counts as
        // renamed only when its old path is gone and the new one exists. If one of three renames
        // fails, the map holds the other two and the selection keeps the failed file's old path.
        if (!platforma::stanPliku(z.sciezka).istnieje && platforma::stanPliku(cel).istnieje)
            nowe.insert(z.sciezka, cel);
    }
    // The selection moves to the new paths before the reload lists the files under them; in the
    // other order it would still hold paths that have no row.
    _poPrzemianowaniu(nowe);
    _odswiez();
    _komunikat(wynik.podsumowanie());
    if (!wynik.bledy.isEmpty())
        _pokazBledyNazw(wynik.bledy);
}

void TkmShellState::_poPrzemianowaniu(const QHash<QString, QString> &nowe)
{
    // With no file renamed there is no signal, so listeners are never given an empty map.
    if (nowe.isEmpty())
        return;
    // The selection is updated before the signal, so a listener that reads it already finds the
    // new paths.
    wybor.przemianuj(nowe);
    Q_EMIT przemianowano(nowe);
}

void TkmShellState::_pokazBledyNazw(const QStringList &bledy)
{
    rozmowa.pokazBledyNazw(bledy);
}

void TkmShellState::_poprawNazwePozycji(const PozycjaListy &wiersz)
{
    if (wiersz.czyFolder) {
        _komunikat(QStringLiteral("Poprawa nazwy dotyczy plików, nie folderów"));
        return;
    }
    const auto n = projekt().nazwy().constFind(wiersz.sciezka);
    // A row without a naming record gets an empty target, which is answered like a name that
    // already matches.
    const QString nowa = n == projekt().nazwy().cend() ? QString() : n->nowaNazwa;
    if (nowa.isEmpty() || nowa == wiersz.nazwa) {
        _komunikat(QStringLiteral("Nazwa już zgodna z regułami"));
        return;
    }
    const zmiana_nazw::WynikZmiany wynik = zmiana_nazw::zmienNazwe(wiersz.sciezka, nowa);
    _komunikat(wynik.komunikat);
    if (wynik.zmieniono) {
        // A single rename reports its own success, so the map needs no look at the disk; the new
        // path comes from the same function as in the bulk rename.
        _poPrzemianowaniu({{wiersz.sciezka, zmiana_nazw::sciezkaPoZmianie(wiersz.sciezka, nowa)}});
        _odswiez();
    }
}

void TkmShellState::_zmienNazwePozycji(const PozycjaListy &wiersz)
{
    QPointer<TkmShellState> ja(this);
    const std::optional<QString> wpisana = rozmowa.nowaNazwa(wiersz.nazwa, wiersz.czyFolder);
    if (!ja || !wpisana)
        return;
    // The dialog refuses such names; a front end that does not check is stopped here.
    if (const std::optional<QString> blad = zmiana_nazw::bladNazwy(*wpisana, wiersz.nazwa)) {
        _komunikat(*blad);
        return;
    }
    // The check above gets the text as typed, while the file gets it without surrounding spaces: "
    // plan.pdf " becomes "plan.pdf".
    const QString nowa = wpisana->trimmed();
    const zmiana_nazw::WynikZmiany wynik = zmiana_nazw::zmienNazwe(wiersz.sciezka, nowa);
    _komunikat(wynik.komunikat);
    if (wynik.zmieniono) {
        _poPrzemianowaniu({{wiersz.sciezka, zmiana_nazw::sciezkaPoZmianie(wiersz.sciezka, nowa)}});
        _odswiez();
    }
}

void TkmShellState::_menuNazwy(const PozycjaListy &wiersz, const QPoint &pozycja)
{
    // The menu concerns one row, so a wider selection shrinks to that row before the menu opens,
    // and stays so even if the menu is dismissed.
    _zaznaczJedna(wiersz.sciezka);

    const auto n = projekt().nazwy().constFind(wiersz.sciezka);
    // The automatic correction is offered only for a file whose naming record asks for a change;
    // folders and rows without a record get it disabled.
    const bool doPoprawy = !wiersz.czyFolder && n != projekt().nazwy().cend() && n->zmianaNazwy();
    const QList<Rozmowa::WpisMenu> wpisy{
        {QStringLiteral("otworz"), QStringLiteral("Otwórz"), true},
        {QStringLiteral("drukuj"), QStringLiteral("Drukuj"), !wiersz.czyFolder},
        {},
        {QStringLiteral("zmien"), QStringLiteral("Zmień nazwę"), true},
        {QStringLiteral("popraw"), QStringLiteral("Popraw nazwę automatycznie"), doPoprawy},
        {},
        {QStringLiteral("usun"), QStringLiteral("Usuń"), true},
    };
    QPointer<TkmShellState> ja(this);
    const std::optional<QString> wybor = rozmowa.menuPodreczne(wpisy, pozycja);
    if (!ja || !wybor)
        return;
    if (*wybor == QLatin1String("zmien"))
        _zmienNazwePozycji(wiersz);
    else if (*wybor == QLatin1String("popraw"))
        _poprawNazwePozycji(wiersz);
    else if (*wybor == QLatin1String("otworz"))
        _otworzPozycje(wiersz);
    else if (*wybor == QLatin1String("drukuj"))
        _drukujPozycje(wiersz);
    else if (*wybor == QLatin1String("usun"))
        _usunPozycje(wiersz);
}

} // namespace tkm::stan
