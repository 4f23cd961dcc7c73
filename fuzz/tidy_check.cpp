/*
 * Runs a workbook file through open, tidy, save and reopen, and aborts with a message on stderr
 * where the result breaks a rule. CheckTidyRoundTrip drives this: Tidy changes the opened
 * document's views in place, Save writes them, and a fresh open supplies the views that CheckTidy
 * inspects. TempFile puts input bytes on disk for the openers, which take a path.
 */
#include "fuzz/tidy_check.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "engine/model/excel_window.h"
#include "platform/error.h"

namespace fuzz {

using engine::model::SheetKind;
using engine::model::WorkbookViews;

namespace {

// Aborts instead of throwing, so no catch clause on the way can swallow a violation.
[[noreturn]] void Violated(const char* what) {
    std::fprintf(stderr, "tidy property violated: %s\n", what);
    std::abort();
}

bool IsWorksheet(const engine::model::Sheet& sheet) { return sheet.kind == SheetKind::Worksheet; }

void CheckTidy(const WorkbookViews& book) {
    namespace model = engine::model;
    bool first = true;
    for (std::size_t i = 0; i < book.sheets.size(); ++i) {
        const model::Sheet& sheet = book.sheets[i];
        if (!IsWorksheet(sheet)) continue;
        // A hidden first worksheet is exempt, since Tidy calls KeepActiveTabVisible after
        // activating it.
        if (first && sheet.visibility == model::Visibility::Visible && model::ActiveTab(book) != i)
            Violated("the first worksheet is not active");
        first = false;
        model::Sheet copy = sheet;
        const model::SheetView& view = model::FirstWindowView(copy);
        if (model::Mode(view) != model::ViewMode::Normal) Violated("view mode is not normal");
        if (model::Zoom(view) != 100) Violated("zoom is not 100");
        // Panes in a state other than Split excuse the scroll position: row 5 passes there, but
        // fails in a sheet that is split or has no panes.
        if (model::ScrollRow(view) != 1 && !(view.panes && view.panes->state != model::PaneState::Split))
            Violated("not scrolled to the first row");
        if (model::ScrollColumn(view) != 1 && !(view.panes && view.panes->state != model::PaneState::Split))
            Violated("not scrolled to the first column");
    }
}

}  // namespace

void Tidy(WorkbookViews& book) {
    namespace model = engine::model;
    std::optional<std::size_t> firstWorksheet;
    for (std::size_t i = 0; i < book.sheets.size(); ++i) {
        model::Sheet& sheet = book.sheets[i];
        if (!IsWorksheet(sheet)) continue;
        if (!firstWorksheet) firstWorksheet = i;
        model::ActivateTab(book, i);
        model::SheetView& view = model::FirstWindowView(sheet);
        model::SetScrollRow(view, 1);
        model::SetScrollColumn(view, 1);
        model::SelectA1(view);
        model::SetMode(view, model::ViewMode::Normal);
        model::SetZoom(view, 100, sheet.kind);
    }
    // The loop leaves the last worksheet active, so the first is activated again here: with
    // worksheets at 1 and 2, tab 2 was active and 1 takes over. A book without worksheets skips
    // this.
    if (firstWorksheet) model::ActivateTab(book, *firstWorksheet);
    model::KeepActiveTabVisible(book);
}

void CheckTidyRoundTrip(const std::filesystem::path& path, const Opener& open) {
    std::unique_ptr<engine::document::Document> doc;
    try {
        doc = open(path);
    } catch (const platform::Error&) {
        return;  // a clean refusal
    }
    Tidy(doc->Views());
    const WorkbookViews tidied = doc->Views();
    // Taken before Save, to show whether a refused save left the file alone.
    const std::string before = ReadBytes(path);
    try {
        doc->Save();
    } catch (const platform::Error&) {
        if (ReadBytes(path) != before) Violated("a refused save changed the file");
        return;
    }
    doc.reset();

    std::unique_ptr<engine::document::Document> again;
    try {
        again = open(path);
    } catch (const platform::Error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        Violated("the saved file does not open");
    }
    // Must come before the second Tidy, which would overwrite the very values CheckTidy looks at.
    CheckTidy(again->Views());
    if (again->Views().sheets.size() != tidied.sheets.size()) Violated("the sheets changed");
    Tidy(again->Views());
    if (again->Changed()) Violated("a second tidy changes the saved file");
}

TempFile::TempFile(const std::string& name, const void* data, std::size_t size) {
    const char* tmp = std::getenv("TMPDIR");
    // The process id keeps targets running in parallel from overwriting each other's input of the
    // same name.
    const std::filesystem::path dir =
        std::filesystem::path(tmp && *tmp ? tmp : "/tmp") / ("tidybook-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    path_ = dir / name;
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out.flush()) std::abort();
}

TempFile::~TempFile() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
    std::filesystem::remove(path_.parent_path(), ignored);  // only once empty
}

// A file that cannot be opened reads as empty.
std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace fuzz
