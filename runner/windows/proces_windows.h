#pragma once

// Process set-up of the Windows program, free of Qt so that it also builds on its own.
namespace tkm::runner {

// Attaches to the console of the parent process. Without one, and only under a debugger, opens
// a console of its own and points standard output and standard error at it; otherwise the
// program runs without a console. Must run before anything writes to those streams.
void polaczZKonsola();

// COM on the calling thread as a single-threaded apartment; true when it must be closed with
// zatrzymajCom() (also when the thread was already in that apartment).
bool uruchomCom();
void zatrzymajCom();

} // namespace tkm::runner
