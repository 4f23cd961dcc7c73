#include "cli/workbook_run.h"

#include <exception>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "cli/batch_command.h"
#include "cli/ordered_jobs.h"
#include "cli/run_report.h"
#include "cli/workbook_sources.h"
#include "language/catalogue.h"
#include "normalise/messages.h"
#include "platform/dialogs.h"
#include "platform/error.h"
#include "platform/paths.h"
#include "platform/replacement_file.h"

namespace cli {

namespace {

std::unique_ptr<WorkbookSource> Workbooks(const Arguments& a, std::istream& in) {
    if (a.filesFrom.empty()) return PathWorkbooks(a.paths, a.recursive);
    if (a.filesFrom == "-") return ListedWorkbooks(in, a.nulSeparated);
    return ListedWorkbooksFile(a.filesFrom, a.nulSeparated);
}

// How many workbooks a run has, for its progress: counted by a walk of its
// own, which holds no more than the run's. Unknown for standard input, which
// cannot be read twice, and where the walk fails (the run reports that).
std::optional<std::size_t> CountWorkbooks(const Arguments& a) {
    if (a.filesFrom == "-") return std::nullopt;
    try {
        std::istringstream none;
        const std::unique_ptr<WorkbookSource> source = Workbooks(a, none);
        std::size_t count = 0;
        while (source->Next()) ++count;
        return count;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// "[3/120] path" on one terminal line, rewritten in place and cleared at the
// end; "[3] path" while the total is not known.
class ProgressLine {
public:
    ProgressLine(std::ostream& err, bool shown, std::optional<std::size_t> total)
        : err_(err), shown_(shown), total_(total) {}
    ~ProgressLine() {
        if (shown_ && written_) err_ << "\r\x1b[K" << std::flush;
    }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;
    void Show(std::size_t done, const std::string& path) {
        if (!shown_) return;
        err_ << "\r\x1b[K[" << done;
        if (total_) err_ << "/" << *total_;
        err_ << "] " << platform::ExtractFileName(path) << std::flush;
        written_ = true;
    }
    void Clear() {
        if (shown_ && written_) err_ << "\r\x1b[K" << std::flush;
        written_ = false;
    }

private:
    std::ostream& err_;
    bool shown_;
    std::optional<std::size_t> total_;
    bool written_ = false;
};

// Zero asks for one job per core. The library may report 0 cores when it cannot tell, and then one
// job is used.
unsigned JobCount(int jobs) {
    if (jobs > 0) return static_cast<unsigned>(jobs);
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 0 ? cores : 1;
}

}  // namespace

int RunWorkbooks(const Arguments& a, const automation::Registry& servers, bool excelServes, const RunStreams& s) {
    // Excel serves one thread of one apartment: it is driven one workbook at a time.
    if (!a.check && a.jobs != 1 && excelServes) {
        s.err << platform::ErrorReportText(language::Translate(
                     s.language, "--jobs は組み込みのブックエンジンでだけ使えます。Excel.Application を Excel が処理する"
                                 "ため、ブックは1つずつ処理してください (--jobs 1)"))
              << "\n";
        return kBadUsage;
    }
    std::unique_ptr<WorkbookSource> source;
    try {
        source = Workbooks(a, s.in);
    } catch (const std::exception& e) {
        s.err << platform::ErrorReportText(language::Translate(s.language, e.what())) << "\n";
        return kBadUsage;
    }
    const auto report = [&](const WorkbookResult& r) {
        const bool failure = r.outcome == Outcome::Failed || r.outcome == Outcome::CannotOpen;
        if (a.json) s.out << JsonReport(r, s.language);
        else (failure ? s.err : s.out) << HumanReport(r, s.language);
        s.out.flush();
    };

    // A run that saves uses Excel where it serves; its changes are then not known.
    const automation::Registry* saver = !a.check && excelServes ? &servers : nullptr;
    ProgressLine progress(s.err, s.progress, s.progress ? CountWorkbooks(a) : std::nullopt);

    // Counts of every outcome; names only of what needs the user's attention.
    std::size_t checked = 0, saved = 0, untidy = 0, unreadable = 0;
    normalise::UnsavedWorkbooks unsaved, failedWorkbooks;
    bool failed = false;  // the run ended at a failure
    std::string unreadableList;  // why the listing ended early
    try {
        RunInOrder(
            [&] { return source->Next(); }, a.check || !excelServes ? JobCount(a.jobs) : 1,
            [&](const std::string& path) {
                WorkbookResult r = ProcessWorkbook(path, a.options, a.check, saver);
                r.path = path;
                return r;
            },
            // A workbook that fails ends only itself, as in the batch run; a
            // server that cannot be started ends the run.
            [&](const WorkbookResult& r) { return r.outcome == Outcome::Failed && r.endsRun; },
            [&](std::size_t i, const WorkbookResult& r) {
                progress.Clear();
                report(r);
                ++checked;
                switch (r.outcome) {
                    case Outcome::Saved: ++saved; break;
                    case Outcome::NotSaved: unsaved.Add({r.path, r.error}); break;
                    case Outcome::Failed:
                        if (r.endsRun) failed = true;
                        else failedWorkbooks.Add({r.path, r.error});
                        break;
                    case Outcome::Untidy: ++untidy; break;
                    case Outcome::CannotOpen: ++unreadable; break;
                    default: break;
                }
                progress.Show(i + 1, r.path);
            });
    } catch (const std::exception& e) {
        unreadableList = e.what();
    }
    progress.Clear();
    // The renames of the run reach the disk together, as in the batch run.
    platform::FlushReplacedFolders();

    // After a failure the rest is listed, not started: counted, the first
    // few named, and each one reported in --json.
    normalise::FirstFew<std::string> notStarted;  // --json reports them all
    if (failed && unreadableList.empty()) {
        try {
            while (std::optional<std::string> path = source->Next()) {
                notStarted.Add(*path);
                if (a.json) {
                    WorkbookResult r;
                    r.path = *path;
                    s.out << JsonReport(r, s.language);
                }
            }
        } catch (const std::exception& e) {
            unreadableList = e.what();
        }
        s.out.flush();
    }

    std::ostream& summary = a.json ? s.err : s.out;
    using language::Format;
    const auto count = [](std::size_t n) { return std::to_string(n); };
    if (!unreadableList.empty()) {
        s.err << platform::ErrorReportText(language::Translate(s.language, unreadableList)) << "\n";
        // The first folder itself: nothing was done, as when a list cannot be opened.
        if (checked == 0) return kBadUsage;
    }
    if (a.check) {
        summary << Format(s.language, "%1 件のブックを確認しました: 指定の状態でないブック %2 件、開けないブック %3 件",
                          {count(checked), count(untidy), count(unreadable)})
                << "\n";
        return unreadable > 0 || !unreadableList.empty() ? kBadUsage : untidy > 0 ? kFailed : kSuccess;
    }
    if (failed) {
        summary << Format(s.language, "Excel.Application を起動できなかったため、以降のブックは開始しませんでした。", {})
                << "\n";
        summary << Format(s.language, "保存したブック: %1 件", {count(saved)}) << "\n";
        const auto list = [&](const char* heading, const normalise::UnsavedWorkbooks& books) {
            if (books.empty()) return;
            summary << Format(s.language, heading, {count(books.count)}) << "\n";
            for (const normalise::UnsavedWorkbook& w : books.shown)
                summary << "  " << w.name << ": " << language::Translate(s.language, w.reason) << "\n";
            if (books.NotShown() > 0)
                summary << "  " << Format(s.language, "ほか %1 件", {count(books.NotShown())}) << "\n";
        };
        list("処理できなかったブック (%1 件):", failedWorkbooks);
        list("保存できなかったブック (%1 件):", unsaved);
        summary << Format(s.language, "開始しなかったブック (%1 件):", {count(notStarted.count)}) << "\n";
        for (const std::string& p : notStarted.shown) summary << "  " << p << "\n";
        if (notStarted.NotShown() > 0)
            summary << "  "
                    << Format(s.language, "ほか %1 件 (すべては --json で表示できます)", {count(notStarted.NotShown())})
                    << "\n";
        return kFailed;
    }
    if (!unreadableList.empty()) {
        summary << Format(s.language, "フォルダを読めないため、以降のブックは開始しませんでした。", {}) << "\n";
        summary << Format(s.language, "保存したブック: %1 件", {count(saved)}) << "\n";
        return kBadUsage;
    }
    summary << language::Translate(s.language, normalise::CompletionMessage(unsaved, failedWorkbooks)) << "\n";
    return unsaved.empty() && failedWorkbooks.empty() ? kSuccess : kFailed;
}

}  // namespace cli
