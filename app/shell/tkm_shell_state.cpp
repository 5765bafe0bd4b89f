/*
 * Opens a project folder, shows its rows at once and then fills in PDF facts file by file, while
 * menus, buttons and status texts are derived from the same fields. Opening or refreshing runs
 * through `_otworzFolder`, which replaces the state, emits `zmieniono` and starts a scan. The scan
 * is a chain: `_czytajNastepnyPlik` gets one result from the cache or a worker, `_przyjmijWynik`
 * stores it and schedules the next step. Fields are changed on the UI thread only, and
 * `pokolenieSkanu` tells a current scan from one that a later opening has replaced.
 */
#include "app/shell/tkm_shell_state.h"

#include "app/pdf_forming/auto_pliki.h"
#include "app/services/wersja.h"

#include <QFileInfo>

#include <QFutureWatcher>
#include <QPointer>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>

namespace tkm {

using drzewo::PozycjaListy;
using pdf_info::InfoPdf;

namespace {

const QString wPrzygotowaniu = QStringLiteral("Funkcja w przygotowaniu");

// Decides by name alone: "A.PDF" counts, a folder called "a.pdf" does not. The content is checked
// later by the scan.
bool toPdf(const PozycjaListy &wiersz)
{
    return !wiersz.czyFolder && wiersz.nazwa.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
}

// Facts of one file, read off the UI thread. A read that failed is not cached, so the file is
// tried again at the next scan; a file that is not a PDF is cached like a real one.
struct OdczytPliku
{
    // What was read, including the error text of a file that could not be used.
    InfoPdf info;
    // False after a failed read; callers then leave the cache untouched.
    bool doPamieci = false;
};

// Runs on a worker thread during a scan, so it must not touch the screen's state; everything it
// needs comes in by value or reference and goes out in the result.
OdczytPliku czytajPlik(const QString &sciezka)
{
    const InfoPdf info = pdf_info::czytajPlikPdf(sciezka);
    // A failed read is recognised by the beginning of its Polish message. If that wording changes
    // in `pdf_info`, this test must change with it, or failures will be cached as lasting facts.
    const bool nieudany = info.blad && info.blad->startsWith(QLatin1String("nie można odczytać:"));
    return {info, !nieudany};
}

} // namespace

// One running scan: its generation, the files in tree order and what it has read so far.
struct TkmShellState::Skan
{
    // Copied from `pokolenieSkanu` at the start; once the two differ, the scan stops without
    // publishing anything more.
    int pokolenie = 0;
    // A copy of the rows, so replacing `pozycje` during the scan does not disturb it.
    QList<PozycjaListy> pliki;
    // Gathered apart from `infoPdf`, which gets a copy of it in batches.
    numeracja::FaktyPdf wyniki;
    // The file being read now; it moves on only when that file's result has been accepted.
    qsizetype indeks = 0;
};

// Only a reference to `rozmowa` is kept, so that object has to outlive this one.
TkmShellState::TkmShellState(Rozmowa &rozmowa, QObject *rodzic)
    : QObject(rodzic)
    , rozmowa(rozmowa)
{
}

// Raising the generation on the way out makes every scan still waiting for a worker drop its
// result instead of touching a screen that is gone.
TkmShellState::~TkmShellState()
{
    ++pokolenieSkanu;
}

void TkmShellState::_komunikat(const QString &tekst)
{
    rozmowa.komunikat(tekst);
}

int TkmShellState::_oknoInfo(const QStringList &akcje, char16_t ikona, const QString &tekst,
                             const QString &tytul)
{
    return rozmowa.oknoInfo(akcje, ikona, tekst, tytul);
}

// Tells three outcomes apart: an error is reported, a choice without a path leaves the open folder
// as it was, and a path is opened.
void TkmShellState::_wybierzFolder()
{
    const Rozmowa::WyborFolderu wybor = rozmowa.wybierzFolder();
    if (!wybor.blad.isEmpty()) {
        _komunikat(QStringLiteral("Nie udało się otworzyć okna wyboru folderu: %1").arg(wybor.blad));
        return;
    }
    if (!wybor.sciezka)
        return;
    _otworzFolder(*wybor.sciezka);
}

// Also serves as the refresh. The reads go into local variables first, and the fields are assigned
// only once all of them have succeeded or the folder has proved unreadable.
void TkmShellState::_otworzFolder(const QString &sciezka)
{
    QList<PozycjaListy> wiersze;
    std::optional<dane_projektu::DaneProjektu> wczytane;
    QHash<QString, nazwy_plikow::NazwaPliku> policzone;
    auto_pliki::WynikAutoPlikow autoPliki;
    drzewo::PozaDrzewem poza;
    try {
        // `wczytane` stays exactly as loaded, because its presence later sets `maUstawienia`. The
        // completed copy `pelne` serves only the automatic files and the names computed here.
        wczytane = dane_projektu::wczytajDaneProjektu(sciezka);
        const dane_projektu::DaneProjektu pelne = dane_projektu::uzupelnijInstalacje(wczytane, sciezka);

        // Before the tree is read, so that the new files appear in it.
        try {
            autoPliki = auto_pliki::utworzAutoPliki(sciezka, pelne.autoPrzekladka, pelne.autoRezerwoweNumery,
                                                    pelne.separator, pelne.wykluczoneFoldery);
        } catch (const std::exception &e) {
            // A divider that cannot be built must not keep the folder from opening.
            autoPliki.bledy << QStringLiteral("%1: %2").arg(sciezka, QString::fromUtf8(e.what()));
        }

        // With a filter active no folder is passed as collapsed, so that matches inside collapsed
        // folders can be found too.
        wiersze = drzewo::czytajDrzewo(sciezka, filtrAktywny() ? QSet<QString>() : zwinniete, &poza);

        policzone = nazwy_plikow::policzNazwyDrzewa(wiersze, sciezka, pelne);
    } catch (const drzewo::BladOdczytuFolderu &e) {
        // The unreadable folder still becomes the current one, so a refresh tries it again. The
        // rows and computed values of the previous folder are emptied, so none of them appears
        // under the new path.
        folder = sciezka;
        maUstawienia = false;
        pozycje.clear();
        widoczne.clear();
        infoPdf.clear();
        numeracja.clear();
        sumy.clear();
        nazwy.clear();
        pozaDrzewem = {};
        blad = QStringLiteral("Nie można odczytać folderu: %1").arg(e.komunikat);
        dane.reset();
        ++pokolenieSkanu; // a scan of the previous folder must not fill the error view
        _ustawPostep(std::nullopt);
        Q_EMIT zmieniono();
        _komunikat(*blad);
        return;
    }

    // Compared before `folder` is overwritten. A refresh of the same path keeps the manual
    // entries, while another path drops them because they belong to the old folder's rows.
    const bool tenSamFolder = folder && *folder == sciezka;
    if (!tenSamFolder) {
        reczneNr.clear();
        reczneSegr.clear();
        reczneGrupy.clear();
        reczneNrPliku.clear();
    }
    folder = sciezka;
    maUstawienia = wczytane.has_value();
    pozycje = std::move(wiersze);
    nazwy = std::move(policzone);
    pozaDrzewem = std::move(poza);
    // Needs the new `pozycje`, and has to come before `zmieniono`, or the redraw would show the
    // old visible rows.
    _przeliczFiltr();
    blad.reset();
    dane = std::move(wczytane);
    Q_EMIT zmieniono();

    // Messages follow the redraw signal, so they speak of a table that already holds the new rows.
    if (autoPliki.liczba() > 0)
        _komunikat(QStringLiteral("Dopisano pliki automatyczne — %1").arg(autoPliki.podsumowanie()));
    // Only the first error is quoted, next to the count of all of them; the Polish noun has one
    // form for 1 and another for larger counts.
    if (const qsizetype n = autoPliki.bledy.size(); n > 0)
        _komunikat(
            QStringLiteral("Nie udało się dopisać %1 %2: %3")
                .arg(n)
                .arg(n == 1 ? QStringLiteral("pliku") : QStringLiteral("plików"), autoPliki.bledy.first()));

    // Said each time, after the other messages: rows that are not in the table are not
    // numbered, exported or renamed either.
    if (const QStringList poza = opisPozaDrzewem(); !poza.isEmpty())
        _komunikat(poza.join(QLatin1Char('\n')));

    _wczytajKolumny(sciezka);
    // Comes last because choosing the files to scan depends on `dane`, which is set above.
    _skanujPdf();
}

// Does nothing before a first folder is chosen. Otherwise it repeats the whole opening, including
// the settings and the automatic files; unchanged PDFs then come from the cache.
void TkmShellState::_odswiez()
{
    if (folder)
        _otworzFolder(*folder);
}

// The one place that changes `postepSkanu` here; an equal value sends no signal, which spares the
// status line a redraw.
void TkmShellState::_ustawPostep(std::optional<PostepSkanu> postep)
{
    if (postep == postepSkanu)
        return;
    postepSkanu = std::move(postep);
    Q_EMIT zmienionoPostep();
}

// Starts a new scan over the current rows and thereby ends any earlier one. Until the first batch
// arrives, a refreshed table keeps the facts it had before.
void TkmShellState::_skanujPdf()
{
    auto skan = std::make_shared<Skan>();
    // Raised even if there turns out to be nothing to read, so that an older scan cannot fill in
    // results afterwards.
    skan->pokolenie = ++pokolenieSkanu;
    for (const PozycjaListy &wiersz : std::as_const(pozycje))
        if (toPdf(wiersz) && !_pomijanyPdf(wiersz))
            skan->pliki.append(wiersz);

    // Without files no step of the chain would run, so the old facts are cleared and the redraw is
    // requested here. It also guarantees `_czytajNastepnyPlik` a valid index 0.
    if (skan->pliki.isEmpty()) {
        _ustawPostep(std::nullopt);
        infoPdf.clear();
        numeracja.clear();
        sumy.clear();
        Q_EMIT zmieniono();
        return;
    }
    _ustawPostep(PostepSkanu{0, static_cast<int>(skan->pliki.size()), skan->pliki.first().nazwa});
    _czytajNastepnyPlik(skan);
}

// The immediate counterpart of a scan step: it shares the cache and the counter, but parses on the
// calling thread and so blocks until the file is read.
InfoPdf TkmShellState::_czytajInfoPdf(const PozycjaListy &wiersz)
{
    const QFileInfo status(wiersz.sciezka);
    const auto it = pamiecPdf.constFind(wiersz.sciezka);
    // A cached entry holds only while the file exists with the same size and modification time; a
    // change in either leads to a new read.
    if (it != pamiecPdf.cend() && status.exists() && it->rozmiar == status.size() &&
        it->zmieniony == status.lastModified())
        return it->info;
    const OdczytPliku odczyt = czytajPlik(wiersz.sciezka);
    ++odczytanePliki;
    if (odczyt.doPamieci)
        pamiecPdf.insert(wiersz.sciezka, {status.size(), status.lastModified(), odczyt.info});
    return odczyt.info;
}

// Reads the scan's next file: from the cache on the spot, otherwise parsed by a worker so that
// even a file of hundreds of megabytes never stalls the window. Results are applied here, on
// the UI thread, strictly in tree order.
void TkmShellState::_czytajNastepnyPlik(const std::shared_ptr<Skan> &skan)
{
    if (skan->pokolenie != pokolenieSkanu)
        return;
    const PozycjaListy &wiersz = skan->pliki[skan->indeks];
    const QFileInfo status(wiersz.sciezka);
    // Size and time are taken before the worker starts. If the file changes during the read, the
    // entry carries the old values and the next scan will normally read it again.
    const qint64 rozmiar = status.size();
    const QDateTime zmieniony = status.lastModified();
    const auto it = pamiecPdf.constFind(wiersz.sciezka);
    if (it != pamiecPdf.cend() && status.exists() && it->rozmiar == rozmiar && it->zmieniony == zmieniony) {
        // A cached file needs no worker, yet takes the same path as a parsed one, so order and
        // progress stay the same.
        _przyjmijWynik(skan, it->info);
        return;
    }

    // Owned by this object in case it is destroyed early; otherwise the handler below releases it
    // after use.
    auto *obserwator = new QFutureWatcher<OdczytPliku>(this);
    const QString sciezka = wiersz.sciezka;
    // Connected before `setFuture`, so that the end of a very quick read is not missed. The
    // captured `skan` keeps the scan alive while the worker runs.
    connect(obserwator, &QFutureWatcherBase::finished, this,
            [this, obserwator, skan, sciezka, rozmiar, zmieniony] {
                const OdczytPliku odczyt = obserwator->result();
                obserwator->deleteLater();
                // Counts the file even if its scan has been replaced, since its content was read
                // all the same. Such a late result is neither cached nor shown.
                ++odczytanePliki;
                if (skan->pokolenie != pokolenieSkanu)
                    return;
                if (odczyt.doPamieci)
                    pamiecPdf.insert(sciezka, {rozmiar, zmieniony, odczyt.info});
                _przyjmijWynik(skan, odczyt.info);
            });
    // The worker gets its own copy of the path, independent of the row lists.
    obserwator->setFuture(QtConcurrent::run(czytajPlik, sciezka));
}

// Stores one result, updates the progress and either ends the scan or schedules the next file.
// Because the next read starts only from here, a scan has at most one file in work.
void TkmShellState::_przyjmijWynik(const std::shared_ptr<Skan> &skan, const InfoPdf &info)
{
    if (skan->pokolenie != pokolenieSkanu)
        return;
    const PozycjaListy &wiersz = skan->pliki[skan->indeks];
    skan->wyniki.insert(wiersz.sciezka, info);
    ++skan->indeks;

    const int gotowe = static_cast<int>(skan->wyniki.size());
    const int wszystkie = static_cast<int>(skan->pliki.size());
    const bool ostatni = skan->indeks >= skan->pliki.size();
    // Names the file that comes next, not the one just finished; after the last there is no next,
    // so its own name stays.
    _ustawPostep(PostepSkanu{gotowe, wszystkie, ostatni ? wiersz.nazwa : skan->pliki[skan->indeks].nazwa});

    // Renumbering and redrawing for each file would be costly in a large folder, so results are
    // published after every fourth file and at the end: with 10 files, after 4, 8 and 10.
    if (gotowe % 4 == 0 || gotowe == wszystkie) {
        // Set before the two calls below, which compute page numbers and sums from it.
        infoPdf = skan->wyniki;
        numeracja = _numerujPdf(pozycje, infoPdf);
        sumy = _policzSumy(pozycje, infoPdf);
        Q_EMIT zmieniono();
    }
    if (ostatni) {
        _ustawPostep(std::nullopt);
        return;
    }
    // A zero-length pause between files lets input and drawing go on.
    QPointer<TkmShellState> ja(this);
    // Going through the event loop also keeps a long run of cached files from nesting calls ever
    // deeper. If another folder is opened in between, the generation check at the start of the
    // next step ends this chain.
    QTimer::singleShot(0, this, [ja, skan] {
        if (ja)
            ja->_czytajNastepnyPlik(skan);
    });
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
} // namespace ikona

// Built afresh from the state on each call. The keys are the contract with `wybierzZMenu`: a key
// without a branch there only brings up the "in preparation" message.
QList<PozycjaMenu> TkmShellState::pozycjeMenu() const
{
    // Entries given this flag need an open folder and are greyed out without one.
    const bool otwarty = folder.has_value();
    const auto kolumna = [this](int indeks) {
        return ukryteKolumny.contains(indeks) ? QStringLiteral("ukryta — kliknij, aby pokazać")
                                              : QStringLiteral("widoczna — kliknij, aby ukryć");
    };
    // The column icons act as check boxes: full for a visible column, empty for a hidden one. The
    // index must equal the one `wybierzZMenu` toggles, 15 or 16.
    const auto ikonaKolumny = [this](int indeks) {
        return ukryteKolumny.contains(indeks) ? ikona::polePuste : ikona::polePelne;
    };
    return {
        {QStringLiteral("dane"), QStringLiteral("Dane projektu"),
         QStringLiteral("projekt, instalacja, wykonawca, data"), ikona::edycja, otwarty},
        {QStringLiteral("odswiez"), QStringLiteral("Odśwież listę"),
         QStringLiteral("przeczytaj folder ponownie"), ikona::odswiez, otwarty},
        {QStringLiteral("nazwy"), QStringLiteral("Zmień nazwy plików"),
         QStringLiteral("grupy i numery według makra"), ikona::zmianaNazw, otwarty},
        {QStringLiteral("nowanazwa"), QStringLiteral("Kolumna NOWA NAZWA"), kolumna(15), ikonaKolumny(15),
         otwarty},
        {QStringLiteral("bezpl"), QStringLiteral("Kolumna BEZ PL"), kolumna(16), ikonaKolumny(16), otwarty},
        {},
        {QStringLiteral("xlsx"), QStringLiteral("Eksport XLSX"),
         QStringLiteral("arkusz z tabelą i pieczątkami"), ikona::tabela, true},
        {QStringLiteral("spis"), QStringLiteral("Spis treści (XLSX)"),
         QStringLiteral("numer, opis, strona — plik bez daty"), ikona::spis, true},
        {QStringLiteral("pdf"), QStringLiteral("Eksport PDF"), QStringLiteral("wydruk do podpisu"),
         ikona::pdf, true},
        {},
        {QStringLiteral("strona"), QStringLiteral("Strona programu"), QString::fromUtf8(stronaProgramu),
         ikona::strona, true},
        {QStringLiteral("zamknij"), QStringLiteral("Zakończ"), QStringLiteral("zamknij program"),
         ikona::wyjscie, true},
        {},
        {QStringLiteral("version"), QStringLiteral("Wersja programu: %1").arg(QLatin1String(wersjaProgramu)),
         QString(), ikona::informacja, false},
    };
}

// Tooltips and icons follow the state: the filter button names the action a click would take, and
// the update button is disabled while a check runs.
QList<PrzyciskPaska> TkmShellState::przyciskiPaska() const
{
    const bool otwarty = folder.has_value();
    return {
        {QStringLiteral("folder"), QStringLiteral("Wybierz folder"), ikona::folderOtwarty, true, false},
        {QStringLiteral("odswiez"), QStringLiteral("Odśwież listę"), ikona::odswiez, otwarty, false},
        {QStringLiteral("filtr"),
         filtrWlaczony ? QStringLiteral("Wyłącz filtrowanie") : QStringLiteral("Włącz filtrowanie"),
         filtrWlaczony ? ikona::filtrWypelniony : ikona::filtr, otwarty, filtrWlaczony},
        {QStringLiteral("pomoc"), QStringLiteral("Co robi program"), ikona::pomoc, true, false},
        {QStringLiteral("aktualizacja"),
         noweWydanie ? QStringLiteral("Aktualizuj — jest wersja %1").arg(noweWydanie->wersja)
                     : QStringLiteral("Sprawdź aktualizacje"),
         ikona::aktualizacja, !sprawdzamWersje, false},
        {QStringLiteral("menu"), QStringLiteral("Menu: dokument, strona programu, wersja programu"),
         ikona::menu, true, false},
    };
}

// A key without a branch is ignored here, whereas `wybierzZMenu` answers an unknown one with a
// message.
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
    return folder ? *folder : QStringLiteral("wybierz folder");
}

// Empty when no scan runs. With 2 of 3 files done, 66.67 is rounded and the text ends in "2/3
// (67%)".
QString TkmShellState::tekstPostepu() const
{
    if (!postepSkanu)
        return {};
    // Keeps the division below from dividing by zero.
    const int wszystkie = std::max(postepSkanu->wszystkie, 1);
    const long procent = std::lround(100.0 * postepSkanu->gotowe / wszystkie);
    return QStringLiteral("Sprawdzam pliki %1/%2 (%3%)")
        .arg(postepSkanu->gotowe)
        .arg(postepSkanu->wszystkie)
        .arg(procent);
}

QString TkmShellState::stanUstawien() const
{
    if (!folder)
        return QStringLiteral("ustawienia-projektu.json — brak folderu");
    // A value not yet known is treated like a missing settings file.
    QString tekst = maUstawienia.value_or(false)
                        ? QStringLiteral("ustawienia-projektu.json — wczytany")
                        : QStringLiteral("ustawienia-projektu.json — brak w folderze");
    // The status line keeps saying that the table is not the whole folder.
    if (pozaDrzewem.wierszy > 0)
        tekst += QStringLiteral(" · wiersze ponad limit %1: %2%3")
                     .arg(drzewo::maksWierszy)
                     .arg(pozaDrzewem.wiecejWierszy ? QStringLiteral("ponad ") : QString())
                     .arg(pozaDrzewem.wierszy);
    if (!pozaDrzewem.folderyZaGlebokie.isEmpty())
        tekst += QStringLiteral(" · ukryta zawartość folderów za głębokich: %1")
                     .arg(pozaDrzewem.folderyZaGlebokie.size());
    return tekst;
}

QStringList TkmShellState::opisPozaDrzewem() const
{
    return folder ? drzewo::opisPozaDrzewem(pozaDrzewem, *folder) : QStringList();
}

// Looks at the three texts, not at `filtrWlaczony`, and a text of spaces alone counts as empty.
bool TkmShellState::filtrAktywny() const
{
    return !filtrZawiera.trimmed().isEmpty() || !filtrOraz.trimmed().isEmpty() ||
           !filtrBez.trimmed().isEmpty();
}

// Has to be called after each change of `pozycje` or of a filter text, since `widoczne` is not
// derived on reading.
void TkmShellState::_przeliczFiltr()
{
    widoczne = drzewo::filtrujDrzewo(pozycje, filtrZawiera, filtrOraz, filtrBez);
}

void TkmShellState::wybierzZMenu(const QString &klucz)
{
    if (klucz == QLatin1String("odswiez")) {
        _odswiez();
    } else if (klucz == QLatin1String("dane")) {
        _edytujDaneProjektu();
    } else if (klucz == QLatin1String("nazwy")) {
        _zmienNazwy();
    } else if (klucz == QLatin1String("nowanazwa")) {
        _przelaczKolumne(15);
    } else if (klucz == QLatin1String("bezpl")) {
        _przelaczKolumne(16);
    } else if (klucz == QLatin1String("xlsx")) {
        _eksportXlsx();
    } else if (klucz == QLatin1String("spis")) {
        _eksportSpisTresci();
    } else if (klucz == QLatin1String("pdf")) {
        _komunikat(QStringLiteral("Eksport PDF — wkrótce"));
    } else if (klucz == QLatin1String("strona")) {
        _otworzStroneProgramu();
    } else if (klucz == QLatin1String("zamknij")) {
        // Only asks for the end; whoever receives the signal carries it out.
        Q_EMIT zakonczProgram();
    } else if (klucz == QLatin1String("version")) {
        // The version entry is information only.
    } else {
        // Commands that come with later work: never a silent no-op.
        _komunikat(wPrzygotowaniu);
    }
}

void TkmShellState::_przelaczKolumne(int indeks)
{
    // `remove` returns false when the column was not in the hidden set, and then it is added, so
    // one call flips the state either way.
    if (!ukryteKolumny.remove(indeks))
        ukryteKolumny.insert(indeks);
    Q_EMIT zmieniono();
}

// This and the next few methods add the open folder and its settings to the project rules, so
// their answers follow `dane` and `folder` without being stored.
bool TkmShellState::_folderPomijany(const QString &sciezka) const
{
    return drzewo::folderPomijany(sciezka, dane, folder);
}

bool TkmShellState::_pomijanyPdf(const PozycjaListy &wiersz) const
{
    return drzewo::pomijanyPdf(wiersz, dane);
}

QString TkmShellState::_folderRodzica(const QString &sciezka) const
{
    return drzewo::folderRodzica(sciezka, folder);
}

QString TkmShellState::_typInstalacji() const
{
    return dane_projektu::typInstalacji(folder, dane);
}

QString TkmShellState::_opisInstalacji() const
{
    return dane_projektu::opisInstalacji(folder, dane);
}

QString TkmShellState::_tytulProjektu() const
{
    return dane_projektu::tytulProjektu(folder, dane);
}

QString TkmShellState::_podpowiedzPominieta() const
{
    return dane_projektu::podpowiedzPominieta(dane);
}

// Rows and facts are parameters, so a scan can number from partial results; the settings always
// come from `dane`. Manual numbers are not part of this result and are applied by the methods that
// take `reczneNr`.
numeracja::Numeracja TkmShellState::_numerujPdf(const QList<PozycjaListy> &wiersze,
                                                const numeracja::FaktyPdf &fakty) const
{
    return numeracja::numerujPdf(wiersze, {dane, fakty});
}

numeracja::Sumy TkmShellState::_policzSumy(const QList<PozycjaListy> &wiersze,
                                           const numeracja::FaktyPdf &fakty) const
{
    return numeracja::policzSumy(wiersze, {dane, fakty});
}

// Computed on each call from the latest published batch, so during a scan it covers only the files
// read so far.
numeracja::PodsumowanieStron TkmShellState::podsumowanieStron() const
{
    return numeracja::podsumowanieStron(pozycje, {dane, infoPdf}, numeracja, reczneNr);
}

QString TkmShellState::_zakresStrony(const PozycjaListy &wiersz) const
{
    return numeracja::zakresStrony(wiersz.sciezka, numeracja, reczneNr);
}

QString TkmShellState::_podpowiedzStron(const PozycjaListy &wiersz) const
{
    // A file not yet read has no entry and is passed on as a null pointer, which keeps "not known
    // yet" apart from a read that ended in an error.
    const auto it = infoPdf.constFind(wiersz.sciezka);
    return numeracja::podpowiedzStron(wiersz, it == infoPdf.cend() ? nullptr : &*it, _pomijanyPdf(wiersz),
                                      dane, {numeracja, sumy, reczneNr});
}

QString TkmShellState::_podpowiedzKartek() const
{
    // Without loaded settings the sheets are counted as printed on one side.
    return numeracja::podpowiedzKartek(podsumowanieStron(), dane && dane->drukDwustronny);
}

} // namespace tkm
