#pragma once

#include "app/pdf_forming/formowanie_pdf.h"
#include "app/project/drzewo.h"
#include "app/services/aktualizacja.h"
#include "app/shell/stan/filtr_tabeli.h"
#include "app/shell/stan/rozmowa.h"
#include "app/shell/stan/sprawdzanie_wersji.h"
#include "app/shell/stan/uklad_kolumn.h"
#include "app/shell/stan/zaznaczenie.h"
#include "app/tom/dziennik.h"
#include "app/tom/obrobka_wsadowa.h"
#include "app/tom/projekt.h"
#include "app/tom/wsad_pdf.h"
#include "app/tom/wydruk_tomu.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tkm::stan {

using tom::PostepSkanu;
using tom::RodzajWpisu;

// One entry of the main menu; an entry without a key is a divider.
struct PozycjaMenu
{
    QString klucz;
    QString tytul;
    QString podtytul;
    char16_t ikona = 0; // code point in the icon font
    bool wlaczona = true;
};

// One button of the title bar, left to right.
struct PrzyciskPaska
{
    QString klucz;
    QString podpowiedz;
    char16_t ikona = 0;
    bool wlaczony = true;
    bool zaznaczony = false;
};

// The main screen's state: one open project (`tom::Projekt`: its folder, facts, numbering and
// row records) and what only the screen has, each in a file pair named after it:
//   zaznaczenie         the ordered selection and its anchor
//   filtr_tabeli        the search bar and the rows it leaves in view
//   uklad_kolumn        hidden columns, weights, widths of the last layout
//   sprawdzanie_wersji  the update check
// plus the dialogs (`Rozmowa`) and the workers of the batch and the print volume with their
// progress. Its commands are the user's gestures, spread over tkm_shell_state_*.cpp by area:
// each asks what the project's operation needs and presents what it returns. Widgets read
// the project through `projekt()` and change anything only through the methods here (intents
// such as "a click on this row, on its arrow"); `zmieniono` tells them to redraw.
class TkmShellState : public QObject
{
    Q_OBJECT
public:
    explicit TkmShellState(Rozmowa &rozmowa, QObject *rodzic = nullptr);
    ~TkmShellState() override;

    using Modyfikatory = stan::Modyfikatory;
    using UkladTabeli = stan::UkladTabeli;

    // --- What the screen shows (read-only) ---
    // The open project (none open: its folder is empty).
    const tom::Projekt &projekt() const { return projektTomu; }
    // The project's scan, for tests that hold it at a file.
    tom::SkanPdf &skan() { return projektTomu.skan(); }
    const QList<drzewo::PozycjaListy> &widoczne() const { return filtr.widoczne(); }
    const QStringList &zaznaczone() const { return wybor.zaznaczone(); }
    const std::optional<QString> &kotwica() const { return wybor.kotwica(); }
    bool filtrWlaczony() const { return filtr.wlaczony(); }
    const QString &filtrZawiera() const { return filtr.zawiera(); }
    const QString &filtrOraz() const { return filtr.oraz(); }
    const QString &filtrBez() const { return filtr.bez(); }
    const QSet<int> &ukryteKolumny() const { return kolumnyTabeli.ukryteKolumny(); }
    const QList<double> &wagiKolumn() const { return kolumnyTabeli.wagiKolumn(); }
    const QList<double> &szerokosciKolumn() const { return kolumnyTabeli.szerokosciKolumn(); }
    const std::optional<tom::PostepSkanu> &postepSkanu() const { return projektTomu.skan().postep(); }
    bool sprawdzamWersje() const { return wersje.sprawdzam(); }
    // The newer release the last update check found; where updates come from.
    const std::optional<aktualizacja::Wydanie> &noweWydanie() const { return wersje.noweWydanie(); }
    const aktualizacja::UstawieniaAktualizacji &aktualizacje() const { return wersje.zrodlo(); }
    // The title of the PDF command working in the background, none when none is.
    const std::optional<QString> &obrobkaPdf() const { return trwajacaObrobka; }
    // Whether a scan is running (the status line shows its progress).
    bool skanujeSie() const { return postepSkanu().has_value(); }

    // Where the update check looks (the program's settings, or a test's own server).
    void ustawAktualizacje(aktualizacja::UstawieniaAktualizacji zrodlo);
    // An entry typed by hand into a cell of `sciezka`'s row; an empty one removes it.
    void ustawWpisRecznie(RodzajWpisu rodzaj, const QString &sciezka, const QString &wartosc);

    // Commands and derived values of the screen (the widgets, `tkm` and the tests call them).
    void _komunikat(const QString &tekst);
    int _oknoInfo(const QStringList &akcje, char16_t ikona, const QString &tekst, const QString &tytul);
    void _wybierzFolder();
    void _otworzFolder(const QString &sciezka);
    void _odswiez();
    void _przelaczFiltr();
    void _przeliczFiltr();
    void _przelaczKolumne(int indeks);
    // Chooses a main-menu entry by its key.
    void wybierzZMenu(const QString &klucz);
    // "Cofnij": takes back the project's newest operation still in its journal and reports
    // what came back and which files were left because they changed since.
    void _cofnij();

    bool filtrAktywny() const;

    // The spreadsheet exports: the whole table, and the table of contents. They read the
    // project through its export view (what `tkm` hands them too) and the state presents
    // their result: the report, or the message that says why nothing was written.
    void _eksportXlsx();
    void _eksportSpisTresci();
    void _pokazEksport(const eksport_projektu::WynikEksportu &wynik);

    // Renaming: all files to their targets, one file to its target, one entry by hand, and
    // the row menu of the name cell (`pozycja`: where on the screen the menu opens).
    void _zmienNazwy();
    void _poprawNazwePozycji(const drzewo::PozycjaListy &wiersz);
    void _zmienNazwePozycji(const drzewo::PozycjaListy &wiersz);
    void _pokazBledyNazw(const QStringList &bledy);
    void _menuNazwy(const drzewo::PozycjaListy &wiersz, const QPoint &pozycja);

    // The project data dialog and storing its result.
    void _edytujDaneProjektu();
    // The open folder's settings file cannot be read: it is moved aside as a dated copy and
    // the folder is read again with the defaults; the user is told where the copy went.
    void _ustawieniaDomyslne();

    // Manual entries of the "NR", "SEGR", "GR" and "NR PLIKU" cells.
    void _edytujNr(const drzewo::PozycjaListy &wiersz);
    QList<drzewo::PozycjaListy> _celEdycjiNr(const drzewo::PozycjaListy &wiersz) const;
    QList<drzewo::PozycjaListy> _celWpisuOpisu(const drzewo::PozycjaListy &wiersz) const;
    void _menuWpisu(const drzewo::PozycjaListy &wiersz, const QPoint &pozycja);
    std::optional<QString> _dialogWpisu(const wpisy::OknoWpisu &okno);
    void _wpiszSegregator(const drzewo::PozycjaListy &wiersz, const QList<drzewo::PozycjaListy> &cele);
    void _wpiszGrupe(const drzewo::PozycjaListy &wiersz, const QList<drzewo::PozycjaListy> &cele);
    void _wpiszNrPliku(const drzewo::PozycjaListy &wiersz, const QList<drzewo::PozycjaListy> &cele);

    // --- The table: column layout, selection, search, expanding folders, cell gestures ---
    // (tkm_shell_state_tabela.cpp; the gesture hooks in tkm_shell_state_gesty.cpp)
    QList<double> _szerokosciBazowe() const;
    QList<int> _widoczneKolumn() const;
    bool _widac(int indeks) const;
    int _indeksKolumny(const QString &tytul) const;
    void _wczytajKolumny(const std::optional<QString> &folderKolumn = std::nullopt);
    void _zapiszKolumny();
    void _przywrocSzerokosci();
    void _przesunGranice(int pozycja, double dx, double szerokosc);
    double _przypnijSzerokosci(QList<double> &szerokosci, const QList<int> &widoczne, double w) const;
    // The layout for a table area `szerokoscObszaru` wide (its rows' padding and the pinned
    // scrollbar's strip included). `_ulozTabele` also keeps the widths in `szerokosciKolumn`.
    UkladTabeli ukladKolumn(double szerokoscObszaru) const;
    UkladTabeli _ulozTabele(double szerokoscObszaru);
    // The texts each narrow column must show whole: its typical widest values and every value
    // it shows in the open project (one list per column, empty for the other columns).
    QList<QStringList> probkiKolumn() const;
    // The width each column needs, as the table measured it in its fonts (17 values): its
    // header, and for a narrow column its widest value too. While the project stores no
    // layout, the columns fit them.
    void ustawSzerokosciTresci(const QList<double> &potrzebne);

    void _przelaczZaznaczenie(const drzewo::PozycjaListy &wiersz, Modyfikatory modyfikatory);
    void _zaznaczJedna(const QString &sciezka);
    std::optional<int> _kolejZaznaczenia(const drzewo::PozycjaListy &wiersz) const;
    // The keyboard's intents on the selection: the current row moved to shown row `cel` (Shift
    // extends from the anchor, Ctrl moves without selecting), Space on a row, Ctrl+A.
    void przesunBiezacy(int cel, Modyfikatory modyfikatory);
    void przelaczWiersz(const QString &sciezka);
    void zaznaczWszystkiePliki();
    // Esc on the table: the search first (its fields cleared), then the selection. Says
    // whether it did anything.
    bool wycofaj();
    // Field 0, 1 or 2 of the search bar changed.
    void ustawFiltr(int pole, const QString &tekst);
    void _wyczyscFiltry();

    void _przelaczFolder(const drzewo::PozycjaListy &wiersz);
    // A click on a row; `naStrzalce` when it pressed a folder's expand arrow.
    void _kliknijWiersz(const drzewo::PozycjaListy &wiersz, bool naStrzalce, Modyfikatory modyfikatory);
    void _podwojnyKlikFolderu(const drzewo::PozycjaListy &wiersz, bool naStrzalce);
    // Whether a double click on the cell means something (then a single click there waits
    // until it is clear that no second click follows).
    bool maDwuklik(const drzewo::PozycjaListy &wiersz, int kolumna) const;
    void dwuklikKomorki(const drzewo::PozycjaListy &wiersz, int kolumna, bool naStrzalce);
    // A secondary click or a long press on a cell (`pozycja`: where on the screen its menu opens).
    void menuKomorki(const drzewo::PozycjaListy &wiersz, int kolumna, const QPoint &pozycja);
    // Gestures whose commands come with other work; each says so until it is connected.
    void _gestOtworz(const drzewo::PozycjaListy &wiersz);
    void _gestMenuNazwy(const drzewo::PozycjaListy &wiersz, const QPoint &pozycja);
    void _gestNr(const drzewo::PozycjaListy &wiersz);
    void _gestMenuWodny(const drzewo::PozycjaListy &wiersz, const QPoint &pozycja);
    void _gestMenuStrona(const drzewo::PozycjaListy &wiersz, const QPoint &pozycja);
    void _gestMenuFormat(const drzewo::PozycjaListy &wiersz, const QPoint &pozycja);
    void _gestMenuWpisu(const drzewo::PozycjaListy &wiersz, const QPoint &pozycja);

    // --- PDF commands of the "FORMAT", "STRONA" and "WODNY" cells (tkm_shell_state_pdf.cpp) ---

    // "Zakończ" and closing the window: at once when nothing works in the background;
    // otherwise the user is asked, and the program ends after the command (never while it
    // still writes a file, and never leaving it running with no window).
    void _zakoncz();
    // Whether the window may close now (asks, as `_zakoncz`, when a command runs).
    bool _moznaZamknac();

    static Rozmowa::WpisMenu _pozycjaFormatu(const QString &wartosc, const QString &tekst, bool wlaczona);
    void _menuFormat(const drzewo::PozycjaListy &wiersz, const QPoint &pozycja);
    void _menuStrona(const drzewo::PozycjaListy &wiersz, const QPoint &pozycja);
    void _menuWodny(const drzewo::PozycjaListy &wiersz, const QPoint &pozycja);
    std::optional<bool> _pytajNadpisz(formowanie_pdf::ArkuszDocelowy arkusz, const QString &uwaga = {});
    // The confirmation's paragraph for a signed file written anew (empty for other files).
    QString _uwagaPodpisu(const drzewo::PozycjaListy &wiersz) const;
    std::optional<bool> _pytajNadpiszOgolne(const QString &tekst, const QString &przyrostek,
                                            const QString &tytul,
                                            const QString &klucz = QStringLiteral("czyszczenie-nadpisz"),
                                            bool domyslnie = false);
    // Runs one PDF job on the row's file in the background (over the source, or as a new file
    // beside it); then refreshes the table, selects the file written, says `komunikatWyniku`
    // of the outcome when given, and shows the report unless `pokazWynik` is off.
    void _obrobPdf(bool nadpisz, const drzewo::PozycjaListy &wiersz,
                   formowanie_pdf::Przeksztalcenie przeksztalcenie, bool pokazWynik = true,
                   std::function<QString(const formowanie_pdf::WynikZadania &)> komunikatWyniku = {});
    void _dopasujFormat(const drzewo::PozycjaListy &wiersz, formowanie_pdf::ArkuszDocelowy arkusz);
    void _podzielPozycje(const drzewo::PozycjaListy &wiersz);
    std::optional<podglad_podzialu::WynikPodgladuPodzialu>
    _pokazPodgladPodzialu(const drzewo::PozycjaListy &wiersz);
    void _wpiszStopke(const drzewo::PozycjaListy &wiersz, bool numer = true, bool stopka = true);
    void _usunStopke(const drzewo::PozycjaListy &wiersz);
    void _usunWodny(const drzewo::PozycjaListy &wiersz);

    // --- The whole volume at once (tkm_shell_state_wsad.cpp) ---
    // One PDF command over the rows `sciezki`, or over every counted PDF when it is empty: one
    // confirmation with what it touches and what it skips and why (the overwrite question
    // once), then the batch in the background, the folder read again and one report.
    void _wsadPdf(wsad_pdf::PolecenieWsadu polecenie, const QStringList &sciezki);
    // "Przerwij": the batch stops before its next file, the print volume before its next
    // document (and writes nothing).
    void _przerwijObrobke();
    // Whether the running work can be stopped halfway ("Przerwij" is shown): a batch or the
    // print volume; a single file's command is short.
    bool obrobkaPrzerywalna() const { return wsad.trwa() || wydruk.trwa(); }
    const std::optional<tom::ObrobkaWsadowa::Postep> &postepWsadu() const { return wsad.postep(); }
    // The batch's worker, for tests that hold it at a file (`przedPlikiem`).
    tom::ObrobkaWsadowa &obrobkaWsadowa() { return wsad; }
    // The busy indicator's text: the batch's or the volume's progress line, or the running
    // command's title.
    QString tekstObrobki() const;
    // "Sprawdź przed wydrukiem": the preflight's work list; its "Pokaż" brings a row into view
    // (`_pokazWiersz`), its "Napraw" runs the command that fixes one class of problems.
    void _sprawdzPrzedWydrukiem();
    void _napraw(const przeglad_wydruku::Naprawa &naprawa);
    // Selects the row and asks the table to scroll to it; a search that hides it is cleared.
    void _pokazWiersz(const QString &sciezka);

    // --- "Eksport PDF": the print volume (tkm_shell_state_wydruk.cpp) ---
    // One PDF of the whole project for printing and signing: the confirmation with what goes
    // in, what stays out and what the preflight found ("Dopasuj do A4"), then the volume in the
    // background with its progress, written into "PDF wydruk", and its report.
    void _eksportPdf();
    // The volume's worker, for tests that hold it at a document (`przedDokumentem`).
    tom::WydrukTomu &wydrukTomu() { return wydruk; }

    // Desktop services: printing, opening and deleting one row, the update check and
    // installing, the help and the program's web page (tkm_shell_state_uslugi.cpp).
    void _drukujPozycje(const drzewo::PozycjaListy &wiersz);
    void _otworzPozycje(const drzewo::PozycjaListy &wiersz);
    void _usunPozycje(const drzewo::PozycjaListy &wiersz);
    void _sprawdzWersje(bool cicho = false);
    void _pobierzIZainstaluj(const aktualizacja::Wydanie &wydanie);
    void _uruchomPobrany(const QString &plik, const QString &adres);
    void _pokazPomoc();
    void _otworzStroneProgramu();

    // What the window frame shows, derived from the state.
    QList<PozycjaMenu> pozycjeMenu() const;
    QList<PrzyciskPaska> przyciskiPaska() const;
    // Chooses a title-bar button by its key.
    void wybierzPrzycisk(const QString &klucz);
    QString podpisFolderu() const; // the second title line and the title's tooltip
    QString tekstPostepu() const;  // "Sprawdzam pliki 3/10 (30%)" while a scan runs
    QString stanUstawien() const;  // the state of the settings file in the status line

Q_SIGNALS:
    // Something shown changed: the screen redraws.
    void zmieniono();
    // Only the column layout changed (weights, widths): the table lays itself out again.
    void zmienionoUklad();
    // The scan progress changed: the status line redraws.
    void zmienionoPostep();
    // An update check started or ended: the title bar's update button redraws.
    void zmienionoWersje();
    // A PDF command's background work started or ended: the busy indicator redraws.
    void zmienionoObrobke();
    // The program is asked to end (menu "Zakończ").
    void zakonczProgram();
    // A command wants this row in view (the table scrolls to it).
    void pokazWiersz(const QString &sciezka);
    // Files or folders were renamed (old path → new path); the selection has followed them.
    void przemianowano(const QHash<QString, QString> &nowe);

private:
    void _wpiszTekst(RodzajWpisu rodzaj, const wpisy::OknoWpisu &okno, const QString &nazwa,
                     const QList<drzewo::PozycjaListy> &cele);
    bool _obrobkaTrwa();
    void _poPrzemianowaniu(const QHash<QString, QString> &nowe);
    bool _menuWsadu(const drzewo::PozycjaListy &wiersz, const QPoint &pozycja,
                    const QList<wsad_pdf::PolecenieWsadu> &polecenia);

    Rozmowa &rozmowa;
    tom::Projekt projektTomu;
    Zaznaczenie wybor;
    FiltrTabeli filtr;
    UkladKolumn kolumnyTabeli;
    SprawdzanieWersji wersje;
    std::optional<QString> trwajacaObrobka;
    // The user chose to end the program once that command has finished.
    bool zakonczPoObrobce = false;
    tom::ObrobkaWsadowa wsad;
    // The files the last batch left undone or failed on, with its command.
    std::optional<std::pair<wsad_pdf::PolecenieWsadu, QSet<QString>>> resztaWsadu;
    tom::WydrukTomu wydruk;
};

} // namespace tkm::stan

namespace tkm {
// The main screen's state is the one name every front end uses.
using stan::PozycjaMenu;
using stan::PrzyciskPaska;
using stan::TkmShellState;
using tom::PostepSkanu;
} // namespace tkm
