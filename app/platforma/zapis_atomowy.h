#pragma once

#include "app/platforma/platforma.h"

#include <QString>

#include <optional>

// Saves that replace or create a user's file go through a temporary file beside it, named by
// one pattern: "{name}.~tkm{pid}-{six letters}". The tree hides such files, and reading a
// folder removes those whose saving program is gone (killed, or the power went mid-save).
namespace tkm::platforma {

// A new temporary name for a save of the file named `nazwa`, beside it.
QString nazwaTymczasowaZapisu(const QString &nazwa);

// Whether the name is a temporary file of a save; `pid` receives the saving process.
bool plikTymczasowyZapisu(const QString &nazwa, qint64 *pid = nullptr);

// Removes the temporary file at the path when the program that was saving it is gone (a kill
// or a power cut mid-save); one of a running program stays. Whether it was removed.
bool usunJesliPorzucony(const QString &sciezka);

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
