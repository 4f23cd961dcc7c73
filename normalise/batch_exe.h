#pragma once
#include "normalise/run_options.h"
#include "normalise/run_services.h"
#include "normalise/workbook_list.h"

namespace normalise {

// The batch run: checks a specified zoom, normalises every listed workbook
// in list order (or those before the user stopped the run) and reports how
// it ended. A workbook that fails (normalise::WorkbookFailure) is named in
// that report with its reason and the run goes on; what ends the run (a
// zoom text that is not a number, a server that cannot be started) leaves
// as an exception.
void Batch_Exe(const WorkbookList& FileListBoxExe, const RunOptions& options, const RunServices& services);

}  // namespace normalise
