"""Starts a program on a folder the way file managers do, and waits for it.

Usage:
  open_with.py launch DESKTOP_FILE PATH
      gio launch DESKTOP_FILE PATH: GLib's own launcher, the one GNOME Files,
      Nemo, Caja and Thunar start an "Open With" choice through.
  open_with.py action DESKTOP_FILE ACTION PATH
      the Exec of [Desktop Action ACTION] with its field codes expanded by
      the freedesktop desktop-entry rules, as Dolphin runs a service menu.

gio launch spawns the program and exits, so this process makes itself the
subreaper of what it starts and waits for all of it; it exits with the first
non-zero status among them (a signal counts as 128 + its number), else 0.
"""
import ctypes
import os
import pathlib
import sys

PR_SET_CHILD_SUBREAPER = 36


def read_group(path, group):
    """The keys of [group] in a desktop file, values unescaped as strings."""
    keys, current = {}, None
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            if line.startswith("["):
                current = line[1:-1]
            elif current == group and "=" in line:
                key, value = line.split("=", 1)
                keys[key.strip()] = unescape_string(value.strip())
    if not keys:
        sys.exit(f"{path}: no group [{group}]")
    return keys


def unescape_string(value):
    out, i = [], 0
    escapes = {"s": " ", "n": "\n", "t": "\t", "r": "\r", "\\": "\\"}
    while i < len(value):
        if value[i] == "\\" and i + 1 < len(value) and value[i + 1] in escapes:
            out.append(escapes[value[i + 1]])
            i += 2
        else:
            out.append(value[i])
            i += 1
    return "".join(out)


def split_exec(line):
    """Exec as (text, quoted) per argument: double quotes group, and inside
    them a backslash escapes " ` $ and itself."""
    args, arg, quoted, in_quotes, i = [], None, False, False, 0
    while i < len(line):
        c = line[i]
        if in_quotes:
            if c == "\\" and i + 1 < len(line) and line[i + 1] in '"`$\\':
                i += 1
                arg.append(line[i])
            elif c == '"':
                in_quotes = False
            else:
                arg.append(c)
        elif c == " ":
            if arg is not None:
                args.append(("".join(arg), quoted))
            arg, quoted = None, False
        else:
            arg = [] if arg is None else arg
            if c == '"':
                in_quotes = quoted = True
            else:
                arg.append(c)
        i += 1
    if in_quotes:
        sys.exit(f"unterminated quote in Exec={line}")
    if arg is not None:
        args.append(("".join(arg), quoted))
    return args


def exec_arguments(line, keys, desktop_file, path):
    """The command line, field codes expanded for the one file PATH; they
    stand only outside quotes."""
    uri = pathlib.Path(path).as_uri()
    argv = []
    for text, quoted in split_exec(line):
        if quoted:
            argv.append(text)
        elif text in ("%F", "%U"):
            argv.append(path if text == "%F" else uri)
        elif text == "%i":
            argv += ["--icon", keys["Icon"]] if "Icon" in keys else []
        else:
            codes = {"%": "%", "f": path, "u": uri, "c": keys.get("Name", ""), "k": desktop_file}
            out, i = [], 0
            while i < len(text):
                if text[i] == "%" and i + 1 < len(text):
                    code = text[i + 1]
                    if code in codes:
                        out.append(codes[code])
                    elif code not in "dDnNvm":  # deprecated: expand to nothing
                        sys.exit(f"field code %{code} not valid here: {text}")
                    i += 2
                else:
                    out.append(text[i])
                    i += 1
            argv.append("".join(out))
    return argv


def wait_all():
    status = 0
    while True:
        try:
            _, raw = os.wait()
        except ChildProcessError:
            return status
        code = os.waitstatus_to_exitcode(raw)
        code = 128 - code if code < 0 else code
        if status == 0:
            status = code


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "launch":
        argv = ["gio", "launch", sys.argv[2], sys.argv[3]]
    elif len(sys.argv) == 5 and sys.argv[1] == "action":
        desktop_file, action, path = sys.argv[2:]
        keys = read_group(desktop_file, f"Desktop Action {action}")
        argv = exec_arguments(keys["Exec"], keys, desktop_file, path)
    else:
        sys.exit(__doc__)
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        sys.exit(f"prctl: {os.strerror(ctypes.get_errno())}")
    sys.stderr.write("starting: " + " ".join(repr(a) for a in argv) + "\n")
    sys.stderr.flush()
    if os.fork() == 0:
        try:
            os.execvp(argv[0], argv)
        finally:
            os._exit(127)
    sys.exit(wait_all())


main()
