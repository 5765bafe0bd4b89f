#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace tkm::tom {

// One long job run away from the screen (a batch of files, a print volume): the window stays
// responsive, the progress line follows the job, and "Przerwij" stops it at its next step.
// The worker only writes a shared progress record; the screen reads it a few times a second,
// so a job of small steps never floods the event loop with updates. One job at a time.
template <class Postep, class Wynik> class PracaWTle
{
public:
    // The worker's report before each step: false when a stop was asked and the job should
    // end there.
    using Zglos = std::function<bool(Postep)>;

    // `zmieniono` runs on `wlasciciel`'s thread when the job starts, its progress changes or
    // it ends.
    PracaWTle(QObject *wlasciciel, std::function<void()> zmieniono)
        : wlasciciel(wlasciciel)
        , zmieniono(std::move(zmieniono))
    {
        zegar.setInterval(100);
        QObject::connect(&zegar, &QTimer::timeout, wlasciciel, [this] { odczytaj(); });
    }
    // A job still running when the screen goes stops at its next step and reports nothing.
    ~PracaWTle() { przerwij(); }
    PracaWTle(const PracaWTle &) = delete;
    PracaWTle &operator=(const PracaWTle &) = delete;

    bool trwa() const { return wspolne != nullptr; }
    // None before the worker's first report, unless the job started with one.
    const std::optional<Postep> &postep() const { return biezacy; }

    // Runs `praca` on a worker; `koniec` runs on the owner's thread with its result, unless
    // the owner is gone by then. Ignored while a job runs.
    void uruchom(std::optional<Postep> poczatek, std::function<Wynik(const Zglos &)> praca,
                 std::function<void(const Wynik &)> koniec)
    {
        if (trwa())
            return;
        auto w = std::make_shared<Wspolne>();
        w->postep = poczatek;
        wspolne = w;
        biezacy = std::move(poczatek);
        zegar.start();
        zmieniono();

        auto *obserwator = new QFutureWatcher<Wynik>(wlasciciel);
        QObject::connect(obserwator, &QFutureWatcher<Wynik>::finished, wlasciciel,
                         [this, obserwator, koniec = std::move(koniec)] {
                             obserwator->deleteLater();
                             zegar.stop();
                             wspolne.reset();
                             biezacy.reset();
                             zmieniono();
                             if (koniec)
                                 koniec(obserwator->result());
                         });
        obserwator->setFuture(QtConcurrent::run([w, praca = std::move(praca)] {
            return praca([&w](Postep p) {
                if (w->stop)
                    return false;
                const std::lock_guard<std::mutex> zamek(w->blokada);
                w->postep = std::move(p);
                return true;
            });
        }));
    }

    // Asks the job to stop before its next step.
    void przerwij()
    {
        if (wspolne)
            wspolne->stop = true;
    }

private:
    struct Wspolne
    {
        std::atomic_bool stop{false};
        std::mutex blokada;
        std::optional<Postep> postep;
    };

    void odczytaj()
    {
        if (!wspolne)
            return;
        std::optional<Postep> p;
        {
            const std::lock_guard<std::mutex> zamek(wspolne->blokada);
            p = wspolne->postep;
        }
        if (p && biezacy != p) {
            biezacy = std::move(p);
            zmieniono();
        }
    }

    QObject *wlasciciel;
    std::function<void()> zmieniono;
    std::shared_ptr<Wspolne> wspolne;
    std::optional<Postep> biezacy;
    QTimer zegar;
};

} // namespace tkm::tom
