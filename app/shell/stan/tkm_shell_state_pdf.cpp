// The PDF commands of a row's "FORMAT", "STRONA" and "WODNY" cells: the menus, the questions,
// and the driver that runs one transformation in the background and reports its outcome.
#include "app/shell/stan/tkm_shell_state.h"

#include "app/pdf_forming/auto_pliki.h"
#include "app/pdf_forming/czcionki_pdf.h"
#include "app/pdf_forming/podzial_pdf.h"
#include "app/platforma/platforma.h"

#include <QFileInfo>
#include <QFutureWatcher>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <stdexcept>

namespace tkm::stan {

using drzewo::PozycjaListy;
using formowanie_pdf::ArkuszDocelowy;
using formowanie_pdf::WynikFormatu;

namespace {

const QString tytulA4 = QStringLiteral("Dopasuj do A4 pion");
const QString tytulA3 = QStringLiteral("Dopasuj do A3 poziom");
const QString tytulPodzialu = QStringLiteral("Podziel na A4/A3");
const QString tytulUsunieciaStopki = QStringLiteral("Usuń pola stopki (STRONA)");
const QString tytulWodnego = QStringLiteral("Usuń znak wodny/pieczątki (WODNY)");
const QString nieDotyczyPrzekladki = QStringLiteral(" — nie dotyczy Przekładki");

// What the background work hands back to the screen.
struct WynikObrobkiPdf
{
    WynikFormatu wynik; // without its bytes, which are on disk by then
    QString sciezka;    // the file written
    QString nowaNazwa;  // the new file's name, empty when the source was overwritten
    QString blad;       // the reason nothing (or not everything) was done
};

QString tekstWyjatku(std::exception_ptr wyjatek)
{
    try {
        std::rethrow_exception(wyjatek);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("nieoczekiwany błąd");
    }
}

// Everything that touches the file runs here, away from the screen: a slow share or a large
// drawing must not freeze the window.
WynikObrobkiPdf obrobPlik(const QString &sciezka, bool nadpisz, const QString &folderProjektu,
                          const TkmShellState::ObrobkaPdf &obrob,
                          const TkmShellState::PrzyrostekPdf &przyrostek)
{
    WynikObrobkiPdf w;
    try {
        w.wynik = obrob(formowanie_pdf::czytajZrodlo(sciezka));
        if (nadpisz) {
            // Replaced as a whole or not at all: a failure mid-write leaves the source as it was.
            formowanie_pdf::zapiszWynikJako(sciezka, w.wynik.bajty, folderProjektu);
            w.sciezka = sciezka;
        } else {
            w.nowaNazwa = formowanie_pdf::zapiszNowyWynik(sciezka, przyrostek(w.wynik), w.wynik.bajty);
            w.sciezka = platforma::polaczSciezke(QFileInfo(sciezka).absolutePath(), w.nowaNazwa);
        }
    } catch (...) {
        w.blad = tekstWyjatku(std::current_exception());
    }
    w.wynik.bajty.clear();
    return w;
}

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

bool TkmShellState::_pozycjaPdf(const PozycjaListy &wiersz) const
{
    return !wiersz.czyFolder && wiersz.nazwa.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) &&
           !_pomijanyPdf(wiersz);
}

namespace {

// The key chosen, only when its entry could be chosen: a front end that shows disabled items
// as choosable must not run a command on a folder.
std::optional<QString> wybranyWlaczony(const QList<Rozmowa::WpisMenu> &wpisy,
                                       const std::optional<QString> &wybor)
{
    if (!wybor)
        return std::nullopt;
    for (const Rozmowa::WpisMenu &w : wpisy)
        if (!w.klucz.isEmpty() && w.klucz == *wybor)
            return w.wlaczony ? wybor : std::nullopt;
    return std::nullopt;
}

} // namespace

void TkmShellState::_menuFormat(const PozycjaListy &wiersz, const QPoint &pozycja)
{
    _zaznaczJedna(wiersz.sciezka);
    const bool pdf = _pozycjaPdf(wiersz);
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
    _zaznaczJedna(wiersz.sciezka);
    const bool pdf = _pozycjaPdf(wiersz);
    const bool przekladka = numeracja::przekladka(wiersz);
    const QString koncowka = przekladka ? nieDotyczyPrzekladki : QString();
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
    _zaznaczJedna(wiersz.sciezka);
    const QList<Rozmowa::WpisMenu> wpisy{
        _pozycjaFormatu(QStringLiteral("wodny"), tytulWodnego, _pozycjaPdf(wiersz)),
    };
    QPointer<TkmShellState> ja(this);
    const std::optional<QString> wybor = wybranyWlaczony(wpisy, rozmowa.menuPodreczne(wpisy, pozycja));
    if (!ja || !wybor)
        return;
    if (*wybor == QLatin1String("wodny"))
        _usunWodny(wiersz);
}

// --- The questions ------------------------------------------------------------------------

std::optional<bool> TkmShellState::_pytajNadpisz(ArkuszDocelowy arkusz)
{
    const QString format = nazwaArkusza(arkusz);
    return _pytajNadpiszOgolne(
        QStringLiteral("Wszystkie strony zostaną zapisane na arkuszu %1. Strony o przeciwnej orientacji są "
                       "obracane, żeby nie zmniejszać ich do połowy arkusza.\n\n"
                       "Przed obróbką usuwamy znak wodny i pieczątki oraz czyścimy pola formularzy — inaczej "
                       "rozjeżdżają się po zmianie formatu.")
            .arg(format),
        formowanie_pdf::przyrostekArkusza(arkusz), QStringLiteral("Dopasuj do ") + format,
        QStringLiteral("format-nadpisz"));
}

std::optional<bool> TkmShellState::_pytajNadpiszOgolne(const QString &tekst, const QString &przyrostek,
                                                       const QString &tytul, const QString &klucz)
{
    return rozmowa.pytajNadpisz(tekst, przyrostek, tytul, klucz);
}

// --- The driver ---------------------------------------------------------------------------

void TkmShellState::_zakoncz()
{
    if (_moznaZamknac())
        Q_EMIT zakonczProgram();
}

bool TkmShellState::_moznaZamknac()
{
    if (!obrobkaPdf())
        return true;
    if (zakonczPoObrobce)
        return false; // already asked: the program ends as soon as the command does
    const int wybor = _oknoInfo(
        {QStringLiteral("Wróć do programu"), QStringLiteral("Zakończ po zakończeniu")},
        ikona_info::informacja, QStringLiteral("Trwa: %1. Zakończyć po jej zakończeniu?").arg(*obrobkaPdf()),
        QStringLiteral("Zakończ"));
    // The command may have ended while the question was open.
    if (wybor == 1) {
        if (!obrobkaPdf())
            return true;
        zakonczPoObrobce = true;
    }
    return false;
}

bool TkmShellState::_obrobkaTrwa()
{
    if (!obrobkaPdf())
        return false;
    // One file at a time: two commands writing the same file would race for it.
    _komunikat(QStringLiteral("Poczekaj, aż skończy się: %1").arg(*obrobkaPdf()));
    return true;
}

void TkmShellState::_obrobPdf(bool nadpisz, const PozycjaListy &wiersz, ObrobkaPdf obrob,
                              PrzyrostekPdf przyrostek, const QString &tytul, bool pokazWynik,
                              WierszCzyszczenia wierszCzyszczenia)
{
    if (_obrobkaTrwa())
        return;
    trwajacaObrobka = tytul;
    Q_EMIT zmienionoObrobke();

    // The watcher belongs to the screen: when the screen goes, the outcome has nobody to go
    // to, while the file work itself still ends cleanly in the background.
    auto *obserwator = new QFutureWatcher<WynikObrobkiPdf>(this);
    const QString nazwa = wiersz.nazwa;
    connect(obserwator, &QFutureWatcher<WynikObrobkiPdf>::finished, this,
            [this, obserwator, nazwa, tytul, pokazWynik, wierszCzyszczenia] {
                obserwator->deleteLater();
                const WynikObrobkiPdf w = obserwator->result();
                trwajacaObrobka.reset();
                Q_EMIT zmienionoObrobke();

                if (!w.blad.isEmpty()) {
                    _oknoInfo({QStringLiteral("OK")}, ikona_info::blad,
                              QStringLiteral("Plik: %1\n%2").arg(nazwa, w.blad),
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
                _odswiez();
                _zaznaczJedna(w.sciezka);
                if (!pokazWynik)
                    return;

                QStringList linie{QStringLiteral("Plik źródłowy: %1").arg(nazwa)};
                if (!w.nowaNazwa.isEmpty())
                    linie << QStringLiteral("Zapisano jako: %1").arg(w.nowaNazwa);
                linie << QStringLiteral("Stron w wyniku: %1").arg(w.wynik.strony);
                if (w.wynik.arkusze > 0)
                    linie << QStringLiteral("Arkuszy: %1").arg(w.wynik.arkusze);
                std::optional<QString> czyszczenie;
                if (wierszCzyszczenia)
                    czyszczenie = wierszCzyszczenia(w.wynik);
                linie << czyszczenie.value_or(
                    QStringLiteral("Usunięto przed obróbką: %1").arg(w.wynik.raport.opis()));
                linie << w.wynik.uwagi;
                _oknoInfo({QStringLiteral("OK")}, ikona_info::sukces, linie.join(QLatin1Char('\n')),
                          tytul + QStringLiteral(" — gotowe"));
            });
    obserwator->setFuture(QtConcurrent::run(obrobPlik, wiersz.sciezka, nadpisz, folder().value_or(QString()),
                                            std::move(obrob), std::move(przyrostek)));
}

// --- The commands -------------------------------------------------------------------------

void TkmShellState::_dopasujFormat(const PozycjaListy &wiersz, ArkuszDocelowy arkusz)
{
    if (_obrobkaTrwa())
        return;
    QPointer<TkmShellState> ja(this);
    const std::optional<bool> nadpisz = _pytajNadpisz(arkusz);
    if (!ja || !nadpisz)
        return;
    const QString przyrostek = formowanie_pdf::przyrostekArkusza(arkusz);
    _obrobPdf(
        *nadpisz, wiersz,
        [arkusz](const QByteArray &b) { return formowanie_pdf::dopasujDoArkusza(arkusz, b); },
        [przyrostek](const WynikFormatu &) { return przyrostek; },
        QStringLiteral("Dopasuj do ") + nazwaArkusza(arkusz));
}

std::optional<podglad_podzialu::WynikPodgladuPodzialu>
TkmShellState::_pokazPodgladPodzialu(const PozycjaListy &wiersz)
{
    std::optional<pdf_info::InfoPdf> info;
    if (const auto it = infoPdf().constFind(wiersz.sciezka); it != infoPdf().cend())
        info = *it;
    return rozmowa.podgladPodzialu(wiersz.nazwa, info, info ? info->strony : 1, info && info->rozneFormaty,
                                   wiersz.sciezka);
}

void TkmShellState::_podzielPozycje(const PozycjaListy &wiersz)
{
    if (_obrobkaTrwa())
        return;
    QPointer<TkmShellState> ja(this);
    const std::optional<podglad_podzialu::WynikPodgladuPodzialu> wybor = _pokazPodgladPodzialu(wiersz);
    if (!ja || !wybor || !wybor->zapisz)
        return;
    const podzial_a3::UstawieniaPodzialu ustawienia = wybor->ustawienia;
    const QString baza = drzewo::nazwaBezRozszerzenia(wiersz.nazwa);
    _obrobPdf(
        false, wiersz,
        [ustawienia, baza](const QByteArray &b) {
            return podzial_pdf::podzielNaArkusze(czcionki_pdf::wczytajCzcionkeWydruku(), baza, ustawienia, b);
        },
        [ustawienia](const WynikFormatu &w) {
            return QStringLiteral("_%1x%2").arg(podzial_a3::nazwa(ustawienia.format)).arg(w.arkusze);
        },
        tytulPodzialu);
}

int TkmShellState::_pierwszyNumerStrony(const PozycjaListy &wiersz) const
{
    const QString zakres = _zakresStrony(wiersz);
    qsizetype i = 0;
    while (i < zakres.size() && !zakres[i].isDigit())
        ++i;
    qsizetype j = i;
    while (j < zakres.size() && zakres[j].isDigit())
        ++j;
    bool ok = false;
    const int numer = zakres.mid(i, j - i).toInt(&ok);
    return ok ? numer : 1;
}

void TkmShellState::_wpiszStopke(const PozycjaListy &wiersz, bool numer, bool stopka)
{
    if (numeracja::przekladka(wiersz)) {
        _komunikat(QStringLiteral("Przekładka bez stopki i numeru strony — pomijam"));
        return;
    }
    if (_obrobkaTrwa())
        return;
    const QString tytul = numer && stopka ? QStringLiteral("Wpisz stopkę i numer strony")
                          : stopka        ? QStringLiteral("Wpisz stopkę")
                                          : QStringLiteral("Wpisz numer strony");
    const dane_projektu::DaneProjektu &d = dane() ? *dane() : dane_projektu::domyslneDaneProjektu();

    formowanie_pdf::ParametryStopki p;
    p.dwustronnie = d.drukDwustronny;
    p.numer = numer;
    p.pierwszyNumer = _pierwszyNumerStrony(wiersz);
    p.opisStopki = {_typInstalacji(), wiersz.nazwa, d.dataWStopce ? d.data.trimmed() : QString()};
    p.stopka = stopka;
    const auto zakres = numeracja().constFind(wiersz.sciezka);
    p.rezerwa = auto_pliki::tekstRezerwyDlaPliku(
        wiersz.nazwa,
        zakres == numeracja().cend() ? std::nullopt : std::optional<std::pair<int, int>>(*zakres));

    _obrobPdf(
        true, wiersz,
        [p](const QByteArray &b) {
            formowanie_pdf::ParametryStopki z = p;
            z.czcionka = czcionki_pdf::czcionkaPolTtf();
            if (!z.czcionka)
                z.czcionka = czcionki_pdf::wczytajCzcionkeWydruku();
            return formowanie_pdf::wpiszStopkeZZrodla(b, z);
        },
        [](const WynikFormatu &) { return QStringLiteral("_STOPKA"); }, tytul, false);
}

void TkmShellState::_usunStopke(const PozycjaListy &wiersz)
{
    if (_obrobkaTrwa())
        return;
    QPointer<TkmShellState> ja(this);
    const std::optional<bool> nadpisz = _pytajNadpiszOgolne(
        QStringLiteral(
            "Znikną pola numeracji stron i opisu: PoleRezerwowe, PolePliku, PoleStrony oraz Opis i "
            "PoleOpis. Wpisane w nich numery zostaną spłaszczone do treści strony, żeby wydruk nie "
            "zmienił wyglądu.\n\nZnak wodny, pieczątki i pozostałe pola formularzy zostają."),
        QStringLiteral("_STOPKA"), tytulUsunieciaStopki);
    if (!ja || !nadpisz)
        return;
    _obrobPdf(
        *nadpisz, wiersz, [](const QByteArray &b) { return formowanie_pdf::usunStopkeZZrodla(b); },
        [](const WynikFormatu &) { return QStringLiteral("_STOPKA"); }, tytulUsunieciaStopki, true,
        [](const WynikFormatu &w) -> std::optional<QString> {
            return w.raport.pola != 0 ? QStringLiteral("Usunięte pola stopki: %1").arg(w.raport.pola)
                                      : QStringLiteral("Pola stopki: nie było czego usuwać");
        });
}

void TkmShellState::_usunWodny(const PozycjaListy &wiersz)
{
    if (_obrobkaTrwa())
        return;
    QPointer<TkmShellState> ja(this);
    const std::optional<bool> nadpisz = _pytajNadpiszOgolne(
        QStringLiteral(
            "Usuwamy warstwy znaku wodnego, adnotacje i pieczątki oraz spłaszczamy pola formularzy. "
            "Strony zostają w swoim formacie — nic nie jest obracane ani skalowane."),
        QStringLiteral("_CZYSTE"), tytulWodnego);
    if (!ja || !nadpisz)
        return;
    _obrobPdf(
        *nadpisz, wiersz, [](const QByteArray &b) { return formowanie_pdf::usunWodnyZZrodla(b); },
        [](const WynikFormatu &) { return QStringLiteral("_CZYSTE"); }, tytulWodnego);
}

} // namespace tkm::stan
