#pragma once
// SCL (the current view's zoom as a fraction) and PLV (page layout view:
// its remembered zoom and whether it is the current view).
#include <cstdint>
#include <optional>
#include <string>

namespace engine::biff {

// nscl/dscl in percent, rounded; raises Error for a fraction that is no zoom.
int ReadScl(const std::string& payload);
// The reduced fraction of zoom/100, as Excel writes it (70 → 7/10).
std::string SclPayload(int zoom);

struct Plv {
    std::uint16_t zoom = 0;  // wScalePLV, 0 = never set
    bool pageLayout = false;  // fPageLayoutView
};

Plv ReadPlv(const std::string& payload);
// The payload with these fields written; the other flag bits kept.
std::string WritePlv(const std::string& payload, const Plv& plv);
std::string NewPlvPayload(const Plv& plv);

}  // namespace engine::biff
