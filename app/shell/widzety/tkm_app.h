#pragma once

#include <QStringList>

#include <memory>

class QApplication;

namespace tkm::widzety {

class TkmShell;

// The application object: its title, its languages (Polish first, with Qt's own Polish
// texts for standard buttons and dialogs) and its only page, the main screen.
class TkmApp
{
public:
    static void przygotuj(QApplication &aplikacja);
    static std::unique_ptr<TkmShell> utworzEkran(const QStringList &argumenty);
};

} // namespace tkm::widzety
