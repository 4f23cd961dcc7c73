"""Entry names with another folder separator: some writers store '\\'
between a part's folders. A package's copy with every separator swapped in
place, so that the stored bytes, sizes and offsets stay as they were and
readers that look for '/' (zipfile, openpyxl) read the same parts."""
import io
import struct
import zipfile

LOCAL_SIG, CENTRAL_SIG = b"PK\x03\x04", b"PK\x01\x02"


def names(path):
    with zipfile.ZipFile(path) as z:
        return [i.filename for i in z.infolist()]


def has_backslashes(path):
    return any("\\" in n for n in names(path))


def swapped(data, old, new):
    """`data` (a ZIP's bytes) with `old` replaced by `new` in every entry
    name, local and central."""
    data = bytearray(data)
    with zipfile.ZipFile(io.BytesIO(bytes(data))) as z:
        infos = z.infolist()
        at = z.start_dir
    for info in infos:
        o = info.header_offset
        assert data[o:o + 4] == LOCAL_SIG
        n = struct.unpack_from("<H", data, o + 26)[0]
        data[o + 30:o + 30 + n] = data[o + 30:o + 30 + n].replace(old, new)
    for _ in infos:
        assert data[at:at + 4] == CENTRAL_SIG
        n, m, k = struct.unpack_from("<HHH", data, at + 28)
        data[at + 46:at + 46 + n] = data[at + 46:at + 46 + n].replace(old, new)
        at += 46 + n + m + k
    return bytes(data)
