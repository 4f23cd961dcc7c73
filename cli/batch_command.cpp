/*
 * Runs the batch over the first path in the arguments and turns the outcome into an exit code. The
 * folder is checked and listed first; the list then goes to normalise::Batch_Exe with the servers,
 * the console dialogs and a callback that reports on a workbook. Success needs two signals to
 * agree: the flag the callback keeps and the last message the dialogs recorded.
 */
#include "cli/batch_command.h"

#include <exception>

#include "cli/console_dialogs.h"
#include "cli/workbook_sources.h"
#include "language/catalogue.h"
#include "listing/file_list.h"
#include "listing/folder_access.h"
#include "normalise/batch_exe.h"
#include "normalise/messages.h"

namespace cli {

int RunBatch(const Arguments& arguments, const automation::Registry& servers, std::ostream& out, std::ostream& err,
             language::Language language) {
    // Keeps the last message untranslated, so the comparison at the end works in any language.
    ConsoleDialogs dialogs(out, err, language);

    listing::FileList list{listing::FileList::Unread{}};
    try {
        const std::string& folder = arguments.paths.front();
        CheckPaths(arguments.paths);
        listing::RefuseFileAsFolder(folder);
        list.ApplyFilePath(folder);
    } catch (const std::exception& e) {
        dialogs.ShowError(e.what());
        // The batch has not started yet, hence the usage code; an exception during the run below
        // gives kFailed instead.
        return kBadUsage;
    }

    bool allSaved = true;
    // A failure goes to err, while a refusal goes to out like a success. std::endl flushes, so
    // progress shows at once even through a pipe.
    const normalise::RunServices services{servers, dialogs, [&](const std::string& path, const normalise::SaveStep& save) {
                                              using language::Format;
                                              if (save.saved)
                                                  out << Format(language, "%1: 保存しました", {path}) << std::endl;
                                              else if (!save.failure.empty())
                                                  err << Format(language, "%1: 失敗しました: %2",
                                                                {path, language::Translate(language, save.failure)})
                                                      << std::endl;
                                              else
                                                  out << Format(language, "%1: 保存できませんでした: %2",
                                                                {path, language::Translate(language, save.refusal)})
                                                      << std::endl;
                                              // Once false it stays false, so one unsaved workbook
                                              // is enough to rule out kSuccess.
                                              allSaved = allSaved && save.saved;
                                          }};
    try {
        normalise::Batch_Exe(list, arguments.options, services);
    } catch (const std::exception& e) {
        dialogs.ShowError(e.what());
        return kFailed;
    }
    // The completion message lists the workbooks whose save failed; anything
    // but the plain message means the run did not save everything.
    return allSaved && dialogs.LastMessage() == normalise::CompletionMessage({}) ? kSuccess : kFailed;
}

}  // namespace cli
