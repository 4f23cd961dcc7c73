#pragma once
// What a run needs from its surroundings: the automation servers, the
// user's message boxes and, optionally, observers of each workbook's start
// and end and a way for the user to stop the run between workbooks.
#include <functional>
#include <string>

#include "automation/registry.h"
#include "platform/dialogs.h"

namespace normalise {

// What became of a workbook's save step: saved, or refused with the reason
// (the refusal's own message: what failed, and on what); or, in the batch
// run, why the workbook failed before it (it is then neither).
struct SaveStep {
    bool saved = false;
    std::string refusal;
    std::string failure;
};

struct RunServices {
    const automation::Registry& servers;
    platform::Dialogs& dialogs;
    // Called after each workbook: its path and what became of its save step.
    std::function<void(const std::string& path, const SaveStep& save)> workbookDone = {};
    // Called before each workbook: its zero-based position, the number of
    // workbooks in the run and its path.
    std::function<void(int index, int count, const std::string& path)> workbookStarting = {};
    // Asked before each workbook after the first; true ends the run there,
    // with the cancellation message in place of the completion message.
    std::function<bool()> cancelRequested = {};
};

}  // namespace normalise
