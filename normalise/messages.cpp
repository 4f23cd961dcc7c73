/*
 * Builds the closing text of a run from its counts and its two lists of workbooks. Both public
 * messages pass their first sentence through the same helper, which appends the failed workbooks
 * and then the refused saves, so the two layouts stay alike.
 */
#include "normalise/messages.h"

namespace normalise {

namespace {

std::string WithList(std::string text, const char* heading, const UnsavedWorkbooks& unsavedWorkbooks) {
    // An empty list adds no heading, so a run without trouble ends with the bare first sentence.
    if (unsavedWorkbooks.empty()) return text;
    text += "\n\n";
    text += heading;
    for (const UnsavedWorkbook& w : unsavedWorkbooks.shown) {
        text += "\n" + w.name;
        if (!w.reason.empty()) text += "\n  " + w.reason;
    }
    // With 12 workbooks added, 10 are shown and NotShown() is 2; with 10 it is 0 and this line is
    // left out.
    if (unsavedWorkbooks.NotShown() > 0) {
        std::string more = "ほか %1 件";
        more.replace(more.find("%1"), 2, std::to_string(unsavedWorkbooks.NotShown()));
        text += "\n" + more;
    }
    return text;
}

// The failed workbooks first: they are not saved at all.
std::string WithUnsaved(std::string text, const UnsavedWorkbooks& unsavedWorkbooks, const UnsavedWorkbooks& failedWorkbooks) {
    return WithList(WithList(std::move(text), "処理できなかったブック:", failedWorkbooks), "保存できなかったブック:",
                    unsavedWorkbooks);
}

}  // namespace

std::string CompletionMessage(const UnsavedWorkbooks& unsavedWorkbooks, const UnsavedWorkbooks& failedWorkbooks) {
    return WithUnsaved(kDoneMessage, unsavedWorkbooks, failedWorkbooks);
}

std::string CancelledMessage(int savedCount, int listedCount, const UnsavedWorkbooks& unsavedWorkbooks,
                             const UnsavedWorkbooks& failedWorkbooks) {
    return WithUnsaved("中止しました\n\n" + std::to_string(listedCount) + " 件のブックのうち " +
                           std::to_string(savedCount) + " 件を保存しました。",
                       unsavedWorkbooks, failedWorkbooks);
}

}  // namespace normalise
