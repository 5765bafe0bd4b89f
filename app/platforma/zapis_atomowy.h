#pragma once

#include "app/platforma/platforma.h"

#include <QString>

#include <chrono>
#include <optional>

// Saves that replace or create a user's file go through a temporary file beside it, named by
// one pattern: "{name}.~tkm{pid}-{six letters}". The tree hides such files, and reading a
// folder removes those left by a save that provably ended (killed, or the power went mid-save).
namespace tkm::platforma {

// A new temporary name for a save of the file named `nazwa`, beside it; a name near the
// system's length limit is shortened so that the temporary one still fits.
QString nazwaTymczasowaZapisu(const QString &nazwa);

// Whether the name is a temporary file of a save; `pid` receives the saving process.
bool plikTymczasowyZapisu(const QString &nazwa, qint64 *pid = nullptr);

// Removes the temporary file at the path only when it is provably stale: on a local disk its
// saving process is gone and nobody holds the lock every save keeps on its temporary file; on a
// network drive (where the process id may belong to another computer) it is also older than
// `wiekPorzuconegoNaDyskuSieciowym`. Whether it was removed.
bool usunJesliPorzucony(const QString &sciezka);
std::chrono::hours wiekPorzuconegoNaDyskuSieciowym();

// The file a write to the path really changes: the path, or, for a symbolic link (also a
// chain of them), the file it leads to; none when a link leads nowhere.
std::optional<QString> celZapisu(const QString &sciezka);

// Whether the path lies inside the folder, after resolving links on both sides.
bool wewnatrzFolderu(const QString &sciezka, const QString &folder);

// The system's reason for a failed file operation in words a user understands (no space
// left, access denied, the file in use, the path too long), in Polish. `kod` is errno, or
// GetLastError() on Windows.
QString opisBleduSystemu(qint64 kod);

} // namespace tkm::platforma
