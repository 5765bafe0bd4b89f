"""Opens the two workbooks written by test_xlsx_openpyxl in an independent reader and checks
what a user of a spreadsheet program sees: cells, fonts, fills, alignment, frozen panes, print
titles and page setup. Usage: sprawdz_xlsx.py FOLDER (with tabela.xlsx and spis.xlsx).
Exits 1 and lists every mismatch when something differs."""

import os
import sys

import openpyxl

bledy = []


def oczekuj(opis, faktycznie, oczekiwane):
    if faktycznie != oczekiwane:
        bledy.append(f"{opis}: {faktycznie!r} != {oczekiwane!r}")


def blisko(opis, faktycznie, oczekiwane):
    if faktycznie is None or abs(float(faktycznie) - oczekiwane) > 1e-9:
        bledy.append(f"{opis}: {faktycznie!r} != {oczekiwane!r}")


def styl(ws, ref, pogrubiony, poziomo, pionowo, wypelniony, ramka):
    c = ws[ref]
    oczekuj(f"{ref} bold", bool(c.font.b), pogrubiony)
    oczekuj(f"{ref} horizontal", c.alignment.horizontal, poziomo)
    oczekuj(f"{ref} vertical", c.alignment.vertical, pionowo)
    oczekuj(f"{ref} fill", c.fill.fill_type, "solid" if wypelniony else None)
    if wypelniony:
        oczekuj(f"{ref} fill colour", c.fill.fgColor.rgb, "FFD9D9D9")
    oczekuj(f"{ref} border", c.border.left.style, "thin" if ramka else None)


def sprawdz_tabele(sciezka):
    wb = openpyxl.load_workbook(sciezka)
    oczekuj("sheet names", wb.sheetnames, ["Dane   2024"])
    ws = wb.active
    oczekuj("A1", ws["A1"].value, "PROJEKT: Hala")
    oczekuj("A2", ws["A2"].value, None)
    oczekuj("header", [ws.cell(3, k).value for k in (1, 2, 3)], ["LP", "OPIS", "STRON"])
    oczekuj("row 4", [ws.cell(4, k).value for k in (1, 2, 3)], [1, 'Rysunek <A> & "B"', 12])
    oczekuj("row 5", [ws.cell(5, k).value for k in (1, 2, 3)], [2, None, 2.5])
    oczekuj("B6", ws["B6"].value, "Linia1\nLinia dłuższa druga")
    oczekuj("A4 is a number", type(ws["A4"].value), int)
    oczekuj("C5 is a number", type(ws["C5"].value), float)
    oczekuj("A1 bold", bool(ws["A1"].font.b), True)
    blisko("A1 size", ws["A1"].font.sz, 10)
    styl(ws, "B3", pogrubiony=True, poziomo="center", pionowo="center", wypelniony=True, ramka=True)
    styl(ws, "B4", pogrubiony=False, poziomo=None, pionowo="top", wypelniony=False, ramka=True)
    styl(ws, "A4", pogrubiony=False, poziomo="center", pionowo="center", wypelniony=False, ramka=True)
    styl(ws, "A5", pogrubiony=True, poziomo="center", pionowo="center", wypelniony=False, ramka=True)
    oczekuj("B4 wraps", bool(ws["B4"].alignment.wrap_text), True)
    oczekuj("frozen", ws.freeze_panes, "A3")
    oczekuj("print titles", ws.print_title_rows, None)
    oczekuj("orientation", ws.page_setup.orientation, "portrait")
    oczekuj("paper", str(ws.page_setup.paperSize), "9")
    oczekuj("fit to page", bool(ws.sheet_properties.pageSetUpPr.fitToPage), True)
    oczekuj("fit to width", int(ws.page_setup.fitToWidth), 1)
    oczekuj("fit to height", int(ws.page_setup.fitToHeight), 0)
    oczekuj("centred on page", bool(ws.print_options.horizontalCentered), True)
    blisko("left margin", ws.page_margins.left, 0.7874)
    blisko("width A", ws.column_dimensions["A"].width, 8)
    blisko("width B", ws.column_dimensions["B"].width, 21)
    oczekuj("footer", ws.oddFooter.center.text, None)


def sprawdz_spis(sciezka):
    wb = openpyxl.load_workbook(sciezka)
    oczekuj("sheet names", wb.sheetnames, ["Spis treści O'Hary"])
    ws = wb.active
    oczekuj("A1", ws["A1"].value, "SPIS TREŚCI — 12/2024 Hala")
    oczekuj("A1 bold", bool(ws["A1"].font.b), True)
    blisko("A1 size", ws["A1"].font.sz, 14)
    blisko("B2 size", ws["B2"].font.sz, 10.5)
    blisko("B4 size", ws["B4"].font.sz, 10.5)
    oczekuj("row 3", [ws.cell(3, k).value for k in (1, 2, 3)], ["01", "Dokumentacja", "-"])
    oczekuj("row 5", [ws.cell(5, k).value for k in (1, 2, 3)], [None, "Bez numeru", None])
    styl(ws, "B2", pogrubiony=True, poziomo="center", pionowo="center", wypelniony=True, ramka=True)
    styl(ws, "A3", pogrubiony=True, poziomo="center", pionowo="center", wypelniony=False, ramka=True)
    styl(ws, "B3", pogrubiony=True, poziomo=None, pionowo="top", wypelniony=False, ramka=True)
    styl(ws, "C4", pogrubiony=False, poziomo="center", pionowo="center", wypelniony=False, ramka=True)
    oczekuj("frozen", ws.freeze_panes, "A3")
    oczekuj("print titles", ws.print_title_rows, "$1:$2")
    oczekuj("orientation", ws.page_setup.orientation, "landscape")
    oczekuj("fit to width", int(ws.page_setup.fitToWidth), 1)
    oczekuj("fit to height", int(ws.page_setup.fitToHeight), 0)
    blisko("left margin", ws.page_margins.left, 0.8268)
    blisko("bottom margin", ws.page_margins.bottom, 0.7480)
    blisko("width B", ws.column_dimensions["B"].width, 66.9)
    oczekuj("footer", ws.oddFooter.center.text, "Strona &P z &N")


folder = sys.argv[1]
for nazwa, sprawdz in (("tabela.xlsx", sprawdz_tabele), ("spis.xlsx", sprawdz_spis)):
    przed = len(bledy)
    try:
        sprawdz(os.path.join(folder, nazwa))
    except Exception as e:  # an unreadable workbook is a failure, not a crash of the check
        bledy.append(f"{type(e).__name__}: {e}")
    for b in bledy[przed:]:
        print(f"{nazwa}: {b}")
sys.exit(1 if bledy else 0)
