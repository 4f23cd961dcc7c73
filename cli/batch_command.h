#pragma once
// One run of tidybook-batch over a folder, with the servers given.
#include <ostream>

#include "automation/registry.h"
#include "cli/arguments.h"
#include "language/language.h"

namespace cli {

enum ExitCode { kSuccess = 0, kFailed = 1, kBadUsage = 2 };

// Lists the folder as the window's file list does and runs the batch over
// it: one line per workbook and the run's messages on `out`, error reports
// on `err`, in `language`. kFailed when the run stopped on a failure or a workbook could
// not be saved; kBadUsage when the folder cannot be listed or is a file.
int RunBatch(const Arguments& arguments, const automation::Registry& servers, std::ostream& out, std::ostream& err,
             language::Language language = language::Language::Japanese);

}  // namespace cli
