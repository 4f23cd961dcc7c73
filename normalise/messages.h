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

// A workbook whose save was refused, or that failed before its save: its
// name in the list, and why.
struct UnsavedWorkbook {
    std::string name;
    std::string reason;
};

// Workbooks as a run's messages name them: the first few in run order, and
// how many there were, so that a message fits on a screen however many
// there were.
template <class T>
struct FirstFew {
    static constexpr std::size_t kShown = 10;
    std::vector<T> shown;   // the first kShown
    std::size_t count = 0;  // all of them

    FirstFew() = default;
    FirstFew(std::initializer_list<T> items) {
        for (const T& item : items) Add(item);
    }
    void Add(T item) {
        if (shown.size() < kShown) shown.push_back(std::move(item));
        ++count;
    }
    bool empty() const { return count == 0; }
    std::size_t NotShown() const { return count - shown.size(); }
};

// The refused saves of a run, or its failed workbooks.
using UnsavedWorkbooks = FirstFew<UnsavedWorkbook>;

// "完了しました", and when some workbooks failed or their saves were
// refused, for each kind a blank line, a heading and the first of those
// workbooks in run order, each name on a line with its reason on the next,
// indented, and "ほか N 件" for the rest.
std::string CompletionMessage(const UnsavedWorkbooks& unsavedWorkbooks, const UnsavedWorkbooks& failedWorkbooks = {});

// The message of a run the user stopped: that it was stopped and how many of
// the listed workbooks were saved, then the failed workbooks and the refused
// saves as above.
std::string CancelledMessage(int savedCount, int listedCount, const UnsavedWorkbooks& unsavedWorkbooks,
                             const UnsavedWorkbooks& failedWorkbooks = {});

}  // namespace normalise
