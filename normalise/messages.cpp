#include "normalise/messages.h"

namespace normalise {

std::string CompletionMessage(const std::vector<std::string>& unsavedWorkbooks) {
    std::string text = kDoneMessage;
    if (unsavedWorkbooks.empty()) return text;
    text += "\n\n保存できなかったブック:";
    for (const auto& name : unsavedWorkbooks) text += "\n" + name;
    return text;
}

}  // namespace normalise
