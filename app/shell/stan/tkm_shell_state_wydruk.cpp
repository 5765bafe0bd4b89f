// "Eksport PDF — wydruk do podpisu": the whole project as one volume to print and sign.
#include "app/shell/stan/tkm_shell_state.h"

#include "app/tom/wydruk_tomu.h"

#include <QPointer>

namespace tkm::stan {

using tom::PlanWydruku;
using tom::tytulRaportuWydruku;

namespace {
const QString tytulWydruku = QStringLiteral("Eksport PDF");
} // namespace

void TkmShellState::_eksportPdf()
{
    if (!projekt().folder()) {
        _komunikat(QStringLiteral("Eksport PDF — najpierw wskaż folder projektu"));
        return;
    }
    if (_obrobkaTrwa())
        return;
    if (skanujeSie()) {
        // The volume's numbers come from the scan: they are not final before it ends.
        _komunikat(QStringLiteral("Poczekaj, aż skończy się sprawdzanie plików"));
        return;
    }
    PlanWydruku plan = zaplanujWydruk(projekt(), QDateTime::currentDateTime());
    if (plan.opis.dokumenty.empty()) {
        QStringList linie{QStringLiteral("Brak plików PDF do wydruku.")};
        for (const wydruk_pdf::Pominiety &p : plan.opis.pominiete)
            linie << QStringLiteral("  %1 — %2").arg(p.nazwa, p.powod);
        _oknoInfo({przyciskRaportu()}, ikona_info::informacja, linie.join(QLatin1Char('\n')),
                  tytulWydruku + QStringLiteral(" — nic do wydruku"));
        return;
    }
    QPointer<TkmShellState> ja(this);
    if (!plan.opis.pominiete.empty()) {
        // Leaving files out makes gaps in the printed numbers: only when the user says so.
        const int wybor = _oknoInfo({QStringLiteral("Anuluj"), QStringLiteral("Pomiń")},
                                    ikona_info::ostrzezenie, pytanieOPominiecie(plan), tytulWydruku);
        if (!ja || wybor != 1)
            return;
        plan.opis.pomijajBledne = true;
    }
    const std::optional<bool> a4 = rozmowa.potwierdzWydruk(plan.tekstPotwierdzenia());
    if (!ja || !a4 || _obrobkaTrwa())
        return;
    plan.opis.dopasujDoA4 = *a4;

    trwajacaObrobka = tytulWydruku;
    Q_EMIT zmienionoObrobke();
    // `wydruk` belongs to this object: the outcome only arrives while the screen is there.
    wydruk.uruchom(std::move(plan), [this](const wydruk_pdf::ZapisTomu &zapis) {
        trwajacaObrobka.reset();
        Q_EMIT zmienionoObrobke();
        if (zakonczPoObrobce) {
            // Stopped or written whole: nothing is left half-done, and nobody reads a report.
            Q_EMIT zakonczProgram();
            return;
        }
        if (zapis.tom.przerwano) {
            _komunikat(QStringLiteral("Eksport PDF — przerwano, nic nie zapisano"));
            return;
        }
        if (zapis.sciezka.isEmpty()) {
            _oknoInfo(
                {przyciskRaportu()}, ikona_info::blad,
                (QStringList{zapis.blad} + zapis.raport() + zapis.raportSzczegolow()).join(QLatin1Char('\n')),
                tytulRaportuWydruku(zapis));
            return;
        }
        // The new file (and the print folder, when it was made) shows in the table.
        _odswiez();
        _oknoInfo(
            {przyciskRaportu()}, zapis.tom.pominiete.empty() ? ikona_info::sukces : ikona_info::ostrzezenie,
            (zapis.raport() + zapis.raportSzczegolow()).join(QLatin1Char('\n')), tytulRaportuWydruku(zapis));
    });
}

} // namespace tkm::stan
