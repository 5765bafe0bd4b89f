"""Prints the cells of a workbook's only sheet as JSON: rows of values, None for empty cells."""
import json
import sys

import openpyxl

arkusz = openpyxl.load_workbook(sys.argv[1]).active
wynik = {
    "nazwa": arkusz.title,
    "wiersze": [[c.value for c in wiersz] for wiersz in arkusz.iter_rows()],
    "pogrubione": [i for i, wiersz in enumerate(arkusz.iter_rows()) if wiersz[0].font and wiersz[0].font.b],
}
json.dump(wynik, sys.stdout, ensure_ascii=False)
