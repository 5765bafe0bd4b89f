// Values typed by hand into the "NR", "SEGR", "GR" and "NR PLIKU" cells, spread over the
// selection or over a folder's files: commands of the main screen's state.
#include "app/shell/stan/tkm_shell_state.h"

#include "app/platforma/platforma.h"

#include <QPointer>

namespace tkm::stan {

using drzewo::PozycjaListy;

namespace {

// Whether `sciezka` lies below the folder `folder` (either separator after it).
bool _wFolderze(const QString &sciezka, const QString &folder)
{
    // A folder that already ends in a separator, such as "/", needs no further separator after it:
    // "/x" lies below "/", while "/" itself does not, being no longer than the folder.
    if (!folder.isEmpty() && platforma::jestSeparatorem(folder.back()))
        return sciezka.size() > folder.size() && sciezka.startsWith(folder);
    if (sciezka.size() <= folder.size() + 1 || !sciezka.startsWith(folder))
        return false;
    // The prefix alone is not enough. For the folder "/a/b", the path "/a/bc/x" also starts with
    // it, but the character at index 4 is "c", so it is rejected; in "/a/b/x" it is "/", so it is
    // accepted.
    const QChar znak = sciezka.at(folder.size());
    return platforma::jestSeparatorem(znak);
}

QList<PozycjaListy> _pliki(const QList<PozycjaListy> &wiersze)
{
    QList<PozycjaListy> wynik;
    for (const PozycjaListy &w : wiersze)
        if (!w.czyFolder)
            wynik.append(w);
    return wynik;
}

} // namespace

// Targets of a numbering, with the clicked row first and the other selected files after it in the
// order they were selected. With A, B, C selected and B clicked the result is B, A, C, so B gets
// the first number. A click outside the selection, or on its sole row, targets that row alone.
QList<PozycjaListy> TkmShellState::_celEdycjiNr(const PozycjaListy &wiersz) const
{
    QList<PozycjaListy> cele{wiersz};
    if (zaznaczone().size() <= 1 || !zaznaczone().contains(wiersz.sciezka))
        return cele;
    for (const QString &sciezka : zaznaczone()) {
        if (sciezka == wiersz.sciezka)
            continue;
        // Selected paths are looked up among the rows shown, so a folder, or a file with no row
        // there, gets no entry.
        for (const PozycjaListy &w : widoczne()) {
            if (w.sciezka == sciezka && !w.czyFolder) {
                cele.append(w);
                break;
            }
        }
    }
    return cele;
}

// A file follows the selection as in _celEdycjiNr. A folder ignores the selection and takes the
// files below it at any depth, in project order, including those the search hides.
QList<PozycjaListy> TkmShellState::_celWpisuOpisu(const PozycjaListy &wiersz) const
{
    if (!wiersz.czyFolder)
        return _celEdycjiNr(wiersz);
    QList<PozycjaListy> cele;
    for (const PozycjaListy &w : projekt().pozycje())
        if (!w.czyFolder && _wFolderze(w.sciezka, wiersz.sciezka))
            cele.append(w);
    // A collapsed folder's contents are not among the rows: read them for the entry.
    if (cele.isEmpty() && projekt().zwinniete().contains(wiersz.sciezka)) {
        try {
            cele = _pliki(drzewo::czytajDrzewo(wiersz.sciezka));
        } catch (...) {
            // A folder that cannot be read counts as having no files: the menu entries are then
            // disabled instead of the error reaching the user interface.
            cele.clear();
        }
    }
    return cele;
}

void TkmShellState::_edytujNr(const PozycjaListy &wiersz)
{
    if (wiersz.czyFolder)
        return;
    const QString automatyczny = numeracja::zakresAutomatyczny(wiersz.sciezka, projekt().numeracja());
    // Settled before the dialog opens, so the file count it shows and the files written afterwards
    // come from the same list.
    const QList<PozycjaListy> cele = _celEdycjiNr(wiersz);
    // The dialog starts from the manual entry if there is one, else from the automatic range,
    // which is also passed separately so both can be told apart.
    const wpisy::OknoNr okno{projekt().reczneNr().value(wiersz.sciezka, automatyczny), automatyczny,
                             static_cast<int>(cele.size())};
    QPointer<TkmShellState> ja(this);
    const std::optional<QString> wynik = rozmowa.wpisNr(okno);
    if (!ja || !wynik)
        return;
    // An empty answer is not the same as no answer: it clears the manual entry of each target,
    // while a closed dialog has already returned above and changes nothing.
    if (wynik->isEmpty()) {
        for (const PozycjaListy &cel : cele)
            projektTomu.wpisz(RodzajWpisu::nr, cel.sciezka, {});
    } else {
        // A front end that did not check the range leaves the entries as they are.
        if (!wpisy::poprawnyNr(*wynik))
            return;
        // The typed range goes to the first target and the ones that follow are derived from it in
        // order. The loop stops at the shorter list, so targets beyond the computed ranges keep
        // their entries.
        const QStringList zakresy = numeracja::numerujKolejno(*wynik, static_cast<int>(cele.size()));
        for (qsizetype i = 0; i < cele.size() && i < zakresy.size(); ++i)
            projektTomu.wpisz(RodzajWpisu::nr, cele[i].sciezka, zakresy[i]);
    }
    Q_EMIT zmieniono();
}

void TkmShellState::_menuWpisu(const PozycjaListy &wiersz, const QPoint &pozycja)
{
    // Worked out once, before the menu opens, and handed to the chosen command, so the entries go
    // to the files the menu was enabled for.
    const QList<PozycjaListy> cele = _celWpisuOpisu(wiersz);
    const bool sa = !cele.isEmpty();
    const QList<Rozmowa::WpisMenu> wpisy{
        {QStringLiteral("segr"), QStringLiteral("Segregator"), sa},
        {QStringLiteral("grupa"), QStringLiteral("Grupa"), sa},
        {QStringLiteral("nr"), QStringLiteral("Nr pliku"), sa},
    };
    QPointer<TkmShellState> ja(this);
    const std::optional<QString> wybor = rozmowa.menuPodreczne(wpisy, pozycja);
    if (!ja || !wybor)
        return;
    // A front end may still report a choice from a disabled menu. Stopping here also gives the
    // three commands below their precondition of at least one target; _wpiszNrPliku reads the
    // first and last number without checking.
    if (!sa) {
        _komunikat(QStringLiteral("Brak plików do wpisu w tym folderze"));
        return;
    }
    // These texts must match the keys in the menu list above; a key matching none of them is
    // ignored.
    if (*wybor == QLatin1String("segr"))
        _wpiszSegregator(wiersz, cele);
    else if (*wybor == QLatin1String("grupa"))
        _wpiszGrupe(wiersz, cele);
    else if (*wybor == QLatin1String("nr"))
        _wpiszNrPliku(wiersz, cele);
}

// No value means the dialog was dismissed and nothing may change; an empty text is an answer and
// clears the entries.
std::optional<QString> TkmShellState::_dialogWpisu(const wpisy::OknoWpisu &okno)
{
    return rozmowa.wpisOpisu(okno);
}

namespace {

// One kind of entry: its dialog texts, the map it fills and its messages.
struct OpisWpisu
{
    // The tables below fill these fields by position, so moving or inserting one means changing
    // all three of them.
    QString tytul;
    QString etykieta;
    QString podpowiedz;
    QString objasnienie;
    // True only for the file number, which is counted on from file to file; binder and group are
    // free text copied to each target.
    bool tylkoLiczba;
    QString klucz;
    QString opisWielu; // %1: the number of files
    QString nazwaWKomunikacie;
};

const OpisWpisu &_segregator()
{
    // Built on the first call and kept until the program ends, so returning a reference is fine.
    // _grupa and _nrPliku work the same way.
    static const OpisWpisu r{
        QStringLiteral("Segregator"),
        QStringLiteral("Numer segregatora"),
        QStringLiteral("np. III albo 12"),
        QStringLiteral(
            "Segregator traktujemy jako tekst — możesz wpisać liczbę rzymską albo arabską. Domyślnie "
            "nie wpływa na numerację plików ani na nową nazwę."),
        false,
        QStringLiteral("segr"),
        QStringLiteral("Ten sam segregator trafi do %1 plików."),
        QStringLiteral("Segregator"),
    };
    return r;
}

const OpisWpisu &_grupa()
{
    static const OpisWpisu r{
        QStringLiteral("Grupa"),
        QStringLiteral("Numer grupy"),
        QStringLiteral("np. 7 albo 7."),
        QStringLiteral("Numer grupy podajesz ręcznie; zapisujemy go tak, jak wpiszesz. Wpis trafia do tabeli "
                       "tego okna."),
        false,
        QStringLiteral("grupa"),
        QStringLiteral("Ta sama grupa trafi do %1 plików."),
        QStringLiteral("Grupa"),
    };
    return r;
}

const OpisWpisu &_nrPliku()
{
    static const OpisWpisu r{
        QStringLiteral("Nr pliku"),
        QStringLiteral("Pierwszy numer pliku"),
        QStringLiteral("np. 1 → 001"),
        QStringLiteral(
            "Numer jest formatowany do trzech cyfr. Pozostałe pliki dostają kolejne numery: przy "
            "zaznaczeniu — w kolejności zaznaczania, w folderze — w kolejności występowania plików "
            "na liście."),
        true,
        QStringLiteral("nrplik"),
        QStringLiteral("Pierwszy plik dostanie wpisany numer, pozostałe %1 — kolejne numery."),
        QStringLiteral("Nr pliku"),
    };
    return r;
}

// `ile` is the number of targets, `doOpisu` the number named in the sentence for several files.
// They differ for the file number: with 5 files the text speaks of the first one and the remaining
// 4.
wpisy::OknoWpisu _okno(const OpisWpisu &r, const QString &wartosc, const QString &zNazwy, int ile,
                       int doOpisu)
{
    return {r.tytul, r.etykieta,    r.podpowiedz, r.objasnienie, wartosc,
            zNazwy,  r.tylkoLiczba, ile,          r.klucz,       r.opisWielu.arg(doOpisu)};
}

} // namespace

// A text entry (binder or group) over `cele`: the dialog starts from the row's own entry and
// its value from the name; an empty answer goes back to the names' values.
void TkmShellState::_wpiszTekst(RodzajWpisu rodzaj, const wpisy::OknoWpisu &okno, const QString &nazwa,
                                const QList<PozycjaListy> &cele)
{
    QPointer<TkmShellState> ja(this);
    const std::optional<QString> wynik = _dialogWpisu(okno);
    if (!ja || !wynik)
        return;
    // Trimmed before use, so an answer of spaces alone counts as empty and clears the entries.
    const QString wpis = wynik->trimmed();
    for (const PozycjaListy &cel : cele)
        projektTomu.wpisz(rodzaj, cel.sciezka, wpis);
    Q_EMIT zmieniono();
    const QString ile = wpisy::ilePlikow(static_cast<int>(cele.size()));
    // Passing all the values to one arg() call fills the places in a single pass, so a "%1" typed
    // by the user stays plain text instead of being replaced.
    _komunikat(wpis.isEmpty() ? QStringLiteral("%1: powrót do wartości z nazwy (%2)").arg(nazwa, ile)
                              : QStringLiteral("%1 „%2” → %3").arg(nazwa, wpis, ile));
}

void TkmShellState::_wpiszSegregator(const PozycjaListy &wiersz, const QList<PozycjaListy> &cele)
{
    // The row may have no parsed name, as when it is a folder; the name's value is then shown
    // empty. The manual entry is looked up under the row's own path too, while writing goes to the
    // paths in `cele`.
    const auto n = projekt().nazwy().constFind(wiersz.sciezka);
    const int ile = static_cast<int>(cele.size());
    _wpiszTekst(RodzajWpisu::segregator,
                _okno(_segregator(), projekt().reczneSegr().value(wiersz.sciezka),
                      n == projekt().nazwy().cend() ? QString() : n->segregator, ile, ile),
                _segregator().nazwaWKomunikacie, cele);
}

void TkmShellState::_wpiszGrupe(const PozycjaListy &wiersz, const QList<PozycjaListy> &cele)
{
    const auto n = projekt().nazwy().constFind(wiersz.sciezka);
    const int ile = static_cast<int>(cele.size());
    _wpiszTekst(RodzajWpisu::grupa,
                _okno(_grupa(), projekt().reczneGrupy().value(wiersz.sciezka),
                      n == projekt().nazwy().cend() ? QString() : n->grupa, ile, ile),
                _grupa().nazwaWKomunikacie, cele);
}

// Differs from _wpiszTekst in that the answer is a starting number, so each target gets its own
// value. `cele` must not be empty, and its order decides who gets which number.
void TkmShellState::_wpiszNrPliku(const PozycjaListy &wiersz, const QList<PozycjaListy> &cele)
{
    const auto n = projekt().nazwy().constFind(wiersz.sciezka);
    const int ile = static_cast<int>(cele.size());
    QPointer<TkmShellState> ja(this);
    const std::optional<QString> wynik =
        _dialogWpisu(_okno(_nrPliku(), projekt().reczneNrPliku().value(wiersz.sciezka),
                           n == projekt().nazwy().cend() ? QString() : n->numer, ile, ile - 1));
    if (!ja || !wynik)
        return;
    const QString wpis = wynik->trimmed();
    if (wpis.isEmpty()) {
        for (const PozycjaListy &cel : cele)
            projektTomu.wpisz(RodzajWpisu::nrPliku, cel.sciezka, {});
        Q_EMIT zmieniono();
        _komunikat(QStringLiteral("Nr pliku: powrót do wartości z nazwy (%1)").arg(wpisy::ilePlikow(ile)));
        return;
    }
    // A front end that did not check the number leaves the entries as they are.
    if (!wpisy::zapiszWpis(wpis, true).wynik)
        return;
    // One number per target is expected, since the loop indexes `numery` by the position in
    // `cele`. Typing 7 for three files gives 007, 008, 009, as the dialog's explanation promises.
    const QStringList numery = wpisy::numerujPliki(wpis, ile);
    for (qsizetype i = 0; i < cele.size(); ++i)
        projektTomu.wpisz(RodzajWpisu::nrPliku, cele[i].sciezka, numery[i]);
    Q_EMIT zmieniono();
    // A single file is reported with its one number, several with the first and last of the run.
    _komunikat(ile == 1 ? QStringLiteral("Nr pliku „%1” → %2").arg(numery.first(), wpisy::ilePlikow(ile))
                        : QStringLiteral("Nr pliku „%1” … „%2” → %3")
                              .arg(numery.first(), numery.last(), wpisy::ilePlikow(ile)));
}

} // namespace tkm::stan
