/*
 * Hands the whole batch loop to a background job, whose report function publishes the file being
 * worked on and tells the loop whether to go on.
 */
#include "app/tom/obrobka_wsadowa.h"

namespace tkm::tom {

QString ObrobkaWsadowa::Postep::tekst() const
{
    return QStringLiteral("%1: %2/%3 — %4").arg(tytul).arg(i).arg(n).arg(plik);
}

ObrobkaWsadowa::ObrobkaWsadowa(QObject *rodzic)
    : QObject(rodzic)
    , praca(this, [this] { Q_EMIT zmienionoPostep(); })
{
}

void ObrobkaWsadowa::uruchom(wsad_pdf::PlanWsadu plan, formowanie_pdf::TrybZapisu tryb,
                             std::function<void(const wsad_pdf::WynikWsadu &)> koniec)
{
    const QString tytul = wsad_pdf::tytul(plan.polecenie);
    const int n = static_cast<int>(plan.pliki.size());
    // The line shows file 1 before the worker reports: three files read 1/3 at once. An empty plan
    // gives 0/0 and no name, since `first()` needs a non-empty list.
    Postep poczatek{tytul, plan.pliki.isEmpty() ? 0 : 1, n,
                    plan.pliki.isEmpty() ? QString() : plan.pliki.first().nazwa};
    praca.uruchom(
        std::move(poczatek),
        [plan = std::move(plan), tryb, tytul, n, przed = przedPlikiem](const auto &zglos) {
            return wsad_pdf::wykonaj(plan, tryb, [&](int i, const wsad_pdf::Plik &plik) {
                if (przed)
                    przed(i);
                return zglos(Postep{tytul, i + 1, n, plik.nazwa});
            });
        },
        std::move(koniec));
}

void ObrobkaWsadowa::przerwij()
{
    praca.przerwij();
}

} // namespace tkm::tom
