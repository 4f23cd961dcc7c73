#!/usr/bin/python3
"""Acceptance run over the corpora of real workbooks: each workbook
alone in a folder of its own, through tidybook-batch with three option sets.
For each run:
  - `--check` first, then the saving run, then `--check` on the result;
  - a workbook reported tidy must come out byte for byte as it was;
  - a saved workbook must be tidy by `--check` afterwards and pass the
    independent readers (engine/testdata/check_workbook.py: openpyxl, xlrd,
    LibreOffice and the format readers of checkers/, none of them ours);
  - a refused or failed one must be byte for byte as it was, with its reason
    in `--json`'s error;
  - a workbook `--check` calls tidy is also tidy to the independent readers
    (checked as its own result), and one it calls untidy is not.
Encrypted workbooks are checked through their plaintexts (msoffcrypto-tool;
XOR obfuscation undone by engine/biff/tests/check_encrypted_xls.py): without
their password each is left as it was with "Password needed"; then each runs
again with its password on standard input (--password-file -), a wrong one
first, and must come out encrypted, tidy and otherwise unchanged once
decrypted with the same password, with no password in what the program prints.
Prints a summary and every problem; exits 1 if there is any. The work folder
(a new one, inside --work if given) is removed at the end, also on failure.

usage: corpus_run.py [--batch BUILD/cli/tidybook-batch] [--shared DIR]
                     [--jobs N] [--work DIR] [--only NAME_PART] [--results FILE.tsv]
The corpora (the folders corpus/ and corpus-suites/ of the --shared folder,
each with its MANIFEST.tsv) default to the repository's copy in
engine/testdata/acceptance/; without the folder the run is skipped (exit 77)."""
import argparse
import concurrent.futures
import io
import json
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
from collections import Counter
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
# The readers (openpyxl, xlrd, olefile, msoffcrypto-tool, LibreOffice's uno)
# are the system's packages: another python3 first on PATH has none of them.
PYTHON = "/usr/bin/python3"
if __name__ == "__main__" and os.path.realpath(sys.executable) != os.path.realpath(PYTHON):
    os.execv(PYTHON, [PYTHON, __file__, *sys.argv[1:]])
sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, str(ROOT / "engine/biff/tests"))
import check_encrypted_xls  # noqa: E402  XOR obfuscation undone, the `encryption` stream read

# The corpus workbooks with a password to open, and their passwords (from the
# public test suites that ship them). The others that are encrypted open with
# Excel's default password.
PASSWORDS = {
    "calamine-pass_protected.xlsx": "123",
    "phpspreadsheet-tests_data_Reader_XLS_pwtest2.xls": "pwtest2",
    "poi-password.xls": "password",
    "poi-xor-encryption-abc.xls": "abc",
    "sheetjs-apachepoi_password.xls.xlsb": "password",
    "sheetjs-password_2002_128_strong.xls": "password",
    "sheetjs-password_2002_40_xor.xls": "password",
}
DEFAULT_PASSWORD = "VelvetSweatshop"
WRONG_PASSWORD = "not-this-one-7Qx"
OPTION_SETS = {
    "default": [],
    "keep-pagebreak-150": ["--sheet", "unchanged", "--cell", "unchanged", "--view", "pagebreak", "--zoom", "150"],
    "zoom-unchanged": ["--zoom", "unchanged"],
}
CHECKER_OPTIONS = {
    "default": ["--sheet", "first", "--cell", "a1", "--view", "normal", "--zoom", "100"],
    "keep-pagebreak-150": ["--sheet", "unchanged", "--cell", "unchanged", "--view", "pagebreak", "--zoom", "150"],
    "zoom-unchanged": ["--sheet", "first", "--cell", "a1", "--view", "normal", "--zoom", "unchanged"],
}


def workbooks(shared):
    for corpus in ("corpus", "corpus-suites"):
        manifest = shared / corpus / "MANIFEST.tsv"
        if not manifest.is_file():
            continue
        for line in manifest.read_text(encoding="utf-8").splitlines()[1:]:
            name = line.split("\t", 1)[0]
            if name and (shared / corpus / name).is_file():
                yield shared / corpus / name


def encryption(path):
    """None, or how the workbook is encrypted: package (Agile, Standard), or
    the .xls kinds rc4, cryptoapi, xor (from FILEPASS)."""
    import olefile
    with open(path, "rb") as f:
        if f.read(8) != b"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1":
            return None
    try:
        ole = olefile.OleFileIO(str(path))
        if ole.exists("EncryptionInfo"):
            return "package"
        name = next((n for n in ("Workbook", "Book") if ole.exists(n)), None)
        stream = ole.openstream(name).read() if name else b""
    except Exception:  # noqa: BLE001  a damaged compound file: the engine's to refuse
        return None
    at = 0
    while at + 4 <= len(stream):
        rid, size = struct.unpack_from("<HH", stream, at)
        body = stream[at + 4:at + 4 + size]
        if rid == 0x002F:
            if size == 4 or body[:2] == b"\0\0":
                return "xor"
            return "rc4" if body[2:4] == b"\1\0" else "cryptoapi"
        if rid == 0x000A:  # the globals' EOF: no FILEPASS
            return None
        at += 4 + size
    return None


def records_end(stream):
    """Where the last substream of a workbook stream ends: past it, what
    does not start another substream (a BOF) is padding."""
    at, depth = 0, 0
    while at + 4 <= len(stream):
        rid, size = struct.unpack_from("<HH", stream, at)
        if depth == 0 and rid != 0x0809:
            return at
        if at + 4 + size > len(stream):
            return at
        depth += 1 if rid == 0x0809 else -1 if rid == 0x000A else 0
        at += 4 + size
    return at


def filler(size):
    """Records of an unused type that fill `size` bytes exactly (at least 4)."""
    out = b""
    while len(out) < size:
        body = min(size - len(out) - 4, 8224)
        if 0 < size - len(out) - 4 - body < 4:
            body -= 4  # no piece too short for a header left
        out += struct.pack("<HH", 0x70FF, body) + bytes(body)
    return out


def plaintext(path, kind, password, out):
    """Writes the decrypted workbook to `out`, by independent readers only."""
    import olefile
    if kind == "xor":
        shutil.copyfile(path, out)
        ole = olefile.OleFileIO(str(out), write_mode=True)
        name, stream = check_encrypted_xls.workbook_stream(ole)
        plain = check_encrypted_xls.unxor(stream, password)
        at, body = check_encrypted_xls.file_pass(plain)  # FILEPASS as msoffcrypto-tool leaves it
        ole.write_stream(name, plain[:at] + b"\0\0" + plain[at + 2:at + 4] + bytes(len(body)) + plain[at + 4 + len(body):])
        ole.close()
        return
    import msoffcrypto
    tail = b""
    with open(path, "rb") as f, open(out, "wb") as plain:
        office = msoffcrypto.OfficeFile(f)
        if kind == "package":
            office.load_key(password=password, verify_password=True)
            office.decrypt(plain, verify_integrity=True)
        else:
            office.load_key(password=password)
            # msoffcrypto-tool reads the whole stream as records, also the
            # padding some writers leave past the last substream, and stops
            # at its last bytes that make no record header. The padding is
            # no record and is never encrypted: it reaches the reader as
            # records that fill it, and the plaintext gets it back as it is.
            office.data.workbook.seek(0)
            stream = office.data.workbook.read()
            end = records_end(stream)
            tail = stream[end:]
            if len(tail) >= 4:
                office.data = office.data._replace(workbook=io.BytesIO(stream[:end] + filler(len(tail))))
            office.decrypt(plain)
    if tail:
        ole = olefile.OleFileIO(str(out), write_mode=True)
        name, stream = check_encrypted_xls.workbook_stream(ole)
        ole.write_stream(name, stream[:len(stream) - len(tail)] + tail)
        ole.close()
    if kind == "cryptoapi":
        # The `encryption` stream stays encrypted in the plaintext, under a new
        # salt after a save: compared decrypted below, blanked here.
        ole = olefile.OleFileIO(str(out), write_mode=True)
        if ole.exists("encryption"):
            ole.write_stream("encryption", bytes(ole.get_size("encryption")))
        ole.close()


def encrypted_problems(source, result, kind, password, plain_folder):
    """Compares the plaintexts of an encrypted original and its result; returns
    (problems, (plain original, plain result)) for check_workbook.py."""
    problems = []
    if encryption(result) != kind:
        return [f"not written back encrypted as it was ({kind}): {encryption(result)}"], None
    plain_folder.mkdir(parents=True, exist_ok=True)
    pair = (plain_folder / ("original" + source.suffix), plain_folder / ("result" + source.suffix))
    for path, out in zip((source, result), pair):
        try:
            plaintext(path, kind, password, out)
        except Exception as e:  # noqa: BLE001  the independent reader's failure is the finding
            return problems + [f"{path.name}: cannot decrypt it with its password ({e!r})"], None
    import olefile
    # Only a writer that encrypts the document properties leaves them in an
    # `encryption` stream; others keep them in the clear, compared as they are.
    has_stream = [olefile.OleFileIO(str(p)).exists("encryption") for p in (source, result)]
    if kind == "cryptoapi" and has_stream[0] != has_stream[1]:
        problems.append(f"an `encryption` stream {'lost' if has_stream[0] else 'added'}")
    elif kind == "cryptoapi" and has_stream[0]:
        try:
            pieces = [check_encrypted_xls.summary_pieces(str(p), password)[1] for p in (source, result)]
            if pieces[0] != pieces[1]:
                problems.append("the `encryption` stream decrypts to other property sets")
        except (Exception, SystemExit) as e:  # noqa: BLE001
            problems.append(f"the `encryption` stream does not decrypt ({e!r})")
    return problems, pair


def reason(error):
    """The reason class of a refusal: what could not be done and why, without
    the file's name or the details in parentheses."""
    m = re.match(r'(Cannot \w+) the workbook ".*?": (.*?)(?: \(|\.? *$|\. )', error or "")
    return f"{m.group(1)}: {m.group(2).strip()}" if m else (error or "(none)")[:60]


def batch(program, args, folder, stdin=None):
    run = subprocess.run([program, "--json", *args, str(folder)], capture_output=True, timeout=600,
                         input=stdin, stdin=None if stdin is not None else subprocess.DEVNULL,
                         env=dict(os.environ, TIDYBOOK_LANG="en"))
    printed = run.stdout.decode("utf-8", "replace") + run.stderr.decode("utf-8", "replace")
    lines = [json.loads(l) for l in run.stdout.decode("utf-8").splitlines() if l.startswith("{")]
    if not lines and run.returncode == 0:
        return {"outcome": "not_listed", "error": None, "printed": printed}  # its name is no workbook's ("*.xls*")
    if len(lines) != 1:
        return {"outcome": f"no-json(exit {run.returncode})", "error": run.stderr.decode("utf-8", "replace"),
                "printed": printed}
    return dict(lines[0], printed=printed)


def no_password_shown(printed, password, source, folder):
    """Problems if `password` shows in what the program printed, once the
    paths, the workbook's name and the options' names (which may hold the
    same characters) are taken out."""
    text = printed.replace(json.dumps(str(folder))[1:-1], "").replace(str(folder), "")
    for word in (json.dumps(source.name)[1:-1], source.name, "--password-file", "--ask-password"):
        text = text.replace(word, "")
    return [f"a password shows in the output ({len(password)} characters)"] if password in text else []


def one(program, source, option_set, folder, password=None):
    """Runs one workbook with one option set (an encrypted one with its
    password on standard input if `password` is given); returns (facts,
    problems)."""
    folder.mkdir(parents=True)
    copy = folder / source.name
    shutil.copyfile(source, copy)
    os.chmod(copy, 0o644)
    original = source.read_bytes()
    kind = encryption(source)
    args = OPTION_SETS[option_set]
    stdin = None
    problems = []
    if password is not None:
        args = ["--password-file", "-", *args]
        wrong = batch(program, args, folder, stdin=(WRONG_PASSWORD + "\n").encode("utf-8"))
        if wrong["outcome"] != "not_saved" or "Wrong password" not in (wrong.get("error") or ""):
            problems.append(f"a wrong password: {wrong['outcome']}: {wrong.get('error')}")
        if copy.read_bytes() != original:
            problems.append("a wrong password, but the file changed")
        problems += no_password_shown(wrong["printed"], WRONG_PASSWORD, source, folder)
        stdin = (password + "\n").encode("utf-8")
    before = batch(program, ["--check", *args], folder, stdin=stdin)
    saved = batch(program, args, folder, stdin=stdin)
    after_bytes = copy.read_bytes()
    unchanged = after_bytes == original
    leftovers = [p.name for p in folder.iterdir() if p.name != source.name]
    if leftovers:
        problems.append(f"files left beside the workbook: {leftovers}")
    outcome = saved["outcome"]
    if outcome == "not_listed":
        if before["outcome"] != "not_listed" or not unchanged:
            problems.append(f"not listed by the saving run, but --check said {before['outcome']}")
    elif outcome == "saved":
        if before["outcome"] == "tidy" and not unchanged:
            problems.append("--check said tidy, but the saving run changed the file")
        if before["outcome"] == "untidy" and unchanged:
            problems.append("--check said untidy, but the saving run left the file as it was")
        if before["outcome"] == "cannot_open":
            problems.append("--check could not open it, but the saving run saved it")
        again = batch(program, ["--check", *args], folder, stdin=stdin)
        if again["outcome"] != "tidy":
            problems.append(f"after the save --check says {again['outcome']}: {again.get('changes') or again.get('error')}")
    else:
        if not unchanged:
            problems.append(f"{outcome}, but the file changed")
        if not saved.get("error"):
            problems.append(f"{outcome} without a reason")
        if before["outcome"] == "tidy":
            problems.append(f"--check said tidy, but the saving run ended {outcome}")
    if kind and password is None and (source.name in PASSWORDS or outcome != "saved"):
        if outcome != "not_saved" or reason(saved.get("error")) != "Cannot open: Password needed":
            problems.append(f"encrypted ({kind}), no password given: {outcome}: {saved.get('error')}")
    if password is not None:
        for run in (before, saved):
            problems += no_password_shown(run["printed"], password, source, folder)
    pair = (source, copy) if outcome == "saved" else None
    if kind and outcome == "saved":
        found, pair = encrypted_problems(source, copy, kind, password or DEFAULT_PASSWORD,
                                         folder.parent / (folder.name + ".plain"))
        problems += found
    facts = {"file": source.name, "options": option_set + (" with-password" if password is not None else ""),
             "check": before["outcome"], "outcome": outcome, "changed": not unchanged,
             "error": saved.get("error"), "pair": pair}
    return facts, problems


def check_results(pairs, option_set, here):
    """check_workbook.py over (original, result) pairs, run in `here` (its
    LibreOffice cache beside it); problems by result."""
    found = {}
    here.mkdir()
    chunk = 40
    jobs = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        for i in range(0, len(pairs), chunk):
            part = pairs[i:i + chunk]
            args = [a for pair in part for a in map(str, pair)]
            jobs.append(pool.submit(subprocess.run, [PYTHON, str(ROOT / "engine/testdata/check_workbook.py"),
                                                     *CHECKER_OPTIONS[option_set], *args],
                                    cwd=here, capture_output=True, timeout=3600))
        for job in jobs:
            out = job.result()
            lines = out.stdout.decode("utf-8", "replace").splitlines()
            for line in lines:
                result, _, text = line.partition(": ")
                found.setdefault(result, []).append(text)
            # Exit 1 without a problem printed is the checker's own failure
            # (a reader missing, a crash), not a pass.
            if out.returncode not in (0, 1) or (out.returncode == 1 and not lines):
                found.setdefault("(checker)", []).append(out.stderr.decode("utf-8", "replace")[-2000:])
    return found


def run_all(a, shared, work):
    files = [f for f in workbooks(shared) if a.only in f.name]
    tasks = [(f, o, work / o / f"{i:05d}", None) for o in OPTION_SETS for i, f in enumerate(files)]
    locked = [f for f in files if f.name in PASSWORDS]
    tasks += [(f, o, work / (o + "-password") / f"{i:05d}", PASSWORDS[f.name])
              for o in OPTION_SETS for i, f in enumerate(locked)]
    results, problems = [], {}
    pool = concurrent.futures.ThreadPoolExecutor(max_workers=a.jobs)
    try:
        for (source, *_), (facts, listed) in zip(tasks, pool.map(lambda t: one(a.batch, *t), tasks)):
            results.append(facts)
            if listed:
                problems[(source.name, facts["options"])] = listed
    finally:
        pool.shutdown(wait=True, cancel_futures=True)
    if not any(f["options"].endswith(" with-password") and f["outcome"] == "saved" for f in results) and locked:
        problems[("(encrypted)", "with-password")] = ["no encrypted workbook was saved with its password"]

    for option_set in sorted({f["options"] for f in results}):
        ran = [f for f in results if f["options"] == option_set]
        # Each saved result against its original; a workbook --check called
        # tidy is its own result. One it called untidy, as its own result,
        # must show the readers a fault.
        pairs = [f["pair"] for f in ran if f["pair"]]
        untidy = [(f["file"], (f["pair"][0], f["pair"][0])) for f in ran
                  if f["pair"] and f["check"] == "untidy"]
        checks = option_set.split()[0]
        found = check_results(pairs, checks, work / f"checks-{option_set.replace(' ', '-')}")
        for f in ran:
            if f["pair"] and found.get(str(f["pair"][1])):
                problems.setdefault((f["file"], option_set), []).extend(found[str(f["pair"][1])])
        if found.get("(checker)"):
            problems[("(checker)", option_set)] = found["(checker)"]
        found = check_results([pair for _, pair in untidy], checks,
                              work / f"checks-untidy-{option_set.replace(' ', '-')}")
        for name, (original, _) in untidy:
            if not found.get(str(original)):
                problems.setdefault((name, option_set), []).append(
                    "--check said untidy, but the independent readers find the original as the options ask")
        if found.get("(checker)"):
            problems[("(checker, untidy originals)", option_set)] = found["(checker)"]

    if a.results:
        with open(a.results, "w", encoding="utf-8") as out:
            out.write("file\toptions\tcheck\toutcome\tchanged\terror\n")
            for facts in results:
                out.write("\t".join(str(facts[k]) for k in ("file", "options", "check", "outcome", "changed", "error")) + "\n")
    print(f"{len(files)} workbooks x {len(OPTION_SETS)} option sets, and {len(locked)} encrypted ones x "
          f"{len(OPTION_SETS)} with their password: {len(results)} runs")
    for option_set in sorted({f["options"] for f in results}):
        ran = [f for f in results if f["options"] == option_set]
        counts = Counter((f["check"], f["outcome"], f["changed"]) for f in ran)
        print(f"  {option_set}: " + ", ".join(f"check {c} / {o}{' changed' if ch else ''}: {n}"
                                              for (c, o, ch), n in sorted(counts.items())))
        refused = Counter(reason(f["error"]) for f in ran if f["outcome"] not in ("saved", "not_listed"))
        for text, n in sorted(refused.items()):
            print(f"    refused: {text}: {n}")
    for (name, option_set), listed in sorted(problems.items()):
        for p in listed:
            print(f"PROBLEM {option_set} {name}: {p}")
    print(f"{len(problems)} runs with problems")
    return 1 if problems else 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--batch", default=str(ROOT / "build/cli/tidybook-batch"))
    parser.add_argument("--shared", default=str(ROOT / "engine/testdata/acceptance"))
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--work", help="the folder to make the work folder in")
    parser.add_argument("--only", default="")
    parser.add_argument("--results", help="a TSV file of every run's outcome")
    a = parser.parse_args()
    shared = Path(a.shared)
    if not shared.is_dir():
        print(f"{shared}: no shared corpus here; nothing to run")
        return 77
    # A stop (SIGTERM, as well as Ctrl-C) still removes the work folder.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    work = Path(tempfile.mkdtemp(prefix="tidybook-corpus-", dir=a.work))
    try:
        return run_all(a, shared, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
