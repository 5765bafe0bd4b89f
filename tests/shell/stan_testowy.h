#pragma once

// The screen's state in tests: opening a project and waiting for its scan, finding a row.
#include "app/shell/tkm_shell_state.h"

#include <QTest>

namespace testy {

inline tkm::drzewo::PozycjaListy wiersz(const tkm::TkmShellState &stan, const QString &sciezka)
{
    for (const tkm::drzewo::PozycjaListy &w : stan.pozycje)
        if (w.sciezka == sciezka)
            return w;
    qFatal("no row %s", qPrintable(sciezka));
}

inline bool otworz(tkm::TkmShellState &stan, const QString &folder)
{
    stan._otworzFolder(folder);
    return QTest::qWaitFor([&] { return !stan.postepSkanu; }, 20000);
}

} // namespace testy
