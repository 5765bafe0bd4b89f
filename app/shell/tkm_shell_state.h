#pragma once

#include "app/pdf_forming/formowanie_pdf.h"
#include "app/pdf_info/pdf_info.h"
#include "app/project/dane_projektu.h"
#include "app/project/drzewo.h"
#include "app/project/nazwy_plikow.h"
#include "app/services/aktualizacja.h"
#include "app/shell/kolumny.h"
#include "app/shell/numeracja.h"
#include "app/shell/rozmowa.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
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

    // The spreadsheet exports: the whole table, and the table of contents.
    void _eksportXlsx();
    void _eksportSpisTresci();
    QStringList _blokTytulowyXlsx(int liczba) const;
    QVariantList _wierszXlsx(const drzewo::PozycjaListy &wiersz) const;
    QString _bazaNazwyXlsx() const;
    static bool _jestSkoroszytem(const QString &nazwa);
    bool _folderNieprzetwarzany(const drzewo::PozycjaListy &wiersz) const;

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

    // --- The table: column layout, selection, search, expanding folders, cell gestures ---
    // (tkm_shell_state_tabela.cpp; the gesture hooks in tkm_shell_state_gesty.cpp)
    QList<double> wagiKolumn = kolumny::domyslneWagi(); // each column's share of the width
    QList<double> szerokosciKolumn;                     // px of the last layout, 0 when hidden
    std::optional<double> xKlikniecia;                  // last press inside a row, from its left

    // Modifier keys held at a click (Meta counts as Ctrl).
    struct Modyfikatory
    {
        bool shift = false;
        bool ctrl = false;
    };
    // Column widths for a table area: `w` available to the columns, `stale` the width of the
    // icon and name columns that stay in place, `razem` all visible columns.
    struct UkladTabeli
    {
        QList<double> szerokosci; // 17, 0 for hidden columns
        QList<int> widoczne;
        double w = 0;
        double stale = 0;
        double razem = 0;
    };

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

    void _przelaczZaznaczenie(const drzewo::PozycjaListy &wiersz, Modyfikatory modyfikatory);
    void _zaznaczJedna(const QString &sciezka);
    std::optional<int> _kolejZaznaczenia(const drzewo::PozycjaListy &wiersz) const;
    // Field 0, 1 or 2 of the search bar changed.
    void ustawFiltr(int pole, const QString &tekst);
    void _wyczyscFiltry();

    bool _trafilWStrzalke(double x, double w) const;
    void _przelaczFolder(const drzewo::PozycjaListy &wiersz);
    // A click on a row (`xKlikniecia` holds the press), `szerokoscIkon` the icon column's width.
    void _kliknijWiersz(const drzewo::PozycjaListy &wiersz, double szerokoscIkon, Modyfikatory modyfikatory);
    void _podwojnyKlikFolderu(const drzewo::PozycjaListy &wiersz, double szerokoscIkon);
    // Whether a double click on the cell means something (then a single click there waits
    // until it is clear that no second click follows).
    bool maDwuklik(const drzewo::PozycjaListy &wiersz, int kolumna) const;
    void dwuklikKomorki(const drzewo::PozycjaListy &wiersz, int kolumna, double szerokoscIkon,
                        const QPoint &pozycja);
    // A secondary click or a long press on a cell (`pozycja` on the screen).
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
    // A transformation of a file's bytes, the suffix of a new file's name for its result, and
    // the report's own cleaning line (none: the standard one).
    using ObrobkaPdf = std::function<formowanie_pdf::WynikFormatu(const QByteArray &)>;
    using PrzyrostekPdf = std::function<QString(const formowanie_pdf::WynikFormatu &)>;
    using WierszCzyszczenia = std::function<std::optional<QString>(const formowanie_pdf::WynikFormatu &)>;

    // The title of the PDF command working in the background, none when none is.
    std::optional<QString> obrobkaPdf;

    static Rozmowa::WpisMenu _pozycjaFormatu(const QString &wartosc, const QString &tekst, bool wlaczona);
    void _menuFormat(const drzewo::PozycjaListy &wiersz, const QPoint &pozycja);
    void _menuStrona(const drzewo::PozycjaListy &wiersz, const QPoint &pozycja);
    void _menuWodny(const drzewo::PozycjaListy &wiersz, const QPoint &pozycja);
    std::optional<bool> _pytajNadpisz(formowanie_pdf::ArkuszDocelowy arkusz);
    std::optional<bool> _pytajNadpiszOgolne(const QString &tekst, const QString &przyrostek,
                                            const QString &tytul,
                                            const QString &klucz = QStringLiteral("czyszczenie-nadpisz"));
    // Reads the row's file, transforms it in the background and writes the result (over the
    // source, or as a new file); then refreshes the table, selects the file and reports.
    void _obrobPdf(bool nadpisz, const drzewo::PozycjaListy &wiersz, ObrobkaPdf obrob,
                   PrzyrostekPdf przyrostek, const QString &tytul, bool pokazWynik = true,
                   WierszCzyszczenia wierszCzyszczenia = {});
    void _dopasujFormat(const drzewo::PozycjaListy &wiersz, formowanie_pdf::ArkuszDocelowy arkusz);
    void _podzielPozycje(const drzewo::PozycjaListy &wiersz);
    std::optional<podglad_podzialu::WynikPodgladuPodzialu>
    _pokazPodgladPodzialu(const drzewo::PozycjaListy &wiersz);
    void _wpiszStopke(const drzewo::PozycjaListy &wiersz, bool numer = true, bool stopka = true);
    void _usunStopke(const drzewo::PozycjaListy &wiersz);
    void _usunWodny(const drzewo::PozycjaListy &wiersz);
    int _pierwszyNumerStrony(const drzewo::PozycjaListy &wiersz) const;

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
    // What the tree's row and depth limits left out at the last opening, and the Polish
    // lines that say it (empty when nothing was).
    drzewo::PozaDrzewem pozaDrzewem;
    QStringList opisPozaDrzewem() const;

    // Whether a scan is running (the status line shows its progress).
    bool skanujeSie() const { return postepSkanu.has_value(); }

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

private:
    struct Skan;
    void _ustawPostep(std::optional<PostepSkanu> postep);
    void _czytajNastepnyPlik(const std::shared_ptr<Skan> &skan);
    void _przyjmijWynik(const std::shared_ptr<Skan> &skan, const pdf_info::InfoPdf &info);
    bool _pozycjaPdf(const drzewo::PozycjaListy &wiersz) const;
    bool _obrobkaTrwa();

    Rozmowa &rozmowa;
};

} // namespace tkm
