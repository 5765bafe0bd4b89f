/*
 * Turns the state of the shell into what the window shows, and chosen keys into actions.
 * pozycjeMenu and przyciskiPaska build their lists anew on each call from the project, the
 * selection, the filter and the update check; the key of a chosen entry comes back through
 * wybierzZMenu or wybierzPrzycisk, which pick the handler. Messages and dialogs go out through
 * rozmowa, and changes are announced by signals, some passed on from the scan, the batch work and
 * the printing. A key ties an entry to its action, so it must be spelt the same in the list and in
 * the dispatch.
 */
#include "app/shell/stan/tkm_shell_state.h"

#include "app/services/wersja.h"

#include <algorithm>
#include <cmath>

namespace tkm::stan {

using drzewo::PozycjaListy;

namespace {

// The answer wybierzZMenu gives to a key it has no branch for.
const QString wPrzygotowaniu = QStringLiteral("Funkcja w przygotowaniu");

} // namespace

TkmShellState::TkmShellState(Rozmowa &rozmowa, QObject *rodzic)
    : QObject(rodzic)
    , rozmowa(rozmowa)
    , projektTomu([this] { Q_EMIT zmieniono(); })
{
    // Scan progress keeps a signal of its own, while batch work and printing share
    // zmienionoObrobke, so a receiver of that one has to ask the state which of the two moved.
    connect(&projektTomu.skan(), &tom::SkanPdf::zmienionoPostep, this, &TkmShellState::zmienionoPostep);
    connect(&wsad, &tom::ObrobkaWsadowa::zmienionoPostep, this, &TkmShellState::zmienionoObrobke);
    connect(&wydruk, &tom::WydrukTomu::zmienionoPostep, this, &TkmShellState::zmienionoObrobke);
}

TkmShellState::~TkmShellState() = default;

void TkmShellState::_komunikat(const QString &tekst)
{
    rozmowa.komunikat(tekst);
}

int TkmShellState::_oknoInfo(const QStringList &akcje, char16_t ikona, const QString &tekst,
                             const QString &tytul)
{
    return rozmowa.oknoInfo(akcje, ikona, tekst, tytul);
}

void TkmShellState::ustawAktualizacje(aktualizacja::UstawieniaAktualizacji zrodlo)
{
    wersje.ustawZrodlo(std::move(zrodlo));
}

// The signal goes out after every call, even when the value equals the earlier entry.
void TkmShellState::ustawWpisRecznie(RodzajWpisu rodzaj, const QString &sciezka, const QString &wartosc)
{
    projektTomu.wpisz(rodzaj, sciezka, wartosc);
    Q_EMIT zmieniono();
}

namespace ikona {
// Code points of the icon font.
constexpr char16_t folderOtwarty = 0xe2c8;
constexpr char16_t odswiez = 0xe5d5;
constexpr char16_t filtr = 0xe152;
constexpr char16_t filtrWypelniony = 0xef4f;
constexpr char16_t pomoc = 0xe8fd;
constexpr char16_t aktualizacja = 0xe62a;
constexpr char16_t menu = 0xe5d4;
constexpr char16_t edycja = 0xe3c9;
constexpr char16_t zmianaNazw = 0xe9a2; // drive_file_rename_outline
constexpr char16_t polePelne = 0xe834;
constexpr char16_t polePuste = 0xe835;
constexpr char16_t tabela = 0xe8ef; // view_list
constexpr char16_t spis = 0xe896;   // list
constexpr char16_t pdf = 0xe415;
constexpr char16_t strona = 0xe894; // language
constexpr char16_t wyjscie = 0xe879;
constexpr char16_t informacja = 0xe88e;
constexpr char16_t numeracja = 0xe242;   // format_list_numbered
constexpr char16_t czyszczenie = 0xe0b8; // clear_all
constexpr char16_t wodny = 0xe53c;       // layers_clear
constexpr char16_t format = 0xe85b;      // aspect_ratio
constexpr char16_t przeglad = 0xe862;    // assignment_turned_in
constexpr char16_t cofnij = 0xe166;      // undo
} // namespace ikona

namespace {

// Both paper formats share one icon. A command without a case here gets the numbering icon, so a
// new one needs its own case to look different.
char16_t ikonaWsadu(wsad_pdf::PolecenieWsadu polecenie)
{
    switch (polecenie) {
    case wsad_pdf::PolecenieWsadu::usunStopke:
        return ikona::czyszczenie;
    case wsad_pdf::PolecenieWsadu::usunWodny:
        return ikona::wodny;
    case wsad_pdf::PolecenieWsadu::dopasujA4:
    case wsad_pdf::PolecenieWsadu::dopasujA3:
        return ikona::format;
    default:
        return ikona::numeracja;
    }
}

} // namespace

// Builds the menu from the state at the moment of the call. An entry made with {} is a divider,
// recognised by its empty key. wybierzZMenu also calls this to learn which entries are disabled,
// so the flags set here decide more than the drawing.
QList<PozycjaMenu> TkmShellState::pozycjeMenu() const
{
    const bool otwarty = projekt().folder().has_value();
    // A folder shown with its error (its settings file unreadable, the folder unlistable) has
    // nothing to write from: only a re-read stays (and the error view's own way back to the
    // defaults, which keeps the damaged file as a copy).
    const bool zapis = otwarty && !projekt().blad();
    // Unlike zapis, this does not ask for an open folder: the exports are held back only by a
    // project error.
    const bool eksport = !projekt().blad();
    // The batch commands act on the selected rows, or on the whole project when none is.
    const QString zakres = zaznaczone().isEmpty()
                               ? QStringLiteral("wszystkie PDF-y projektu")
                               : QStringLiteral("zaznaczone wiersze: %1").arg(zaznaczone().size());
    const auto kolumna = [this](int indeks) {
        return ukryteKolumny().contains(indeks) ? QStringLiteral("ukryta — kliknij, aby pokazać")
                                                : QStringLiteral("widoczna — kliknij, aby ukryć");
    };
    // The full box marks a visible column and the empty box a hidden one, matching the text from
    // kolumna.
    const auto ikonaKolumny = [this](int indeks) {
        return ukryteKolumny().contains(indeks) ? ikona::polePuste : ikona::polePelne;
    };
    // The newest operation the project's journal can take back, named in the entry.
    std::optional<tom::Operacja> doCofniecia;
    QString miejsce;
    // The journal is opened only for a folder shown without an error. Otherwise doCofniecia stays
    // empty, and the undo entry is disabled and reads "nic do cofnięcia".
    if (otwarty && !projekt().blad()) {
        const tom::Dziennik dziennik(*projekt().folder());
        doCofniecia = dziennik.ostatnia();
        miejsce = QStringLiteral("kopie sprzed zmian: %1").arg(tom::opisMiejsca(dziennik.zajeteMiejsce()));
    }
    // The conditions differ on purpose of each entry: undo also waits for running work to end, the
    // project data depend on the settings file alone, and the re-read needs just an open folder,
    // so it stays usable after an error.
    QList<PozycjaMenu> menu{
        {QStringLiteral("cofnij"),
         doCofniecia ? QStringLiteral("Cofnij: %1").arg(doCofniecia->opis()) : QStringLiteral("Cofnij"),
         doCofniecia ? miejsce : QStringLiteral("nic do cofnięcia"), ikona::cofnij,
         doCofniecia.has_value() && !trwajacaObrobka && !obrobkaPrzerywalna()},
        {QStringLiteral("dane"), QStringLiteral("Dane projektu"),
         QStringLiteral("projekt, instalacja, wykonawca, data"), ikona::edycja,
         otwarty && !projekt().bladUstawien()},
        {QStringLiteral("odswiez"), QStringLiteral("Odśwież listę"),
         QStringLiteral("przeczytaj folder ponownie"), ikona::odswiez, otwarty},
        {QStringLiteral("nazwy"), QStringLiteral("Zmień nazwy plików"),
         QStringLiteral("grupy i numery według makra"), ikona::zmianaNazw, zapis},
        {QStringLiteral("nowanazwa"), QStringLiteral("Kolumna NOWA NAZWA"), kolumna(15), ikonaKolumny(15),
         otwarty},
        {QStringLiteral("bezpl"), QStringLiteral("Kolumna BEZ PL"), kolumna(16), ikonaKolumny(16), otwarty},
        {},
        {QStringLiteral("sprawdz"), QStringLiteral("Sprawdź przed wydrukiem"),
         QStringLiteral("czy wszystko gotowe do druku"), ikona::przeglad, zapis},
        {},
        {QStringLiteral("xlsx"), QStringLiteral("Eksport XLSX"),
         QStringLiteral("arkusz z tabelą i pieczątkami"), ikona::tabela, eksport},
        {QStringLiteral("spis"), QStringLiteral("Spis treści (XLSX)"),
         QStringLiteral("numer, opis, strona — plik bez daty"), ikona::spis, eksport},
        {QStringLiteral("pdf"), QStringLiteral("Eksport PDF"), QStringLiteral("wydruk do podpisu"),
         ikona::pdf, eksport},
        {},
        {QStringLiteral("strona"), QStringLiteral("Strona programu"), QString::fromUtf8(stronaProgramu),
         ikona::strona, true},
        {QStringLiteral("zamknij"), QStringLiteral("Zakończ"), QStringLiteral("zamknij program"),
         ikona::wyjscie, true},
        {},
        {QStringLiteral("version"), QStringLiteral("Wersja programu: %1").arg(QLatin1String(wersjaProgramu)),
         QString(), ikona::informacja, false},
    };
    // The batch commands, the same ones and in the same order as the cell menus offer them
    // for several selected rows, after the divider that follows the column entries.
    qsizetype gdzie = 0;
    // Finds the first divider. With the list above it is at index 6, after the six entries from
    // "cofnij" to "bezpl". The loop has no end test, so the list must keep at least one divider.
    while (!menu[gdzie].klucz.isEmpty())
        ++gdzie;
    // Raising gdzie before each insert keeps the order of polecenia(): the first command lands at
    // index 7, the next at 8, and "sprawdz" follows directly after the last.
    for (const wsad_pdf::PolecenieWsadu p : wsad_pdf::polecenia())
        menu.insert(++gdzie, {wsad_pdf::klucz(p), wsad_pdf::tytul(p), zakres, ikonaWsadu(p), zapis});
    return menu;
}

// Repeats the conditions of the menu entry, because the call may come when the menu is out of
// date; without a folder or during running work it returns without a message.
void TkmShellState::_cofnij()
{
    if (!projekt().folder() || _obrobkaTrwa() || obrobkaPrzerywalna())
        return;
    tom::Dziennik dziennik(*projekt().folder());
    const std::optional<tom::WynikCofniecia> wynik = dziennik.cofnijOstatnia();
    // No value means the journal had nothing to take back, so the list is left as it is. A value
    // can still report a partial undo through ok().
    if (!wynik) {
        _komunikat(QStringLiteral("Nic do cofnięcia"));
        return;
    }
    // The list is re-read after a partial undo too, since some files may have changed by then, and
    // this is asked for before the report opens.
    _odswiez();
    _oknoInfo({przyciskRaportu()}, wynik->ok() ? ikona_info::sukces : ikona_info::ostrzezenie,
              wynik->raport().join(QLatin1Char('\n')),
              wynik->ok() ? QStringLiteral("Cofnij — gotowe")
                          : QStringLiteral("Cofnij — nie wszystko cofnięto"));
}

// The label and icon of the filter button follow its state, and only this button can have true as
// its last value. The update button is disabled while a check runs, and its label names the newer
// release once one is known.
QList<PrzyciskPaska> TkmShellState::przyciskiPaska() const
{
    const bool otwarty = projekt().folder().has_value();
    return {
        {QStringLiteral("folder"), QStringLiteral("Wybierz folder"), ikona::folderOtwarty, true, false},
        {QStringLiteral("odswiez"), QStringLiteral("Odśwież listę"), ikona::odswiez, otwarty, false},
        {QStringLiteral("filtr"),
         filtrWlaczony() ? QStringLiteral("Wyłącz filtrowanie") : QStringLiteral("Włącz filtrowanie"),
         filtrWlaczony() ? ikona::filtrWypelniony : ikona::filtr, otwarty, filtrWlaczony()},
        {QStringLiteral("pomoc"), QStringLiteral("Co robi program"), ikona::pomoc, true, false},
        {QStringLiteral("aktualizacja"),
         noweWydanie() ? QStringLiteral("Aktualizuj — jest wersja %1").arg(noweWydanie()->wersja)
                       : QStringLiteral("Sprawdź aktualizacje"),
         ikona::aktualizacja, !sprawdzamWersje(), false},
        {QStringLiteral("menu"), QStringLiteral("Menu: dokument, strona programu, wersja programu"),
         ikona::menu, true, false},
    };
}

// The "menu" key has no branch here, so it does nothing in this method, and neither does an
// unknown key; wybierzZMenu answers unknown keys with a message instead.
void TkmShellState::wybierzPrzycisk(const QString &klucz)
{
    if (klucz == QLatin1String("folder"))
        _wybierzFolder();
    else if (klucz == QLatin1String("odswiez"))
        _odswiez();
    else if (klucz == QLatin1String("filtr"))
        _przelaczFiltr();
    else if (klucz == QLatin1String("pomoc"))
        _pokazPomoc();
    else if (klucz == QLatin1String("aktualizacja"))
        _sprawdzWersje();
}

QString TkmShellState::podpisFolderu() const
{
    return projekt().folder() ? *projekt().folder() : QStringLiteral("wybierz folder");
}

// Empty when no scan is in progress, so the caller can tell that there is nothing to show.
QString TkmShellState::tekstPostepu() const
{
    if (!postepSkanu())
        return {};
    // Keeps the division below valid for a total of 0. The text itself still shows the total as
    // stored.
    const int wszystkie = std::max(postepSkanu()->wszystkie, 1);
    // Rounds to the nearest whole number, halves upwards here: 1 of 3 files gives 33, 2 of 3 gives
    // 67, and 1 of 8 (12.5) gives 13.
    const long procent = std::lround(100.0 * postepSkanu()->gotowe / wszystkie);
    return QStringLiteral("Sprawdzam pliki %1/%2 (%3%)")
        .arg(postepSkanu()->gotowe)
        .arg(postepSkanu()->wszystkie)
        .arg(procent);
}

// The first match decides the base text: no folder, then an unreadable file, then loaded or
// absent. Only the last two go on to the notes about rows and folders left out, and both notes can
// appear together.
QString TkmShellState::stanUstawien() const
{
    if (!projekt().folder())
        return QStringLiteral("ustawienia-projektu.json — brak folderu");
    if (projekt().bladUstawien())
        return QStringLiteral("ustawienia-projektu.json — nie można odczytać");
    // An unknown answer from maUstawienia counts as an absent file. In the note below,
    // wiecejWierszy marks the row count as a lower bound: 40 then reads "ponad 40".
    QString tekst = projekt().maUstawienia().value_or(false)
                        ? QStringLiteral("ustawienia-projektu.json — wczytany")
                        : QStringLiteral("ustawienia-projektu.json — brak w folderze");
    // The status line keeps saying that the table is not the whole folder.
    if (projekt().pozaDrzewem().wierszy > 0)
        tekst += QStringLiteral(" · wiersze ponad limit %1: %2%3")
                     .arg(drzewo::maksWierszy)
                     .arg(projekt().pozaDrzewem().wiecejWierszy ? QStringLiteral("ponad ") : QString())
                     .arg(projekt().pozaDrzewem().wierszy);
    // Gives the number of folders, not of the files hidden in them.
    if (!projekt().pozaDrzewem().folderyZaGlebokie.isEmpty())
        tekst += QStringLiteral(" · ukryta zawartość folderów za głębokich: %1")
                     .arg(projekt().pozaDrzewem().folderyZaGlebokie.size());
    return tekst;
}

bool TkmShellState::filtrAktywny() const
{
    return filtr.aktywny();
}

// Works on the rows the project has now and emits no signal itself, so a caller that needs a
// redraw must announce the change.
void TkmShellState::_przeliczFiltr()
{
    filtr.przelicz(projekt().pozycje());
}

// Runs the action for a menu key. Disabled entries are stopped here only while the settings file
// is unreadable; in other states the called method has to check for itself, as _cofnij does.
void TkmShellState::wybierzZMenu(const QString &klucz)
{
    // A settings file that cannot be read leaves its entries disabled; a stale menu or a
    // shortcut must not reach them either.
    if (projekt().bladUstawien()) {
        // The menu is built again so that the check uses the current flags, not those from when
        // the user opened it.
        const QList<PozycjaMenu> menu = pozycjeMenu();
        const auto pozycja =
            std::find_if(menu.cbegin(), menu.cend(), [&](const PozycjaMenu &p) { return p.klucz == klucz; });
        // "version" is disabled at all times, so without the exception it would bring up the
        // advice about the settings file. A key that is not in the menu passes on to the branches
        // below.
        if (pozycja != menu.cend() && !pozycja->wlaczona && klucz != QLatin1String("version")) {
            _komunikat(QStringLiteral("Najpierw popraw ustawienia-projektu.json i odśwież listę "
                                      "albo zacznij od ustawień domyślnych."));
            return;
        }
    }
    if (klucz == QLatin1String("odswiez")) {
        _odswiez();
    } else if (klucz == QLatin1String("dane")) {
        _edytujDaneProjektu();
    } else if (klucz == QLatin1String("nazwy")) {
        _zmienNazwy();
    } else if (klucz == QLatin1String("nowanazwa")) {
        // The 15 here and the 16 below must match the indices pozycjeMenu uses, or an entry would
        // describe one column and toggle another.
        _przelaczKolumne(15);
    } else if (klucz == QLatin1String("bezpl")) {
        _przelaczKolumne(16);
    } else if (klucz == QLatin1String("xlsx")) {
        _eksportXlsx();
    } else if (klucz == QLatin1String("spis")) {
        _eksportSpisTresci();
    } else if (const std::optional<wsad_pdf::PolecenieWsadu> wsadowe = wsad_pdf::zKlucza(klucz)) {
        // The selection is passed on even when empty, the case the menu describes as all PDFs of
        // the project.
        _wsadPdf(*wsadowe, zaznaczone());
    } else if (klucz == QLatin1String("sprawdz")) {
        _sprawdzPrzedWydrukiem();
    } else if (klucz == QLatin1String("pdf")) {
        _eksportPdf();
    } else if (klucz == QLatin1String("strona")) {
        _otworzStroneProgramu();
    } else if (klucz == QLatin1String("zamknij")) {
        _zakoncz();
    } else if (klucz == QLatin1String("cofnij")) {
        _cofnij();
    } else if (klucz == QLatin1String("version")) {
        // The version entry is information only.
    } else {
        // Commands that come with later work: never a silent no-op.
        _komunikat(wPrzygotowaniu);
    }
}

// The signal follows the change, so a listener that calls pozycjeMenu in response already gets the
// new text and box.
void TkmShellState::_przelaczKolumne(int indeks)
{
    kolumnyTabeli.przelaczKolumne(indeks);
    Q_EMIT zmieniono();
}

} // namespace tkm::stan
