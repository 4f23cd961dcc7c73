#include "cli/workbook_run.h"

#include <exception>
#include <fstream>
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

std::vector<std::string> Workbooks(const Arguments& a, std::istream& in) {
    if (a.filesFrom.empty()) return PathWorkbooks(a.paths, a.recursive);
    if (a.filesFrom == "-") return ListedWorkbooks(in, a.nulSeparated);
    std::ifstream file(platform::PathFromUtf8(a.filesFrom), std::ios::binary);
    if (!file) throw platform::Error("ブックの一覧 '" + a.filesFrom + "' を開けません");
    return ListedWorkbooks(file, a.nulSeparated);
}

// "[3/120] path" on one terminal line, rewritten in place and cleared at the end.
class ProgressLine {
public:
    ProgressLine(std::ostream& err, bool shown, std::size_t total) : err_(err), shown_(shown), total_(total) {}
    ~ProgressLine() {
        if (shown_ && written_) err_ << "\r\x1b[K" << std::flush;
    }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;
    void Show(std::size_t done, const std::string& path) {
        if (!shown_) return;
        err_ << "\r\x1b[K[" << done << "/" << total_ << "] " << platform::ExtractFileName(path) << std::flush;
        written_ = true;
    }
    void Clear() {
        if (shown_ && written_) err_ << "\r\x1b[K" << std::flush;
        written_ = false;
    }

private:
    std::ostream& err_;
    bool shown_;
    std::size_t total_;
    bool written_ = false;
};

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
    std::vector<std::string> paths;
    try {
        paths = Workbooks(a, s.in);
    } catch (const std::exception& e) {
        s.err << platform::ErrorReportText(language::Translate(s.language, e.what())) << "\n";
        return kBadUsage;
    }

    // A run that saves uses Excel where it serves; its changes are then not known.
    const automation::Registry* saver = !a.check && excelServes ? &servers : nullptr;
    std::vector<WorkbookResult> results(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) results[i].path = paths[i];
    ProgressLine progress(s.err, s.progress, paths.size());

    const std::size_t started = RunInOrder(
        paths.size(), a.check || !excelServes ? JobCount(a.jobs) : 1,
        [&](std::size_t i) { return ProcessWorkbook(paths[i], a.options, a.check, saver); },
        // A check reads on past a workbook it cannot open; a run that saves
        // stops as the batch run does.
        [&](const WorkbookResult& r) { return r.outcome == Outcome::Failed; },
        [&](std::size_t i, const WorkbookResult& r) {
            results[i] = r;
            results[i].path = paths[i];
            progress.Clear();
            const bool failure = r.outcome == Outcome::Failed || r.outcome == Outcome::CannotOpen;
            if (a.json) s.out << JsonReport(results[i], s.language);
            else (failure ? s.err : s.out) << HumanReport(results[i], s.language);
            s.out.flush();
            progress.Show(i + 1, paths[i]);
        });
    progress.Clear();
    // The renames of the run reach the disk together, as in the batch run.
    platform::FlushReplacedFolders();

    std::size_t untidy = 0, unreadable = 0;
    std::vector<std::string> saved, notStarted;
    std::vector<normalise::UnsavedWorkbook> unsaved;
    bool failed = false;
    for (std::size_t i = 0; i < results.size(); ++i) {
        const WorkbookResult& r = results[i];
        if (i >= started) {
            notStarted.push_back(r.path);
            if (a.json) s.out << JsonReport(r, s.language);
            continue;
        }
        switch (r.outcome) {
            case Outcome::Saved: saved.push_back(r.path); break;
            case Outcome::NotSaved: unsaved.push_back({r.path, r.error}); break;
            case Outcome::Failed: failed = true; break;
            case Outcome::Untidy: ++untidy; break;
            case Outcome::CannotOpen: ++unreadable; break;
            default: break;
        }
    }
    std::ostream& summary = a.json ? s.err : s.out;
    using language::Format;
    const auto count = [](std::size_t n) { return std::to_string(n); };
    if (a.check) {
        summary << Format(s.language, "%1 件のブックを確認しました: 指定の状態でないブック %2 件、開けないブック %3 件",
                          {count(paths.size()), count(untidy), count(unreadable)})
                << "\n";
        return unreadable > 0 ? kBadUsage : untidy > 0 ? kFailed : kSuccess;
    }
    if (failed) {
        summary << Format(s.language, "失敗したブックがあるため、以降のブックは開始しませんでした。", {}) << "\n";
        summary << Format(s.language, "保存したブック (%1 件):", {count(saved.size())}) << "\n";
        for (const std::string& p : saved) summary << "  " << p << "\n";
        if (!unsaved.empty()) {
            summary << Format(s.language, "保存できなかったブック (%1 件):", {count(unsaved.size())}) << "\n";
            for (const normalise::UnsavedWorkbook& w : unsaved)
                summary << "  " << w.name << ": " << language::Translate(s.language, w.reason) << "\n";
        }
        summary << Format(s.language, "開始しなかったブック (%1 件):", {count(notStarted.size())}) << "\n";
        for (const std::string& p : notStarted) summary << "  " << p << "\n";
        return kFailed;
    }
    summary << language::Translate(s.language, normalise::CompletionMessage(unsaved)) << "\n";
    return unsaved.empty() ? kSuccess : kFailed;
}

}  // namespace cli
