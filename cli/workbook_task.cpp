/*
 * Runs one workbook through the normaliser as a list of length one and turns what happens into a
 * WorkbookResult. The path is split into folder and name for the normaliser, its messages are
 * redirected into the result, and an observer on the built-in engine records the changes. The
 * normaliser's return value, or the exception it throws, then decides the outcome.
 */
#include "cli/workbook_task.h"

#include <exception>

#include "engine/document/document.h"
#include "engine/server/register.h"
#include "normalise/excel_exe.h"
#include "normalise/workbook_failure.h"
#include "platform/dialogs.h"
#include "platform/paths.h"

namespace cli {

namespace {

// The list of one workbook that the normaliser's per-workbook path reads.
class SingleWorkbook : public normalise::WorkbookList {
public:
    explicit SingleWorkbook(const std::string& path)
        : folder_(platform::ExtractFilePath(path)), name_(platform::ExtractFileName(path)) {}
    std::string Directory() const override { return folder_; }
    int Count() const override { return 1; }
    // The index can be ignored because the list holds one name.
    std::string Item(int) const override { return name_; }

private:
    std::string folder_, name_;
};

// Messages are kept with their workbook, so that parallel runs print them
// in list order beside the workbook they belong to.
class KeptDialogs : public platform::Dialogs {
public:
    explicit KeptDialogs(std::vector<std::string>& kept) : kept_(kept) {}
    void ShowMessage(const std::string& text) override { kept_.push_back(text); }
    void ShowError(const std::string& text) override { kept_.push_back(platform::ErrorReportText(text)); }

private:
    // Refers to the result's own vector, so the result must outlive this object.
    std::vector<std::string>& kept_;
};

}  // namespace

const char* OutcomeName(Outcome outcome) {
    switch (outcome) {
        case Outcome::Saved: return "saved";
        case Outcome::NotSaved: return "not_saved";
        case Outcome::Failed: return "failed";
        case Outcome::NotStarted: return "not_started";
        case Outcome::Tidy: return "tidy";
        case Outcome::Untidy: return "untidy";
        case Outcome::CannotOpen: return "cannot_open";
    }
    // Reached only by a value outside the enumeration, since the switch returns for each named
    // one.
    return "failed";
}

WorkbookResult ProcessWorkbook(const std::string& path, const normalise::RunOptions& options, bool check,
                               const automation::Registry* servers) {
    WorkbookResult result;
    result.path = path;
    automation::Registry engine;
    // The observer fills `changes` only when this engine does the work; with a caller's server it
    // stays without a value.
    engine::RegisterBuiltInExcel(engine, {[&result](const engine::document::Document& doc) {
                                              result.changes = engine::model::ViewDifferences(doc.Original(), doc.Views());
                                          },
                                          !check});
    KeptDialogs dialogs(result.messages);
    const SingleWorkbook list(path);
    // A check ignores `servers`, because only the engine registered above has been told that this
    // is a check.
    const normalise::RunServices services{check || !servers ? engine : *servers, dialogs};
    try {
        const normalise::SaveStep save = normalise::Excel_Exe(0, list, options, services);
        if (check) {
            // An empty list of differences and no list at all both count as Tidy.
            result.outcome = result.changes && !result.changes->empty() ? Outcome::Untidy : Outcome::Tidy;
        } else {
            result.outcome = save.saved ? Outcome::Saved : Outcome::NotSaved;
            result.error = save.refusal;
        }
    } catch (const std::exception& e) {
        result.outcome = check ? Outcome::CannotOpen : Outcome::Failed;
        result.error = e.what();
        // Any exception other than WorkbookFailure ends the run, in a check too.
        result.endsRun = dynamic_cast<const normalise::WorkbookFailure*>(&e) == nullptr;
        // The observer may have run before the failure, and its differences must not be reported
        // for a failed workbook.
        result.changes.reset();
    }
    return result;
}

}  // namespace cli
