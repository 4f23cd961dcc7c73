#include "engine/biff/zoom_records.h"

#include <numeric>

#include "engine/biff/checked_fields.h"
#include "engine/biff/record_ids.h"
#include "engine/model/stored_values.h"

namespace engine::biff {

int ReadScl(const std::string& payload) {
    const auto n = static_cast<std::int16_t>(GetU16(payload, 0));
    const auto d = static_cast<std::int16_t>(GetU16(payload, 2));
    // A zoom of no size or below none is out of range, as one past 400 is:
    // the window shows 100, and a tidy save writes it so.
    if (n <= 0 || d <= 0) return model::kZoomOutOfRange;
    return (n * 100 + d / 2) / d;
}

std::string SclPayload(int zoom) {
    if (zoom < 10 || zoom > 400) throw Error("倍率 " + std::to_string(zoom) + "% は保存できません");
    const int g = std::gcd(zoom, 100);
    std::string p;
    AppendU16(p, static_cast<std::uint16_t>(zoom / g));
    AppendU16(p, static_cast<std::uint16_t>(100 / g));
    return p;
}

Plv ReadPlv(const std::string& payload) {
    return {GetU16(payload, 12), (GetU16(payload, 14) & 0x0001) != 0};
}

std::string WritePlv(const std::string& payload, const Plv& plv) {
    std::string out = payload;
    PutU16(out, 12, plv.zoom);
    PutU16(out, 14, static_cast<std::uint16_t>((GetU16(out, 14) & ~0x0001) | (plv.pageLayout ? 1 : 0)));
    return out;
}

std::string NewPlvPayload(const Plv& plv) {
    // FrtHeader: its own record id, no flags, 8 reserved bytes.
    std::string p;
    AppendU16(p, rt::kPlv);
    p.append(10, '\0');
    AppendU16(p, plv.zoom);
    // Rulers shown, as Excel shows them by default.
    AppendU16(p, static_cast<std::uint16_t>(0x0002 | (plv.pageLayout ? 1 : 0)));
    return p;
}

}  // namespace engine::biff
