#include "normalise/batch_exe.h"

#include <vector>

#include "normalise/excel_exe.h"
#include "normalise/messages.h"
#include "normalise/workbook_failure.h"
#include "platform/replacement_file.h"
#include "platform/str_to_int.h"

namespace normalise {

void Batch_Exe(const WorkbookList& FileListBoxExe, const RunOptions& options, const RunServices& services) {
    if (options.zoom == ZoomChoice::Specified) {
        const int zoom = platform::StrToInt(options.zoomText);  // not an integer: leaves the run
        if (zoom < 10 || zoom > 400) {
            services.dialogs.ShowMessage(kZoomRangeMessage);
            return;
        }
    }
    const int count = FileListBoxExe.Count();
    UnsavedWorkbooks unsaved, failed;
    int savedCount = 0;
    bool cancelled = false;
    for (int Exe_Index = 0; Exe_Index < count; ++Exe_Index) {
        // Asked only between workbooks: the one in hand is always finished.
        if (Exe_Index > 0 && services.cancelRequested && services.cancelRequested()) {
            cancelled = true;
            break;
        }
        if (services.workbookStarting)
            services.workbookStarting(Exe_Index, count, WorkbookPath(FileListBoxExe, Exe_Index));
        SaveStep save;
        try {
            save = Excel_Exe(Exe_Index, FileListBoxExe, options, services);
        } catch (const WorkbookFailure& e) {
            // This workbook only: the next one is started as usual.
            save.failure = e.what();
        }
        if (services.workbookDone) services.workbookDone(WorkbookPath(FileListBoxExe, Exe_Index), save);
        if (save.saved)
            ++savedCount;
        else if (!save.failure.empty())
            failed.Add({FileListBoxExe.Item(Exe_Index), save.failure});
        else
            unsaved.Add({FileListBoxExe.Item(Exe_Index), save.refusal});
    }
    // The renames of the run reach the disk together (each file was flushed
    // before its rename: a name points to the old or the new file, never a mix).
    platform::FlushReplacedFolders();
    services.dialogs.ShowMessage(cancelled ? CancelledMessage(savedCount, count, unsaved, failed)
                                           : CompletionMessage(unsaved, failed));
}

}  // namespace normalise
