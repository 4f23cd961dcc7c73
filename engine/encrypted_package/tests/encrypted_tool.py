#!/usr/bin/python3
"""Encrypted workbook packages for the engine's tests, and the checks of what
it wrote, made with independent parts: msoffcrypto-tool decrypts (Agile with
AES-CBC, Standard), and a small Agile implementation of our own on Python's
cryptography re-encrypts a corpus package with other algorithms and reads
those back. LibreOffice writes a Standard package with a non-ASCII password.

usage: encrypted_tool.py make FOLDER CORPUS
       encrypted_tool.py check ORIGINAL WRITTEN [WRITTEN2]   (passwords in
           the files ORIGINAL.password and WRITTEN.password beside them)
       encrypted_tool.py plain FILE PASSWORD_FILE OUT     (decrypts for a test)"""
import base64
import hashlib
import hmac
import io
import os
import re
import shutil
import struct
import sys
import tempfile
import zipfile

import olefile
import openpyxl
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

sys.path.append(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "testdata"))
import encrypted_workbook  # noqa: E402
import libreoffice  # noqa: E402

BLOCK = {
    "input": bytes.fromhex("fea7d2763b4b9e79"), "value": bytes.fromhex("d7aa0f6d3061344e"),
    "key": bytes.fromhex("146e0be7abacd0d6"), "hmackey": bytes.fromhex("5fb2ad010cb9e1f6"),
    "hmacvalue": bytes.fromhex("a0677f02b22c8433"),
}
HASHES = {"SHA1": "sha1", "SHA256": "sha256", "SHA384": "sha384", "SHA512": "sha512", "MD5": "md5"}
NS = ('xmlns="http://schemas.microsoft.com/office/2006/encryption" '
      'xmlns:p="http://schemas.microsoft.com/office/2006/keyEncryptor/password" '
      'xmlns:c="http://schemas.microsoft.com/office/2006/keyEncryptor/certificate"')


def digest(name, *parts):
    h = hashlib.new(HASHES[name])
    for p in parts:
        h.update(p)
    return h.digest()


def fit(data, n, fill=b"\x36"):
    return data[:n] + fill * (n - len(data)) if len(data) < n else data[:n]


def block_size(cipher):
    return 16 if cipher == "AES" else 8


def crypt(cipher, chaining, key, iv, data, encrypt):
    if cipher == "AES":
        algorithm = algorithms.AES(key)
    elif cipher == "DES":
        algorithm = algorithms.TripleDES(key * 3)
    elif cipher == "3DES_112":
        algorithm = algorithms.TripleDES(key + key[:8])
    else:
        algorithm = algorithms.TripleDES(key)
    mode = modes.CBC(iv) if chaining == "ChainingModeCBC" else modes.CFB8(iv)
    c = Cipher(algorithm, mode)
    op = c.encryptor() if encrypt else c.decryptor()
    return op.update(data) + op.finalize()


def pad(data, n):
    return data + b"\0" * (-len(data) % n)


class Params:
    def __init__(self, cipher="AES", chaining="ChainingModeCBC", hash="SHA512", bits=256, spin=100000):
        self.cipher, self.chaining, self.hash, self.bits, self.spin = cipher, chaining, hash, bits, spin


def password_key(p, salt, password, block):
    h = digest(p.hash, salt, password.encode("utf-16-le"))
    for i in range(p.spin):
        h = digest(p.hash, struct.pack("<I", i), h)
    return fit(digest(p.hash, h, BLOCK[block]), p.bits // 8)


def agile_encrypt(plain, password, p, spin_text=None, extra_encryptor="", hash_name=None, stream_size=0):
    """An EncryptionInfo stream and an EncryptedPackage stream (of at least
    `stream_size` bytes: random bytes after the last segment)."""
    bs, hs = block_size(p.cipher), len(digest(p.hash))
    data_salt, key_salt, secret = os.urandom(16), os.urandom(16), os.urandom(p.bits // 8)
    verifier, hmac_key = os.urandom(16), os.urandom(hs)
    kiv = fit(key_salt, bs)
    enc = lambda block, data: crypt(p.cipher, p.chaining, password_key(p, key_salt, password, block), kiv,
                                    pad(data, bs), True)
    div = lambda block: fit(digest(p.hash, data_salt, block), bs)
    package = struct.pack("<Q", len(plain))
    for i in range(0, len(plain), 4096):
        iv = fit(digest(p.hash, data_salt, struct.pack("<I", i // 4096)), bs)
        package += crypt(p.cipher, p.chaining, secret, iv, pad(plain[i:i + 4096], bs), True)
    package += os.urandom(max(0, stream_size - len(package)))
    mac = hmac.new(hmac_key, package, HASHES[p.hash]).digest()
    b64 = lambda b: base64.b64encode(b).decode()
    attrs = (f'saltSize="16" blockSize="{bs}" keyBits="{p.bits}" hashSize="{hs}" cipherAlgorithm="{p.cipher}" '
             f'cipherChaining="{p.chaining}" hashAlgorithm="{hash_name or p.hash}"')
    xml = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\r\n<encryption {NS}>'
           f'<keyData {attrs} saltValue="{b64(data_salt)}"/>'
           f'<dataIntegrity encryptedHmacKey="{b64(crypt(p.cipher, p.chaining, secret, div(BLOCK["hmackey"]), pad(hmac_key, bs), True))}" '
           f'encryptedHmacValue="{b64(crypt(p.cipher, p.chaining, secret, div(BLOCK["hmacvalue"]), pad(mac, bs), True))}"/>'
           f'<keyEncryptors><keyEncryptor uri="http://schemas.microsoft.com/office/2006/keyEncryptor/password">'
           f'<p:encryptedKey spinCount="{spin_text or p.spin}" {attrs} saltValue="{b64(key_salt)}" '
           f'encryptedVerifierHashInput="{b64(enc("input", verifier))}" '
           f'encryptedVerifierHashValue="{b64(enc("value", digest(p.hash, verifier)))}" '
           f'encryptedKeyValue="{b64(enc("key", secret))}"/></keyEncryptor>{extra_encryptor}</keyEncryptors></encryption>')
    return b"\x04\x00\x04\x00\x40\x00\x00\x00" + xml.encode(), package


def agile_decrypt(info, package, password):
    """The plaintext package, checking verifier and HMAC; raises on either."""
    xml = info[8:].decode()
    key_data = re.search(r"<keyData ([^>]*)/>", xml).group(1)
    encrypted_key = re.search(r"<p:encryptedKey ([^>]*)/>", xml).group(1)
    integrity = re.search(r"<dataIntegrity ([^>]*)/>", xml).group(1)
    attr = lambda text, name: re.search(rf'\b{name}="([^"]*)"', text).group(1)
    params = lambda t: Params(attr(t, "cipherAlgorithm"), attr(t, "cipherChaining"), attr(t, "hashAlgorithm"),
                              int(attr(t, "keyBits")), int(attr(t, "spinCount")) if "spinCount" in t else 0)
    kp, dp = params(encrypted_key), params(key_data)
    key_salt = base64.b64decode(attr(encrypted_key, "saltValue"))
    data_salt = base64.b64decode(attr(key_data, "saltValue"))
    kbs, dbs = block_size(kp.cipher), block_size(dp.cipher)
    dec = lambda block, name: crypt(kp.cipher, kp.chaining, password_key(kp, key_salt, password, block),
                                    fit(key_salt, kbs), base64.b64decode(attr(encrypted_key, name)), False)
    verifier = dec("input", "encryptedVerifierHashInput")[:16]
    hs = len(digest(kp.hash))
    if digest(kp.hash, verifier) != dec("value", "encryptedVerifierHashValue")[:hs]:
        raise ValueError("wrong password")
    secret = dec("key", "encryptedKeyValue")[:dp.bits // 8]
    div = lambda block: fit(digest(dp.hash, data_salt, block), dbs)
    dhs = len(digest(dp.hash))
    hkey = crypt(dp.cipher, dp.chaining, secret, div(BLOCK["hmackey"]),
                 base64.b64decode(attr(integrity, "encryptedHmacKey")), False)[:dhs]
    hval = crypt(dp.cipher, dp.chaining, secret, div(BLOCK["hmacvalue"]),
                 base64.b64decode(attr(integrity, "encryptedHmacValue")), False)[:dhs]
    if hmac.new(hkey, package, HASHES[dp.hash]).digest() != hval:
        raise ValueError("HMAC mismatch")
    size = struct.unpack("<Q", package[:8])[0]
    plain = b""
    for i in range(0, size, 4096):
        n = -(-min(4096, size - i) // dbs) * dbs
        iv = fit(digest(dp.hash, data_salt, struct.pack("<I", i // 4096)), dbs)
        plain += crypt(dp.cipher, dp.chaining, secret, iv, package[8 + i:8 + i + n], False)
    return plain[:size]


def read_password(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def streams(path):
    with olefile.OleFileIO(path) as ole:
        return {"/".join(e): ole.openstream(e).read() for e in ole.listdir(streams=True, storages=False)}, \
               sorted("/".join(e) for e in ole.listdir(streams=False, storages=True))


def decrypt(path, password):
    """Through msoffcrypto-tool where it can (AES-CBC Agile, Standard), else our own."""
    s, _ = streams(path)
    info = s["EncryptionInfo"]
    # msoffcrypto-tool 5.0 reads AES-CBC only, and verifies SHA-2 only (it
    # compares a SHA-1 hash with its padded encrypted value whole).
    if info[:4] == b"\x04\x00\x04\x00" and not re.search(
            rb'cipherAlgorithm="AES" cipherChaining="ChainingModeCBC" hashAlgorithm="SHA(256|384|512)"', info):
        return agile_decrypt(info, s["EncryptedPackage"], password)
    return encrypted_workbook.plaintext(path, password, verify_password=True,
                                        verify_integrity=info[:4] == b"\x04\x00\x04\x00")


def replace_streams(path, changes):
    """Same-size stream contents replaced in place."""
    with olefile.OleFileIO(path, write_mode=True) as ole:
        for name, data in changes.items():
            assert len(data) == ole.get_size(name), (name, len(data), ole.get_size(name))
            ole.write_stream(name, data)


def reencrypt(source, target, plain, password, params, **kwargs):
    """`source` with its package encrypted anew; the header padded to its old size."""
    shutil.copy(source, target)
    os.chmod(target, 0o644)
    s, _ = streams(target)
    old_info, old_package = s["EncryptionInfo"], s["EncryptedPackage"]
    info, package = agile_encrypt(plain, password, params, stream_size=len(old_package), **kwargs)
    assert len(info) <= len(old_info), (target, len(info), len(old_info))
    info += b" " * (len(old_info) - len(info))
    assert len(package) == len(old_package)
    replace_streams(target, {"EncryptionInfo": info, "EncryptedPackage": package})


def libreoffice_standard(out, password):
    """A Standard .xlsx written by LibreOffice through UNO with `password`."""
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "最初"
    ws["A1"] = "LibreOffice"
    second = wb.create_sheet("Second")
    second["C5"] = 5
    second.sheet_view.selection[0].activeCell = "C5"
    second.sheet_view.selection[0].sqref = "C5"
    second.sheet_view.zoomScale = 150
    wb.active = 1
    for stale in (out, out + ".part"):
        if os.path.exists(stale):
            os.remove(stale)
    with tempfile.TemporaryDirectory(prefix="tidybook-lo-") as scratch:
        src = os.path.join(scratch, "plain.xlsx")
        wb.save(src)
        with libreoffice.listening(scratch, "standard") as pipe:
            # The bridge may crash the client as the office goes down: what
            # counts is that the workbook was written whole (then renamed).
            client = libreoffice.run_client(UNO_SCRIPT, [pipe, src, os.path.abspath(out)],
                                            input=password.encode(), timeout=180)
        if os.path.exists(out + ".part"):
            os.remove(out + ".part")  # a store the crash cut short
        if not os.path.exists(out):
            sys.exit(f"LibreOffice wrote no Standard-encrypted workbook (its client's status {client.returncode})")


UNO_SCRIPT = r'''
import os, sys, uno
from com.sun.star.beans import NamedValue
from libreoffice import desktop as connect, pv, terminate
pipe, src, out = sys.argv[1:4]
password = sys.stdin.read()
desktop = connect(pipe)
def nv(n, v):
    p = NamedValue(); p.Name = n; p.Value = v; return p
doc = desktop.loadComponentFromURL(uno.systemPathToFileUrl(src), "_blank", 0, (pv("Hidden", True),))
enc = uno.Any("[]com.sun.star.beans.NamedValue", (nv("OOXPassword", password), nv("CryptoType", "Standard")))
uno.invoke(doc, "storeToURL", (uno.systemPathToFileUrl(out + ".part"), (pv("FilterName", "Calc MS Excel 2007 XML"), pv("EncryptionData", enc))))
doc.close(True)
os.rename(out + ".part", out)
terminate(desktop)
'''


def make(folder, corpus):
    os.makedirs(folder, exist_ok=True)
    base = os.path.join(corpus, "calamine-pass_protected.xlsx")
    plain = decrypt(base, "123")
    variants = {
        "agile-aes128-sha1-cbc.xlsx": Params("AES", "ChainingModeCBC", "SHA1", 128, 1000),
        "agile-aes192-sha256-cfb.xlsx": Params("AES", "ChainingModeCFB", "SHA256", 192, 1000),
        "agile-3des-sha384-cbc.xlsx": Params("3DES", "ChainingModeCBC", "SHA384", 192, 1000),
        "agile-aes128-md5-cbc.xlsx": Params("AES", "ChainingModeCBC", "MD5", 128, 1000),
        "agile-des-sha1-cfb.xlsx": Params("DES", "ChainingModeCFB", "SHA1", 64, 1000),
        "agile-3des112-sha512-cbc.xlsx": Params("3DES_112", "ChainingModeCBC", "SHA512", 128, 1000),
    }
    for name, params in variants.items():
        reencrypt(base, os.path.join(folder, name), plain, "123", params)

    # Refused ones, each from the corpus file with one thing changed.
    small = Params("AES", "ChainingModeCBC", "SHA1", 128, 1000)
    reencrypt(base, os.path.join(folder, "spin-too-large.xlsx"), plain, "123", small, spin_text="10000001")
    reencrypt(base, os.path.join(folder, "ripemd.xlsx"), plain, "123", small, hash_name="RIPEMD-160")
    reencrypt(base, os.path.join(folder, "certificate.xlsx"), plain, "123", small, extra_encryptor=(
        '<keyEncryptor uri="http://schemas.microsoft.com/office/2006/keyEncryptor/certificate">'
        '<c:encryptedKey/></keyEncryptor>'))
    s, _ = streams(base)
    info, package = s["EncryptionInfo"], s["EncryptedPackage"]
    primary = "\x06DataSpaces/TransformInfo/StrongEncryptionTransform/\x06Primary"
    changed = {
        "rc4.xlsx": {"EncryptionInfo": info.replace(b'cipherAlgorithm="AES"', b'cipherAlgorithm="RC4"')},
        "extensible.xlsx": {"EncryptionInfo": b"\x04\x00\x03\x00" + info[4:]},
        "damaged-info.xlsx": {"EncryptionInfo": info.replace(b"<keyData", b"<keyDat!")},
        "truncated.xlsx": {"EncryptedPackage": struct.pack("<Q", len(package) + 40000) + package[8:]},
        "wrong-hmac.xlsx": {"EncryptedPackage": package[:5000] + bytes([package[5000] ^ 1]) + package[5001:]},
        "drm.xlsx": {primary: s[primary].replace("{FF9A3F03-56EF-4613-BDD5-5A41C1D07246}".encode("utf-16-le"),
                                                 "{C73DFACD-061F-43B0-8B64-0C620D2A8B50}".encode("utf-16-le"))},
    }
    for name, change in changed.items():
        target = os.path.join(folder, name)
        shutil.copy(base, target)
        os.chmod(target, 0o644)
        replace_streams(target, change)

    libreoffice_standard(os.path.join(folder, "libreoffice-standard.xlsx"), "パスワード日本語")
    # The engine's tests read the file as built, never a password argument.
    with open(os.path.join(folder, "libreoffice-standard.xlsx.password"), "w", encoding="utf-8") as f:
        f.write("パスワード日本語")


def salts(path):
    s, _ = streams(path)
    info = s["EncryptionInfo"]
    if info[:4] == b"\x04\x00\x04\x00":
        return set(re.findall(rb'saltValue="([^"]*)"', info))
    return {info[info.index(b"\x10\x00\x00\x00", 12 + struct.unpack("<I", info[8:12])[0] - 4):][4:20]}


def check(original, *written):
    """Each written file: the other streams and storages of the compound file
    as the original's, the header's parameters kept and its salts new, the
    package decrypting with the password and holding the original's parts
    except those with views, which openpyxl reads as tidy."""
    before, before_storages = streams(original)
    plain_before = decrypt(original, read_password(original + ".password"))
    seen = [salts(original)]
    for path in written:
        after, after_storages = streams(path)
        assert before_storages == after_storages, (before_storages, after_storages)
        assert sorted(before) == sorted(after), (sorted(before), sorted(after))
        for name in before:
            if name not in ("EncryptionInfo", "EncryptedPackage"):
                assert before[name] == after[name], name
        info_before, info_after = before["EncryptionInfo"], after["EncryptionInfo"]
        if info_before[:4] == b"\x04\x00\x04\x00":
            strip = lambda b: re.sub(rb'(saltValue|encrypted\w+)="[^"]*"', rb'\1=""', b)
            assert strip(info_before).rstrip(b" ") == strip(info_after).rstrip(b" "), "header text changed"
        else:
            assert len(info_before) == len(info_after)
            v = 12 + struct.unpack("<I", info_before[8:12])[0]
            assert info_before[:v + 4] == info_after[:v + 4], "header changed"
        s = salts(path)
        for earlier in seen:
            assert not (s & earlier), "a salt was used again"
        seen.append(s)
        plain_after = decrypt(path, read_password(original + ".password"))
        zb, za = zipfile.ZipFile(io.BytesIO(plain_before)), zipfile.ZipFile(io.BytesIO(plain_after))
        assert zb.namelist() == za.namelist()
        for name in zb.namelist():
            if not re.search(r"(workbook|sheet\d+)\.(xml|bin)$", name):
                assert zb.read(name) == za.read(name), name
        if any(n.endswith(".xml") and "workbook" in n for n in za.namelist()):
            wb = openpyxl.load_workbook(io.BytesIO(plain_after))
            assert wb.active == wb.worksheets[0], wb.active
            for ws in wb.worksheets:
                assert ws.sheet_view.selection[0].activeCell in (None, "A1"), (ws.title, ws.sheet_view.selection[0].activeCell)


if __name__ == "__main__":
    command = sys.argv[1] if len(sys.argv) > 1 else ""
    if command == "make" and len(sys.argv) == 4:
        make(sys.argv[2], sys.argv[3])
    elif command == "check" and len(sys.argv) >= 4:
        check(sys.argv[2], *sys.argv[3:])
    elif command == "plain" and len(sys.argv) == 5:
        with open(sys.argv[4], "wb") as f:
            f.write(decrypt(sys.argv[2], read_password(sys.argv[3])))
    else:
        sys.exit(__doc__)
