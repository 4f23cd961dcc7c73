"""tidybook-batch over workbooks with a password to open, end to end: no
password, a password file (with a wrong line before the right one), standard
input, --check, the terminal prompt in a pseudo-terminal (wrong, right,
remembered, skipped, stopped, with --jobs), and the usage errors. The
written workbooks are decrypted by msoffcrypto-tool and read by openpyxl;
no password ever shows in the output, the JSON or the terminal.

Usage: password_runs.py TIDYBOOK_BATCH HAS_ENGINE CORPUS_FOLDER
"""
import json
import os
import pty
import select
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import end_to_end as e2e  # noqa: E402  the checks of a tidy workbook
sys.path.append(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "engine", "testdata"))
import encrypted_workbook  # noqa: E402

SKIP = 77
# Encrypted corpus workbooks and their passwords: the runs use the first the
# engine opens.
LOCKED = [("calamine-pass_protected.xlsx", "123"), ("poi-password.xls", "password")]
AGILE_PASSWORD = "123"
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what, file=sys.stderr)


def run(tool, *args, stdin=None):
    r = subprocess.run([tool, *args], input=stdin, capture_output=True, timeout=300,
                       stdin=None if stdin is not None else subprocess.DEVNULL)
    return r.returncode, r.stdout.decode("utf-8"), r.stderr.decode("utf-8")


def reports(out):
    return {os.path.basename(o["path"]): o for o in map(json.loads, out.splitlines())}


def check_tidy_encrypted(path, password, what):
    """Still encrypted, and tidy once decrypted by an independent reader."""
    with open(path, "rb") as f:
        check(f.read(8) == encrypted_workbook.COMPOUND_FILE, f"{what}: written back encrypted")
    try:
        plain = encrypted_workbook.plaintext(path, password)
    except Exception as e:  # noqa: BLE001  any failure of the independent reader is the finding
        check(False, f"{what}: msoffcrypto-tool cannot decrypt it ({e})")
        return
    if plain[:4] == bytes.fromhex("D0CF11E0"):
        # An .xls workbook: xlrd reads it (its view state is the engine's own tests' matter).
        import xlrd
        try:
            xlrd.open_workbook(file_contents=plain)
        except Exception as e:  # noqa: BLE001
            check(False, f"{what}: xlrd cannot read the decrypted workbook ({e})")
        return
    tidy_copy = path + ".plain.xlsx"
    with open(tidy_copy, "wb") as f:
        f.write(plain)
    before = len(e2e.failures)
    e2e.check_tidy(tidy_copy)
    for f in e2e.failures[before:]:
        check(False, f"{what}: {f}")
    os.remove(tidy_copy)


def no_secret(text, where, secrets, tmp):
    # The paths (a temporary folder's random name) may hold the same characters.
    text = text.replace(tmp, "").replace("--password-file", "").replace("--ask-password", "")
    for s in secrets:
        check(s not in text, f"{where}: a password shows ({s!r})")


def folder_with(tmp, name, files):
    folder = os.path.join(tmp, name)
    os.makedirs(folder)
    for source, target in files:
        shutil.copyfile(source, os.path.join(folder, target))
    return folder


class Terminal:
    """The program on a pseudo-terminal of its own (its controlling terminal)."""

    def __init__(self, argv):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.execv(argv[0], argv)
        self.seen = b""

    def read_until(self, text, timeout=60):
        end = time.time() + timeout
        want = text.encode("utf-8")
        while want not in self.seen:
            left = end - time.time()
            if left <= 0:
                return False
            r, _, _ = select.select([self.fd], [], [], left)
            if not r:
                continue
            try:
                chunk = os.read(self.fd, 4096)
            except OSError:
                return want in self.seen
            if not chunk:
                return want in self.seen
            self.seen += chunk
        return True

    def type(self, text):
        os.write(self.fd, text.encode("utf-8"))

    def finish(self, timeout=120):
        end = time.time() + timeout
        while time.time() < end:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                self.read_until("\0", timeout=0.5)  # the rest of the output
                os.close(self.fd)
                return os.waitstatus_to_exitcode(status)
            self.read_until("\0", timeout=0.2)
        os.kill(self.pid, 9)
        os.waitpid(self.pid, 0)
        os.close(self.fd)
        return None

    def text(self):
        # Without the progress line's clearing, so that each output line stands alone.
        return self.seen.decode("utf-8", "replace").replace("\x1b[K", "")


def main():
    tool, has_engine, corpus = sys.argv[1], sys.argv[2] == "1", sys.argv[3]
    if not has_engine:
        print("SKIPPED: tidybook-batch was built without the workbook engine", file=sys.stderr)
        return SKIP
    global AGILE_PASSWORD
    agile = None
    for name, password in LOCKED:
        path = os.path.join(corpus, name)
        code, out, _ = run(tool, "--check", "--json", "--password-file", "-", path, stdin=password.encode() + b"\n")
        if "パスワードで保護（暗号化）されたブックです" not in out:
            agile, AGILE_PASSWORD = path, password
            break
    if agile is None:
        print("SKIPPED: this engine does not open encrypted workbooks", file=sys.stderr)
        return SKIP
    print(f"encrypted workbook of the runs: {os.path.basename(agile)}")
    with tempfile.TemporaryDirectory() as tmp:
        tmp = os.path.realpath(tmp)
        plain = os.path.join(tmp, "plain.xlsx")
        e2e.write_openpyxl(plain)

        # No password option: the encrypted workbook is left with a reason
        # naming both options; the others are saved and the run goes on.
        folder = folder_with(tmp, "none", [(agile, "a.xlsx"), (plain, "b.xlsx")])
        before = open(os.path.join(folder, "a.xlsx"), "rb").read()
        code, out, err = run(tool, "--json", folder)
        r = reports(out)
        check(code == 1, f"no password: exit code 1 (is {code})")
        check(r["a.xlsx"]["outcome"] == "not_saved", f"no password: not_saved ({r['a.xlsx']})")
        reason = r["a.xlsx"]["error"] or ""
        check("パスワードが必要です" in reason and "--password-file" in reason and "--ask-password" in reason
              and "「a.xlsx」" in reason, f"no password: the reason ({reason})")
        check(r["b.xlsx"]["outcome"] == "saved", "no password: the next workbook is saved")
        check(open(os.path.join(folder, "a.xlsx"), "rb").read() == before, "no password: the workbook is untouched")
        code, out, err = run(tool, folder)  # the window's plain run over a folder
        check(code == 1 and "a.xlsx: 保存できませんでした" in out and "--ask-password" in out,
              f"no password, plain run: {code} {out} {err}")
        # In English, the reason says so.
        r = subprocess.run([tool, "--json", os.path.join(folder, "a.xlsx")], capture_output=True, text=True,
                           env=dict(os.environ, TIDYBOOK_LANG="en"), timeout=300)
        check("Password needed" in (reports(r.stdout)["a.xlsx"]["error"] or ""), f"English reason: {r.stdout}")

        # A password file: a wrong line first, CRLF line ends, a blank line;
        # two workbooks with the same password, saved and still encrypted.
        folder = folder_with(tmp, "file", [(agile, "a.xlsx"), (agile, "c.xlsx"), (plain, "b.xlsx")])
        pwfile = os.path.join(tmp, "passwords.txt")
        with open(pwfile, "wb") as f:
            f.write(b"wrong-one\r\n\r\n" + AGILE_PASSWORD.encode() + b"\r\n")
        code, out, err = run(tool, "--json", "--jobs", "2", "--password-file", pwfile, folder)
        r = reports(out)
        check(code == 0, f"password file: exit code 0 (is {code}: {out} {err})")
        check(all(r[n]["outcome"] == "saved" for n in ("a.xlsx", "b.xlsx", "c.xlsx")), f"password file: {r}")
        no_secret(out + err, "password file", ["wrong-one", AGILE_PASSWORD], tmp)
        check_tidy_encrypted(os.path.join(folder, "a.xlsx"), AGILE_PASSWORD, "password file a.xlsx")
        check_tidy_encrypted(os.path.join(folder, "c.xlsx"), AGILE_PASSWORD, "password file c.xlsx")

        # Standard input with only a wrong password: its own reason.
        folder = folder_with(tmp, "stdin", [(agile, "a.xlsx")])
        code, out, err = run(tool, "--json", "--password-file", "-", folder, stdin=b"not-it\n")
        r = reports(out)
        check(code == 1 and r["a.xlsx"]["outcome"] == "not_saved" and "パスワードが違います" in (r["a.xlsx"]["error"] or ""),
              f"wrong password on standard input: {code} {out}")
        check("--password-file" not in (r["a.xlsx"]["error"] or ""), "wrong password: no hint at the options")
        no_secret(out + err, "standard input", ["not-it"], tmp)

        # --check opens the same way; without a password it cannot open it.
        folder = folder_with(tmp, "check", [(agile, "a.xlsx")])
        before = open(os.path.join(folder, "a.xlsx"), "rb").read()
        code, out, err = run(tool, "--check", "--json", "--password-file", "-", folder,
                             stdin=AGILE_PASSWORD.encode() + b"\n")
        r = reports(out)
        check(r["a.xlsx"]["outcome"] in ("tidy", "untidy") and code in (0, 1), f"check with the password: {code} {out}")
        no_secret(out + err, "check", [AGILE_PASSWORD], tmp)
        code, out, err = run(tool, "--check", "--json", folder)
        check(code == 2 and reports(out)["a.xlsx"]["outcome"] == "cannot_open", f"check without a password: {code} {out}")
        check(open(os.path.join(folder, "a.xlsx"), "rb").read() == before, "check: the workbook is untouched")

        # Usage errors: a prompt without a terminal, a password as an argument
        # (as --password's value or the next argument),
        # a line too long (not quoted), a missing file.
        code, out, err = run(tool, "--ask-password", folder)
        check(code == 2 and "--ask-password は標準入力が端末のときだけ使えます" in err, f"--ask-password without a terminal: {err}")
        for args, option in ((["--password=hunter2"], "--password"), (["--password", "hunter2"], "--password"),
                             (["--ask-password=hunter2"], "--ask-password")):
            code, out, err = run(tool, *args, folder)
            check(code == 2 and f"不明なオプションです: '{option}'" in err, f"{args}: {err}")
            no_secret(out + err, " ".join(args), ["hunter2"], tmp)
        code, out, err = run(tool, "--password-file", "-", folder, stdin=("x" * 256 + "\n").encode())
        check(code == 2 and "1 行目のパスワードが長すぎます" in err and "x" * 20 not in err, f"long line: {err}")
        code, out, err = run(tool, "--password-file", os.path.join(tmp, "missing.txt"), folder)
        check(code == 2 and "を開けません" in err, f"missing password file: {err}")

        # Excel's default password opens without asking, with no option given.
        default = os.path.join(corpus, "poi-protect.xlsx")
        if os.path.exists(default):
            folder = folder_with(tmp, "default", [(default, "d.xlsx")])
            t = Terminal([tool, "--json", "--ask-password", folder])
            code = t.finish()
            check(code == 0 and "を開くパスワード" not in t.text(), f"default password: asked or failed ({code}): {t.text()}")
            code, out, err = run(tool, "--json", folder)
            check(code == 0 and reports(out)["d.xlsx"]["outcome"] in ("saved",), f"default password, no option: {code} {out}")
            check_tidy_encrypted(os.path.join(folder, "d.xlsx"), "VelvetSweatshop", "default password d.xlsx")

        # The terminal: a wrong password asked again, the right one, the
        # next workbook opened with it unasked; Enter alone skips one whose
        # password is another.
        folder = folder_with(tmp, "ask", [(agile, "a.xlsx"), (agile, "b.xlsx")])
        other = os.path.join(corpus, "poi-password.xls")
        if os.path.exists(other) and other != agile:
            shutil.copyfile(other, os.path.join(folder, "c.xls"))
        t = Terminal([tool, "--json", "--ask-password", folder])
        check(t.read_until("ブック「" + os.path.join(folder, "a.xlsx") + "」を開くパスワード"), f"prompt for a.xlsx: {t.text()}")
        t.type("typed-wrong\n")
        check(t.read_until("パスワードが違います。"), f"asked again after a wrong password: {t.text()}")
        t.type(AGILE_PASSWORD + "\n")
        if os.path.exists(other):
            # c.xls has another password: skipped (if the engine opens .xls at all).
            if t.read_until("c.xls」を開くパスワード", timeout=20):
                t.type("\n")
        code = t.finish()
        text = t.text()
        check(code in (0, 1), f"prompt run: exit code {code}")
        check("b.xlsx」を開くパスワード" not in text, "b.xlsx opened with a.xlsx's password, unasked")
        lines = [json.loads(line) for line in text.splitlines() if line.startswith("{")]
        outcome = {os.path.basename(o["path"]): o["outcome"] for o in lines}
        check(outcome.get("a.xlsx") == "saved" and outcome.get("b.xlsx") == "saved", f"prompt run outcomes: {outcome}")
        no_secret(text, "terminal", ["typed-wrong", AGILE_PASSWORD], tmp)
        check_tidy_encrypted(os.path.join(folder, "b.xlsx"), AGILE_PASSWORD, "prompt b.xlsx")

        # Several at once: one prompt, and the work stays parallel.
        folder = folder_with(tmp, "jobs", [(agile, f"{n}.xlsx") for n in "abcdef"])
        t = Terminal([tool, "--jobs", "4", "--ask-password", folder])
        check(t.read_until("を開くパスワード"), f"parallel prompt: {t.text()}")
        t.type(AGILE_PASSWORD + "\n")
        code = t.finish()
        check(code == 0, f"parallel run: exit code {code}: {t.text()}")
        check(t.text().count("を開くパスワード") == 1, f"parallel run: one prompt ({t.text()})")
        no_secret(t.text(), "parallel run", [AGILE_PASSWORD], tmp)

        # Ctrl+D stops the run before the workbook, as 中止 does.
        folder = folder_with(tmp, "stop", [(plain, "a.xlsx"), (agile, "b.xlsx"), (plain, "c.xlsx")])
        before = open(os.path.join(folder, "b.xlsx"), "rb").read()
        t = Terminal([tool, "--json", "--ask-password", folder])
        check(t.read_until("b.xlsx」を開くパスワード"), f"prompt before the stop: {t.text()}")
        t.type("typed-before-stop\n")
        check(t.read_until("パスワードが違います。"), f"asked again before the stop: {t.text()}")
        t.type("\x04")
        code = t.finish()
        text = t.text()
        lines = [json.loads(line) for line in text.splitlines() if line.startswith("{")]
        outcome = {os.path.basename(o["path"]): o["outcome"] for o in lines}
        check(code == 1 and "中止しました" in text, f"stopped: exit code {code}: {text}")
        check(outcome == {"a.xlsx": "saved", "b.xlsx": "not_started", "c.xlsx": "not_started"}, f"stopped: {outcome}")
        check(open(os.path.join(folder, "b.xlsx"), "rb").read() == before, "stopped: the workbook is untouched")
        no_secret(text, "stopped", ["typed-before-stop"], tmp)

    if failures:
        print(f"{len(failures)} failure(s)", file=sys.stderr)
        return 1
    print("password runs: all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
