#include "normalise/messages.h"

namespace normalise {

namespace {

std::string WithUnsaved(std::string text, const std::vector<std::string>& unsavedWorkbooks) {
    if (unsavedWorkbooks.empty()) return text;
    text += "\n\n保存できなかったブック:";
    for (const auto& name : unsavedWorkbooks) text += "\n" + name;
    return text;
}

}  // namespace

std::string CompletionMessage(const std::vector<std::string>& unsavedWorkbooks) {
    return WithUnsaved(kDoneMessage, unsavedWorkbooks);
}

std::string CancelledMessage(int savedCount, int listedCount, const std::vector<std::string>& unsavedWorkbooks) {
    return WithUnsaved("中止しました\n\n" + std::to_string(listedCount) + " 件のブックのうち " +
                           std::to_string(savedCount) + " 件を保存しました。",
                       unsavedWorkbooks);
}

}  // namespace normalise
