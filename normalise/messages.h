#pragma once
// The program's own messages of a run.
#include <string>
#include <vector>

namespace normalise {

inline constexpr const char* kZoomRangeMessage = "ズームは10-400の範囲で指定してください。";
inline constexpr const char* kPageLayoutMessage = "ページレイアウトはこのEXCELのバージョンでは対応していません。";
inline constexpr const char* kDoneMessage = "完了しました";

// A workbook whose save was refused: its name in the list, and why.
struct UnsavedWorkbook {
    std::string name;
    std::string reason;
};

// "完了しました", and when some saves failed, a blank line, a heading and
// those workbooks in run order, each name on a line with its reason on the
// next, indented.
std::string CompletionMessage(const std::vector<UnsavedWorkbook>& unsavedWorkbooks);

// The message of a run the user stopped: that it was stopped and how many of
// the listed workbooks were saved, then the refused saves as above.
std::string CancelledMessage(int savedCount, int listedCount, const std::vector<UnsavedWorkbook>& unsavedWorkbooks);

}  // namespace normalise
