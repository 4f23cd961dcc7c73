#pragma once
// BOUNDSHEET8 (BIFF5: BOUNDSHEET): a sheet's position in the stream, its
// visibility, type and name.
#include <cstdint>

#include "engine/biff/workbook_stream.h"
#include "engine/model/workbook_views.h"

namespace engine::biff {

// Fills sheet.name from the record's payload (BIFF8 ShortXLUnicodeString,
// BIFF5 8-bit text in the code page).
void DecodeName(BoundSheet& sheet, Biff version, std::uint16_t codePage);

model::Visibility VisibilityOf(std::uint8_t state);
// The payload with hsState set to `visibility` (other bits kept) and
// lbPlyPos set to `position`.
std::string PatchBoundSheet(const std::string& payload, model::Visibility visibility, std::uint32_t position);

}  // namespace engine::biff
