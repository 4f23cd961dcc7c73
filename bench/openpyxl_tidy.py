"""The tidy-up tidybook-batch does with its default options, done with
openpyxl for comparison: first sheet active, and on every sheet A1 selected
and at the top left, normal view, zoom 100.

Usage: openpyxl_tidy.py WORKBOOK
"""
import sys

import openpyxl
from openpyxl.worksheet.views import Selection


def tidy(path):
    wb = openpyxl.load_workbook(path)
    wb.active = 0
    for i, ws in enumerate(wb.worksheets):
        sv = ws.sheet_view
        sv.selection = [Selection(activeCell="A1", sqref="A1")]
        sv.pane = None
        sv.topLeftCell = "A1"
        sv.view = "normal"
        sv.zoomScale = 100
        sv.tabSelected = i == 0
    wb.save(path)


if __name__ == "__main__":
    tidy(sys.argv[1])
