/*
 * Applies the user's light or dark app setting from the registry to a window's title bar through
 * DWM. The setting is read anew each time, so a colour-change message picks up the current value
 * without any state kept here.
 */
#include "runner/windows/pasek_tytulu.h"

#include <dwmapi.h>

namespace tkm::runner {

namespace {

// DWMWA_USE_IMMERSIVE_DARK_MODE; spelled out because older SDK headers lack the name.
constexpr DWORD atrybutCiemnegoPaska = 20;

} // namespace

std::optional<bool> jasnyMotywAplikacji()
{
    DWORD wartosc = 0;
    DWORD rozmiar = sizeof(wartosc);
    const LSTATUS wynik =
        RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                     L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &wartosc, &rozmiar);
    if (wynik != ERROR_SUCCESS)
        return std::nullopt;
    return wartosc != 0;
}

void zastosujMotywPaskaTytulu(HWND okno)
{
    const std::optional<bool> jasny = jasnyMotywAplikacji();
    if (!jasny)
        return;
    // DWM wants the opposite sense, as a four-byte BOOL: a setting of 0 becomes TRUE.
    const BOOL ciemny = *jasny ? FALSE : TRUE;
    DwmSetWindowAttribute(okno, atrybutCiemnegoPaska, &ciemny, sizeof(ciemny));
}

bool obsluzKomunikatMotywu(HWND okno, UINT komunikat)
{
    if (komunikat != WM_DWMCOLORIZATIONCOLORCHANGED)
        return false;
    zastosujMotywPaskaTytulu(okno);
    return true;
}

} // namespace tkm::runner
