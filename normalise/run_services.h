#pragma once
// What a run needs from its surroundings: the automation servers, the
// user's message boxes and, optionally, an observer of each workbook's end.
#include <functional>
#include <string>

#include "automation/registry.h"
#include "platform/dialogs.h"

namespace normalise {

struct RunServices {
    const automation::Registry& servers;
    platform::Dialogs& dialogs;
    // Called after each workbook: its path and whether its save step succeeded.
    std::function<void(const std::string& path, bool saved)> workbookDone = {};
};

}  // namespace normalise
