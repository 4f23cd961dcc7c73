#pragma once
// How a workbook's result is shown: lines for people, or one JSON object.
#include <string>

#include "cli/workbook_task.h"
#include "language/language.h"

namespace cli {

// In `language`: "path: 保存しました", for a check "path: 指定の状態ではありません" and the
// differences below it, each line ended by a line feed; nothing for a tidy
// workbook of a check. Failures are worded for standard error.
std::string HumanReport(const WorkbookResult& result, language::Language language);

// {"path":..., "outcome":..., "error":..., "changed":..., "changes":[...],
// "messages":[...]} on one line, ended by a line feed. "error" is null
// without a failure; "error" and "messages" are in `language`, the rest
// (outcome, aspects and their values) the same in every language; "changed" and "changes" are null when unknown.
std::string JsonReport(const WorkbookResult& result, language::Language language);

}  // namespace cli
