#include "app/shell/stan/obrobka_wsadowa.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

namespace tkm::stan {

QString ObrobkaWsadowa::Postep::tekst() const
{
    return QStringLiteral("%1: %2/%3 — %4").arg(tytul).arg(i).arg(n).arg(plik);
}

ObrobkaWsadowa::ObrobkaWsadowa(QObject *rodzic)
    : QObject(rodzic)
{
    // The worker only writes a shared record; the screen looks at it a few times a second,
    // so a batch of small files never floods the event loop with updates.
    zegar.setInterval(100);
    connect(&zegar, &QTimer::timeout, this, &ObrobkaWsadowa::_odczytajPostep);
}

ObrobkaWsadowa::~ObrobkaWsadowa()
{
    // A batch still running when the screen goes stops at its next file; the file being
    // written is finished whole (each write is atomic) and nothing reports back.
    if (wspolne)
        wspolne->stop = true;
}

void ObrobkaWsadowa::_odczytajPostep()
{
    if (!wspolne)
        return;
    Postep p;
    {
        const std::lock_guard<std::mutex> zamek(wspolne->blokada);
        p = wspolne->postep;
    }
    if (postepBatcha && *postepBatcha != p) {
        postepBatcha = p;
        Q_EMIT zmienionoPostep();
    }
}

void ObrobkaWsadowa::uruchom(wsad_pdf::PlanWsadu plan, formowanie_pdf::TrybZapisu tryb,
                             std::function<void(const wsad_pdf::WynikWsadu &)> koniec)
{
    if (trwa())
        return;
    auto w = std::make_shared<Wspolne>();
    const QString tytul = wsad_pdf::tytul(plan.polecenie);
    const int n = static_cast<int>(plan.pliki.size());
    w->postep = {tytul, plan.pliki.isEmpty() ? 0 : 1, n,
                 plan.pliki.isEmpty() ? QString() : plan.pliki.first().nazwa};
    wspolne = w;
    postepBatcha = w->postep;
    zegar.start();
    Q_EMIT zmienionoPostep();

    auto *obserwator = new QFutureWatcher<wsad_pdf::WynikWsadu>(this);
    connect(obserwator, &QFutureWatcher<wsad_pdf::WynikWsadu>::finished, this, [this, obserwator, koniec] {
        obserwator->deleteLater();
        zegar.stop();
        wspolne.reset();
        postepBatcha.reset();
        Q_EMIT zmienionoPostep();
        if (koniec)
            koniec(obserwator->result());
    });
    obserwator->setFuture(
        QtConcurrent::run([w, plan = std::move(plan), tryb, tytul, n, przed = przedPlikiem] {
            return wsad_pdf::wykonaj(plan, tryb, [&](int i, const wsad_pdf::Plik &plik) {
                if (przed)
                    przed(i);
                if (w->stop)
                    return false;
                const std::lock_guard<std::mutex> zamek(w->blokada);
                w->postep = {tytul, i + 1, n, plik.nazwa};
                return true;
            });
        }));
}

void ObrobkaWsadowa::przerwij()
{
    if (wspolne)
        wspolne->stop = true;
}

} // namespace tkm::stan
