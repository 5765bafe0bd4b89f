#pragma once

#include <QString>

namespace testy {

// A path a test writes the Windows way, in this system's separators: as it is on Windows,
// elsewhere with every backslash a "/" (there a backslash is part of a name, not a separator).
inline QString sciezkaNatywna(QString sciezka)
{
#ifndef Q_OS_WIN
    sciezka.replace(QLatin1Char('\\'), QLatin1Char('/'));
#endif
    return sciezka;
}

} // namespace testy
