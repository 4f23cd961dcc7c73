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
  package_checks.py link-fields LINK
      prints the shortcut's target path, arguments and working folder, one a line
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


def link_fields(link):
    # The shell link format: a 76-byte header, the target's ID list, the
    # LinkInfo (where the target's path is), then counted strings in flag order.
    data = open(link, "rb").read()
    u16 = lambda at: int.from_bytes(data[at:at + 2], "little")
    u32 = lambda at: int.from_bytes(data[at:at + 4], "little")
    if len(data) < 76 or u32(0) != 76:
        return None
    flags, pos = u32(20), 76
    if flags & 0x1:
        pos += 2 + u16(pos)
    target = ""
    if flags & 0x2:
        header, info_flags = u32(pos + 4), u32(pos + 8)

        def text(offset, wide):
            start = pos + offset
            if wide:
                end = start
                while data[end:end + 2] != b"\0\0":
                    end += 2
                return data[start:end].decode("utf-16-le")
            return data[start:data.index(b"\0", start)].decode("latin-1")
        if info_flags & 1:  # VolumeIDAndLocalBasePath
            if header >= 0x24:
                target = text(u32(pos + 0x1C), True) + text(u32(pos + 0x20), True)
            else:
                target = text(u32(pos + 0x10), False) + text(u32(pos + 0x18), False)
        pos += u32(pos)
    strings = {}
    width = 2 if flags & 0x80 else 1
    for bit, name in ((0x4, "name"), (0x8, "relative"), (0x10, "workdir"), (0x20, "arguments"), (0x40, "icon")):
        if flags & bit:
            count = u16(pos)
            raw = data[pos + 2:pos + 2 + count * width]
            # Wine counts the string's terminating NUL too.
            strings[name] = raw.decode("utf-16-le" if width == 2 else "latin-1").rstrip("\0")
            pos += 2 + count * width
    return [target, strings.get("arguments", ""), strings.get("workdir", "")]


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
    elif command == "link-fields":
        fields = link_fields(args[0])
        if fields is None:
            faults = [f"{args[0]} is not a shortcut"]
        else:
            print("\n".join(fields))
            faults = []
    else:
        sys.exit(f"unknown check {command}")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
