#!/usr/bin/python3
"""No password typed into the program is in any file it left behind: every
file under the folders given (its own folder with the settings file, its
home and configuration, its temporary folder), and every file its trace
shows it opened for writing, made or renamed, wherever that is. Each
password is looked for in UTF-8 and UTF-16LE; the test's work folder's path
(a random name; several spellings may be given, separated by "::") is left
out first. A FOLDER may also be a single file.

usage: check_no_password.py PASSWORDS_FILE TRACE|- WORK WORKBOOKS SETTINGS_FILE PROGRAM FOLDER...
PASSWORDS_FILE holds one password a line (never on a command line);
WORKBOOKS is the folder of the workbooks, whose *.xls* files are the
encrypted workbooks themselves (checked by their own tests) and skipped, as
is PROGRAM, the program's executable (its texts hold short strings).
"""
import os
import re
import sys

WRITE_FLAGS = ("O_WRONLY", "O_RDWR", "O_CREAT", "O_TRUNC", "O_APPEND")


def traced_paths(trace):
    """Paths the program opened for writing, made or renamed to."""
    paths = set()
    with open(trace, encoding="ascii", errors="replace") as f:
        for line in f:
            m = re.match(r"^\d+ +(openat|creat|mkdir|mkdirat|rename|renameat|renameat2)\((.*)\) += (\d+)", line)
            if not m:
                continue
            name, args = m.group(1), m.group(2)
            found = [bytes.fromhex(s.replace("\\x", "")).decode("utf-8", "replace")
                     for s in re.findall(r'"((?:\\x[0-9a-f]{2})*)"', args)]
            if name == "openat" and not any(flag in args for flag in WRITE_FLAGS):
                continue
            if found:
                paths.add(found[-1])
    return paths


def main(passwords_file, trace, work, workbooks, settings, program, *folders):
    with open(passwords_file, encoding="utf-8") as f:
        secrets = [p for p in f.read().split("\n") if p]
    forms = [(p, s.encode(enc)) for p in secrets for enc, s in (("utf-8", p), ("utf-16-le", p))]
    spellings = work.split("::")
    work = spellings[0]
    drop = [w.encode(enc) for w in spellings for enc in ("utf-8", "utf-16-le")]
    files = set()
    for folder in folders:
        if os.path.isfile(folder):
            files.add(folder)
        for top, _dirs, names in os.walk(folder):
            files.update(os.path.join(top, n) for n in names)
    traced = set()
    if trace != "-":
        traced = {p for p in traced_paths(trace) if os.path.isabs(p)}
        files.update(p for p in traced if os.path.isfile(p))
        if settings not in traced:
            sys.exit(f"the trace does not show the settings file written ({sorted(traced)})")
    if not os.path.isfile(settings):
        sys.exit(f"no settings file at {settings}")
    files.add(settings)
    leaks = []
    for path in sorted(files):
        if os.path.dirname(path) == workbooks and ".xls" in os.path.basename(path).lower():
            continue
        if not os.path.isfile(path) or os.path.abspath(path) in (os.path.abspath(passwords_file), os.path.abspath(program)):
            continue
        with open(path, "rb") as f:
            data = f.read()
        for d in drop:
            data = data.replace(d, b"")
        for password, form in forms:
            if form in data:
                leaks.append(f"{path}: holds a password ({len(password)} characters)")
    for leak in leaks:
        print("FAIL:", leak, file=sys.stderr)
    outside = sorted(p for p in traced if not p.startswith(work))
    if os.environ.get("CHECK_VERBOSE"):
        print("\n".join(sorted(traced)))
    print(f"{len(files)} files checked, {len(traced)} written by the program"
          + (f" ({len(outside)} outside the test's folder: {outside})" if outside else ""))
    return 1 if leaks else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
