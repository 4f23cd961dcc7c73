"""Every byte tidybook-batch writes while it re-saves workbooks with a
password to open, traced by strace: no password (UTF-8 or UTF-16LE), no
decrypted package (a ZIP local header) and no decrypted .xls record reaches
any file, pipe or terminal; the only files written are each workbook and its
hidden temporary file; --check writes no file at all. The .xls plaintext
comes from decrypting the originals with msoffcrypto-tool (and, for XOR,
which it cannot read, with the check script's own decoder), not from ours.

Usage: password_writes.py TIDYBOOK_BATCH HAS_ENGINE CORPUS_FOLDER BIFF_TEST_SCRIPTS
"""
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

SKIP = 77
# Corpus file, the name it gets (nothing in it may look like a password),
# its password, and for .xls the kind the check script decrypts.
BOOKS = [
    ("calamine-pass_protected.xlsx", "agile.xlsx", "123", None),
    ("sheetjs-apachepoi_password.xls.xlsb", "agile.xlsb", "password", None),
    ("poi-protect.xlsx", "standard.xlsx", "VelvetSweatshop", None),
    ("poi-password.xls", "rc4.xls", "password", "rc4"),
    ("sheetjs-password_2002_128_strong.xls", "cryptoapi.xls", "password", "cryptoapi"),
    ("poi-xor-encryption-abc.xls", "xor8.xls", "abc", "xor"),
    ("sheetjs-password_2002_40_xor.xls", "xor5.xls", "password", "xor"),
]
# Never encrypted in an .xls (their bodies stay readable), and BOUNDSHEET,
# whose stream offset is not.
CLEAR_RECORDS = {0x0809, 0x002F, 0x0194, 0x0195, 0x00E1, 0x0196, 0x0138, 0x0085}
TRACED = "write,pwrite64,writev,pwritev,openat,rename,close,execve"
WRITE_FLAGS = ("O_WRONLY", "O_RDWR", "O_CREAT", "O_TRUNC", "O_APPEND")
# A coincidence in fresh ciphertext (a three-letter password) does not come
# back in a new run; a leak does.
RUNS = 3


def record_bodies(plain, clear_end):
    """Bodies of the records past FILEPASS that the file stores encrypted,
    long enough not to occur by chance."""
    out, at = [], 0
    while at + 4 <= len(plain):
        rid, size = struct.unpack_from("<HH", plain, at)
        if at >= clear_end and size >= 24 and rid not in CLEAR_RECORDS:
            out.append(plain[at + 4:at + 4 + size])
        at += 4 + size
    return out


def xls_plaintext(cex, path, kind, password):
    """Decrypted pieces of an .xls that are stored encrypted."""
    import olefile
    stream = cex.workbook_stream(olefile.OleFileIO(path))[1]
    at, body = cex.file_pass(stream)
    pieces = record_bodies(cex.plain_book(path, kind, password)[1], at + 4 + len(body))
    if kind == "cryptoapi":
        pieces += cex.summary_pieces(path, password)[1][2:]  # the property sets of `encryption`
    return pieces


def strings(args):
    return b"".join(bytes.fromhex(s.replace("\\x", "")) for s in re.findall(r'"((?:\\x[0-9a-f]{2})*)"', args))


def parse(trace):
    """The finished calls of a trace of several threads, as (pid, name, args, result)."""
    pending, calls = {}, []
    call = re.compile(r"^(\d+) +(\w+)\((.*)\) += (-?\d+)")
    with open(trace, encoding="ascii", errors="replace") as f:
        for line in f:
            line = line.rstrip("\n")
            m = re.match(r"^(\d+) +(.*) <unfinished \.\.\.>$", line)
            if m:
                pending[m.group(1)] = f"{m.group(1)} {m.group(2)}"
                continue
            m = re.match(r"^(\d+) +<\.\.\. \w+ resumed>(.*)$", line)
            if m:
                line = pending.pop(m.group(1), m.group(1) + " ?(") + m.group(2)
            m = call.match(line)
            if m:
                calls.append((m.group(1), m.group(2), m.group(3), int(m.group(4))))
    return calls


def traced_run(tool, args, cwd, scratch):
    trace = os.path.join(scratch, "trace.txt")
    r = subprocess.run(["strace", "-f", "-e", "trace=" + TRACED, "-xx", "-s", "1000000", "-o", trace, tool, *args],
                       cwd=cwd, capture_output=True, stdin=subprocess.DEVNULL, timeout=300)
    calls = parse(trace)
    os.remove(trace)
    return r, calls


def written(calls, cwd):
    """What the run wrote: bytes per target in order (a file's path, or the
    fd of a pipe or terminal it did not open), the files opened for writing,
    the renames, and the arguments of every program started."""
    fds, data, opened, renames, argv = {}, {}, set(), [], []
    for _pid, name, args, result in calls:
        if name == "execve":
            argv.append(strings(args))
        elif name == "openat" and result >= 0:
            path = os.path.normpath(os.path.join(cwd, strings(args).decode("utf-8", "replace")))
            fds[result] = path
            if any(flag in args for flag in WRITE_FLAGS):
                opened.add(path)
        elif name == "close":
            fds.pop(int(args.split(",")[0]), None)
        elif name == "rename" and result == 0:
            old, new = re.findall(r'"((?:\\x[0-9a-f]{2})*)"', args)
            renames.append(tuple(os.path.normpath(os.path.join(cwd, bytes.fromhex(p.replace("\\x", "")).decode()))
                                 for p in (old, new)))
        elif name in ("write", "pwrite64", "writev", "pwritev") and result >= 0:
            fd = int(args.split(",")[0])
            if '"...' in args:  # a string longer than -s
                data.setdefault("truncated", []).append(b"")
            data.setdefault(fds.get(fd, f"fd {fd}"), []).append(strings(args))
    return data, opened, renames, argv


def findings(tool, args, folder, books, secrets, scratch, writes_files):
    """What one traced run did wrong, as stable strings (no random names)."""
    before = {n: open(os.path.join(folder, n), "rb").read() for n in books}
    r, calls = traced_run(tool, args, folder, scratch)
    data, opened, renames, argv = written(calls, folder)
    found = set()
    if r.returncode not in ((0,) if writes_files else (0, 1)):  # --check: 1 for an untidy workbook
        found.add(f"exit code {r.returncode}: {r.stdout.decode(errors='replace')} {r.stderr.decode(errors='replace')}")
    if "truncated" in data:
        found.add("a write was cut short in the trace (raise -s)")
    temp_of = {old: new for old, new in renames}
    workbooks = {os.path.join(folder, n) for n in books}

    def label(target):
        return os.path.basename(temp_of.get(target, target)) if target.startswith("/") else target

    for target, pieces in data.items():
        whole = b"".join(pieces)
        # A workbook's own clear parts may hold the same bytes (Agile's
        # XML names its key encryptor ".../keyEncryptor/password"): only
        # more of them than in the original counts.
        original = before.get(os.path.basename(temp_of.get(target, "")), b"")
        for what, secret in secrets:
            if whole.count(secret) > original.count(secret):
                found.add(f"{what} written to {label(target)}")
    for a in argv:
        a = a.replace(b"--password-file", b"")
        for what, secret in secrets:
            if secret in a:
                found.add(f"{what} in a program's arguments")
    if len(argv) != 1:
        found.add(f"{len(argv) - 1} other program(s) started")
    if b'"outcome"' not in b"".join(data.get("fd 1", [])):
        found.add("the JSON on standard output was not seen in the trace")
    for path in opened - workbooks:
        hidden_temp = os.path.dirname(path) == folder and os.path.basename(path).startswith(".")
        if not hidden_temp or os.path.exists(path):
            found.add(f"file written: {os.path.basename(path) if hidden_temp else path}")
    for old, new in renames:
        if new not in workbooks or old not in opened:
            found.add(f"renamed: {label(old)} to {label(new)}")
    if not writes_files:
        if opened or renames:
            found.add(f"--check wrote: {sorted(opened)} {renames}")
        for n in books:
            if open(os.path.join(folder, n), "rb").read() != before[n]:
                found.add(f"--check changed {n}")
        return found
    # The trace saw the workbooks' bytes: each went through a temporary file
    # renamed over it, with at least its final size written (not mapped).
    for path in workbooks:
        temps = [old for old, new in renames if new == path]
        size = sum(len(b) for t in temps for b in data.get(t, []))
        if not temps or size < os.path.getsize(path):
            found.add(f"{os.path.basename(path)}: its bytes were not seen written ({size} bytes traced)")
    return found


def main():
    tool, has_engine, corpus, scripts = os.path.realpath(sys.argv[1]), sys.argv[2] == "1", sys.argv[3], sys.argv[4]
    if not has_engine:
        print("SKIPPED: tidybook-batch was built without the workbook engine", file=sys.stderr)
        return SKIP
    if not shutil.which("strace"):
        print("SKIPPED: strace is missing (apt-get install strace)", file=sys.stderr)
        return SKIP
    sys.path.insert(0, scripts)
    import check_encrypted_xls as cex

    passwords = sorted({p for _, _, p, _ in BOOKS})
    secrets = [(f"password {p!r} ({form})", p.encode(form)) for p in passwords for form in ("utf-8", "utf-16-le")]
    secrets.append(("a ZIP local header (a decrypted package)", b"PK\x03\x04"))
    failures = []
    with tempfile.TemporaryDirectory(prefix="tidybook-writes-") as scratch:
        scratch = os.path.realpath(scratch)
        folder = os.path.join(scratch, "books")
        os.makedirs(folder)
        for source, name, password, kind in BOOKS:
            path = os.path.join(folder, name)
            shutil.copyfile(os.path.join(corpus, source), path)
            if kind:
                original = open(path, "rb").read()
                pieces = [b for b in xls_plaintext(cex, path, kind, password) if b not in original]
                if len(pieces) < 3:
                    failures.append(f"{name}: too few decrypted pieces to look for ({len(pieces)})")
                secrets += [(f"{name}'s decrypted data ({len(b)} bytes)", b) for b in pieces]
        # The passwords come from a file outside the folder (the default one is not needed).
        pwfile = os.path.join(scratch, "keys.txt")
        with open(pwfile, "w", encoding="utf-8") as f:
            f.write("".join(p + "\n" for p in passwords if p != "VelvetSweatshop"))
        books = [name for _, name, _, _ in BOOKS]
        for what, args, writes in (
                ("--check", ["--check", "--json", "--password-file", pwfile, folder], False),
                ("a save", ["--zoom", "130", "--json", "--jobs", "3", "--password-file", pwfile, folder], True)):
            # Found in every run: a coincidence in fresh ciphertext would not be.
            seen = None
            for _ in range(RUNS):
                for source, name, _, _ in BOOKS:
                    shutil.copyfile(os.path.join(corpus, source), os.path.join(folder, name))
                found = findings(tool, args, folder, books, secrets, scratch, writes)
                seen = found if seen is None else seen & found
                if not seen:
                    break
            failures += [f"{what}: {f}" for f in sorted(seen)]
        leftovers = sorted(set(os.listdir(folder)) - set(books))
        if leftovers:
            failures.append(f"left in the folder: {leftovers}")
    for f in failures:
        print("FAIL:", f, file=sys.stderr)
    if failures:
        return 1
    print(f"traced writes of {len(BOOKS)} encrypted workbooks: no password, no plaintext, no other file")
    return 0


if __name__ == "__main__":
    sys.exit(main())
