#pragma once

#include "app/shell/stan/rozmowa.h"
#include "app/shell/stan/tkm_shell_state.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

class QLabel;
class QPushButton;
class QProgressBar;
class QSplitter;
class QStackedWidget;
class QToolButton;

namespace tkm {
class WersjaEtykieta;
}

namespace tkm::widzety {

class MenuGlowne;
class PanelPodgladu;
class PanelPrzegladu;
class WidokFolderu;

// The program's only screen: title bar, body and status line. It draws `TkmShellState` and
// answers its questions with real dialogs.
class TkmShell : public QWidget, public Rozmowa
{
    Q_OBJECT
public:
    // `argumenty`: the command line without the program's own path; a first argument that is
    // an existing folder opens that folder at start.
    explicit TkmShell(const QStringList &argumenty = {}, QWidget *rodzic = nullptr);
    ~TkmShell() override;

    TkmShellState &stan() { return stanEkranu; }

    void komunikat(const QString &tekst) override;
    int oknoInfo(const QStringList &akcje, char16_t ikona, const QString &tekst,
                 const QString &tytul) override;
    WyborFolderu wybierzFolder() override;
    // The questions of renaming, the project data and the manual entries (tkm_shell_okna.cpp).
    std::optional<QString> menuPodreczne(const QList<WpisMenu> &wpisy, const QPoint &pozycja) override;
    std::optional<QList<zmiana_nazw::Zmiana>>
    potwierdzZmianeNazw(const QList<zmiana_nazw::WyborZmiany> &wpisy) override;
    void pokazBledyNazw(const QStringList &bledy) override;
    std::optional<QString> nowaNazwa(const QString &nazwa, bool czyFolder) override;
    std::optional<dane_projektu::DaneProjektu>
    daneProjektu(const dane_projektu::DaneProjektu &start) override;
    std::optional<QString> wpisNr(const wpisy::OknoNr &okno) override;
    std::optional<QString> wpisOpisu(const wpisy::OknoWpisu &okno) override;
    // The questions of the PDF commands (tkm_shell_okna.cpp).
    std::optional<bool> pytajNadpisz(const QString &tekst, const QString &przyrostek, const QString &tytul,
                                     const QString &klucz, bool domyslnie) override;
    std::optional<podglad_podzialu::WynikPodgladuPodzialu>
    podgladPodzialu(const QString &nazwa, const std::optional<pdf_info::InfoPdf> &info, int liczbaStron,
                    bool rozneFormaty, const QString &sciezka) override;
    // The questions of the desktop services (tkm_shell_uslugi.cpp).
    bool potwierdzUsuniecie(const QString &tytul, const QString &tekst) override;
    std::optional<QString> pobierzInstalator(const QString &adres, const QString &plik) override;
    void pokazPomoc(const QString &tekst) override;
    // The preflight's work list, docked under the table (tkm_shell_okna.cpp).
    void pokazPrzeglad(const przeglad_wydruku::Przeglad &przeglad) override;
    // The print volume's confirmation (tkm_shell_okna.cpp).
    std::optional<bool> potwierdzWydruk(const QString &tekst) override;

protected:
    void resizeEvent(QResizeEvent *zdarzenie) override;
    void closeEvent(QCloseEvent *zdarzenie) override;

private:
    QWidget *_pasekTytulu();
    QWidget *_pustyStan();
    QWidget *_widokBledu();
    QWidget *_liniaStatusu();
    void _odswiezWidok();
    void _odswiezStatus();
    void _odswiezObrobke();
    void _odswiezPodglad();
    void _ulozKomunikat();
    // The work list follows the project: after a rename, a batch or a refresh it is brought up
    // to date (tkm_shell_okna.cpp).
    void _odswiezPrzeglad();

    TkmShellState stanEkranu;
    QLabel *tytulProjektu = nullptr;
    QLabel *tytulFolderu = nullptr;
    QList<QToolButton *> przyciski;
    MenuGlowne *menu = nullptr;
    QStackedWidget *cialo = nullptr;
    QLabel *tekstBledu = nullptr;
    QPushButton *domyslneUstawienia = nullptr; // shown only for an unreadable settings file
    QSplitter *podzial = nullptr;
    WidokFolderu *widokFolderu = nullptr;
    PanelPodgladu *podglad = nullptr;
    QToolButton *przyciskPodgladu = nullptr;
    QSplitter *podzialPrzegladu = nullptr;
    PanelPrzegladu *przeglad = nullptr;
    // What the work list was computed from: the tree, the scan, the names.
    struct PodstawaPrzegladu
    {
        const void *pozycje = nullptr;
        int pokolenie = -1;
        qsizetype fakty = -1;
        bool operator==(const PodstawaPrzegladu &) const = default;
    };
    PodstawaPrzegladu podstawaPrzegladu;
    std::optional<QString> folderFokusu; // the project the focus and the panes were set for
    QStackedWidget *status = nullptr;
    QProgressBar *pasekPostepu = nullptr;
    QLabel *tekstPostepu = nullptr;
    QLabel *plikPostepu = nullptr;
    QLabel *opisInstalacji = nullptr;
    QLabel *stanUstawien = nullptr;
    QWidget *obrobka = nullptr; // the busy indicator of a PDF command
    QLabel *tekstObrobki = nullptr;
    QProgressBar *postepObrobki = nullptr;
    QToolButton *przerwij = nullptr; // "Przerwij", shown while a batch or the print volume runs
    QLabel *wiadomosc = nullptr;
    QLabel *ostatniKomunikat = nullptr; // the status line keeps the last message
    QTimer czasWiadomosci;
    QElapsedTimer zamknietoMenu; // when the main menu last closed
    WersjaEtykieta *wersja = nullptr;
};

} // namespace tkm::widzety
