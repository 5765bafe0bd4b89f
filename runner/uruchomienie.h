#pragma once

#include <QRect>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

// What the program's entry does on every platform, apart from main() so that the tests can
// drive it offscreen with a window of their own.
namespace tkm::runner {

// The main window's place and size in logical pixels, its frame included where the platform
// knows the frame before the window is shown.
inline constexpr QRect obszarOkna{10, 10, 1280, 720};

QString tytulOkna();

// The application's entry arguments: the command line without the program's own path.
QStringList argumentyAplikacji(const QStringList &wierszPolecen);

// The program's icon in all its sizes (16 to 256 pixels).
QIcon ikonaAplikacji();

// Builds the main window from the entry arguments; may throw.
using FabrykaOkna = std::function<std::unique_ptr<QWidget>(const QStringList &argumenty)>;

// Creates the main window titled, placed and sized as above, with its native window, and
// posts its showing for the event loop's first turn, so the user sees it only once the
// window's start-up work queued during construction is done and its first frame is painted.
// Returns none (with a message on standard error) when the window cannot be created.
std::unique_ptr<QWidget> utworzOknoGlowne(const FabrykaOkna &fabryka, const QStringList &argumenty);

// The whole run inside an existing QApplication: the window from the process's own command
// line, then the event loop. 0 after a normal end, 1 when the window cannot be created.
int uruchom(const FabrykaOkna &fabryka);

} // namespace tkm::runner
