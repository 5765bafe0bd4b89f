#!/usr/bin/env bash
# Screenshots of the main window on the demo project at 1280×720 and 1920×1080, taken under a
# virtual X server (Xvfb), so anyone can look at what a user sees without a display: the window
# after the scan, then (tools/zrzuty) a command's message, the preview pane, the preflight's list
# and a long report:
#
#     bash tools/zrzuty-ekranu.sh [OUTPUT_FOLDER]        (default: build/zrzuty)
#
# The program runs as users run it (the real window on X11) on a copy of examples/demo, so the
# example stays untouched. Without a window manager nothing sizes the window, so xdotool gives it
# the whole screen. A tool, not part of CI; it installs Xvfb, xwd, netpbm and xdotool when they
# are missing (as root).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
wynik="${1:-$root/build/zrzuty}"
mkdir -p "$wynik"

if ! command -v Xvfb >/dev/null || ! command -v xwd >/dev/null || ! command -v pnmtopng >/dev/null ||
    ! command -v xdotool >/dev/null; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y xvfb x11-apps netpbm xdotool
fi
if [[ ! -x "$root/build/runner/teczkomat" ]]; then
    cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$root/build" --target teczkomat tkm-zrzuty

robocze="$(mktemp -d)"
xvfb=""
program=""
sprzatnij() {
    [[ -n "$program" ]] && kill "$program" 2>/dev/null || true
    [[ -n "$xvfb" ]] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$robocze"
}
trap sprzatnij EXIT

# The first display number whose socket is free.
wolny_ekran() {
    local n=90
    while [[ -e "/tmp/.X11-unix/X$n" || -e "/tmp/.X$n-lock" ]]; do n=$((n + 1)); done
    echo ":$n"
}

for rozmiar in 1280x720 1920x1080; do
    rm -rf "$robocze/demo"
    cp -a "$root/examples/demo" "$robocze/demo"
    projekt="$(find "$robocze/demo" -mindepth 1 -maxdepth 1 -type d | head -n1)"
    ekran="$(wolny_ekran)"
    Xvfb "$ekran" -screen 0 "${rozmiar}x24" -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 50); do [[ -e "/tmp/.X11-unix/X${ekran#:}" ]] && break; sleep 0.1; done

    DISPLAY="$ekran" QT_QPA_PLATFORM=xcb HOME="$robocze" LANG=pl_PL.UTF-8 \
        "$root/build/runner/teczkomat" "$projekt" >/dev/null 2>&1 &
    program=$!
    # The window, sized to the whole screen, then the scan of the demo's PDFs (a few seconds).
    szer="${rozmiar%x*}"
    wys="${rozmiar#*x}"
    for _ in $(seq 50); do
        okno="$(DISPLAY="$ekran" xdotool search --onlyvisible --pid "$program" 2>/dev/null | head -n1 || true)"
        [[ -n "$okno" ]] && break
        sleep 0.2
    done
    if [[ -n "${okno:-}" ]]; then
        DISPLAY="$ekran" xdotool windowmove "$okno" 0 0 windowsize "$okno" "$szer" "$wys"
    fi
    sleep 8
    plik="$wynik/okno-$rozmiar.png"
    DISPLAY="$ekran" xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$plik"
    echo "$plik"

    kill "$program" 2>/dev/null || true
    wait "$program" 2>/dev/null || true
    program=""

    # The scenes on a fresh copy: a message, the preview pane, the preflight's list and a long
    # report (a batch whose files went missing after its confirmation).
    rm -rf "$robocze/demo"
    cp -a "$root/examples/demo" "$robocze/demo"
    DISPLAY="$ekran" QT_QPA_PLATFORM=xcb HOME="$robocze" LANG=pl_PL.UTF-8 \
        "$root/build/tools/zrzuty/tkm-zrzuty" "$projekt" "$wynik" "$rozmiar" || echo "sceny: błąd ($rozmiar)" >&2
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
    xvfb=""
done
