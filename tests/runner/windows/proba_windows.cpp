// The Windows-only parts of teczkomat.exe without Qt: the process set-up, the title bar theme
// on a real window, and the resources the executable carries. On Linux it is only
// cross-compiled (and its resources inspected); on Windows it runs and says what is wrong.
#include "runner/windows/pasek_tytulu.h"
#include "runner/windows/proces_windows.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace {

// Counts the mismatches of the whole run; wWinMain turns it into the exit code.
int bledy = 0;

// Reports a mismatch and returns, so one run can list several. A caller that needs the checked
// value must test it again and leave by itself, as sprawdzIkone does.
void sprawdz(bool warunek, const char *co)
{
    if (!warunek) {
        std::fprintf(stderr, "niezgodne: %s\n", co);
        ++bledy;
    }
}

// The head of an icon group resource (GRPICONDIR), which the SDK headers do not declare.
#pragma pack(push, 2)
struct GrupaIkon
{
    WORD zarezerwowane;
    WORD rodzaj;
    // The number of images; their entries follow directly after these 6 bytes.
    WORD liczba;
};
#pragma pack(pop)

void sprawdzIkone(HINSTANCE instancja)
{
    HRSRC grupa = FindResourceW(instancja, MAKEINTRESOURCEW(101), RT_GROUP_ICON);
    sprawdz(grupa != nullptr, "grupa ikon 101");
    if (!grupa)
        return;
    // The pointer leads into the loaded module's own memory, so nothing is freed here.
    const auto *naglowek = static_cast<const GrupaIkon *>(LockResource(LoadResource(instancja, grupa)));
    sprawdz(naglowek && naglowek->rodzaj == 1 && naglowek->liczba == 7, "siedem obrazów w grupie ikon 101");
}

void sprawdzManifest(HINSTANCE instancja)
{
    // Number 1 is the one under which Windows looks for an executable's manifest when it starts
    // the process.
    HRSRC zasob = FindResourceW(instancja, MAKEINTRESOURCEW(1), RT_MANIFEST);
    sprawdz(zasob != nullptr, "manifest");
    if (!zasob)
        return;
    const char *dane = static_cast<const char *>(LockResource(LoadResource(instancja, zasob)));
    // Resource data has no closing NUL, so the length must come from SizeofResource.
    const std::string tekst(dane, SizeofResource(instancja, zasob));
    // These are plain text searches, not XML parsing: level='asInvoker' in single quotes would
    // count as missing.
    sprawdz(tekst.find("level=\"asInvoker\"") != std::string::npos, "manifest: asInvoker");
    sprawdz(tekst.find(">PerMonitorV2<") != std::string::npos, "manifest: PerMonitorV2");
    sprawdz(tekst.find("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}") != std::string::npos,
            "manifest: Windows 10");
}

void sprawdzWersje()
{
    wchar_t sciezka[MAX_PATH];
    GetModuleFileNameW(nullptr, sciezka, MAX_PATH);
    // Reads the version from the file on disk, found by the path of the running program.
    const DWORD rozmiar = GetFileVersionInfoSizeW(sciezka, nullptr);
    sprawdz(rozmiar > 0, "blok wersji");
    if (rozmiar == 0)
        return;
    // VerQueryValueW returns pointers into this buffer, so it must outlive each use of wartosc.
    std::vector<char> blok(rozmiar);
    GetFileVersionInfoW(sciezka, 0, rozmiar, blok.data());

    void *wartosc = nullptr;
    UINT dlugosc = 0;
    if (VerQueryValueW(blok.data(), L"\\", &wartosc, &dlugosc) && dlugosc >= sizeof(VS_FIXEDFILEINFO)) {
        const auto *stale = static_cast<const VS_FIXEDFILEINFO *>(wartosc);
        // MAKELONG takes the low word first: (11, 2026) holds 2026.11 and (0, 70) holds 70.0.
        sprawdz(stale->dwFileVersionMS == MAKELONG(11, 2026) && stale->dwFileVersionLS == MAKELONG(0, 70),
                "wersja pliku 2026.11.70.0");
        sprawdz(stale->dwProductVersionMS == stale->dwFileVersionMS &&
                    stale->dwProductVersionLS == stale->dwFileVersionLS,
                "wersja produktu jak wersja pliku");
    } else {
        sprawdz(false, "stała część bloku wersji");
    }

    const struct
    {
        const wchar_t *klucz;
        const wchar_t *oczekiwane;
    } teksty[] = {
        {L"FileDescription", L"Teczkomat (TKM)"}, {L"ProductName", L"Teczkomat"},
        {L"InternalName", L"teczkomat"},          {L"OriginalFilename", L"teczkomat.exe"},
        {L"FileVersion", L"2026.11.70.0"},        {L"ProductVersion", L"2026.11.70.0"},
    };
    for (const auto &t : teksty) {
        // The middle part names the language and character set in hexadecimal; texts stored under
        // another pair are not found and count as mismatches.
        const std::wstring zapytanie = std::wstring(L"\\StringFileInfo\\041504b0\\") + t.klucz;
        const bool jest = VerQueryValueW(blok.data(), zapytanie.c_str(), &wartosc, &dlugosc) && dlugosc > 0;
        // The comparison runs only after a successful query, because otherwise wartosc still holds
        // the previous result.
        const bool zgodne = jest && std::wcscmp(static_cast<const wchar_t *>(wartosc), t.oczekiwane) == 0;
        if (!zgodne)
            std::fwprintf(stderr, L"niezgodne: %ls\n", t.klucz);
        // Counted here because sprawdz takes narrow text and the key is wide.
        bledy += zgodne ? 0 : 1;
    }
}

void sprawdzPasekTytulu(HINSTANCE instancja)
{
    WNDCLASSEXW klasa{};
    klasa.cbSize = sizeof(klasa);
    klasa.lpfnWndProc = DefWindowProcW;
    klasa.hInstance = instancja;
    klasa.hIcon = LoadIconW(instancja, MAKEINTRESOURCEW(101));
    klasa.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
    klasa.lpszClassName = L"TeczkomatProba";
    sprawdz(klasa.hIcon != nullptr, "ikona 101 do klasy okna");
    sprawdz(RegisterClassExW(&klasa) != 0, "klasa okna");
    // The window is created but never shown; the theme calls need just a real handle.
    HWND okno = CreateWindowExW(0, klasa.lpszClassName, L"Teczkomat", WS_OVERLAPPEDWINDOW, 10, 10, 1280, 720,
                                nullptr, nullptr, instancja, nullptr);
    sprawdz(okno != nullptr, "okno");
    if (okno) {
        // The theme value may be missing (a server system): then nothing may change, quietly.
        (void)tkm::runner::jasnyMotywAplikacji();
        tkm::runner::zastosujMotywPaskaTytulu(okno);
        // The return value tells whether the message was one for the theme: true for this one,
        // false for WM_PAINT below.
        sprawdz(tkm::runner::obsluzKomunikatMotywu(okno, WM_DWMCOLORIZATIONCOLORCHANGED),
                "zmiana kolorów systemu odświeża pasek tytułu");
        sprawdz(!tkm::runner::obsluzKomunikatMotywu(okno, WM_PAINT), "inne komunikaty bez zmian");
        DestroyWindow(okno);
    }
    // A class cannot be unregistered while a window of it exists, so DestroyWindow comes first.
    UnregisterClassW(klasa.lpszClassName, instancja);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instancja, HINSTANCE, PWSTR, int)
{
    tkm::runner::polaczZKonsola();
    // Kept so that zatrzymajCom runs only after a successful start; a failure is counted and the
    // other checks still run.
    const bool com = tkm::runner::uruchomCom();
    sprawdz(com, "COM w jednowątkowym apartamencie");
    sprawdzIkone(instancja);
    sprawdzManifest(instancja);
    sprawdzWersje();
    sprawdzPasekTytulu(instancja);
    if (com)
        tkm::runner::zatrzymajCom();
    std::printf("proba_windows: %d niezgodności\n", bledy);
    // The exit code says only whether something was wrong; the number is in the printed line.
    return bledy == 0 ? 0 : 1;
}
