#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tkm {

// How the main screen's state speaks to the user. The window answers with real dialogs; the
// tests and `tkm` answer without a screen.
// Icons of the report dialog (code points of the icon font).
namespace ikona_info {
inline constexpr char16_t informacja = 0xe88e;
inline constexpr char16_t sukces = 0xe86c; // check_circle
inline constexpr char16_t blad = 0xe000;   // error
} // namespace ikona_info

class Rozmowa
{
public:
    virtual ~Rozmowa() = default;

    // A transient message at the bottom of the window; it replaces the one shown at once.
    virtual void komunikat(const QString &tekst) = 0;

    // A modal report dialog with the actions as buttons at the end of the button row and the
    // icon (a code point of the icon font) before the title. Returns when it is closed: the
    // index of the action chosen, or -1 when it was closed otherwise.
    virtual int oknoInfo(const QStringList &akcje, char16_t ikona, const QString &tekst,
                         const QString &tytul) = 0;

    // The system's folder picker: a path, nothing when the user cancelled, or the reason the
    // dialog itself failed.
    struct WyborFolderu
    {
        std::optional<QString> sciezka;
        QString blad;
    };
    virtual WyborFolderu wybierzFolder() = 0;
};

} // namespace tkm
