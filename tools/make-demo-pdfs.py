#!/usr/bin/env python3
"""Writes the demo project under examples/demo: small PDFs and the project settings file.

Only the Python standard library is used. Every PDF has one line of text per page in the
standard Helvetica font, with the Polish letters reached through an encoding /Differences
array, and a correct cross-reference table. Output is deterministic (no dates, no random
IDs), so re-running the script changes nothing unless the list below changed.

Usage: tools/make-demo-pdfs.py [project folder]
"""

import json
import os
import sys

A4_PION = (595.28, 841.89)
A4_POZIOM = (841.89, 595.28)
A3_POZIOM = (1190.55, 841.89)
A2_POZIOM = (1683.78, 1190.55)

OPIS_FORMATU = {
    A4_PION: "A4 pionowo",
    A4_POZIOM: "A4 poziomo",
    A3_POZIOM: "A3 poziomo",
    A2_POZIOM: "A2 poziomo",
}

# Glyph names of the Polish letters that WinAnsiEncoding lacks, placed at codes from 128 on.
# (ó and Ó are in WinAnsiEncoding itself.)
POLSKIE = [
    ("ą", "aogonek"), ("ć", "cacute"), ("ę", "eogonek"), ("ł", "lslash"), ("ń", "nacute"),
    ("ś", "sacute"), ("ź", "zacute"), ("ż", "zdotaccent"), ("Ą", "Aogonek"), ("Ć", "Cacute"),
    ("Ę", "Eogonek"), ("Ł", "Lslash"), ("Ń", "Nacute"), ("Ś", "Sacute"), ("Ź", "Zacute"),
    ("Ż", "Zdotaccent"),
]
KODY = {znak: 128 + i for i, (znak, _) in enumerate(POLSKIE)}
KODY.update({"ó": 0xF3, "Ó": 0xD3})
ROZNICE = "[128 " + " ".join("/" + nazwa for _, nazwa in POLSKIE) + "]"

# (folder, file name, page sizes). Some names deliberately break the naming rules: that is
# what the program is for.
PLIKI = [
    ("1 Dokumentacja ogólna", "1.000 Przekładka.pdf", [A4_PION]),
    ("1 Dokumentacja ogólna", "1.001 Strona tytułowa.pdf", [A4_PION]),
    ("1 Dokumentacja ogólna", "1.002 Spis treści.pdf", [A4_PION] * 2),
    ("1 Dokumentacja ogólna", "1.003 Opis techniczny.pdf", [A4_PION] * 5),
    # number not padded to three digits
    ("1 Dokumentacja ogólna", "1.4 Oświadczenie kierownika robót.pdf", [A4_PION]),
    # no number at all
    ("1 Dokumentacja ogólna", "Protokół odbioru końcowego.pdf", [A4_PION] * 2),
    ("2 Schematy", "2.001 Schemat zasilania - rozdzielnica główna.pdf", [A3_POZIOM]),
    # upper-case extension
    ("2 Schematy", "2.002 Schemat sterowania oświetleniem.PDF", [A3_POZIOM] * 2),
    # "_" instead of the project's "." separator; an A4 portrait page turned to landscape
    ("2 Schematy", "2_003 Schemat instalacji odgromowej.pdf", [(A4_PION, 90)]),
    # double space, and 004 is missing from the sequence
    ("2 Schematy", "2.005 Schemat gniazd  hala magazynowa.pdf", [A3_POZIOM] * 3),
    # a large drawing to split onto sheets
    ("2 Schematy", "2.006 Plan tras kablowych.pdf", [A2_POZIOM]),
    ("3 Rozdzielnice", "3.001 Schemat rozdzielnicy RG.pdf", [A3_POZIOM] * 2),
    # square brackets
    ("3 Rozdzielnice", "3.002 Schemat rozdzielnicy TO-1 [rev B].pdf", [A3_POZIOM]),
    # longer than the 95-character limit
    ("3 Rozdzielnice",
     "3.003 Widok elewacji rozdzielnicy RG oraz rozdzielnic oddziałowych TO-1, TO-2 i TO-3 z opisem aparatów.pdf",
     [A4_POZIOM]),
    # a catalogue sheet template that does not belong in the binder
    ("3 Rozdzielnice", "3.004 Karta katalogowa wyłącznika - szablon.pdf", [A4_PION] * 2),
    # pages of different sizes
    ("3 Rozdzielnice", "3.005 Dokumentacja rozdzielnicy RG.pdf", [A4_PION, A4_PION, A3_POZIOM, A4_PION]),
    # a validity date that has passed by the project date
    ("4 Pomiary", "4.001 Protokół pomiarów rezystancji izolacji do 2026-01-31.pdf", [A4_PION] * 3),
    # an author's note after "@"
    ("4 Pomiary", "4.002 Protokół pomiarów impedancji pętli zwarcia@do uzupełnienia.pdf", [A4_PION] * 2),
    # a hyphen with a space on one side only
    ("4 Pomiary", "4.003 Świadectwo wzorcowania miernika- MPI-530.pdf", [A4_PION]),
    ("5 Atesty i deklaracje", "5.001 Deklaracja zgodności rozdzielnicy RG.pdf", [A4_PION]),
    ("5 Atesty i deklaracje", "5.002 Atest przewodów YDYżo.pdf", [A4_PION] * 2),
    # excluded by the "*archiwum*" pattern of the settings
    ("5 Atesty i deklaracje/Archiwum", "5.001 Deklaracja zgodności rozdzielnicy RG (stara).pdf", [A4_PION]),
    # excluded folders
    ("DWG", "Rzut hali - instalacja oświetlenia.pdf", [A3_POZIOM]),
    ("PDF wydruk", "Dokumentacja powykonawcza - całość.pdf", [A4_PION] * 4),
]

INNE_PLIKI = [
    ("2 Schematy", "Uwagi do schematów.txt", "Sprawdzić oznaczenia obwodów gniazd w hali (obwody G1-G12).\n"),
]

USTAWIENIA = {
    "numer_projektu": "2026/03/EL",
    "projekt": "Hala magazynowa z częścią biurową, Rumia, ul. Morska 12",
    "instalacja": "",
    "wykonawca": "ELMONT Sp. z o.o.\nul. Przemysłowa 8\n84-230 Rumia",
    "wykonal": "inż. Marek Nowicki",
    "data": "2026-03-16",
    "max_dlugosc_pliku": 95,
    "separator": ".",
    "licz_strony_przekladka": True,
    "druk_dwustronny": False,
    "data_w_stopce": False,
    "auto_przekladka": False,
    "auto_rezerwowe_numery": False,
    "wykluczone_foldery": ["PDF wydruk", "DWG", "*archiwum*"],
}


def tekst_pdf(tekst):
    """A PDF literal string in the font's encoding."""
    bajty = bytearray()
    for znak in tekst:
        if znak in KODY:
            bajty.append(KODY[znak])
        elif 32 <= ord(znak) < 127:
            if znak in "()\\":
                bajty.append(ord("\\"))
            bajty.append(ord(znak))
        else:
            raise ValueError(f"no glyph for {znak!r} in {tekst!r}")
    return b"(" + bytes(bajty) + b")"


def liczba(x):
    return ("%.2f" % x).rstrip("0").rstrip(".")


def tresc_strony(tytul, numer, stron, rozmiar):
    szer, wys = rozmiar
    linia = f"{tytul} - strona {numer} z {stron} ({OPIS_FORMATU[rozmiar]})"
    czesci = [
        b"0.5 w 20 20 " + f"{liczba(szer - 40)} {liczba(wys - 40)}".encode() + b" re S",
        b"BT /F1 12 Tf 40 " + liczba(wys - 60).encode() + b" Td " + tekst_pdf(linia) + b" Tj ET",
    ]
    return b"\n".join(czesci) + b"\n"


def zbuduj_pdf(tytul, strony):
    """The bytes of a PDF with one page per entry of `strony` (a size, or (size, rotation))."""
    strony = [s if isinstance(s[0], tuple) else (s, 0) for s in strony]
    obiekty = []  # object bodies; object n is obiekty[n - 1]

    def dodaj(cialo):
        obiekty.append(cialo)
        return len(obiekty)

    katalog = dodaj(None)
    drzewo = dodaj(None)
    czcionka = dodaj(
        b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding << /Type /Encoding "
        b"/BaseEncoding /WinAnsiEncoding /Differences " + ROZNICE.encode() + b" >> >>")
    kids = []
    for i, (rozmiar, obrot) in enumerate(strony, start=1):
        tresc = tresc_strony(tytul, i, len(strony), rozmiar)
        strumien = dodaj(b"<< /Length %d >>\nstream\n" % len(tresc) + tresc + b"endstream")
        slownik = (b"<< /Type /Page /Parent %d 0 R /MediaBox [0 0 %s %s] /Resources << /Font << /F1 %d 0 R >> >> "
                   b"/Contents %d 0 R" % (drzewo, liczba(rozmiar[0]).encode(), liczba(rozmiar[1]).encode(), czcionka,
                                          strumien))
        if obrot:
            slownik += b" /Rotate %d" % obrot
        kids.append(dodaj(slownik + b" >>"))
    obiekty[katalog - 1] = b"<< /Type /Catalog /Pages %d 0 R >>" % drzewo
    obiekty[drzewo - 1] = (b"<< /Type /Pages /Kids [" + b" ".join(b"%d 0 R" % k for k in kids) +
                           b"] /Count %d >>" % len(kids))

    wynik = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
    przesuniecia = []
    for n, cialo in enumerate(obiekty, start=1):
        przesuniecia.append(len(wynik))
        wynik += b"%d 0 obj\n" % n + cialo + b"\nendobj\n"
    xref = len(wynik)
    wynik += b"xref\n0 %d\n" % (len(obiekty) + 1)
    wynik += b"0000000000 65535 f \n"
    for p in przesuniecia:
        wynik += b"%010d 00000 n \n" % p
    wynik += b"trailer\n<< /Size %d /Root %d 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(obiekty) + 1, katalog, xref)
    return bytes(wynik)


def zapisz(sciezka, bajty):
    os.makedirs(os.path.dirname(sciezka), exist_ok=True)
    with open(sciezka, "wb") as plik:
        plik.write(bajty)


def main():
    korzen = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    projekt = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        korzen, "examples", "demo", "2026-EL-Hala magazynowa Rumia")
    for folder, nazwa, strony in PLIKI:
        tytul = nazwa[:-4]
        zapisz(os.path.join(projekt, folder, nazwa), zbuduj_pdf(tytul, strony))
    for folder, nazwa, tresc in INNE_PLIKI:
        zapisz(os.path.join(projekt, folder, nazwa), tresc.encode("utf-8"))
    ustawienia = json.dumps(USTAWIENIA, ensure_ascii=False, indent=2) + "\n"
    zapisz(os.path.join(projekt, "ustawienia-projektu.json"), ustawienia.encode("utf-8"))


if __name__ == "__main__":
    main()
