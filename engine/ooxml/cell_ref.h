#pragma once
// A1-style cell references ("B7", "$B$7") as view attributes hold them.
#include <optional>
#include <string>
#include <string_view>

namespace engine::ooxml {

inline constexpr int kMaxRow = 1048576;
inline constexpr int kMaxColumn = 16384;

struct CellRef {
    int column = 1;  // 1-based
    int row = 1;     // 1-based
    friend bool operator==(const CellRef&, const CellRef&) = default;
};

std::optional<CellRef> ParseCellRef(std::string_view text);
std::string FormatCellRef(const CellRef& ref);

}  // namespace engine::ooxml
