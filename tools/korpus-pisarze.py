#!/usr/bin/env python3
"""Every PDF writer of `tkm` over every file of the shared korpus of foreign PDFs.

    python3 tools/korpus-pisarze.py TKM [KORPUS] [--rownolegle N]

For each file and each writer (stopka, usun-stopke, usun-wodny, dopasuj a4/a3, podziel) it
runs `tkm` on a copy with --wyjscie, measuring its time and peak memory, and counts: exit-0 outputs
with fewer pages than the source (pages as the korpus's manifest and the program's reader see
them), sources changed (never expected: the copy's hash is compared), runs over 10 s or
1 GB, and the largest time and memory. Prints the figures; exits 1 when any rule is broken.
"""
import concurrent.futures
import csv
import hashlib
import json
import os
import resource
import shutil
import subprocess
import sys
import tempfile
import threading
import time

PISARZE = [
    ("stopka", ["stopka"]),
    ("usun-stopke", ["usun-stopke"]),
    ("usun-wodny", ["usun-wodny"]),
    ("dopasuj a4", ["dopasuj", "a4"]),
    ("dopasuj a3", ["dopasuj", "a3"]),
    ("podziel", ["podziel"]),
]


def liczba(tekst):
    try:
        return int(tekst)
    except (TypeError, ValueError):
        return 0


def strony_czytnika(tkm, plik):
    try:
        wynik = subprocess.run([tkm, "info", plik], capture_output=True, timeout=60)
        return json.loads(wynik.stdout)[0].get("strony", 0) or 0
    except Exception:
        return 0


def uruchom(argv):
    """Runs one command (killed after 120 s, address space capped at 4 GB so that a runaway
    cannot take the machine); returns (code, seconds, peak MB)."""
    start = time.monotonic()

    def limit():
        resource.setrlimit(resource.RLIMIT_AS, (4 << 30, 4 << 30))

    p = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, preexec_fn=limit)
    straznik = threading.Timer(120, p.kill)
    straznik.start()
    try:
        _, status, uzycie = os.wait4(p.pid, 0)
    finally:
        straznik.cancel()
    return os.waitstatus_to_exitcode(status), time.monotonic() - start, uzycie.ru_maxrss / 1024.0


def jeden(tkm, korpus, wiersz):
    zrodlo = os.path.join(korpus, wiersz["path"])
    oczekiwane = max(liczba(wiersz.get("qpdf_npages")), liczba(wiersz.get("pdfinfo_pages")))
    wyniki = []
    with tempfile.TemporaryDirectory() as tmp:
        kopia = os.path.join(tmp, "zrodlo.pdf")
        shutil.copyfile(zrodlo, kopia)
        oczekiwane = max(oczekiwane, strony_czytnika(tkm, kopia))
        skrot = hashlib.sha256(open(kopia, "rb").read()).hexdigest()
        for nazwa, polecenie in PISARZE:
            wyjscie = os.path.join(tmp, "wynik.pdf")
            if os.path.exists(wyjscie):
                os.remove(wyjscie)
            kod, sekundy, mb = uruchom([tkm] + polecenie + [kopia, "--wyjscie", wyjscie])
            strony = strony_czytnika(tkm, wyjscie) if kod == 0 and os.path.exists(wyjscie) else None
            zmieniony = hashlib.sha256(open(kopia, "rb").read()).hexdigest() != skrot
            wyniki.append((wiersz["path"], nazwa, kod, sekundy, mb, oczekiwane, strony, zmieniony))
    return wyniki


def main():
    argumenty = [a for a in sys.argv[1:] if not a.startswith("--")]
    rownolegle = 2
    if "--rownolegle" in sys.argv:
        rownolegle = int(sys.argv[sys.argv.index("--rownolegle") + 1])
        argumenty.remove(str(rownolegle))
    if not argumenty:
        print(__doc__)
        return 2
    tkm = os.path.abspath(argumenty[0])
    korpus = argumenty[1] if len(argumenty) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "shared", "korpus")
    with open(os.path.join(korpus, "manifest.tsv"), newline="") as f:
        wiersze = list(csv.DictReader(f, delimiter="\t"))

    wszystkie = []
    with concurrent.futures.ThreadPoolExecutor(rownolegle) as pula:
        for wyniki in pula.map(lambda w: jeden(tkm, korpus, w), wiersze):
            wszystkie.extend(wyniki)

    mniej = [w for w in wszystkie if w[2] == 0 and w[6] is not None and w[6] < w[5]]
    zmienione = [w for w in wszystkie if w[7]]
    dlugie = [w for w in wszystkie if w[3] > 10]
    duze = [w for w in wszystkie if w[4] > 1024]
    print(f"files: {len(wiersze)}, runs: {len(wszystkie)}")
    for nazwa, _ in PISARZE:
        moje = [w for w in wszystkie if w[1] == nazwa]
        print(f"  {nazwa:12} exit 0: {sum(1 for w in moje if w[2] == 0):4}, refused: "
              f"{sum(1 for w in moje if w[2] == 1):4}, other: {sum(1 for w in moje if w[2] not in (0, 1)):3}, "
              f"max {max(w[3] for w in moje):6.2f} s, max {max(w[4] for w in moje):7.1f} MB")
    print(f"exit-0 outputs with fewer pages than the source: {len(mniej)}")
    print(f"sources changed: {len(zmienione)}")
    print(f"runs over 10 s: {len(dlugie)}, over 1 GB: {len(duze)}")
    for w in (mniej + zmienione + dlugie + duze)[:40]:
        print("  ", w)
    return 1 if (mniej or zmienione or dlugie or duze) else 0


if __name__ == "__main__":
    sys.exit(main())
