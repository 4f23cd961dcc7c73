#pragma once
// The program's own messages of a run.
#include <cstddef>
#include <initializer_list>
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

// The refused saves of a run as its messages name them: the first few in run
// order, and how many there were, so that a message fits on a screen however
// many were refused.
struct UnsavedWorkbooks {
    static constexpr std::size_t kShown = 10;
    std::vector<UnsavedWorkbook> shown;  // the first kShown
    std::size_t count = 0;               // all of them

    UnsavedWorkbooks() = default;
    UnsavedWorkbooks(std::initializer_list<UnsavedWorkbook> workbooks) {
        for (const UnsavedWorkbook& w : workbooks) Add(w);
    }
    void Add(UnsavedWorkbook workbook) {
        if (shown.size() < kShown) shown.push_back(std::move(workbook));
        ++count;
    }
    bool empty() const { return count == 0; }
};

// "完了しました", and when some saves failed, a blank line, a heading and
// the first of those workbooks in run order, each name on a line with its
// reason on the next, indented, and "ほか N 件" for the rest.
std::string CompletionMessage(const UnsavedWorkbooks& unsavedWorkbooks);

// The message of a run the user stopped: that it was stopped and how many of
// the listed workbooks were saved, then the refused saves as above.
std::string CancelledMessage(int savedCount, int listedCount, const UnsavedWorkbooks& unsavedWorkbooks);

}  // namespace normalise
