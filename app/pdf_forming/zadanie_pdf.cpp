/*
 * Carries one PDF command through from source file to written result. wykonajZadanie reads the
 * source together with its identity, refuses a signed one when the command would rewrite it, hands
 * the bytes to przeksztalc and writes the outcome according to the chosen mode. The command is a
 * variant, so the transformation, the title and the suffix are each picked by std::visit on its
 * alternative. Failures travel as exceptions up to wykonajZadanie, which turns them into fields of
 * WynikZadania. The suffix of a split needs the finished transformation, because it contains the
 * number of sheets made.
 */
#include "app/pdf_forming/zadanie_pdf.h"

#include "app/pdf_forming/czcionki_pdf.h"
#include "app/pdf_forming/podzial_pdf.h"
#include "app/platforma/platforma.h"
#include "app/project/drzewo.h"

#include <QFileInfo>

#include <exception>

namespace tkm::formowanie_pdf {

namespace {

// Inherits the call operator of each lambda, so std::visit picks the one whose parameter matches
// the held alternative; the using line makes them one overload set, without which the call would
// be ambiguous. No visitor here has a catch-all, so a new alternative in Przeksztalcenie fails to
// compile until each visit handles it.
template <class... F> struct Wizytator : F...
{
    using F::operator()...;
};
template <class... F> Wizytator(F...) -> Wizytator<F...>;

QString nazwaArkusza(ArkuszDocelowy arkusz)
{
    return arkusz == ArkuszDocelowy::a4Pion ? QStringLiteral("A4 pion") : QStringLiteral("A3 poziom");
}

// The split's scale and orientation for the preview's row mode, taken from the first page as the
// preview does.
podzial_a3::UstawieniaPodzialu ustawieniaPodzialu(const Podzial &p, const QByteArray &zrodlo)
{
    podzial_a3::UstawieniaPodzialu u = p.ustawienia;
    // Without a usable row count the settings stand as given and the source is not opened at all.
    if (!p.rzedy || *p.rzedy < 1)
        return u;
    pdf::DokumentPdf d = pdf::DokumentPdf::zBajtow(zrodlo);
    if (d.liczbaStron() > 0) {
        const pdf::Rozmiar r = d.rozmiarStrony(0);
        // A quarter turn swaps the sides as the reader sees them. A page of 595 x 842 points
        // turned by 90 degrees gives w = 842 * 25.4 / 72, about 297 mm, and h about 210 mm.
        const bool poprzecznie = d.obrotStrony(0) % 180 != 0;
        const double w = (poprzecznie ? r.wysokosc : r.szerokosc) * 25.4 / 72;
        const double h = (poprzecznie ? r.szerokosc : r.wysokosc) * 25.4 / 72;
        // The rows plan chooses its orientation together with the scale; the scale alone,
        // replanned in automatic orientation, may land on other sheets than the preview shows.
        const podzial_a3::PlanArkuszy plan = podzial_a3::zaplanujNaRzedy(*p.rzedy, u, w, h);
        u.skala = plan.skala;
        u.orientacja = plan.orientacja;
    }
    return u;
}

// The transformation itself, with the report lines that follow the source's name.
struct Przeksztalcony
{
    WynikFormatu format;
    QStringList linie;
};

// The lines come in a fixed order: pages, sheets, cleaning, remarks. The sheets line appears only
// when sheets were counted, so commands that leave arkusze at 0 do not report it.
QStringList linieFormatu(const WynikFormatu &w, const QString &czyszczenie)
{
    QStringList linie{QStringLiteral("Stron w wyniku: %1").arg(w.strony)};
    if (w.arkusze > 0)
        linie << QStringLiteral("Arkuszy: %1").arg(w.arkusze);
    linie << czyszczenie;
    return linie + w.uwagi;
}

// Each lambda returns the same type, as std::visit requires. The report lines are built before the
// result is moved into Przeksztalcony, because they read its counts and remarks; swapping those
// steps would report from a moved-from object.
Przeksztalcony przeksztalc(const Przeksztalcenie &przeksztalcenie, const QByteArray &zrodlo)
{
    return std::visit(
        Wizytator{
            [&](const WpisanieStopki &s) {
                WynikWpisaniaStopki w = wpiszStopkeZeSzczegolami(zrodlo, s.parametry, true);
                QStringList linie = QStringList{w.stopka.opis()} + w.format.uwagi;
                return Przeksztalcony{std::move(w.format), std::move(linie)};
            },
            [&](const UsuniecieStopki &) {
                WynikFormatu w = usunStopkeZZrodla(zrodlo, true);
                const QString czyszczenie =
                    w.raport.pola != 0 ? QStringLiteral("Usunięte pola stopki: %1").arg(w.raport.pola)
                                       : QStringLiteral("Pola stopki: nie było czego usuwać");
                QStringList linie = linieFormatu(w, czyszczenie);
                return Przeksztalcony{std::move(w), std::move(linie)};
            },
            [&](const UsuniecieWodnego &) {
                WynikFormatu w = usunWodnyZZrodla(zrodlo);
                QStringList linie =
                    linieFormatu(w, QStringLiteral("Usunięto przed obróbką: %1").arg(w.raport.opis()));
                return Przeksztalcony{std::move(w), std::move(linie)};
            },
            [&](const Dopasowanie &d) {
                WynikFormatu w = dopasujDoArkusza(d.arkusz, zrodlo);
                QStringList linie =
                    linieFormatu(w, QStringLiteral("Usunięto przed obróbką: %1").arg(w.raport.opis()));
                return Przeksztalcony{std::move(w), std::move(linie)};
            },
            [&](const Podzial &p) {
                // The row mode is settled into a plain scale and orientation first, so the split
                // itself never sees the row count.
                const podzial_a3::UstawieniaPodzialu u = ustawieniaPodzialu(p, zrodlo);
                WynikFormatu w = podzial_pdf::podzielNaArkusze(p.czcionka, p.nazwa, u, zrodlo);
                QStringList linie =
                    linieFormatu(w, QStringLiteral("Usunięto przed obróbką: %1").arg(w.raport.opis()));
                return Przeksztalcony{std::move(w), std::move(linie)};
            },
        },
        przeksztalcenie);
}

} // namespace

QStringList WynikZadania::raportLinie() const
{
    QStringList wszystkie{QStringLiteral("Plik źródłowy: %1").arg(nazwaZrodla)};
    // Only TrybZapisu::nowyPlik sets nowaNazwa, and a failure clears it, so this line appears just
    // for a new file that was really written.
    if (!nowaNazwa.isEmpty())
        wszystkie << QStringLiteral("Zapisano jako: %1").arg(nowaNazwa);
    return wszystkie + linie;
}

QStringList WynikZadania::raportBledu() const
{
    QStringList wszystkie{QStringLiteral("Plik: %1").arg(nazwaZrodla), blad};
    // The empty string puts a blank line between the reason and the library's details.
    if (!szczegoly.isEmpty())
        wszystkie << QString() << QStringLiteral("Szczegóły: %1").arg(szczegoly);
    return wszystkie;
}

QString tytulZadania(const Przeksztalcenie &przeksztalcenie)
{
    return std::visit(
        Wizytator{
            [](const WpisanieStopki &s) {
                // The last title also covers parameters with neither the number nor the footer
                // switched on.
                const ParametryStopki &p = s.parametry;
                return p.numer && p.stopka ? QStringLiteral("Wpisz stopkę i numer strony")
                       : p.stopka          ? QStringLiteral("Wpisz stopkę")
                                           : QStringLiteral("Wpisz numer strony");
            },
            [](const UsuniecieStopki &) { return QStringLiteral("Usuń pola stopki (STRONA)"); },
            [](const UsuniecieWodnego &) { return QStringLiteral("Usuń znak wodny/pieczątki (WODNY)"); },
            [](const Dopasowanie &d) -> QString {
                // The return type is spelled out because, with Qt's string builder enabled, this
                // concatenation would have a type other than QString and the visit would not
                // compile.
                return QStringLiteral("Dopasuj do ") + nazwaArkusza(d.arkusz);
            },
            [](const Podzial &) { return QStringLiteral("Podziel na A4/A3"); },
        },
        przeksztalcenie);
}

QString przyrostekZadania(const Przeksztalcenie &przeksztalcenie, const WynikFormatu &wynik)
{
    return std::visit(Wizytator{
                          [](const WpisanieStopki &) { return QStringLiteral("_STOPKA"); },
                          [](const UsuniecieStopki &) { return QStringLiteral("_STOPKA"); },
                          [](const UsuniecieWodnego &) { return QStringLiteral("_CZYSTE"); },
                          [](const Dopasowanie &d) { return przyrostekArkusza(d.arkusz); },
                          [&](const Podzial &p) {
                              // With the format named A3 and six sheets made, this gives "_A3x6".
                              return QStringLiteral("_%1x%2")
                                  .arg(podzial_a3::nazwa(p.ustawienia.format))
                                  .arg(wynik.arkusze);
                          },
                      },
                      przeksztalcenie);
}

// Defined by exclusion: anything but the two footer commands counts as a rewrite, so a newly added
// command gets the signature check unless it is listed here.
bool przepisujeCalosc(const Przeksztalcenie &przeksztalcenie)
{
    return !std::holds_alternative<WpisanieStopki>(przeksztalcenie) &&
           !std::holds_alternative<UsuniecieStopki>(przeksztalcenie);
}

ParametryStopki stopkaZCzcionka(ParametryStopki parametry)
{
    // Replaces whatever font the caller had set. The second lookup runs only when the first finds
    // nothing, and if both fail the font stays unset.
    parametry.czcionka = czcionki_pdf::czcionkaPolTtf();
    if (!parametry.czcionka)
        parametry.czcionka = czcionki_pdf::wczytajCzcionkeWydruku();
    return parametry;
}

// The result is filled in as the job advances, so the place where it fails decides what it holds:
// a refused signature leaves the counts at 0, while a failed write keeps those of the finished
// transformation.
WynikZadania wykonajZadanie(const ZadaniePdf &zadanie)
{
    WynikZadania wynik;
    const QFileInfo zrodlo(zadanie.zrodlo);
    wynik.nazwaZrodla = zrodlo.fileName();
    try {
        // The identity belongs to exactly these bytes; the overwrite below passes it on, so that a
        // source changed in the meantime is noticed.
        const platforma::OdczytPliku odczyt = czytajZrodloZTozsamoscia(zadanie.zrodlo);
        if (przepisujeCalosc(zadanie.przeksztalcenie) && !zadanie.mimoPodpisu) {
            const pdf_info::PodpisyPdf podpisy = podpisyZrodla(odczyt.bajty);
            if (podpisy.podpisany()) {
                // Set before the throw, since the handler below sees only a message and could not
                // tell this refusal from other errors.
                wynik.podpisBlokuje = true;
                throw std::runtime_error(
                    QStringLiteral("Plik jest podpisany elektronicznie — to polecenie zapisuje go od nowa, "
                                   "co unieważni podpis. Pominięto.")
                        .toStdString());
            }
        }
        Przeksztalcony p = przeksztalc(zadanie.przeksztalcenie, odczyt.bajty);
        wynik.strony = p.format.strony;
        wynik.arkusze = p.format.arkusze;
        wynik.raport = p.format.raport;
        wynik.linie = std::move(p.linie);
        // Being set is what marks an appended result: for a source of 1000 bytes and an update of
        // 200, this is 1000, p.format.bajty holds only the 200, and the written file has 1200.
        wynik.dlugoscZrodla = p.format.dlugoscZrodla;
        // Nothing appended (no footer fields to remove) is the file as it was: no line for it.
        if (p.format.dlugoscZrodla && !p.format.bajty.isEmpty())
            wynik.linie << QStringLiteral("Zapis: zmiany dopisane na końcu pliku, jego dotychczasowa treść "
                                          "bez zmian.");
        else if (!p.format.powodPrzepisania.isEmpty())
            wynik.linie << QStringLiteral("Zapis: plik zapisany od nowa w całości (%1).")
                               .arg(p.format.powodPrzepisania);
        // An appended result is the source's bytes and then the update, written in two parts.
        const QByteArrayList czesci = p.format.dlugoscZrodla ? QByteArrayList{odczyt.bajty, p.format.bajty}
                                                             : QByteArrayList{p.format.bajty};
        // Each case sets sciezka only after its write has returned, because a failed write throws.
        switch (zadanie.tryb) {
        case TrybZapisu::nadpisz:
            zapiszWynikJako(zadanie.zrodlo, czesci,
                            platforma::OpcjeZapisu{odczyt.tozsamosc,
                                                   zadanie.folderProjektu.isEmpty() ? zrodlo.absolutePath()
                                                                                    : zadanie.folderProjektu,
                                                   zadanie.zgodaNaTylkoDoOdczytu});
            wynik.sciezka = zadanie.zrodlo;
            break;
        case TrybZapisu::wyjscie:
            // The target is not the file that was read, so no identity, folder or read-only
            // consent goes with it.
            zapiszWynikJako(zadanie.wyjscie, czesci, platforma::OpcjeZapisu{});
            wynik.sciezka = zadanie.wyjscie;
            break;
        case TrybZapisu::nowyPlik:
            // The name comes back from the write because a taken one gets a number; the path must
            // be built from it, not from the suffix.
            wynik.nowaNazwa =
                zapiszNowyWynik(zadanie.zrodlo, przyrostekZadania(zadanie.przeksztalcenie, p.format), czesci);
            wynik.sciezka = platforma::polaczSciezke(zrodlo.absolutePath(), wynik.nowaNazwa);
            break;
        }
    } catch (const ZmienionyWTrakcie &e) {
        // Kept ahead of the general handler so that a source changed by another program also sets
        // zmieniony.
        wynik.blad = QString::fromUtf8(e.what());
        wynik.zmieniony = true;
    } catch (const std::exception &e) {
        wynik.blad = pdf::komunikatBledu(e);
        // Details equal to the reason are dropped, or the failure report would say the same thing
        // twice.
        if (const QString szczegoly = pdf::szczegolyBledu(e); szczegoly != wynik.blad)
            wynik.szczegoly = szczegoly;
    } catch (...) {
        // The text must not be empty: ok() judges success by blad alone.
        wynik.blad = QStringLiteral("nieoczekiwany błąd");
    }
    // Clears what would point to a written file; the counts and the cleaning report stay.
    if (!wynik.ok()) {
        wynik.sciezka.clear();
        wynik.nowaNazwa.clear();
        wynik.dlugoscZrodla.reset();
    }
    return wynik;
}

} // namespace tkm::formowanie_pdf
