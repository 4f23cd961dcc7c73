"""tidybook-batch.exe under Wine over the encrypted corpus workbooks: the
passwords from standard input (--password-file -) and from a file with a
wrong line first; each workbook written back encrypted and tidy (decrypted
by msoffcrypto-tool, read by openpyxl or xlrd); without a password each is
left untouched with the reason naming the options; no password ever shows in
what the program prints.

Usage: password_batch_test.py BATCH_UNDER_WINE CORPUS_FOLDER
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "cli", "tests"))
import password_runs as pr  # noqa: E402  the independent checks of an encrypted workbook

# The kinds msoffcrypto-tool decrypts: Agile (.xlsx, .xlsb), Standard, RC4, RC4 CryptoAPI.
WORKBOOKS = [("calamine-pass_protected.xlsx", "123"), ("poi-password.xls", "password"),
             ("sheetjs-password_2002_128_strong.xls", "password")]
DEFAULT = "poi-protect.xlsx"  # Excel's default password: opened without one


def winpath(tool, path):
    return subprocess.run([tool, "--winepath", path], capture_output=True, text=True, check=True,
                          timeout=120).stdout.strip()


def batch(tool, *args, stdin=None):
    r = subprocess.run([tool, *args], input=stdin, capture_output=True, text=True, timeout=600,
                       stdin=None if stdin is not None else subprocess.DEVNULL)
    return r.returncode, r.stdout, r.stderr


def outcomes(out):
    return {os.path.basename(o["path"].replace("\\", "/")): o for o in
            (json.loads(line) for line in out.splitlines() if line.startswith("{"))}


def no_secret(text, where, secrets, target):
    # The workbooks' names and the folder may hold the same characters.
    for name, _ in WORKBOOKS + [(DEFAULT, None)]:
        text = text.replace(name, "")
    # The folder also stands in the JSON with its backslashes escaped.
    text = text.replace(target.replace("\\", "\\\\"), "").replace(target, "")
    pr.no_secret(text, where, secrets, "\0")


def main():
    tool, corpus = sys.argv[1], sys.argv[2]
    tmp = tempfile.mkdtemp(prefix="wine-batch-")
    try:
        folder = os.path.join(tmp, "locked")
        os.mkdir(folder)
        for name, _ in WORKBOOKS + [(DEFAULT, None)]:
            shutil.copy(os.path.join(corpus, name), os.path.join(folder, name))
        before = {n: open(os.path.join(folder, n), "rb").read() for n in os.listdir(folder)}
        target = winpath(tool, folder)

        # No password: each left as it was, the reason naming the two options; the
        # default-password workbook tidied all the same.
        code, out, err = batch(tool, "--json", target)
        got = outcomes(out)
        pr.check(code == 1, f"no password: exit code {code}")
        for name, _ in WORKBOOKS:
            o = got.get(name, {})
            pr.check(o.get("outcome") == "not_saved" and "--password-file" in (o.get("error") or ""),
                     f"no password: {name}: {o}")
            pr.check(open(os.path.join(folder, name), "rb").read() == before[name], f"no password: {name} changed")
        pr.check(got.get(DEFAULT, {}).get("outcome") == "saved", f"default password: {got.get(DEFAULT)}")
        pr.check_tidy_encrypted(os.path.join(folder, DEFAULT), "VelvetSweatshop", DEFAULT)

        # Standard input, then a file with a wrong line before the right ones.
        secrets = sorted({p for _, p in WORKBOOKS})
        code, out, err = batch(tool, "--json", "--password-file", "-", target, stdin="\n".join(secrets) + "\n")
        got = outcomes(out)
        pr.check(code == 0, f"standard input: exit code {code}: {err}")
        for name, password in WORKBOOKS:
            pr.check(got.get(name, {}).get("outcome") == "saved", f"standard input: {name}: {got.get(name)}")
            pr.check_tidy_encrypted(os.path.join(folder, name), password, f"standard input: {name}")
        no_secret(out + err, "standard input", secrets, target)

        for name, _ in WORKBOOKS:
            shutil.copy(os.path.join(corpus, name), os.path.join(folder, name))
        listing = os.path.join(tmp, "passwords.txt")
        with open(listing, "w", encoding="utf-8", newline="") as f:
            f.write("typed-wrong\r\n" + "\r\n".join(secrets) + "\r\n")
        code, out, err = batch(tool, "--password-file", winpath(tool, listing), target)
        pr.check(code == 0, f"password file: exit code {code}: {err}")
        for name, password in WORKBOOKS:
            pr.check_tidy_encrypted(os.path.join(folder, name), password, f"password file: {name}")
        no_secret(out + err, "password file", secrets + ["typed-wrong"], target)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    if pr.failures:
        print(f"{len(pr.failures)} failure(s)", file=sys.stderr)
        return 1
    print("ok passwords: tidybook-batch.exe over encrypted workbooks with passwords from standard input and a file")
    return 0


if __name__ == "__main__":
    sys.exit(main())
