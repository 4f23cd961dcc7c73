/*
 * Maps the two tab numbers of the ExcelWorkbook element to a model Window and back to named
 * element states. Zero and absence mean the same in both directions: a missing element reads as 0,
 * and 0 is given back as an element without text.
 */
#include "engine/spreadsheetml/workbook_options.h"

#include <string>

#include "engine/spreadsheetml/values.h"

namespace engine::spreadsheetml {

const std::array<std::string_view, 16> kWorkbookOrder = {
    "SupBook", "WindowHidden", "HideHorizontalScrollBar", "HideVerticalScrollBar", "HideWorkbookTabs",
    "WindowHeight", "WindowWidth", "WindowTopX", "WindowTopY", "TabRatio", "ActiveSheet", "FirstVisibleSheet",
    "HidePivotTableFieldList", "ProtectStructure", "ProtectWindows", "DisplayInkNotes",
};

namespace {

// Absent, unreadable, zero and negative values all become 0, the first tab, so the cast to an
// unsigned type never sees a negative number.
std::size_t Index(const Region& region, std::string_view name) {
    const Element* e = region.element.Child(name);
    const auto value = e ? ParseInteger(region.Inner(*e)) : std::nullopt;
    return value && *value > 0 ? static_cast<std::size_t>(*value) : 0;
}

std::optional<std::string> IndexText(std::size_t index) {
    return index ? std::optional<std::string>(std::to_string(index)) : std::nullopt;
}

}  // namespace

model::Window ReadWindow(const Region* excelWorkbook) {
    model::Window window;
    // A workbook without the element gets the default window.
    if (!excelWorkbook) return window;
    window.activeTab = Index(*excelWorkbook, "ActiveSheet");
    window.firstTab = Index(*excelWorkbook, "FirstVisibleSheet");
    return window;
}

// Both names are listed even when their text is empty: a window of {2, 0} gives ActiveSheet "2"
// and FirstVisibleSheet with nullopt.
std::vector<NamedState> WindowStates(const model::Window& window) {
    return {{"ActiveSheet", IndexText(window.activeTab)}, {"FirstVisibleSheet", IndexText(window.firstTab)}};
}

}  // namespace engine::spreadsheetml
