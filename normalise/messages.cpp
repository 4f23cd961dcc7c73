#include "normalise/messages.h"

namespace normalise {

namespace {

std::string WithUnsaved(std::string text, const UnsavedWorkbooks& unsavedWorkbooks) {
    if (unsavedWorkbooks.empty()) return text;
    text += "\n\n保存できなかったブック:";
    for (const UnsavedWorkbook& w : unsavedWorkbooks.shown) {
        text += "\n" + w.name;
        if (!w.reason.empty()) text += "\n  " + w.reason;
    }
    if (unsavedWorkbooks.NotShown() > 0) {
        std::string more = "ほか %1 件";
        more.replace(more.find("%1"), 2, std::to_string(unsavedWorkbooks.NotShown()));
        text += "\n" + more;
    }
    return text;
}

}  // namespace

std::string CompletionMessage(const UnsavedWorkbooks& unsavedWorkbooks) {
    return WithUnsaved(kDoneMessage, unsavedWorkbooks);
}

std::string CancelledMessage(int savedCount, int listedCount, const UnsavedWorkbooks& unsavedWorkbooks) {
    return WithUnsaved("中止しました\n\n" + std::to_string(listedCount) + " 件のブックのうち " +
                           std::to_string(savedCount) + " 件を保存しました。",
                       unsavedWorkbooks);
}

}  // namespace normalise
