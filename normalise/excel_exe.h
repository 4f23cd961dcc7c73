#pragma once
#include <stdexcept>

#include "normalise/run_options.h"
#include "normalise/run_services.h"
#include "normalise/workbook_list.h"

namespace normalise {

// The path of the workbook at list position `index`: the list's folder
// without a trailing delimiter, one delimiter, the item.
std::string WorkbookPath(const WorkbookList& list, int index);

// The user stopped the run at the workbook's password prompt: the run ends
// before that workbook, as when it is stopped between workbooks.
class RunStopped : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Normalises one workbook through a fresh "Excel.Application" instance:
// open, walk the sheets, activate the final sheet, save, close, quit.
// Returns what became of the save step (a refused save ends neither the
// workbook's clean-up nor the run; nor does a workbook left unopened for
// want of its password). A stop at the password prompt raises RunStopped;
// any other failure leaves after the clean-up as a WorkbookFailure naming
// the workbook and the step; a server that cannot be started, as a RunFailure.
SaveStep Excel_Exe(int Exe_Index, const WorkbookList& FileListBoxExe, const RunOptions& options,
                   const RunServices& services);

}  // namespace normalise
