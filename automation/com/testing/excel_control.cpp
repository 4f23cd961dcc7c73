/*
 * Packs a test's settings into plain numbers and strings for the control object, and splits the
 * joined lists it answers with back into lines.
 */
#include "automation/com/testing/excel_control.h"

namespace automation::com::testing {

void ExcelControl::SetSheets(const std::vector<normalise::testing::ScriptedSheet>& sheets) const {
    std::string text;
    // Example: a worksheet at zoom 100 and a chart sheet at 85 give "w100 c85".
    for (const auto& s : sheets) text += (text.empty() ? "" : " ") + std::string(s.worksheet ? "w" : "c") + std::to_string(s.zoom);
    control_.Put("Sheets", text);
}

void ExcelControl::FailOn(const std::string& call, const normalise::testing::ScriptedFailure& failure) const {
    control_.Call("FailOn", {call, static_cast<std::int32_t>(failure.occurrence), static_cast<std::int32_t>(failure.code),
                             failure.message});
}

std::vector<std::string> ExcelControl::Lines(const char* member) const {
    const std::string text = control_.Get(member).ToString();
    std::vector<std::string> lines;
    if (text.empty()) return lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        // On the last line `end` is npos; the count is then huge and substr stops at the end of
        // the text.
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos) return lines;
        start = end + 1;
    }
}

}  // namespace automation::com::testing
