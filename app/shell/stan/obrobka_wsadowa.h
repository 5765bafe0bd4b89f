#pragma once

#include "app/shell/stan/wsad_pdf.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace tkm::stan {

// Runs one batch of PDF files away from the screen: the window stays responsive, the progress
// line follows the file being worked on, and "Przerwij" stops the batch between two files
// (the files done stay done). One batch at a time.
class ObrobkaWsadowa : public QObject
{
    Q_OBJECT
public:
    explicit ObrobkaWsadowa(QObject *rodzic = nullptr);
    ~ObrobkaWsadowa() override;

    struct Postep
    {
        QString tytul;
        int i = 0; // 1-based: the file being worked on
        int n = 0;
        QString plik;

        // "{tytuł}: {i}/{n} — {plik}"
        QString tekst() const;
        bool operator==(const Postep &) const = default;
    };

    bool trwa() const { return postepBatcha.has_value(); }
    const std::optional<Postep> &postep() const { return postepBatcha; }

    // Starts the plan; `koniec` runs on this object's thread with the outcome, unless this
    // object is gone by then.
    void uruchom(wsad_pdf::PlanWsadu plan, formowanie_pdf::TrybZapisu tryb,
                 std::function<void(const wsad_pdf::WynikWsadu &)> koniec);
    // Asks the batch to stop before its next file.
    void przerwij();

    // Runs on the worker before each file (its 0-based index), before the stop is looked at:
    // lets a test hold the batch at a known file. Empty in the program.
    std::function<void(int i)> przedPlikiem;

Q_SIGNALS:
    // The batch started, moved to the next file or ended.
    void zmienionoPostep();

private:
    // What the worker tells the screen; read by a timer on the screen's thread.
    struct Wspolne
    {
        std::atomic_bool stop{false};
        std::mutex blokada;
        Postep postep;
    };
    void _odczytajPostep();

    std::shared_ptr<Wspolne> wspolne;
    std::optional<Postep> postepBatcha;
    QTimer zegar;
};

} // namespace tkm::stan
