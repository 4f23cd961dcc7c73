/*
 * Reads and patches the tab fields of a WINDOW1 payload at fixed offsets; patching works on a
 * copy, so the other bytes survive.
 */
#include "engine/biff/window1.h"

#include "engine/biff/checked_fields.h"

namespace engine::biff {

model::Window ReadWindow1(const std::string& payload) {
    return {GetU16(payload, 10), GetU16(payload, 12)};
}

std::uint16_t SelectedTabCount(const std::string& payload) { return GetU16(payload, 14); }

std::string PatchWindow1(const std::string& payload, const model::Window& window, std::uint16_t selectedTabs) {
    // Checked before the casts below, which keep only 16 bits: tab 65536 would be stored as 0.
    if (window.activeTab > 0xFFFF || window.firstTab > 0xFFFF) throw Error("シートの番号が大きすぎます");
    std::string out = payload;
    GetU16(out, 14);  // the record is long enough
    PutU16(out, 10, static_cast<std::uint16_t>(window.activeTab));
    PutU16(out, 12, static_cast<std::uint16_t>(window.firstTab));
    PutU16(out, 14, selectedTabs);
    return out;
}

}  // namespace engine::biff
