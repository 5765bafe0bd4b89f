#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for SECONDS (default 60): the PDF reader's
# over its seeds, then the writers' (the footer command and the fitting) over the shared
# korpus of real-world PDFs when it is there (TKM_KORPUS, default ../shared/korpus beside the
# repository), else over the committed seeds. Exits non-zero when a fuzzer finds a crash, a
# leak, undefined behaviour or a time-out (30 s for one input to the reader, 120 s to the
# writers: sanitizers slow the code tenfold and CI machines are shared); the input that did
# it is left in the build folder (crash-*, timeout-*). Needs clang and libclang-rt-14-dev
# (tools/debian-packages.txt); installs nothing itself.
set -euo pipefail
sekundy="${1:-60}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bud="${TKM_FUZZ_BUILD:-$root/build-fuzz}"
korpus="${TKM_KORPUS:-$root/../shared/korpus}"

if ! command -v clang++ >/dev/null; then
    echo "fuzz/run.sh: brak clang++ (pakiety clang i libclang-rt-14-dev)" >&2
    exit 1
fi
# The writers' target builds the PDF libraries with the sanitizers too: ccache, when there,
# keeps that from costing minutes on every run.
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root/fuzz" -B "$bud" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "${launcher[@]}" >/dev/null
cmake --build "$bud" --target fuzz_pdf_info
cmake --build "$bud" --target fuzz_pisarze

# The working corpora grow in the build folder; the seeds stay as they are.
mkdir -p "$bud/korpus" "$bud/korpus-pisarze"
cd "$bud"
./fuzz_pdf_info -max_total_time="$sekundy" -max_len=65536 -timeout=30 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$bud/" "$bud/korpus" "$root/fuzz/seeds"

ziarna=("$root/fuzz/seeds")
if [[ -d "$korpus" ]]; then
    ziarna=("$korpus")
fi
# Two minutes per input for the writers: under the sanitizers a 2 MB object stream that the
# program writes in under two seconds takes up to 30 s here, and CI machines are slower still.
./fuzz_pisarze -max_total_time="$sekundy" -max_len=65536 -timeout=120 -rss_limit_mb=2560 \
    -print_final_stats=1 -artifact_prefix="$bud/pisarze-" "$bud/korpus-pisarze" "${ziarna[@]}"
