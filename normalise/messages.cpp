/*
 * Builds the closing message of a run: each public function supplies its own opening text, and
 * WithUnsaved appends the refused saves to it.
 */
#include "normalise/messages.h"

namespace normalise {

namespace {

std::string WithUnsaved(std::string text, const std::vector<UnsavedWorkbook>& unsavedWorkbooks) {
    // Without refusals the text goes back as it came, with no heading.
    if (unsavedWorkbooks.empty()) return text;
    text += "\n\n保存できなかったブック:";
    for (const UnsavedWorkbook& w : unsavedWorkbooks) {
        text += "\n" + w.name;
        // A workbook without a reason takes one line instead of two.
        if (!w.reason.empty()) text += "\n  " + w.reason;
    }
    return text;
}

}  // namespace

std::string CompletionMessage(const std::vector<UnsavedWorkbook>& unsavedWorkbooks) {
    return WithUnsaved(kDoneMessage, unsavedWorkbooks);
}

std::string CancelledMessage(int savedCount, int listedCount, const std::vector<UnsavedWorkbook>& unsavedWorkbooks) {
    return WithUnsaved("中止しました\n\n" + std::to_string(listedCount) + " 件のブックのうち " +
                           std::to_string(savedCount) + " 件を保存しました。",
                       unsavedWorkbooks);
}

}  // namespace normalise
