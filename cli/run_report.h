#pragma once
// How a workbook's result is shown: lines for people, or one JSON object.
#include <string>

#include "cli/workbook_task.h"

namespace cli {

// "path: 保存しました", for a check "path: 指定の状態ではありません" and the
// differences below it, each line ended by a line feed; nothing for a tidy
// workbook of a check. Failures are worded for standard error.
std::string HumanReport(const WorkbookResult& result);

// {"path":..., "outcome":..., "error":..., "changed":..., "changes":[...],
// "messages":[...]} on one line, ended by a line feed. "error" is null
// without a failure; "changed" and "changes" are null when unknown.
std::string JsonReport(const WorkbookResult& result);

}  // namespace cli
