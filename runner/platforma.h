#pragma once

class QWidget;

// What one platform adds to the program's entry. Off Windows both are empty; the Windows
// versions live in windows/platforma_windows.cpp.
namespace tkm::runner {

// The process set-up that must come before Qt starts and last until after it ends: on
// Windows the parent's console and COM on the main thread.
class Proces
{
public:
    Proces();
    ~Proces();
    Proces(const Proces &) = delete;
    Proces &operator=(const Proces &) = delete;

private:
    [[maybe_unused]] bool comUruchomiony = false;
};

// Called once the main window's native window exists and before it is shown (on Windows:
// the title bar following the system's light or dark mode, now and whenever it changes).
void przygotujOknoPlatformy(QWidget &okno);

} // namespace tkm::runner
