"""Writes the benchmark's workbooks with xlsxwriter, each saved in an untidy
view state (another sheet active, scrolled, a selection away from A1,
page layout view, zoom 150) so that a tidy-up has real work to do.

Usage: make_workbooks.py OUTPUT_FOLDER

Creates small.xlsx (3 sheets), medium.xlsx (10 sheets, 200,000 cells),
large.xlsx (one sheet, 2,400,000 cells) and many/ with 100 small workbooks;
small.xls and large.xls (65,536 rows x 20 and a second, active sheet),
written by LibreOffice from xlsxwriter's files (LibreOffice keeps the
active sheet but not the other view settings), and small-rc4.xls and
large-rc4.xls, LibreOffice's copies of them with a password to open (RC4;
the password in password.txt); xml.xls, an XML Spreadsheet
2003 workbook of 3 sheets x 100,000 cells (16 MB); and binary.xlsb, a real
Excel-written binary workbook from the engine's test data (no free program
writes .xlsb).
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile

import xlsxwriter

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
sys.path.append(os.path.join(here, "..", "engine", "testdata"))
import libreoffice  # noqa: E402


def untidy(ws):
    ws.set_selection("C7")
    ws.set_top_left_cell("B5")
    ws.set_zoom(150)
    ws.set_page_view()  # page layout view


def fill(ws, rows, cols, rng, words):
    # Numbers and strings mixed, random so that the data compresses like real data.
    for r in range(rows):
        for c in range(cols):
            if c % 4 == 3:
                ws.write_string(r, c, rng.choice(words))
            else:
                ws.write_number(r, c, round(rng.uniform(0, 100000), 4))


def workbook(path, sheets, rows, cols, seed):
    rng = random.Random(seed)
    words = [f"品目{n:05d}" for n in range(5000)]
    # constant_memory keeps the writer's own memory flat for the large one.
    wb = xlsxwriter.Workbook(path, {"constant_memory": True})
    last = None
    for s in range(sheets):
        ws = wb.add_worksheet(f"Sheet{s + 1}")
        untidy(ws)
        fill(ws, rows, cols, rng, words)
        last = ws
    last.activate()
    wb.close()


def main():
    out = sys.argv[1]
    os.makedirs(os.path.join(out, "many"), exist_ok=True)
    workbook(os.path.join(out, "small.xlsx"), 3, 100, 10, 1)
    workbook(os.path.join(out, "medium.xlsx"), 10, 2000, 10, 2)      # 10 x 20,000 cells
    workbook(os.path.join(out, "large.xlsx"), 1, 120000, 20, 3)      # 2,400,000 cells
    for n in range(100):
        workbook(os.path.join(out, "many", f"book{n:03d}.xlsx"), 3, 100, 10, 100 + n)
    legacy(out)
    encrypted_copies(out, ["small.xls", "large.xls"])
    xml_spreadsheet(os.path.join(out, "xml.xls"), 3, 20000, 5, 5)
    shutil.copyfile(os.path.join(here, "..", "engine", "testdata", "corpus", "sheetjs-apachepoi_ex45698-22488.xls.xlsb"),
                os.path.join(out, "binary.xlsb"))
    # small.xlsx and large.xlsx with a password to open (Excel's default, so
    # that the run needs no password from anyone).
    import encrypt_workbooks
    for kind in ("agile", "standard"):
        for size in ("small", "large"):
            encrypt_workbooks.encrypt(kind, os.path.join(out, size + ".xlsx"), os.path.join(out, f"{kind}-{size}.xlsx"))


def legacy(out):
    with tempfile.TemporaryDirectory() as tmp:
        workbook(os.path.join(tmp, "small.xlsx"), 3, 100, 10, 1)
        big = os.path.join(tmp, "large.xlsx")
        rng = random.Random(4)
        words = [f"品目{n:05d}" for n in range(5000)]
        wb = xlsxwriter.Workbook(big, {"constant_memory": True})
        data = wb.add_worksheet("Data")
        fill(data, 65536, 20, rng, words)
        wb.add_worksheet("Summary").activate()
        wb.close()
        subprocess.run(["soffice", f"-env:UserInstallation=file://{tmp}/profile", "--headless",
                        "--convert-to", "xls", "--outdir", out, os.path.join(tmp, "small.xlsx"), big],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


# The password of the encrypted copies: bench data, given to the tool on its
# standard input.
PASSWORD = "bench-パスワード"


def encrypted_copies(out, names):
    """NAME-rc4.xls for each NAME: LibreOffice saves it with a password to
    open (RC4), through UNO, since its command line cannot encrypt."""
    import uno
    pv = libreoffice.pv
    with tempfile.TemporaryDirectory() as tmp, libreoffice.listening(tmp, "bench") as pipe:
        desktop = libreoffice.desktop(pipe)
        for name in names:
            doc = desktop.loadComponentFromURL(uno.systemPathToFileUrl(os.path.join(out, name)), "_blank", 0,
                                               (pv("Hidden", True),))
            target = os.path.join(out, name[:-4] + "-rc4.xls")
            doc.storeToURL(uno.systemPathToFileUrl(target),
                           (pv("FilterName", "MS Excel 97"), pv("Password", PASSWORD)))
            doc.close(True)
        libreoffice.terminate(desktop)
    with open(os.path.join(out, "password.txt"), "w", encoding="utf-8") as f:
        f.write(PASSWORD + "\n")


def xml_spreadsheet(path, sheets, rows, cols, seed):
    """An XML Spreadsheet 2003 workbook, saved as .xls as Excel lets one do:
    written here, since the free programs at hand do not write the format.
    The last sheet active; every sheet at zoom 150 with the cursor on C7."""
    rng = random.Random(seed)
    with open(path, "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0"?>\n<?mso-application progid="Excel.Sheet"?>\n'
                '<Workbook xmlns="urn:schemas-microsoft-com:office:spreadsheet"'
                ' xmlns:x="urn:schemas-microsoft-com:office:excel"'
                ' xmlns:ss="urn:schemas-microsoft-com:office:spreadsheet">\n'
                f' <ExcelWorkbook xmlns="urn:schemas-microsoft-com:office:excel">'
                f'<ActiveSheet>{sheets - 1}</ActiveSheet></ExcelWorkbook>\n')
        for s in range(sheets):
            f.write(f' <Worksheet ss:Name="Sheet{s + 1}"><Table>\n')
            for _ in range(rows):
                f.write("  <Row>" + "".join(f'<Cell><Data ss:Type="Number">{rng.uniform(0, 100000):.4f}</Data></Cell>'
                                            for _ in range(cols)) + "</Row>\n")
            f.write('  </Table><WorksheetOptions xmlns="urn:schemas-microsoft-com:office:excel"><Zoom>150</Zoom>'
                    '<Panes><Pane><Number>3</Number><ActiveRow>6</ActiveRow><ActiveCol>2</ActiveCol></Pane></Panes>'
                    '</WorksheetOptions></Worksheet>\n')
        f.write("</Workbook>\n")


if __name__ == "__main__":
    main()
