#!/usr/bin/env bash
# Cross-compiles the program's Windows-only sources and its resource script with Debian's
# mingw-w64 into a small probe executable (tests/runner/windows), checks the resources that
# landed in it, runs the probe under Debian's wine64 (console, COM, a real window with the
# title bar attribute, the resources read back by the system's own calls), and compiles the
# Qt glue of those sources against the host's Qt 6 headers. Qt for Windows is not on this
# machine; this keeps the Windows parts from rotting.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-windows-mingw"

wine=/usr/lib/wine/wine64
if ! command -v x86_64-w64-mingw32-g++ >/dev/null || ! command -v x86_64-w64-mingw32-windres >/dev/null \
    || ! pkg-config --exists Qt6Core || [[ ! -x "$wine" ]]; then
    bash "$root/tools/install-deps.sh"
fi

cmake -S "$root/tests/runner/windows" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build "$build"

# The resources as the linker put them into the executable, decompiled.
zasoby="$(x86_64-w64-mingw32-windres -i "$build/proba_windows.exe" -O rc)"
bledy=0
sprawdz() { # <description> <fixed text expected in the decompiled resources>
    if grep -qF -- "$2" <<<"$zasoby"; then echo "ok: $1"; else echo "BRAK: $1"; bledy=$((bledy + 1)); fi
}
sprawdz "grupa ikon 101" "101 14 /* RT_GROUP_ICON */"
sprawdz "siedem obrazów ikony" "/* Has 7 elements.  */"
sprawdz "wersja pliku" " FILEVERSION 2026, 11, 70, 0"
sprawdz "wersja produktu" " PRODUCTVERSION 2026, 11, 70, 0"
sprawdz "opis pliku" 'VALUE "FileDescription", "Teczkomat (TKM)"'
sprawdz "nazwa produktu" 'VALUE "ProductName", "Teczkomat"'
sprawdz "nazwa wewnętrzna" 'VALUE "InternalName", "teczkomat"'
sprawdz "nazwa pierwotna" 'VALUE "OriginalFilename", "teczkomat.exe"'
sprawdz "wersja tekstem" 'VALUE "FileVersion", "2026.11.70.0"'
sprawdz "manifest: asInvoker" 'level=""asInvoker"" uiAccess=""false""'
sprawdz "manifest: PerMonitorV2" '>PerMonitorV2</dpiAwareness>'
sprawdz "manifest: Windows 10" '{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}'
manifesty="$(grep -c '/\* RT_MANIFEST \*/' <<<"$zasoby" || true)"
if [[ "$manifesty" == 1 ]]; then echo "ok: jeden manifest"; else echo "BRAK: jeden manifest ($manifesty)"; bledy=$((bledy + 1)); fi

# The probe itself, run: a fresh wine prefix each time (nothing of an earlier run or of the
# user's own prefix counts), no display (wine's null graphics driver still makes real
# windows), the mingw runtime DLLs found beside the compiler.
prefiks="$(mktemp -d)"
trap 'rm -rf "$prefiks"' EXIT
export WINEPREFIX="$prefiks" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export WINEPATH="$(dirname "$(x86_64-w64-mingw32-g++ -print-libgcc-file-name)")"
# The prefix is made first and the server waited for: a key written while wine still sets up
# a new prefix is lost, and then the probe gets no window.
timeout 300 "$wine" wineboot -i >/dev/null 2>&1 || true
timeout 120 "$(dirname "$wine")/wineserver" -w >/dev/null 2>&1 || true
timeout 300 "$wine" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
timeout 120 "$(dirname "$wine")/wineserver" -w >/dev/null 2>&1 || true
set +e
wynik="$(timeout 300 "$wine" "$build/proba_windows.exe" 2>&1)"
kod=$?
set -e
timeout 60 "$(dirname "$wine")/wineserver" -k >/dev/null 2>&1 || true
printf '%s\n' "$wynik" | grep -v '^[0-9a-f]\{4\}:' || true
if [[ $kod == 0 ]] && grep -qF "proba_windows: 0 niezgodności" <<<"$wynik"; then
    echo "ok: proba_windows.exe działa pod wine"
else
    echo "BRAK: proba_windows.exe pod wine (kod $kod)"
    bledy=$((bledy + 1))
fi

# The Qt glue: the host's Qt headers declare the same API as Qt for Windows; Qt's own
# dllimport redeclarations are not ours to warn about.
qt="$(pkg-config --variable=includedir Qt6Core)"
x86_64-w64-mingw32-g++ -std=c++20 -fsyntax-only -Wall -Wextra -Werror -Wno-attributes \
    -DWIN32_LEAN_AND_MEAN -DNOMINMAX -DUNICODE -D_UNICODE -DQT_NO_KEYWORDS \
    -I"$root" -I"$qt" -I"$qt/QtCore" -I"$qt/QtGui" -I"$qt/QtWidgets" \
    "$root/runner/windows/platforma_windows.cpp"
echo "ok: runner/windows/platforma_windows.cpp kompiluje się dla Windows"

# The file helpers every library links (paths, atomic writes, no-replace renames) have their
# own Windows branch; QtCore is all they need.
for plik in "$root"/app/platforma/*.cpp; do
    x86_64-w64-mingw32-g++ -std=c++20 -fsyntax-only -Wall -Wextra -Werror -Wno-attributes \
        -DWIN32_LEAN_AND_MEAN -DNOMINMAX -DUNICODE -D_UNICODE -DQT_NO_KEYWORDS \
        -I"$root" -I"$qt" -I"$qt/QtCore" "$plik"
    echo "ok: ${plik#"$root"/} kompiluje się dla Windows"
done

if ((bledy > 0)); then
    echo "windows-mingw: $bledy niezgodności" >&2
    exit 1
fi
echo "windows-mingw: proba_windows.exe zbudowana, zasoby zgodne, próba pod wine przeszła"
