#!/usr/bin/env python3
"""Every PDF writer of `tkm` over every file of the shared korpus of foreign PDFs.

    python3 tools/korpus-pisarze.py TKM [KORPUS] [--rownolegle N] [--wyniki PLIK.tsv]

For each file and each writer (stopka, usun-stopke, usun-wodny, dopasuj a4/a3, podziel) it
runs `tkm` on a copy with --wyjscie, measuring its time and peak memory, and counts: exit-0 outputs
with fewer pages than the source (pages found by walking the page tree, as the korpus's manifest
and the program's reader see them; never the stored /Count), refusals of a file that `qpdf`
rewrites with warnings at most (listed with their messages, to be judged: a refusal may name a
real loss), sources changed (never expected: the copy's hash is compared), runs over 10 s or
1 GB, and the largest time and memory. Prints the figures; exits 1 when any rule is broken.
With --wyniki every run is also written to a TSV file as it ends, so a long run can be read
before it finishes.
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
    cannot take the machine); returns (code, seconds, peak MB, the first line of stderr)."""
    start = time.monotonic()

    def limit():
        resource.setrlimit(resource.RLIMIT_AS, (4 << 30, 4 << 30))

    with tempfile.TemporaryFile() as bledy:
        p = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=bledy, preexec_fn=limit)
        straznik = threading.Timer(120, p.kill)
        straznik.start()
        try:
            _, status, uzycie = os.wait4(p.pid, 0)
        finally:
            straznik.cancel()
        bledy.seek(0)
        tekst = bledy.read(4096).decode("utf-8", "replace").strip()
    # The reason: the line after the command's title and the "Plik:" line.
    linia = next((l for l in tekst.splitlines()
                  if l.strip() and not l.startswith("Plik:") and not l.endswith("— błąd")), "")
    return os.waitstatus_to_exitcode(status), time.monotonic() - start, uzycie.ru_maxrss / 1024.0, linia


def qpdf_przepisuje(plik, tmp):
    """Whether `qpdf` rewrites the file with warnings at most (exit 0 or 3)."""
    try:
        wynik = subprocess.run(["qpdf", plik, os.path.join(tmp, "qpdf.pdf")], capture_output=True, timeout=120)
        return wynik.returncode in (0, 3)
    except Exception:
        return False


def jeden(tkm, korpus, wiersz):
    zrodlo = os.path.join(korpus, wiersz["path"])
    oczekiwane = max(liczba(wiersz.get("qpdf_pages_walk")), liczba(wiersz.get("pdfinfo_pages")))
    wyniki = []
    with tempfile.TemporaryDirectory() as tmp:
        kopia = os.path.join(tmp, "zrodlo.pdf")
        shutil.copyfile(zrodlo, kopia)
        oczekiwane = max(oczekiwane, strony_czytnika(tkm, kopia))
        skrot = hashlib.sha256(open(kopia, "rb").read()).hexdigest()
        przepisywalny = qpdf_przepisuje(kopia, tmp)
        for nazwa, polecenie in PISARZE:
            wyjscie = os.path.join(tmp, "wynik.pdf")
            if os.path.exists(wyjscie):
                os.remove(wyjscie)
            kod, sekundy, mb, komunikat = uruchom([tkm] + polecenie + [kopia, "--wyjscie", wyjscie])
            strony = strony_czytnika(tkm, wyjscie) if kod == 0 and os.path.exists(wyjscie) else None
            zmieniony = hashlib.sha256(open(kopia, "rb").read()).hexdigest() != skrot
            wyniki.append((wiersz["path"], nazwa, kod, sekundy, mb, oczekiwane, strony, zmieniony,
                           przepisywalny, komunikat))
    return wyniki


def main():
    argumenty = [a for a in sys.argv[1:] if not a.startswith("--")]
    rownolegle = 2
    if "--rownolegle" in sys.argv:
        rownolegle = int(sys.argv[sys.argv.index("--rownolegle") + 1])
        argumenty.remove(str(rownolegle))
    dziennik = None
    if "--wyniki" in sys.argv:
        sciezka = sys.argv[sys.argv.index("--wyniki") + 1]
        argumenty.remove(sciezka)
        dziennik = open(sciezka, "w", buffering=1)
    blokada = threading.Lock()

    def zapisz(wyniki):
        if dziennik:
            with blokada:
                for w in wyniki:
                    dziennik.write("\t".join(str(x).replace("\t", " ").replace("\n", " ") for x in w) + "\n")
        return wyniki
    if not argumenty:
        print(__doc__)
        return 2
    tkm = os.path.abspath(argumenty[0])
    korpus = argumenty[1] if len(argumenty) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "shared", "korpus")
    with open(os.path.join(korpus, "manifest.tsv"), newline="") as f:
        wiersze = list(csv.DictReader(f, delimiter="\t"))

    wszystkie = []
    with concurrent.futures.ThreadPoolExecutor(rownolegle) as pula:
        for wyniki in pula.map(lambda w: zapisz(jeden(tkm, korpus, w)), wiersze):
            wszystkie.extend(wyniki)

    mniej = [w for w in wszystkie if w[2] == 0 and w[6] is not None and w[6] < w[5]]
    zmienione = [w for w in wszystkie if w[7]]
    dlugie = [w for w in wszystkie if w[3] > 10]
    duze = [w for w in wszystkie if w[4] > 1024]
    odmowy = [w for w in wszystkie if w[2] == 1 and w[8]]
    print(f"files: {len(wiersze)}, runs: {len(wszystkie)}")
    for nazwa, _ in PISARZE:
        moje = [w for w in wszystkie if w[1] == nazwa]
        print(f"  {nazwa:12} exit 0: {sum(1 for w in moje if w[2] == 0):4}, refused: "
              f"{sum(1 for w in moje if w[2] == 1):4}, other: {sum(1 for w in moje if w[2] not in (0, 1)):3}, "
              f"max {max(w[3] for w in moje):6.2f} s, max {max(w[4] for w in moje):7.1f} MB")
    print(f"exit-0 outputs with fewer pages than the source: {len(mniej)}")
    print(f"sources changed: {len(zmienione)}")
    print(f"runs over 10 s: {len(dlugie)}, over 1 GB: {len(duze)}")
    print(f"refusals of files qpdf rewrites with warnings at most: {len(odmowy)} "
          f"(in {len(set(w[0] for w in odmowy))} files)")
    powody = {}
    for w in odmowy:
        powody.setdefault(w[9][:110], []).append(f"{w[0]} [{w[1]}]")
    for powod, gdzie in sorted(powody.items(), key=lambda p: -len(p[1])):
        print(f"  {len(gdzie):4} x {powod}")
        for g in gdzie[:3]:
            print(f"         {g}")
    for w in (mniej + zmienione + dlugie + duze)[:40]:
        print("  ", w)
    return 1 if (mniej or zmienione or dlugie or duze) else 0


if __name__ == "__main__":
    sys.exit(main())
