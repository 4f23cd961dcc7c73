"""Checks for the package test (package_test.sh); each prints what is wrong and exits 1.

  package_checks.py same-tree EXPECTED ACTUAL [--extra NAME]...
      ACTUAL holds exactly the files of EXPECTED, byte for byte, and besides
      them only the named ones (paths relative to ACTUAL, / between folders).
  package_checks.py uninstall-entries NAME < reg-query-output
      prints one line per uninstall entry whose DisplayName is NAME:
      key name, DisplayVersion, Publisher (tab-separated)
  package_checks.py zip-top ZIP TOP
      every member of ZIP lies in the one folder TOP/
  package_checks.py link-target LINK PATH
      the shortcut file LINK names PATH (Windows spelling, any case)
"""
import hashlib
import os
import sys
import zipfile


def files_of(folder):
    found = {}
    for base, _dirs, files in os.walk(folder):
        for name in files:
            path = os.path.join(base, name)
            rel = os.path.relpath(path, folder).replace(os.sep, "/")
            with open(path, "rb") as f:
                found[rel] = hashlib.sha256(f.read()).hexdigest()
    return found


def same_tree(expected_dir, actual_dir, extra):
    expected, actual = files_of(expected_dir), files_of(actual_dir)
    faults = [f"missing: {p}" for p in sorted(expected.keys() - actual.keys())]
    faults += [f"not from the package: {p}" for p in sorted(actual.keys() - expected.keys() - set(extra))]
    faults += [f"differs: {p}" for p in sorted(expected.keys() & actual.keys()) if expected[p] != actual[p]]
    faults += [f"missing: {p}" for p in sorted(set(extra) - actual.keys())]
    return faults


def uninstall_entries(name, text):
    # reg query /s: a key's full name on a line of its own, then its values
    # indented as "    NAME    TYPE    DATA".
    entries, key = {}, None
    for line in text.splitlines():
        line = line.rstrip("\r")
        if line.startswith("HKEY_"):
            key = line.rsplit("\\", 1)[-1]
            entries[key] = {}
        elif key and line.startswith("    "):
            parts = line.strip().split(None, 2)
            if len(parts) >= 2:
                entries[key][parts[0]] = parts[2] if len(parts) == 3 else ""
    for key, values in entries.items():
        if values.get("DisplayName") == name:
            print("\t".join([key, values.get("DisplayVersion", ""), values.get("Publisher", "")]))
    return []


def zip_top(path, top):
    with zipfile.ZipFile(path) as z:
        names = z.namelist()
    faults = [f"outside {top}/: {n}" for n in names if not n.startswith(top + "/")]
    return faults or ([] if names else ["empty zip"])


def link_target(link, target):
    # Wine and Windows keep the target's path in the link's LinkInfo (ANSI)
    # and in its string data (UTF-16): either will do.
    data = open(link, "rb").read().lower()
    wanted = target.lower()
    if wanted.encode("ascii") in data or wanted.encode("utf-16-le") in data:
        return []
    return [f"{link} does not name {target}"]


def main(argv):
    command, args = argv[1], argv[2:]
    if command == "same-tree":
        extra = [args[i + 1] for i, a in enumerate(args) if a == "--extra"]
        faults = same_tree(args[0], args[1], extra)
    elif command == "uninstall-entries":
        faults = uninstall_entries(args[0], sys.stdin.buffer.read().decode("utf-8", "replace"))
    elif command == "zip-top":
        faults = zip_top(args[0], args[1])
    elif command == "link-target":
        faults = link_target(args[0], args[1])
    else:
        sys.exit(f"unknown check {command}")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
