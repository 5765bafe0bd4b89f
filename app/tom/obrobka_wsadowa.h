#pragma once

#include "app/tom/praca_w_tle.h"
#include "app/tom/wsad_pdf.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace tkm::tom {

// Runs one batch of PDF files away from the screen: the progress line follows the file being
// worked on, and "Przerwij" stops the batch between two files. The files done stay done; the
// file being written when the screen goes is finished whole (each write is atomic).
class ObrobkaWsadowa : public QObject
{
    Q_OBJECT
public:
    explicit ObrobkaWsadowa(QObject *rodzic = nullptr);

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

    bool trwa() const { return praca.trwa(); }
    const std::optional<Postep> &postep() const { return praca.postep(); }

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
    PracaWTle<Postep, wsad_pdf::WynikWsadu> praca;
};

} // namespace tkm::tom
