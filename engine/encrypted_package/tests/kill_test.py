#!/usr/bin/python3
"""A save of an encrypted workbook killed (SIGKILL) at any moment leaves the
workbook either exactly as it was or the whole new file, which decrypts to
the tidy workbook: never a mix, never the plaintext.

usage: kill_test.py TIDYBOOK_BATCH"""
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import zipfile
import io

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.dirname(os.path.dirname(os.path.dirname(here)))
sys.path.insert(0, here)
sys.path.insert(0, os.path.join(root, "bench"))
import encrypted_tool  # noqa: E402
import encrypt_workbooks  # noqa: E402
import make_workbooks  # noqa: E402
import openpyxl  # noqa: E402


def main(batch):
    with tempfile.TemporaryDirectory(prefix="tidybook-kill-") as scratch:
        plain = os.path.join(scratch, "plain.xlsx")
        make_workbooks.workbook(plain, 1, 40000, 20, 7)  # about 7 MB of package
        original = os.path.join(scratch, "original.xlsx")
        encrypt_workbooks.encrypt("agile", plain, original)
        with open(original, "rb") as f:
            original_bytes = f.read()

        # How long an uninterrupted save takes, for the moments to kill at.
        run = os.path.join(scratch, "run")
        os.mkdir(run)
        target = os.path.join(run, "book.xlsx")
        shutil.copy(original, target)
        start = time.monotonic()
        subprocess.run([batch, target], check=True, stdout=subprocess.DEVNULL)
        duration = time.monotonic() - start

        rng = random.Random(1)
        outcomes = {"original": 0, "new": 0}
        for attempt in range(12):
            shutil.rmtree(run)
            os.mkdir(run)
            shutil.copy(original, target)
            process = subprocess.Popen([batch, target], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(rng.uniform(0, duration * 1.2))
            process.send_signal(signal.SIGKILL)
            process.wait()
            with open(target, "rb") as f:
                now = f.read()
            if now == original_bytes:
                outcomes["original"] += 1
            else:
                package = encrypted_tool.decrypt(target, "VelvetSweatshop")
                zipfile.ZipFile(io.BytesIO(package)).testzip()
                wb = openpyxl.load_workbook(io.BytesIO(package), read_only=True)
                assert wb.active.title == wb.worksheets[0].title
                outcomes["new"] += 1
            # Whatever the kill left beside it is hidden, encrypted, and never a workbook's name.
            for name in os.listdir(run):
                if name == "book.xlsx":
                    continue
                assert name.startswith(".tidybook-") and ".xls" not in name, name
                with open(os.path.join(run, name), "rb") as f:
                    assert b"PK\x03\x04" not in f.read(), name
        print(outcomes)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
