#!/usr/bin/env bash
# Installs the dependencies, builds, and starts the program on the demo project.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/tools/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$root/build" --target teczkomat tkm
exec "$root/build/runner/teczkomat" "$root/examples/demo/2026-EL-Hala magazynowa Rumia"
