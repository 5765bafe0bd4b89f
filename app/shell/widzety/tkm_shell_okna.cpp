// The main window's answers to the questions of renaming, the project data, the manual
// entries and the PDF commands: real dialogs and pop-up menus.
#include "app/shell/widzety/tkm_shell.h"

#include "app/sheets/podglad_podzialu.h"
#include "app/shell/widzety/okna_nazw.h"
#include "app/shell/widzety/okna_wpisow.h"
#include "app/shell/widzety/okno_danych_projektu.h"
#include "app/shell/widzety/okno_nadpisywania.h"
#include "app/shell/widzety/okno_przegladu.h"
#include "app/shell/widzety/okno_wydruku.h"
#include "app/shell/widzety/styl_menu.h"

#include <QAction>
#include <QMenu>
#include <QSplitter>
#include <QTreeWidget>

namespace tkm::widzety {

// Shows the entries as a pop-up and waits in QMenu::exec() until the user chooses or dismisses it.
// The result is the key of the chosen entry, not its title; a dismissed menu gives nullopt.
// `pozycja` is passed to exec() as it is, so it has to be in global screen coordinates.
std::optional<QString> TkmShell::menuPodreczne(const QList<WpisMenu> &wpisy, const QPoint &pozycja)
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("menu-podreczne"));
    styl_menu::ustaw(menu);
    for (const WpisMenu &wpis : wpisy) {
        // An empty key marks a separator, and the entry's title and enabled flag are then ignored.
        // An entry that can be chosen therefore needs a key.
        if (wpis.klucz.isEmpty()) {
            menu.addSeparator();
            continue;
        }
        QAction *akcja = menu.addAction(wpis.tytul);
        akcja->setObjectName(wpis.klucz);
        // The key travels with the action as its data, which is what is read back after exec().
        akcja->setData(wpis.klucz);
        akcja->setEnabled(wpis.wlaczony);
    }
    const QAction *wybrana = menu.exec(pozycja);
    if (!wybrana)
        return std::nullopt;
    // The action belongs to the menu on the stack, so the key is copied out before the menu goes
    // away.
    return wybrana->data().toString();
}

std::optional<bool> TkmShell::pytajNadpisz(const QString &tekst, const QString &przyrostek,
                                           const QString &tytul, const QString &klucz, bool domyslnie)
{
    return okno_nadpisywania::zapytaj(this, tekst, przyrostek, tytul, klucz, domyslnie);
}

std::optional<podglad_podzialu::WynikPodgladuPodzialu>
TkmShell::podgladPodzialu(const QString &nazwa, const std::optional<pdf_info::InfoPdf> &info, int liczbaStron,
                          bool rozneFormaty, const QString &sciezka)
{
    return podglad_podzialu::zapytaj(this, nazwa, info, liczbaStron, rozneFormaty, sciezka);
}

std::optional<QList<zmiana_nazw::Zmiana>>
TkmShell::potwierdzZmianeNazw(const QList<zmiana_nazw::WyborZmiany> &wpisy)
{
    return okna_nazw::potwierdz(this, wpisy);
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

std::optional<QString> TkmShell::wpisNr(const wpisy::OknoNr &okno)
{
    return okna_wpisow::zapytajNr(this, okno);
}

std::optional<QString> TkmShell::wpisOpisu(const wpisy::OknoWpisu &okno)
{
    return okna_wpisow::zapytajWpis(this, okno);
}

// Shows a result that has already been computed and records what it was based on, so that
// _odswiezPrzeglad can tell later whether the project has moved on.
void TkmShell::pokazPrzeglad(const przeglad_wydruku::Przeglad &wynik)
{
    // Opened anew, the list starts fresh; what was struck off before is history.
    przeglad->wyczysc();
    przeglad->ustaw(wynik, przeglad_wydruku::naprawy(stanEkranu.projekt(), wynik));
    // These are the same three values, in the same order, that _odswiezPrzeglad compares. If the
    // two places differed, the next refresh would compute the list again for an unchanged project.
    podstawaPrzegladu = {stanEkranu.projekt().pozycje().constData(), stanEkranu.projekt().skan().pokolenie(),
                         stanEkranu.projekt().infoPdf().size()};
    // Read before show(), which changes the answer. Only a panel that was hidden gets the default
    // sizes; one already open keeps the split the user dragged.
    const bool bylUkryty = przeglad->isHidden();
    przeglad->show();
    if (bylUkryty) {
        // The table keeps two thirds of the height; the list is a companion, not a page.
        const int wysokosc = podzialPrzegladu->height();
        // The table gets the remainder rather than a computed two thirds, so the parts add up
        // exactly: a height of 1000 gives 667 and 333.
        podzialPrzegladu->setSizes({wysokosc - wysokosc / 3, wysokosc / 3});
    }
    przeglad->lista()->setFocus(Qt::OtherFocusReason);
}

void TkmShell::_odswiezPrzeglad()
{
    // Nothing is computed while the panel is hidden, no folder is open, or a scan or PDF command
    // is running. The stored basis stays untouched here, so the first call after the work ends
    // still sees the difference and catches up.
    if (przeglad->isHidden() || !stanEkranu.projekt().folder() || stanEkranu.skanujeSie() ||
        stanEkranu.obrobkaPdf())
        return;
    const PodstawaPrzegladu teraz{stanEkranu.projekt().pozycje().constData(),
                                  stanEkranu.projekt().skan().pokolenie(),
                                  stanEkranu.projekt().infoPdf().size()};
    // The entries are compared by the address of their data and the PDF facts by their number, not
    // by content, which keeps repeated calls cheap.
    if (teraz == podstawaPrzegladu)
        return;
    podstawaPrzegladu = teraz;
    const przeglad_wydruku::Przeglad wynik = przeglad_wydruku::sprawdzPrzedWydrukiem(stanEkranu.projekt());
    // Unlike pokazPrzeglad, this neither clears the panel first nor moves the focus or the
    // splitter, so an update does not interrupt the user's work elsewhere in the window.
    przeglad->ustaw(wynik, przeglad_wydruku::naprawy(stanEkranu.projekt(), wynik));
}

std::optional<bool> TkmShell::potwierdzWydruk(const QString &tekst)
{
    return okno_wydruku::zapytaj(this, tekst);
}

} // namespace tkm::widzety
