"""Workbooks with a password to open, decrypted by msoffcrypto-tool: a
reader independent of the engine, for the checks of what it wrote."""
import io

COMPOUND_FILE = bytes.fromhex("D0CF11E0A1B11AE1")  # every encrypted workbook is one


def plaintext(path, password, verify_password=False, verify_integrity=False):
    """The decrypted bytes of the workbook at `path`. The checks, asked for,
    go to msoffcrypto-tool (it takes them for packages only): the password
    against the verifier, the package against its HMAC."""
    import msoffcrypto
    with open(path, "rb") as f:
        office = msoffcrypto.OfficeFile(f)
        office.load_key(password=password, **({"verify_password": True} if verify_password else {}))
        out = io.BytesIO()
        office.decrypt(out, **({"verify_integrity": True} if verify_integrity else {}))
    return out.getvalue()
