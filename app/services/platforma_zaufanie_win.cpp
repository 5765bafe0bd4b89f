// Windows only: the Authenticode check of a downloaded installer.
#include "app/services/platforma_uslugi.h"

#include <QDir>

#include <softpub.h>
#include <windows.h>
#include <wintrust.h>

namespace tkm::platforma {

std::optional<bool> zaufanieSystemowe(const QString &sciezka)
{
    const std::wstring plik = QDir::toNativeSeparators(sciezka).toStdWString();

    WINTRUST_FILE_INFO opisPliku{};
    opisPliku.cbStruct = sizeof(opisPliku);
    opisPliku.pcwszFilePath = plik.c_str();

    WINTRUST_DATA dane{};
    dane.cbStruct = sizeof(dane);
    dane.dwUIChoice = WTD_UI_NONE;
    // The firm's network may have no way out to the certificate authorities' revocation lists;
    // a revocation check that cannot be made must not block every update.
    dane.fdwRevocationChecks = WTD_REVOKE_NONE;
    dane.dwUnionChoice = WTD_CHOICE_FILE;
    dane.pFile = &opisPliku;
    dane.dwStateAction = WTD_STATEACTION_VERIFY;
    dane.dwProvFlags = WTD_SAFER_FLAG;

    GUID akcja = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    const LONG wynik = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &akcja, &dane);

    // The verification keeps state until it is closed, whatever its verdict.
    dane.dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &akcja, &dane);

    return wynik == ERROR_SUCCESS;
}

} // namespace tkm::platforma
