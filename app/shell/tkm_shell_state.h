#pragma once

#include "app/pdf_info/pdf_info.h"
#include "app/project/dane_projektu.h"
#include "app/project/drzewo.h"
#include "app/project/nazwy_plikow.h"
#include "app/services/aktualizacja.h"
#include "app/shell/numeracja.h"
#include "app/shell/rozmowa.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace tkm {

// Progress of one PDF scan, shown in the status line.
struct PostepSkanu
{
    int gotowe = 0;
    int wszystkie = 1;
    QString plik;

    bool operator==(const PostepSkanu &) const = default;
};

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

// The main screen's state: it owns everything that belongs to the open project folder, and
// every command of the program is one of its methods. The widgets only draw it and route
// gestures here; `zmieniono` tells them to redraw.
//
// The fields are read by the widgets and tests; they change only through the methods below.
class TkmShellState : public QObject
{
    Q_OBJECT
public:
    explicit TkmShellState(Rozmowa &rozmowa, QObject *rodzic = nullptr);
    ~TkmShellState() override;

    struct WpisPamieci
    {
        qint64 rozmiar = 0;
        QDateTime zmieniony;
        pdf_info::InfoPdf info;
    };

    std::optional<QString> folder;
    std::optional<bool> maUstawienia;
    std::optional<dane_projektu::DaneProjektu> dane;
    QList<drzewo::PozycjaListy> pozycje;
    QList<drzewo::PozycjaListy> widoczne;
    std::optional<QString> blad;
    QHash<QString, nazwy_plikow::NazwaPliku> nazwy;
    numeracja::FaktyPdf infoPdf;
    numeracja::Numeracja numeracja;
    numeracja::Sumy sumy;
    numeracja::ReczneWpisy reczneNr;
    numeracja::ReczneWpisy reczneSegr;
    numeracja::ReczneWpisy reczneGrupy;
    numeracja::ReczneWpisy reczneNrPliku;
    QStringList zaznaczone;
    std::optional<QString> kotwica;
    QSet<QString> zwinniete;
    bool filtrWlaczony = false;
    QString filtrZawiera;
    QString filtrOraz;
    QString filtrBez;
    QSet<int> ukryteKolumny;
    int pokolenieSkanu = 0;
    std::optional<PostepSkanu> postepSkanu;
    QHash<QString, WpisPamieci> pamiecPdf;
    bool sprawdzamWersje = false;
    // The newer release the last update check found; where updates come from.
    std::optional<aktualizacja::Wydanie> noweWydanie;
    aktualizacja::UstawieniaAktualizacji aktualizacje;
    // How many files had their content read by scans (the cache keeps this low); for the
    // benchmarks and tests that prove a refresh reads nothing it need not.
    int odczytanePliki = 0;

    // Commands and derived values of the screen (the widgets, `tkm` and the tests call them).
    void _komunikat(const QString &tekst);
    int _oknoInfo(const QStringList &akcje, char16_t ikona, const QString &tekst, const QString &tytul);
    void _wybierzFolder();
    void _otworzFolder(const QString &sciezka);
    void _odswiez();
    void _skanujPdf();
    pdf_info::InfoPdf _czytajInfoPdf(const drzewo::PozycjaListy &wiersz);
    void _przelaczFiltr();
    void _przeliczFiltr();
    void _przelaczKolumne(int indeks);
    // Chooses a main-menu entry by its key.
    void wybierzZMenu(const QString &klucz);

    bool filtrAktywny() const;
    bool _folderPomijany(const QString &sciezka) const;
    bool _pomijanyPdf(const drzewo::PozycjaListy &wiersz) const;
    QString _folderRodzica(const QString &sciezka) const;
    QString _typInstalacji() const;
    QString _opisInstalacji() const;
    QString _tytulProjektu() const;
    QString _podpowiedzPominieta() const;

    numeracja::Numeracja _numerujPdf(const QList<drzewo::PozycjaListy> &wiersze,
                                     const numeracja::FaktyPdf &fakty) const;
    numeracja::Sumy _policzSumy(const QList<drzewo::PozycjaListy> &wiersze,
                                const numeracja::FaktyPdf &fakty) const;
    numeracja::PodsumowanieStron podsumowanieStron() const;
    QString _zakresStrony(const drzewo::PozycjaListy &wiersz) const;
    QString _podpowiedzStron(const drzewo::PozycjaListy &wiersz) const;
    QString _podpowiedzKartek() const;

    // Renaming: all files to their targets, one file to its target, one entry by hand, and
    // the row menu of the name cell.
    QList<zmiana_nazw::Zmiana> _doZmianyNazwy() const;
    void _zmienNazwy();
    void _poprawNazwePozycji(const drzewo::PozycjaListy &wiersz);
    void _zmienNazwePozycji(const drzewo::PozycjaListy &wiersz);
    void _pokazBledyNazw(const QStringList &bledy);
    void _menuNazwy(const drzewo::PozycjaListy &wiersz, const QPoint &pozycja);

    // The project data dialog and storing its result.
    void _edytujDaneProjektu();

    // Manual entries of the "NR", "SEGR", "GR" and "NR PLIKU" cells.
    void _edytujNr(const drzewo::PozycjaListy &wiersz);
    QList<drzewo::PozycjaListy> _celEdycjiNr(const drzewo::PozycjaListy &wiersz) const;
    QList<drzewo::PozycjaListy> _celWpisuOpisu(const drzewo::PozycjaListy &wiersz) const;
    void _menuWpisu(const drzewo::PozycjaListy &wiersz, const QPoint &pozycja);
    std::optional<QString> _dialogWpisu(const wpisy::OknoWpisu &okno);
    void _wpiszSegregator(const drzewo::PozycjaListy &wiersz, const QList<drzewo::PozycjaListy> &cele);
    void _wpiszGrupe(const drzewo::PozycjaListy &wiersz, const QList<drzewo::PozycjaListy> &cele);
    void _wpiszNrPliku(const drzewo::PozycjaListy &wiersz, const QList<drzewo::PozycjaListy> &cele);
    QString _segrWartosc(const drzewo::PozycjaListy &wiersz) const;
    QString _grupaWartosc(const drzewo::PozycjaListy &wiersz) const;
    QString _nrPlikuWartosc(const drzewo::PozycjaListy &wiersz) const;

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

    // Whether a scan is running (the status line shows its progress).
    bool skanujeSie() const { return postepSkanu.has_value(); }

Q_SIGNALS:
    // Something shown changed: the screen redraws.
    void zmieniono();
    // The scan progress changed: the status line redraws.
    void zmienionoPostep();
    // An update check started or ended: the title bar's update button redraws.
    void zmienionoWersje();
    // The program is asked to end (menu "Zakończ").
    void zakonczProgram();

private:
    struct Skan;
    void _ustawPostep(std::optional<PostepSkanu> postep);
    void _czytajNastepnyPlik(const std::shared_ptr<Skan> &skan);
    void _przyjmijWynik(const std::shared_ptr<Skan> &skan, const pdf_info::InfoPdf &info);

    Rozmowa &rozmowa;
};

} // namespace tkm
