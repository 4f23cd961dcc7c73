/*
 * Turns WINDOW2 payloads into a struct and back, the payload's length deciding which fields take
 * part, and builds payloads for new records.
 */
#include "engine/biff/window2.h"

#include "engine/biff/checked_fields.h"

namespace engine::biff {

Window2 ReadWindow2(const std::string& payload) {
    Window2 w{GetU16(payload, 0), 0, 0, {}, {}};
    if (payload.size() >= 6) {
        w.top = GetU16(payload, 2);
        w.left = GetU16(payload, 4);
    }
    // A 10-byte record leaves both zooms empty, which stays distinct from a stored 0.
    if (payload.size() >= 14) {
        w.zoomPageBreak = GetU16(payload, 10);
        w.zoomNormal = GetU16(payload, 12);
    }
    return w;
}

std::string WriteWindow2(const std::string& payload, const Window2& w) {
    std::string out = payload;
    PutU16(out, 0, w.flags);
    if (out.size() >= 6) {
        PutU16(out, 2, w.top);
        PutU16(out, 4, w.left);
    }
    if (out.size() >= 14) {
        // An empty zoom leaves the bytes already in the record.
        if (w.zoomPageBreak) PutU16(out, 10, *w.zoomPageBreak);
        if (w.zoomNormal) PutU16(out, 12, *w.zoomNormal);
    }
    return out;
}

std::string NewWindow2Payload(bool biff8) {
    // Formulas off; gridlines, headings, zeros, default header colour and
    // outline symbols on (0x00B6), header colour 64 (BIFF5: the RGB default).
    std::string p;
    AppendU16(p, 0x00B6);
    AppendU16(p, 0);
    AppendU16(p, 0);
    if (!biff8) {
        p.append(4, '\0');
        return p;
    }
    // 6 + 2 + 10 makes 18 bytes, so ReadWindow2 finds both zooms here, as 0.
    AppendU16(p, 64);
    p.append(10, '\0');
    return p;
}

}  // namespace engine::biff
