/*
 * Changes the active sheet by editing view attributes in the workbook part and the sheet parts
 * together. The first workbook view holds the indexes, each sheet's first view holds its selected
 * flag, and activation updates both so that they agree. The workbook must have at least one view,
 * since the first is used unchecked.
 */
#include "engine/ooxml/book_view_state.h"

#include <charconv>

#include "engine/ooxml/sheet_view_state.h"

namespace engine::ooxml {

namespace {

// The whole text must be a number that fits: a missing attribute, "12x" or an overflowing value
// reads as 0.
std::size_t Index(const ViewElement& view, std::string_view name) {
    const auto v = view.Get(name);
    if (!v) return 0;
    unsigned long long n = 0;
    const auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), n);
    return ec == std::errc() && end == v->data() + v->size() ? static_cast<std::size_t>(n) : 0;
}

// activeTab and firstSheet are written only when not 0, as Excel does.
void SetIndex(ViewElement& view, std::string_view name, std::size_t value) {
    // A stored "0" already means 0 and stays; removal happens only when another index becomes 0.
    if (Index(view, name) == value && (view.Get(name) || value == 0)) return;
    if (value == 0) view.Remove(name);
    else view.Set(name, std::to_string(value));
}

}  // namespace

std::size_t ActiveTab(const WorkbookPart& workbook) {
    const std::size_t tab = Index(workbook.views.front(), "activeTab");
    // Out of range, Excel repairs the file to the first sheet.
    return tab < workbook.sheets.size() ? tab : 0;
}

void ActivateTab(WorkbookPart& workbook, std::vector<Sheet>& sheets, std::size_t index) {
    ViewElement& window = workbook.views.front();
    SetIndex(window, "activeTab", index);
    // A tab bar starting at 3 would hide tab 1, so its start moves down to 1.
    if (Index(window, "firstSheet") > index) SetIndex(window, "firstSheet", index);
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        SheetPart& part = sheets[i].part;
        // Only the target gets a new view; a sheet without one is already unselected.
        if (i == index) SetTabSelected(part.EnsureView(0), true);
        else if (SheetView* view = part.View(0)) SetTabSelected(*view, false);
    }
}

void KeepActiveTabVisible(WorkbookPart& workbook, std::vector<Sheet>& sheets) {
    // The empty check must come first, since ActiveTab then returns 0. The index is checked
    // against workbook.sheets, so both lists must match in length.
    if (sheets.empty() || sheets[ActiveTab(workbook)].entry.state == SheetState::Visible) return;
    for (std::size_t i = 0; i < sheets.size(); ++i)
        if (sheets[i].entry.state == SheetState::Visible) {
            ActivateTab(workbook, sheets, i);
            return;
        }
}

}  // namespace engine::ooxml
