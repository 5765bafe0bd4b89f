// The PDF commands over many rows at once (the main menu, and the cell menus when several rows
// are selected) and the preflight before printing.
#include "app/shell/stan/tkm_shell_state.h"

#include "app/platforma/tozsamosc_pliku.h"
#include "app/tom/przeglad_wydruku.h"
#include "app/tom/tekst.h"

#include <QPointer>

namespace tkm::stan {

using wsad_pdf::PolecenieWsadu;

namespace {

// What the single-row command's question says about the work, kept for the batch's question.
QString opisPracy(PolecenieWsadu polecenie)
{
    switch (polecenie) {
    case PolecenieWsadu::dopasujA4:
    case PolecenieWsadu::dopasujA3:
        return QStringLiteral(
                   "Wszystkie strony zostaną zapisane na arkuszu %1. Strony o przeciwnej orientacji są "
                   "obracane, żeby nie zmniejszać ich do połowy arkusza.\n\n"
                   "Przed obróbką usuwamy znak wodny i pieczątki oraz czyścimy pola formularzy — inaczej "
                   "rozjeżdżają się po zmianie formatu. Pola stopki i numeru strony są usuwane, a nie "
                   "spłaszczane: wpisz je potem ponownie.")
            .arg(polecenie == PolecenieWsadu::dopasujA4 ? QStringLiteral("A4 pion")
                                                        : QStringLiteral("A3 poziom"));
    case PolecenieWsadu::usunStopke:
        return QStringLiteral(
            "Znikną pola numeracji stron i opisu: PoleRezerwowe, PolePliku, PoleStrony oraz Opis i "
            "PoleOpis. Wpisane w nich numery zostaną spłaszczone do treści strony, żeby wydruk nie "
            "zmienił wyglądu.\n\nZnak wodny, pieczątki i pozostałe pola formularzy zostają.");
    case PolecenieWsadu::usunWodny:
        return QStringLiteral(
            "Usuwamy warstwy znaku wodnego, adnotacje i pieczątki oraz spłaszczamy pola "
            "formularzy. Strony zostają w swoim formacie — nic nie jest obracane ani skalowane. Pola "
            "stopki i numeru strony są usuwane, a nie spłaszczane: wpisz je potem ponownie.");
    default:
        return QStringLiteral(
            "Każdy plik zostanie poprawiony w miejscu: zapisany w całości albo wcale. Stopki "
            "dostaną numery stron z kolumny NR.");
    }
}

QString przyrostek(PolecenieWsadu polecenie)
{
    switch (polecenie) {
    case PolecenieWsadu::dopasujA4:
        return QStringLiteral("_A4");
    case PolecenieWsadu::dopasujA3:
        return QStringLiteral("_A3");
    case PolecenieWsadu::usunWodny:
        return QStringLiteral("_CZYSTE");
    default:
        return QStringLiteral("_STOPKA");
    }
}

const QString tylkoNieOk = QStringLiteral("Tylko pliki, które nie są OK");

} // namespace

void TkmShellState::_wsadPdf(PolecenieWsadu polecenie, const QStringList &sciezki)
{
    if (!projekt().folder() || _obrobkaTrwa())
        return;
    if (skanujeSie()) {
        // The numbers the footers get come from the scan: they are not final before it ends.
        _komunikat(QStringLiteral("Poczekaj, aż skończy się sprawdzanie plików"));
        return;
    }
    wsad_pdf::PlanWsadu plan = wsad_pdf::zaplanuj(projekt(), polecenie, sciezki);
    const QString tytul = wsad_pdf::tytul(polecenie);
    QPointer<TkmShellState> ja(this);
    // Signed files stay out unless the user takes them in, told that their signatures go.
    QStringList podpisane;
    for (const wsad_pdf::Pominiety &p : std::as_const(plan.pominiete))
        if (p.podpisany)
            podpisane << QStringLiteral("  %1").arg(p.nazwa);
    if (!podpisane.isEmpty()) {
        const int odpowiedz = _oknoInfo(
            {QStringLiteral("Anuluj"), QStringLiteral("Pomiń podpisane"), QStringLiteral("Uwzględnij podpisane")},
            ikona_info::ostrzezenie,
            QStringLiteral("Pliki podpisane elektronicznie: %1. „%2” zapisuje plik od nowa — ich podpisy "
                           "przestaną być ważne.\n\n%3")
                .arg(podpisane.size())
                .arg(tytul, podpisane.join(QLatin1Char('\n'))),
            tytul);
        if (!ja || odpowiedz < 1)
            return;
        if (odpowiedz == 2)
            plan = wsad_pdf::zaplanuj(projekt(), polecenie, sciezki, /*mimoPodpisu=*/true);
    }
    if (plan.pliki.isEmpty()) {
        _oknoInfo({przyciskRaportu()}, ikona_info::informacja, plan.opis(),
                  tytul + QStringLiteral(" — nic do zrobienia"));
        return;
    }
    bool potwierdzone = false;
    // The last run of this command stopped or failed on some of these files: they can be
    // done alone instead of the whole batch again.
    QStringList reszta;
    if (resztaWsadu && resztaWsadu->first == polecenie)
        for (const wsad_pdf::Plik &p : std::as_const(plan.pliki))
            if (resztaWsadu->second.contains(p.sciezka))
                reszta << p.sciezka;
    if (!reszta.isEmpty() && reszta.size() < plan.pliki.size()) {
        const int odpowiedz = _oknoInfo(
            {QStringLiteral("Anuluj"), QStringLiteral("Wszystkie pliki"), tylkoNieOk}, ikona_info::informacja,
            QStringLiteral("Poprzednio „%1” nie objęło wszystkich plików (przerwane albo z błędami): "
                           "nie są OK — %2 z %3.\n\n")
                    .arg(tytul, tekst::plikow(static_cast<int>(reszta.size())))
                    .arg(plan.pliki.size()) +
                plan.opis() + QStringLiteral("\n\n") + opisPracy(polecenie),
            tytul);
        if (!ja || odpowiedz < 1)
            return;
        if (odpowiedz == 2)
            plan.pliki.removeIf([&](const wsad_pdf::Plik &p) { return !reszta.contains(p.sciezka); });
        potwierdzone = true;
    }
    formowanie_pdf::TrybZapisu tryb = formowanie_pdf::TrybZapisu::nadpisz;
    const QString tekst = plan.opis() + QStringLiteral("\n\n") + opisPracy(polecenie);
    if (const std::optional<QString> klucz = wsad_pdf::kluczNadpisania(polecenie)) {
        // In place by default: the batch goes into the project's journal, and "Cofnij" takes
        // it back; copies beside the sources would join the numbering.
        const std::optional<bool> nadpisz =
            _pytajNadpiszOgolne(tekst, przyrostek(polecenie), tytul, *klucz, /*domyslnie=*/true);
        if (!ja || !nadpisz)
            return;
        tryb = *nadpisz ? formowanie_pdf::TrybZapisu::nadpisz : formowanie_pdf::TrybZapisu::nowyPlik;
    } else if (!potwierdzone) {
        const int odpowiedz = _oknoInfo({QStringLiteral("Anuluj"), QStringLiteral("Wykonaj")},
                                        ikona_info::informacja, tekst, tytul);
        if (!ja || odpowiedz != 1)
            return;
    }
    if (tryb == formowanie_pdf::TrybZapisu::nadpisz) {
        // A file the user made read-only is replaced only when asked, never behind their back.
        QStringList tylkoDoOdczytu;
        for (const wsad_pdf::Plik &p : std::as_const(plan.pliki))
            if (platforma::tylkoDoOdczytu(p.sciezka))
                tylkoDoOdczytu << QStringLiteral("• ") + p.nazwa;
        if (!tylkoDoOdczytu.isEmpty()) {
            const int odpowiedz = _oknoInfo(
                {QStringLiteral("Pomiń je"), QStringLiteral("Nadpisz także je")}, ikona_info::ostrzezenie,
                QStringLiteral("Pliki tylko do odczytu (%1):\n%2\n\nNadpisać je mimo to?")
                    .arg(tylkoDoOdczytu.size())
                    .arg(tylkoDoOdczytu.join(QLatin1Char('\n'))),
                QStringLiteral("Pliki tylko do odczytu"));
            if (!ja)
                return;
            plan.zgodaNaTylkoDoOdczytu = odpowiedz == 1;
        }
    }
    trwajacaObrobka = tytul;
    Q_EMIT zmienionoObrobke();
    // `wsad` belongs to this object: the outcome only arrives while the screen is there.
    wsad.uruchom(plan, tryb, [this, plan](const wsad_pdf::WynikWsadu &w) {
        trwajacaObrobka.reset();
        Q_EMIT zmienionoObrobke();
        // What this run left undone or failed on, for the next confirmation to offer alone.
        QSet<QString> nieOk;
        for (const wsad_pdf::Plik &p : plan.pliki)
            nieOk.insert(p.sciezka);
        for (const wsad_pdf::WynikPliku &p : w.pliki)
            if (p.wynik.ok())
                nieOk.remove(p.sciezka);
        if (nieOk.isEmpty())
            resztaWsadu.reset();
        else
            resztaWsadu.emplace(plan.polecenie, nieOk);
        if (zakonczPoObrobce) {
            // The files are written; the report has nobody left to read it.
            Q_EMIT zakonczProgram();
            return;
        }
        _odswiez();
        // Stopped, some files failed or changed under the batch: a warning, not a success;
        // nothing done: an error.
        const char16_t ikona = w.bledy() > 0 && w.zrobione() == 0                  ? ikona_info::blad
                               : w.przerwany || w.bledy() > 0 || w.zmienione() > 0 ? ikona_info::ostrzezenie
                                                                                   : ikona_info::sukces;
        _oknoInfo({przyciskRaportu()}, ikona, (w.raport() + w.raportSzczegolow()).join(QLatin1Char('\n')),
                  w.tytulRaportu());
    });
}

void TkmShellState::_przerwijObrobke()
{
    wsad.przerwij();
    wydruk.przerwij();
}

QString TkmShellState::tekstObrobki() const
{
    if (const std::optional<tom::ObrobkaWsadowa::Postep> &p = wsad.postep())
        return p->tekst();
    if (const std::optional<QString> &p = wydruk.postep())
        return *p;
    return trwajacaObrobka ? *trwajacaObrobka + QStringLiteral("…") : QString();
}

void TkmShellState::_sprawdzPrzedWydrukiem()
{
    if (!projekt().folder())
        return;
    if (skanujeSie()) {
        _komunikat(QStringLiteral("Poczekaj, aż skończy się sprawdzanie plików"));
        return;
    }
    rozmowa.pokazPrzeglad(przeglad_wydruku::sprawdzPrzedWydrukiem(projekt()));
}

void TkmShellState::_napraw(const przeglad_wydruku::Naprawa &naprawa)
{
    if (naprawa.klucz == QLatin1String("nazwy"))
        _zmienNazwy();
    else if (naprawa.klucz == QLatin1String("stopki"))
        _wsadPdf(PolecenieWsadu::stopkaINumer, naprawa.sciezki);
    else if (naprawa.klucz == QLatin1String("obroc-a4"))
        _wsadPdf(PolecenieWsadu::dopasujA4, naprawa.sciezki);
    else if (naprawa.klucz == QLatin1String("obroc-a3"))
        _wsadPdf(PolecenieWsadu::dopasujA3, naprawa.sciezki);
}

void TkmShellState::_pokazWiersz(const QString &sciezka)
{
    const auto widac = [&] {
        return std::any_of(widoczne().cbegin(), widoczne().cend(),
                           [&](const drzewo::PozycjaListy &w) { return w.sciezka == sciezka; });
    };
    // A row the search hides is shown by clearing the search, not by leaving the user to guess.
    if (!widac() && filtrAktywny())
        _wyczyscFiltry();
    _zaznaczJedna(sciezka);
    Q_EMIT pokazWiersz(sciezka);
}

} // namespace tkm::stan
