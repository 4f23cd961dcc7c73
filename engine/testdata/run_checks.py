#!/usr/bin/python3
"""Runs the checks that tests wrote as requests (python_checks.h) into a
folder, each with this interpreter in its own folder, and reports every one
that does not end as expected.

usage: run_checks.py FOLDER     exit 1 if any check failed, 77 if there was none
       run_checks.py --clear FOLDER     removes earlier requests"""
import os
import shutil
import subprocess
import sys

SKIP = 77


def run(folder):
    requests = sorted(d for d in os.listdir(folder) if os.path.isfile(os.path.join(folder, d, "request.txt"))) \
        if os.path.isdir(folder) else []
    if not requests:
        print(f"no check requests in {folder}: the tests that write them did not run")
        return SKIP
    failed = 0
    for name in requests:
        here = os.path.join(folder, name)
        fields = {"arg": []}
        with open(os.path.join(here, "request.txt"), encoding="utf-8") as f:
            for line in f.read().split("\n"):
                if line:
                    key, value = line.split("\t", 1)
                    fields["arg"].append(value) if key == "arg" else fields.__setitem__(key, value)
        result = subprocess.run([sys.executable, fields["script"], *fields["arg"]], cwd=here,
                                capture_output=True, encoding="utf-8", errors="replace", timeout=600)
        output = result.stdout + result.stderr
        if "fails-with" in fields:
            ok = result.returncode != 0 and fields["fails-with"] in output
            want = f"a failure printing {fields['fails-with']!r}"
        else:
            ok = result.returncode == 0
            want = "success"
        if ok:
            print(f"ok      {name}")
        else:
            failed += 1
            print(f"FAILED  {name} (written by {fields['test']}): expected {want}, "
                  f"exit code {result.returncode}\n{output}")
    print(f"{len(requests) - failed} of {len(requests)} checks passed")
    return 1 if failed else 0


if __name__ == "__main__":
    if sys.argv[1] == "--clear":
        shutil.rmtree(sys.argv[2], ignore_errors=True)
        sys.exit(0)
    sys.exit(run(sys.argv[1]))
