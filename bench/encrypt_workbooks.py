#!/usr/bin/python3
"""Encrypts workbooks as Excel's "password to open" does, for the benchmark
and the save-interruption test: a compound file (version 4) holding
EncryptionInfo and EncryptedPackage, Agile (AES-256, SHA-512, 100,000 rounds)
or Standard (AES-128, SHA-1). The password is Excel's default, which the
engine tries without asking. Built on Python's cryptography, independent of
the engine.

usage: encrypt_workbooks.py agile|standard PLAIN.xlsx OUT.xlsx"""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "engine", "encrypted_package", "tests"))
import encrypted_tool  # noqa: E402  (the tests' independent Agile implementation)
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes  # noqa: E402
import hashlib  # noqa: E402

PASSWORD = "VelvetSweatshop"
SS = 4096
FREE, END, FATSECT = 0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFFD


def standard_encrypt(plain, password):
    salt = os.urandom(16)
    h = hashlib.sha1(salt + password.encode("utf-16-le")).digest()
    for i in range(50000):
        h = hashlib.sha1(struct.pack("<I", i) + h).digest()
    h = hashlib.sha1(h + b"\0\0\0\0").digest()
    x1 = hashlib.sha1(bytes(b ^ 0x36 for b in h.ljust(64, b"\0"))).digest()
    key = x1[:16]
    ecb = lambda data: (lambda e: e.update(data) + e.finalize())(Cipher(algorithms.AES(key), modes.ECB()).encryptor())
    verifier = os.urandom(16)
    csp = "Microsoft Enhanced RSA and AES Cryptographic Provider\0".encode("utf-16-le")
    header = struct.pack("<IIIIIIII", 0x24, 0, 0x660E, 0x8004, 128, 0x18, 0, 0) + csp
    info = struct.pack("<HHII", 3, 2, 0x24, len(header)) + header
    info += struct.pack("<I", 16) + salt + ecb(verifier) + struct.pack("<I", 20)
    info += ecb(hashlib.sha1(verifier).digest().ljust(32, b"\0"))
    return info, struct.pack("<Q", len(plain)) + ecb(plain + b"\0" * (-len(plain) % 16))


def entry(name, kind, start, size, right=FREE, child=FREE):
    raw = name.encode("utf-16-le") + b"\0\0"
    return (raw.ljust(64, b"\0") + struct.pack("<HBBIII", len(raw), kind, 1, FREE, right, child) + b"\0" * 36
            + struct.pack("<IQ", start, size))


def write_compound(path, streams):
    """Streams of the root storage, in the order readers sort them."""
    sectors, fat = [], []

    def chain(data):
        if not data:
            return END
        start, count = len(sectors), -(-len(data) // SS)
        for i in range(count):
            sectors.append(data[i * SS:(i + 1) * SS].ljust(SS, b"\0"))
            fat.append(start + i + 1 if i + 1 < count else END)
        return start

    mini, mini_fat, placed = b"", [], []
    for name, data in streams:
        if len(data) >= 4096:
            placed.append((name, chain(data), len(data)))
        else:
            first, count = len(mini) // 64, -(-len(data) // 64)
            mini_fat += [first + i + 1 if i + 1 < count else END for i in range(count)]
            mini += data.ljust(count * 64, b"\0")
            placed.append((name, first, len(data)))
    mini_start = chain(mini)
    mini_fat_bytes = struct.pack(f"<{len(mini_fat)}I", *mini_fat)
    mini_fat_start = chain(mini_fat_bytes.ljust(-(-len(mini_fat_bytes) // SS) * SS, b"\xff"))
    placed.sort(key=lambda p: (len(p[0]), p[0].upper()))
    directory = entry("Root Entry", 5, mini_start, len(mini), child=1)
    for i, (name, start, size) in enumerate(placed):
        directory += entry(name, 2, start, size, right=i + 2 if i + 1 < len(placed) else FREE)
    directory = directory.ljust(-(-len(directory) // SS) * SS, b"\0")
    dir_start = chain(directory)
    fat_count = 1
    while (len(sectors) + fat_count) > fat_count * (SS // 4):
        fat_count += 1
    assert fat_count <= 109
    fat_start = len(sectors)
    fat += [FATSECT] * fat_count
    fat += [FREE] * (fat_count * (SS // 4) - len(fat))
    header = (bytes.fromhex("d0cf11e0a1b11ae1") + b"\0" * 16 + struct.pack("<HHHHH", 0x3E, 4, 0xFFFE, 12, 6)
              + b"\0" * 6 + struct.pack("<IIIIIIIII", len(directory) // SS, fat_count, dir_start, 0, 4096,
                                        mini_fat_start if mini_fat else END, -(-len(mini_fat_bytes) // SS), END, 0)
              + struct.pack("<109I", *([fat_start + i for i in range(fat_count)] + [FREE] * (109 - fat_count))))
    with open(path, "wb") as f:
        f.write(header.ljust(SS, b"\0"))
        for s in sectors:
            f.write(s)
        f.write(struct.pack(f"<{len(fat)}I", *fat))


def encrypt(kind, source, target):
    with open(source, "rb") as f:
        plain = f.read()
    if kind == "agile":
        info, package = encrypted_tool.agile_encrypt(plain, PASSWORD, encrypted_tool.Params())
    else:
        info, package = standard_encrypt(plain, PASSWORD)
    write_compound(target, [("EncryptionInfo", info), ("EncryptedPackage", package)])


if __name__ == "__main__":
    if len(sys.argv) != 4 or sys.argv[1] not in ("agile", "standard"):
        sys.exit(__doc__)
    encrypt(*sys.argv[1:])
