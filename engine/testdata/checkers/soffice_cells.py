"""Cell values of binary workbooks (.xlsb, which only LibreOffice reads
here, and .xls, read by xlrd too) as LibreOffice reads them: converted to
.xlsx by LibreOffice headless, all in one run, then compared
cell by cell with openpyxl. An original's conversion is kept by content in
a cache beside the check requests, so it is converted once for all runs."""
import hashlib
import re
import shutil
import subprocess
import sys
import tempfile
import warnings
from pathlib import Path


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def convert(paths, cache):
    """The .xlsx conversion of each path, by path."""
    cache.mkdir(parents=True, exist_ok=True)
    wanted = {p: cache / (digest(p) + ".xlsx") for p in paths}
    missing = {}
    for p, target in wanted.items():
        if not target.is_file():
            missing.setdefault(target, p)
    if missing:
        soffice = shutil.which("soffice")
        if soffice is None:
            sys.exit("soffice (LibreOffice) is missing: the test command installs it")
        with tempfile.TemporaryDirectory(prefix="tidybook-cells-") as work:
            work = Path(work)
            sources = []
            for target, p in missing.items():
                source = work / (target.stem + Path(p).suffix)
                shutil.copy(p, source)
                sources.append(source)
            subprocess.run([soffice, f"-env:UserInstallation={(work / 'profile').as_uri()}", "--headless",
                            "--norestore", "--convert-to", "xlsx", "--outdir", str(work / "out"), *map(str, sources)],
                           capture_output=True, timeout=1800)
            for target in missing:
                converted = work / "out" / target.name
                if converted.is_file():
                    shutil.move(str(converted), target)
    return {p: (t if t.is_file() else None) for p, t in wanted.items()}


# Functions whose result changes at every calculation: LibreOffice computes
# them anew at each conversion, so their cells are no evidence either way.
VOLATILE = re.compile(r"\b(RAND|RANDBETWEEN|NOW|TODAY|OFFSET|INDIRECT|CELL|INFO)\s*\(", re.IGNORECASE)


def values(path):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        import openpyxl
        from openpyxl.reader.workbook import WorkbookParser
        # Defined names are no cell values, and openpyxl trips over some of
        # those LibreOffice writes (an empty print area).
        WorkbookParser.assign_names = lambda self: None
        wb = openpyxl.load_workbook(path, data_only=True)
        formulas = openpyxl.load_workbook(path, data_only=False)
    out = {}
    for ws in wb.worksheets:
        volatile = {c.coordinate for row in formulas[ws.title].iter_rows() for c in row
                    if isinstance(c.value, str) and c.value.startswith("=") and VOLATILE.search(c.value)}
        out[ws.title] = [[None if c.coordinate in volatile else c.value for c in row] for row in ws.iter_rows()]
    return out


def check(pairs, cache, problems):
    """`pairs` of original and result; problems[result] gets each difference."""
    converted = convert([p for pair in pairs for p in pair], cache)
    for original, result in pairs:
        if converted[original] is None or converted[result] is None:
            problems[result].append("LibreOffice could not read "
                                    + ("the original" if converted[original] is None else "the result"))
            continue
        try:
            before, after = values(converted[original]), values(converted[result])
        except Exception as e:
            problems[result].append(f"openpyxl cannot read LibreOffice's conversion: {e!r}")
            continue
        if list(before) != list(after):
            problems[result].append(f"LibreOffice reads sheets {list(after)}, originally {list(before)}")
        for name in before:
            if before[name] != after.get(name):
                problems[result].append(f"{name}: LibreOffice reads other cell values")
