#pragma once

// The main window in tests: shown and scanned, and a long job of it (a batch, a print volume)
// stopped half-way.
#include "app/shell/widzety/tkm_shell.h"

#include <QLabel>
#include <QSemaphore>
#include <QTest>
#include <QToolButton>
#include <QWidget>

#include <atomic>
#include <functional>
#include <optional>

namespace testy {

// Shows the window at the tests' size and waits until its project is read and scanned.
inline bool pokazPoSkanie(tkm::widzety::TkmShell &okno)
{
    okno.resize(1400, 800);
    okno.show();
    return QTest::qWaitFor([&] { return okno.stan().projekt().folder() && !okno.stan().skanujeSie(); },
                           30000);
}

// A job's worker held before a chosen step: the test reads the progress line, presses
// "Przerwij", and lets the worker go on to find the stop.
class ZatrzymanaPraca
{
public:
    // The job's test hook: holds the worker before step `przy`.
    std::function<void(int)> hak(int przy)
    {
        return [this, przy](int i) {
            if (i == przy) {
                czeka = true;
                dalej.acquire();
            }
        };
    }

    // Waits for the hold, then returns the progress line's text as "Przerwij" is pressed;
    // none when the worker never reached the step or "Przerwij" was not shown. The worker
    // goes on either way.
    std::optional<QString> przerwijWToku(QWidget &okno)
    {
        const bool doszedl = QTest::qWaitFor([&] { return czeka.load(); }, 30000);
        std::optional<QString> tekst;
        if (doszedl) {
            QTest::qWait(250); // the progress line catches up
            auto *linia = okno.findChild<QLabel *>(QStringLiteral("tekst-obrobki"));
            auto *przerwij = okno.findChild<QToolButton *>(QStringLiteral("przerwij-obrobke"));
            if (linia && przerwij && przerwij->isVisible()) {
                tekst = linia->text();
                QTest::mouseClick(przerwij, Qt::LeftButton);
            }
        }
        dalej.release();
        return tekst;
    }

private:
    std::atomic_bool czeka{false};
    QSemaphore dalej;
};

} // namespace testy
