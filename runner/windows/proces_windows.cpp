#include "runner/windows/proces_windows.h"

#include <windows.h>

#include <objbase.h>

#include <cstdio>
#include <io.h>
#include <iostream>

namespace tkm::runner {

void polaczZKonsola()
{
    if (AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    if (!IsDebuggerPresent() || !AllocConsole())
        return;
    // A GUI program starts without standard streams: both C streams and their descriptors 1
    // and 2 are pointed at the new console, then the C++ streams are re-synchronised with them.
    FILE *strumien = nullptr;
    if (freopen_s(&strumien, "CONOUT$", "w", stdout) == 0)
        _dup2(_fileno(stdout), 1);
    if (freopen_s(&strumien, "CONOUT$", "w", stderr) == 0)
        _dup2(_fileno(stderr), 2);
    std::ios::sync_with_stdio();
}

bool uruchomCom()
{
    return SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
}

void zatrzymajCom()
{
    CoUninitialize();
}

} // namespace tkm::runner
