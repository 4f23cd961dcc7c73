#include "engine/spreadsheetml/workbook_options.h"

#include <string>

#include "engine/model/stored_values.h"
#include "engine/spreadsheetml/values.h"

namespace engine::spreadsheetml {

const std::array<std::string_view, 16> kWorkbookOrder = {
    "SupBook", "WindowHidden", "HideHorizontalScrollBar", "HideVerticalScrollBar", "HideWorkbookTabs",
    "WindowHeight", "WindowWidth", "WindowTopX", "WindowTopY", "TabRatio", "ActiveSheet", "FirstVisibleSheet",
    "HidePivotTableFieldList", "ProtectStructure", "ProtectWindows", "DisplayInkNotes",
};

namespace {

// A sheet's position as stored; one that is negative or no number, out of range.
std::size_t Index(const Region& region, std::string_view name) {
    const Element* e = region.element.Child(name);
    if (!e) return 0;
    const auto value = ParseInteger(region.Inner(*e));
    return value && *value >= 0 ? static_cast<std::size_t>(*value) : model::kTabOutOfRange;
}

std::optional<std::string> IndexText(std::size_t index) {
    if (index == 0) return std::nullopt;
    // Only a state read from a file is out of range, and only to tell it apart.
    return index == model::kTabOutOfRange ? "-1" : std::to_string(index);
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
