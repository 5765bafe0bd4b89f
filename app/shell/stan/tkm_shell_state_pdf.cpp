// The PDF commands of a row's "FORMAT", "STRONA" and "WODNY" cells: the menus, the questions,
// and the driver that runs one transformation in the background and reports its outcome.
#include "app/shell/stan/tkm_shell_state.h"

#include "app/pdf_forming/czcionki_pdf.h"
#include "app/platforma/tozsamosc_pliku.h"
#include "app/sheets/odmiana.h"
#include "app/tom/wsad_pdf.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

namespace tkm::stan {

using drzewo::PozycjaListy;
using formowanie_pdf::ArkuszDocelowy;
using formowanie_pdf::WynikFormatu;

namespace {

const QString tytulA4 = QStringLiteral("Dopasuj do A4 pion");
const QString tytulA3 = QStringLiteral("Dopasuj do A3 poziom");
// Shared by the menu entry and the question about a signed file, so both name the command alike.
const QString tytulPodzialu = QStringLiteral("Podziel na A4/A3");
const QString tytulUsunieciaStopki = QStringLiteral("Usuń pola stopki (STRONA)");
const QString tytulWodnego = QStringLiteral("Usuń znak wodny/pieczątki (WODNY)");
// Begins with its own separator because it is glued to the end of the menu texts.
const QString nieDotyczyPrzekladki = QStringLiteral(" — nie dotyczy Przekładki");

QString nazwaArkusza(ArkuszDocelowy arkusz)
{
    return arkusz == ArkuszDocelowy::a4Pion ? QStringLiteral("A4 pion") : QStringLiteral("A3 poziom");
}

} // namespace

// --- The menus ----------------------------------------------------------------------------

Rozmowa::WpisMenu TkmShellState::_pozycjaFormatu(const QString &wartosc, const QString &tekst, bool wlaczona)
{
    return {wartosc, tekst, wlaczona, 48};
}

namespace {

// The key chosen, only when its entry could be chosen: a front end that shows disabled items
// as choosable must not run a command on a folder.
std::optional<QString> wybranyWlaczony(const QList<Rozmowa::WpisMenu> &wpisy,
                                       const std::optional<QString> &wybor)
{
    // A dismissed menu and a disabled entry give the same empty result, so callers need a single
    // test. On a row that is not a PDF, choosing "a4" finds its entry disabled and yields nothing.
    if (!wybor)
        return std::nullopt;
    // Dividers have an empty key and are skipped, and a key that is not in the menu falls through
    // to the empty result.
    for (const Rozmowa::WpisMenu &w : wpisy)
        if (!w.klucz.isEmpty() && w.klucz == *wybor)
            return w.wlaczony ? wybor : std::nullopt;
    return std::nullopt;
}

} // namespace

// Says whether the click was taken over by the batch menu. True also covers a dismissed menu and a
// state destroyed meanwhile, so callers must return at once without touching a member; false lets
// them open the menu for the single row.
bool TkmShellState::_menuWsadu(const PozycjaListy &wiersz, const QPoint &pozycja,
                               const QList<wsad_pdf::PolecenieWsadu> &polecenia)
{
    // A local copy, so the batch works on the rows that the menu counted even if the selection
    // changes while the menu is open.
    const QStringList wybrane = zaznaczone();
    // The batch menu needs at least two selected rows with the clicked one among them. With three
    // rows selected, a click on a fourth gives false, and the single-row menu then selects that
    // fourth row alone.
    if (wybrane.size() < 2 || !wybrane.contains(wiersz.sciezka))
        return false;
    // A click on one of several selected rows: the menu offers the commands for all of them,
    // and the selection stays as it is.
    QList<Rozmowa::WpisMenu> wpisy;
    for (const wsad_pdf::PolecenieWsadu p : polecenia)
        wpisy << _pozycjaFormatu(
            wsad_pdf::klucz(p),
            QStringLiteral("%1 — zaznaczone: %2").arg(wsad_pdf::tytul(p)).arg(wybrane.size()), true);
    QPointer<TkmShellState> ja(this);
    const std::optional<QString> wybor = wybranyWlaczony(wpisy, rozmowa.menuPodreczne(wpisy, pozycja));
    if (!ja || !wybor)
        return true;
    // The entries were keyed with `wsad_pdf::klucz`, and this is the way back from key to command;
    // a key without a command does nothing.
    if (const std::optional<wsad_pdf::PolecenieWsadu> p = wsad_pdf::zKlucza(*wybor))
        _wsadPdf(*p, wybrane);
    return true;
}

void TkmShellState::_menuFormat(const PozycjaListy &wiersz, const QPoint &pozycja)
{
    // The batch menu has to be tried before `_zaznaczJedna`, which would reduce the selection to
    // one row and leave no batch to offer.
    if (_menuWsadu(wiersz, pozycja,
                   {wsad_pdf::PolecenieWsadu::dopasujA4, wsad_pdf::PolecenieWsadu::dopasujA3}))
        return;
    _zaznaczJedna(wiersz.sciezka);
    const bool pdf = projekt()._pozycjaPdf(wiersz);
    const QList<Rozmowa::WpisMenu> wpisy{
        _pozycjaFormatu(QStringLiteral("a4"), tytulA4, pdf),
        _pozycjaFormatu(QStringLiteral("a3"), tytulA3, pdf),
        {},
        _pozycjaFormatu(QStringLiteral("podziel"), tytulPodzialu, pdf),
    };
    QPointer<TkmShellState> ja(this);
    const std::optional<QString> wybor = wybranyWlaczony(wpisy, rozmowa.menuPodreczne(wpisy, pozycja));
    if (!ja || !wybor)
        return;
    if (*wybor == QLatin1String("a4"))
        _dopasujFormat(wiersz, ArkuszDocelowy::a4Pion);
    else if (*wybor == QLatin1String("a3"))
        _dopasujFormat(wiersz, ArkuszDocelowy::a3Poziom);
    else if (*wybor == QLatin1String("podziel"))
        _podzielPozycje(wiersz);
}

void TkmShellState::_menuStrona(const PozycjaListy &wiersz, const QPoint &pozycja)
{
    if (_menuWsadu(wiersz, pozycja,
                   {wsad_pdf::PolecenieWsadu::stopkaINumer, wsad_pdf::PolecenieWsadu::stopka,
                    wsad_pdf::PolecenieWsadu::numer, wsad_pdf::PolecenieWsadu::usunStopke}))
        return;
    _zaznaczJedna(wiersz.sciezka);
    const bool pdf = projekt()._pozycjaPdf(wiersz);
    const bool przekladka = numeracja::przekladka(wiersz);
    const QString koncowka = przekladka ? nieDotyczyPrzekladki : QString();
    // Writing a footer needs a PDF that is not a "Przekładka", but removing one needs only a PDF,
    // so the last entry stays enabled on such a row.
    const bool pisz = pdf && !przekladka;
    const QList<Rozmowa::WpisMenu> wpisy{
        _pozycjaFormatu(QStringLiteral("wpiszstopke"),
                        QStringLiteral("Wpisz stopkę i numer strony") + koncowka, pisz),
        _pozycjaFormatu(QStringLiteral("wpiszstopke_tylko"), QStringLiteral("Wpisz stopkę") + koncowka, pisz),
        _pozycjaFormatu(QStringLiteral("wpisznumer"), QStringLiteral("Wpisz numer strony") + koncowka, pisz),
        {},
        _pozycjaFormatu(QStringLiteral("usunstopke"), tytulUsunieciaStopki, pdf),
    };
    QPointer<TkmShellState> ja(this);
    const std::optional<QString> wybor = wybranyWlaczony(wpisy, rozmowa.menuPodreczne(wpisy, pozycja));
    if (!ja || !wybor)
        return;
    // The entries differ only in the two flags: the defaults write both number and footer, (false,
    // true) the footer alone, (true, false) the number alone.
    if (*wybor == QLatin1String("wpiszstopke"))
        _wpiszStopke(wiersz);
    else if (*wybor == QLatin1String("wpiszstopke_tylko"))
        _wpiszStopke(wiersz, false, true);
    else if (*wybor == QLatin1String("wpisznumer"))
        _wpiszStopke(wiersz, true, false);
    else if (*wybor == QLatin1String("usunstopke"))
        _usunStopke(wiersz);
}

void TkmShellState::_menuWodny(const PozycjaListy &wiersz, const QPoint &pozycja)
{
    // Even a single command goes through the batch check, so a click inside a larger selection
    // cleans all the selected rows.
    if (_menuWsadu(wiersz, pozycja, {wsad_pdf::PolecenieWsadu::usunWodny}))
        return;
    _zaznaczJedna(wiersz.sciezka);
    const QList<Rozmowa::WpisMenu> wpisy{
        _pozycjaFormatu(QStringLiteral("wodny"), tytulWodnego, projekt()._pozycjaPdf(wiersz)),
    };
    QPointer<TkmShellState> ja(this);
    const std::optional<QString> wybor = wybranyWlaczony(wpisy, rozmowa.menuPodreczne(wpisy, pozycja));
    if (!ja || !wybor)
        return;
    if (*wybor == QLatin1String("wodny"))
        _usunWodny(wiersz);
}

// --- The questions ------------------------------------------------------------------------

QString TkmShellState::_uwagaPodpisu(const PozycjaListy &wiersz) const
{
    const auto it = projekt().infoPdf().constFind(wiersz.sciezka);
    // A file without a PDF info record gets the same empty text as an unsigned one, and callers
    // can append the result without a test.
    if (it == projekt().infoPdf().cend() || !it->podpisy.podpisany())
        return {};
    // The leading blank line makes this a paragraph at the end of a confirmation;
    // `_podzielPozycje` shows it alone and trims it.
    return QStringLiteral("\n\n%1. To polecenie zapisuje plik od nowa: podpis przestanie być ważny "
                          "(plik wynikowy nie będzie podpisany).")
        .arg(odmiana::opisPodpisow(it->podpisy));
}

std::optional<bool> TkmShellState::_pytajNadpisz(ArkuszDocelowy arkusz, const QString &uwaga)
{
    const QString format = nazwaArkusza(arkusz);
    // The answer has three states: true writes over the source, false writes a new file beside it,
    // and an empty value means the user backed out. The suffix and title follow the sheet, while
    // the key is the same for both sheets.
    return _pytajNadpiszOgolne(
        QStringLiteral("Wszystkie strony zostaną zapisane na arkuszu %1. Strony o przeciwnej orientacji są "
                       "obracane, żeby nie zmniejszać ich do połowy arkusza.\n\n"
                       "Przed obróbką usuwamy znak wodny i pieczątki oraz czyścimy pola formularzy — inaczej "
                       "rozjeżdżają się po zmianie formatu. Pola stopki i numeru strony są usuwane, a nie "
                       "spłaszczane: wpisz je potem ponownie.")
                .arg(format) +
            uwaga,
        formowanie_pdf::przyrostekArkusza(arkusz), QStringLiteral("Dopasuj do ") + format,
        QStringLiteral("format-nadpisz"));
}

std::optional<bool> TkmShellState::_pytajNadpiszOgolne(const QString &tekst, const QString &przyrostek,
                                                       const QString &tytul, const QString &klucz,
                                                       bool domyslnie)
{
    return rozmowa.pytajNadpisz(tekst, przyrostek, tytul, klucz, domyslnie);
}

// --- The driver ---------------------------------------------------------------------------

void TkmShellState::_zakoncz()
{
    if (_moznaZamknac())
        Q_EMIT zakonczProgram();
}

// True lets the window close now. False means either that the user stays or that the end is
// postponed, in which case the finished handler in `_obrobPdf` emits `zakonczProgram` later.
bool TkmShellState::_moznaZamknac()
{
    if (!obrobkaPdf())
        return true;
    if (zakonczPoObrobce)
        return false; // already asked: the program ends as soon as the command does
    // The answer is the index of the button: 1 postpones the end, and any other value returns to
    // the program.
    const int wybor = _oknoInfo(
        {QStringLiteral("Wróć do programu"), QStringLiteral("Zakończ po zakończeniu")},
        ikona_info::informacja, QStringLiteral("Trwa: %1. Zakończyć po jej zakończeniu?").arg(*obrobkaPdf()),
        QStringLiteral("Zakończ"));
    // The command may have ended while the question was open.
    if (wybor == 1) {
        // If the command ended while the question was open, its finished handler has already run
        // and would never see the flag, so the window may close at once.
        if (!obrobkaPdf())
            return true;
        zakonczPoObrobce = true;
    }
    return false;
}

// Besides answering, this tells the user what to wait for, so callers simply return when it is
// true.
bool TkmShellState::_obrobkaTrwa()
{
    if (!trwajacaObrobka)
        return false;
    // One file at a time: two commands writing the same file would race for it.
    _komunikat(QStringLiteral("Poczekaj, aż skończy się: %1").arg(*trwajacaObrobka));
    return true;
}

// Runs in two halves: this one asks, marks the work as running and starts it, and the finished
// handler clears the mark and presents the outcome. The mark is set only after the last question,
// so the early returns have nothing to undo.
void TkmShellState::_obrobPdf(bool nadpisz, const PozycjaListy &wiersz,
                              formowanie_pdf::Przeksztalcenie przeksztalcenie, bool pokazWynik,
                              std::function<QString(const formowanie_pdf::WynikZadania &)> komunikatWyniku)
{
    // Repeated although the commands check before their own questions, because other work may have
    // started while such a question was open.
    if (_obrobkaTrwa())
        return;
    const QString tytul = formowanie_pdf::tytulZadania(przeksztalcenie);
    // A file the user made read-only is replaced only when asked, as in the batches.
    bool zgodaNaTylkoDoOdczytu = false;
    // A new file leaves the source as it is, so the question belongs to overwriting alone.
    if (nadpisz && platforma::tylkoDoOdczytu(wiersz.sciezka)) {
        QPointer<TkmShellState> ja(this);
        const int odpowiedz = _oknoInfo(
            {QStringLiteral("Anuluj"), QStringLiteral("Nadpisz mimo to")}, ikona_info::ostrzezenie,
            QStringLiteral("Plik tylko do odczytu:\n• %1\n\nNadpisać go mimo to?").arg(wiersz.nazwa),
            QStringLiteral("Plik tylko do odczytu"));
        if (!ja)
            return;
        // Closing the window counts as a refusal too: only the second button gives consent.
        if (odpowiedz != 1) {
            _komunikat(QStringLiteral("%1 — %2, nic nie zapisano")
                           .arg(wiersz.nazwa, platforma::tekstTylkoDoOdczytu()));
            return;
        }
        zgodaNaTylkoDoOdczytu = true;
    }
    // From here until the finished handler resets it, `_obrobkaTrwa` turns other commands away and
    // closing the window asks first.
    trwajacaObrobka = tytul;
    Q_EMIT zmienionoObrobke();

    // The watcher belongs to the screen: when the screen goes, the outcome has nobody to go
    // to, while the file work itself still ends cleanly in the background.
    auto *obserwator = new QFutureWatcher<formowanie_pdf::WynikZadania>(this);
    // Connected before the future is set, so that even a job that ends at once is not missed.
    connect(obserwator, &QFutureWatcher<formowanie_pdf::WynikZadania>::finished, this,
            [this, obserwator, tytul, pokazWynik, komunikatWyniku] {
                // Deletion is deferred because the watcher is still emitting this signal and its
                // result is read on the next line.
                obserwator->deleteLater();
                const formowanie_pdf::WynikZadania w = obserwator->result();
                // Cleared before any dialog opens; otherwise an open report would keep refusing
                // new commands although the file work is done.
                trwajacaObrobka.reset();
                Q_EMIT zmienionoObrobke();

                // A failure is shown even when the program is about to end, and the end follows
                // once the report is closed. The table is not read again on this path.
                if (!w.ok()) {
                    _oknoInfo({przyciskRaportu()}, ikona_info::blad, w.raportBledu().join(QLatin1Char('\n')),
                              tytul + QStringLiteral(" — błąd"));
                    if (zakonczPoObrobce)
                        Q_EMIT zakonczProgram();
                    return;
                }
                if (zakonczPoObrobce) {
                    // The file is written; the report has nobody left to read it.
                    Q_EMIT zakonczProgram();
                    return;
                }
                // Reload, then selection, then texts: a newly written file has no row until the
                // folder has been read.
                _odswiez();
                _zaznaczJedna(w.sciezka);
                // The message and the report are independent: footer writing passes a message and
                // turns the report off, while the other commands here pass no message and keep the
                // report.
                if (komunikatWyniku)
                    _komunikat(komunikatWyniku(w));
                if (!pokazWynik)
                    return;
                _oknoInfo({przyciskRaportu()}, ikona_info::sukces, w.raportLinie().join(QLatin1Char('\n')),
                          tytul + QStringLiteral(" — gotowe"));
            });
    // An absent project folder becomes an empty string, which the worker below takes as "keep no
    // journal".
    formowanie_pdf::ZadaniePdf zadanie{
        wiersz.sciezka, nadpisz ? formowanie_pdf::TrybZapisu::nadpisz : formowanie_pdf::TrybZapisu::nowyPlik,
        QString(), std::move(przeksztalcenie), projekt().folder().value_or(QString())};
    // Every command that writes a signed file anew said so in its confirmation.
    zadanie.mimoPodpisu = true;
    // Carries the user's consent into the job; it stays false when no question was needed.
    zadanie.zgodaNaTylkoDoOdczytu = zgodaNaTylkoDoOdczytu;
    // Everything that touches the file runs away from the screen: a slow share or a large
    // drawing must not freeze the window.
    // A file changed in place goes into the project's journal: "Cofnij" takes it back.
    obserwator->setFuture(QtConcurrent::run([zadanie, tytul] {
        // The job captures copies and not `this`, so it can outlive the screen. The captured task
        // is const inside the lambda, hence a second copy that the fonts can be written into.
        formowanie_pdf::ZadaniePdf z = zadanie;
        // Only footer writing and splitting need a font; for the other transformations both
        // `get_if` calls give null and the task runs unchanged.
        if (auto *s = std::get_if<formowanie_pdf::WpisanieStopki>(&z.przeksztalcenie))
            s->parametry = formowanie_pdf::stopkaZCzcionka(s->parametry);
        if (auto *p = std::get_if<formowanie_pdf::Podzial>(&z.przeksztalcenie))
            p->czcionka = czcionki_pdf::wczytajCzcionkeWydruku();
        if (z.folderProjektu.isEmpty())
            return formowanie_pdf::wykonajZadanie(z);
        // The order matters: the journal is trimmed, then an operation is opened under the
        // command's title, and only then does the job run, so its change is recorded under that
        // operation.
        tom::Dziennik dziennik(z.folderProjektu);
        dziennik.przytnij();
        dziennik.rozpocznij(tytul);
        return wsad_pdf::wykonajZDziennikiem(z, &dziennik);
    }));
}

// --- The commands -------------------------------------------------------------------------

void TkmShellState::_dopasujFormat(const PozycjaListy &wiersz, ArkuszDocelowy arkusz)
{
    // Checked before the question, so the user does not confirm a command that could not start.
    if (_obrobkaTrwa())
        return;
    QPointer<TkmShellState> ja(this);
    const std::optional<bool> nadpisz = _pytajNadpisz(arkusz, _uwagaPodpisu(wiersz));
    // The state is tested first because it may have been destroyed while the question was open; an
    // empty answer is a cancel.
    if (!ja || !nadpisz)
        return;
    _obrobPdf(*nadpisz, wiersz, formowanie_pdf::Dopasowanie{arkusz});
}

std::optional<podglad_podzialu::WynikPodgladuPodzialu>
TkmShellState::_pokazPodgladPodzialu(const PozycjaListy &wiersz)
{
    std::optional<pdf_info::InfoPdf> info;
    if (const auto it = projekt().infoPdf().constFind(wiersz.sciezka); it != projekt().infoPdf().cend())
        info = *it;
    // Without an info record the preview is told one page and no mixed formats; with a record of
    // 12 pages it gets 12 and the recorded flag.
    return rozmowa.podgladPodzialu(wiersz.nazwa, info, info ? info->strony : 1, info && info->rozneFormaty,
                                   wiersz.sciezka);
}

void TkmShellState::_podzielPozycje(const PozycjaListy &wiersz)
{
    if (_obrobkaTrwa())
        return;
    QPointer<TkmShellState> ja(this);
    // Splitting has no overwrite question to carry the signature note, so a signed file gets a
    // question of its own before the preview.
    if (const QString uwaga = _uwagaPodpisu(wiersz); !uwaga.isEmpty()) {
        const int odpowiedz =
            _oknoInfo({QStringLiteral("Anuluj"), QStringLiteral("Dalej")}, ikona_info::ostrzezenie,
                      uwaga.trimmed(), tytulPodzialu);
        if (!ja || odpowiedz != 1)
            return;
    }
    const std::optional<podglad_podzialu::WynikPodgladuPodzialu> wybor = _pokazPodgladPodzialu(wiersz);
    // Accepting the preview is not enough: its result must also ask for saving. The job then gets
    // false for overwriting, so the split goes to a new file and the read-only question does not
    // arise.
    if (!ja || !wybor || !wybor->zapisz)
        return;
    // The print font is loaded with the work, away from the screen.
    _obrobPdf(false, wiersz,
              formowanie_pdf::Podzial{std::nullopt, drzewo::nazwaBezRozszerzenia(wiersz.nazwa),
                                      wybor->ustawienia, std::nullopt});
}

void TkmShellState::_wpiszStopke(const PozycjaListy &wiersz, bool numer, bool stopka)
{
    // The menu already disables these entries for a "Przekładka"; this covers calls that do not
    // come through the menu.
    if (numeracja::przekladka(wiersz)) {
        _komunikat(QStringLiteral("Przekładka bez stopki i numeru strony — pomijam"));
        return;
    }
    if (_obrobkaTrwa())
        return;
    // The footer's values are taken from the project now, on the screen's side, so the background
    // job does not read the project.
    const formowanie_pdf::ParametryStopki p = wsad_pdf::parametryStopki(projekt(), wiersz, numer, stopka);
    // Computed before the job and captured by value, because the message is built after the
    // reload, when the numbering is read anew. With a range of {5, 8} it names pages 5 and 8 as
    // `numerStrony` writes them.
    const std::pair<int, int> zakres = wsad_pdf::zakresStopki(projekt(), wiersz, p.pierwszyNumer);
    // A short word on success: the table alone left users guessing whether anything happened.
    _obrobPdf(true, wiersz, formowanie_pdf::WpisanieStopki{p}, false,
              [zakres](const formowanie_pdf::WynikZadania &w) {
                  return QStringLiteral("Wpisano stopkę: %1, strony %2–%3")
                      .arg(w.nazwaZrodla, numeracja::numerStrony(zakres.first),
                           numeracja::numerStrony(zakres.second));
              });
}

void TkmShellState::_usunStopke(const PozycjaListy &wiersz)
{
    if (_obrobkaTrwa())
        return;
    QPointer<TkmShellState> ja(this);
    // Uses the default question key, the one `_usunWodny` uses as well, and the suffix "_STOPKA"
    // for the variant that keeps the source.
    const std::optional<bool> nadpisz = _pytajNadpiszOgolne(
        QStringLiteral(
            "Znikną pola numeracji stron i opisu: PoleRezerwowe, PolePliku, PoleStrony oraz Opis i "
            "PoleOpis. Wpisane w nich numery zostaną spłaszczone do treści strony, żeby wydruk nie "
            "zmienił wyglądu.\n\nZnak wodny, pieczątki i pozostałe pola formularzy zostają."),
        QStringLiteral("_STOPKA"), tytulUsunieciaStopki);
    if (!ja || !nadpisz)
        return;
    // The transformation has no parameters: the answer decides only where the result is written.
    _obrobPdf(*nadpisz, wiersz, formowanie_pdf::UsuniecieStopki{});
}

void TkmShellState::_usunWodny(const PozycjaListy &wiersz)
{
    if (_obrobkaTrwa())
        return;
    QPointer<TkmShellState> ja(this);
    // The signature note is appended last, so for an unsigned file the text simply ends with the
    // advice to enter the footer again.
    const std::optional<bool> nadpisz = _pytajNadpiszOgolne(
        QStringLiteral(
            "Usuwamy warstwy znaku wodnego, adnotacje i pieczątki oraz spłaszczamy pola formularzy. "
            "Strony zostają w swoim formacie — nic nie jest obracane ani skalowane. Pola stopki i numeru "
            "strony są usuwane, a nie spłaszczane: wpisz je potem ponownie.") +
            _uwagaPodpisu(wiersz),
        QStringLiteral("_CZYSTE"), tytulWodnego);
    if (!ja || !nadpisz)
        return;
    _obrobPdf(*nadpisz, wiersz, formowanie_pdf::UsuniecieWodnego{});
}

} // namespace tkm::stan
