"""Folders deeper than the system takes in one path (PATH_MAX, 4,096 bytes),
for the tests: made, filled and checked name by name through descriptors,
as the program must reach them.

Usage: deep_folder.py make BASE NAME LEVELS   prints BASE/NAME1/.../NAMELEVELS (made)
       deep_folder.py books FOLDER EXPECTED   untidy workbooks in FOLDER/books, made anew (make_workbooks.py)
       deep_folder.py check FOLDER EXPECTED   check_workbooks.py on FOLDER/books
"""
import os
import shutil
import sys
import tempfile

sys.dont_write_bytecode = True  # nothing left in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_workbooks  # noqa: E402
import make_workbooks  # noqa: E402


def open_folder(path):
    """A descriptor of `path`, opened one name at a time."""
    fd = os.open("/", os.O_RDONLY | os.O_DIRECTORY)
    for name in path.strip("/").split("/"):
        try:
            nxt = os.open(name, os.O_RDONLY | os.O_DIRECTORY, dir_fd=fd)
        finally:
            os.close(fd)
        fd = nxt
    return fd


def make(base, name, levels):
    path = base
    fd = os.open(base, os.O_RDONLY | os.O_DIRECTORY)
    for i in range(1, levels + 1):
        os.mkdir(f"{name}{i}", dir_fd=fd)
        nxt = os.open(f"{name}{i}", os.O_RDONLY | os.O_DIRECTORY, dir_fd=fd)
        os.close(fd)
        fd = nxt
        path += f"/{name}{i}"
    os.close(fd)
    return path


def books(folder, expected):
    staging = tempfile.mkdtemp()
    try:
        make_workbooks.main(os.path.join(staging, "books"), expected)
        fd = open_folder(folder)
        try:
            try:
                shutil.rmtree("books", dir_fd=fd)
            except FileNotFoundError:
                pass
            os.rename(os.path.join(staging, "books"), "books", dst_dir_fd=fd)
        finally:
            os.close(fd)
    finally:
        shutil.rmtree(staging)


def check(folder, expected):
    fd = open_folder(folder)
    try:
        return check_workbooks.main(f"/proc/self/fd/{fd}/books", expected)
    finally:
        os.close(fd)


if __name__ == "__main__":
    command = sys.argv[1]
    if command == "make":
        print(make(sys.argv[2], sys.argv[3], int(sys.argv[4])))
    elif command == "books":
        books(sys.argv[2], sys.argv[3])
    else:
        sys.exit(check(sys.argv[2], sys.argv[3]))
