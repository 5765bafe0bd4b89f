// The main window's answers to the questions of renaming, the project data and the manual
// entries: real dialogs and pop-up menus.
#include "app/shell/tkm_shell.h"

#include "app/shell/okna_nazw.h"
#include "app/shell/okna_wpisow.h"
#include "app/shell/okno_danych_projektu.h"

#include <QAction>
#include <QMenu>

namespace tkm {

// Blocks until the menu closes, then returns the chosen entry's key, or nothing when the menu was
// dismissed.
std::optional<QString> TkmShell::menuPodreczne(const QList<WpisMenu> &wpisy, const QPoint &pozycja)
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("menu-podreczne"));
    for (const WpisMenu &wpis : wpisy) {
        // An entry without a key is a divider, so a command with an empty key could not be chosen.
        if (wpis.klucz.isEmpty()) {
            menu.addSeparator();
            continue;
        }
        QAction *akcja = menu.addAction(wpis.tytul);
        akcja->setObjectName(wpis.klucz);
        // The key travels with the action and is what the method returns; titles are free to
        // change.
        akcja->setData(wpis.klucz);
        akcja->setEnabled(wpis.wlaczony);
    }
    const QAction *wybrana = menu.exec(pozycja);
    if (!wybrana)
        return std::nullopt;
    // Read while `menu` is still alive, because it owns the action.
    return wybrana->data().toString();
}

bool TkmShell::potwierdzZmianeNazw(const QList<zmiana_nazw::Zmiana> &zmiany)
{
    return okna_nazw::potwierdz(this, zmiany);
}

void TkmShell::pokazBledyNazw(const QStringList &bledy)
{
    okna_nazw::pokazBledy(this, bledy);
}

std::optional<QString> TkmShell::nowaNazwa(const QString &nazwa, bool czyFolder)
{
    return okna_nazw::zapytaj(this, nazwa, czyFolder);
}

std::optional<dane_projektu::DaneProjektu> TkmShell::daneProjektu(const dane_projektu::DaneProjektu &start)
{
    return okno_danych_projektu::zapytaj(this, start);
}

// The optional passes through unchanged, so the caller can still tell an empty text from no
// answer.
std::optional<QString> TkmShell::wpisNr(const wpisy::OknoNr &okno)
{
    return okna_wpisow::zapytajNr(this, okno);
}

std::optional<QString> TkmShell::wpisOpisu(const wpisy::OknoWpisu &okno)
{
    return okna_wpisow::zapytajWpis(this, okno);
}

} // namespace tkm
