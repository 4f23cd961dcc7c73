#include "support.h"

#include <atomic>
#include <cctype>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/testdata/python_checks.h"
#include "platform/paths.h"

namespace engine::spreadsheetml::testing {

fs::path CorpusDir() { return fs::path(TIDYBOOK_TESTDATA) / "corpus"; }

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const fs::path& p, const std::string& data) {
    std::ofstream out(p, std::ios::binary);
    out << data;
}

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("ssml-") + (info ? info->name() : "x") + "-" + std::to_string(++counter);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') c = '_';
    path_ = fs::temp_directory_path() / name;
    fs::remove_all(path_);
    fs::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    // Files a test made read-only too (Windows removes no read-only file).
    for (const auto& entry : fs::directory_iterator(path_, ec))
        fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

fs::path TempDir::Write(const std::string& name, const std::string& data) const {
    const fs::path path = path_ / platform::PathFromUtf8(name);
    WriteFile(path, data);
    return path;
}

namespace {

void SelectA1(model::SheetView& view) {
    const model::Pane active = view.panes ? view.panes->active : model::Pane::TopLeft;
    model::Selection* selection = nullptr;
    for (model::Selection& s : view.selections)
        if (s.pane == active) selection = &s;
    if (!selection) return;  // a pane without a selection has A1 selected
    selection->activeCell = {};
    selection->activeRange = 0;
    selection->ranges = {model::CellRange{}};
}

}  // namespace

void Tidy(model::WorkbookViews& book) {
    for (model::Window& w : book.windows) w.activeTab = w.firstTab = 0;
    for (std::size_t i = 0; i < book.sheets.size(); ++i) {
        for (auto& slot : book.sheets[i].views) {
            if (!slot) slot.emplace();
            model::SheetView& v = *slot;
            v.tabSelected = i == 0;
            if (v.mode != model::ViewMode::Normal) {
                v.mode = model::ViewMode::Normal;
                v.zoom = v.zoomNormal && *v.zoomNormal ? v.zoomNormal : std::nullopt;
            }
            if (v.zoom.value_or(100) != 100) v.zoom = v.zoomNormal = 100;
            v.topLeft = {};
            if (v.panes && v.panes->state != model::PaneState::Split)
                v.panes->topLeft = model::CellRef{static_cast<int>(v.panes->xSplit) + 1, static_cast<int>(v.panes->ySplit) + 1};
            SelectA1(v);
        }
    }
}

void PythonCheckSameCells(const fs::path& before, const fs::path& after, bool tidy) {
    tidybook::testing::PythonCheck check(SSML_TEST_CHECKS, after.filename().string());
    std::vector<std::string> args = {check.Add(before, "before.xml"), check.Add(after, "after.xml")};
    if (tidy) args.push_back("--tidy");
    check.Expect(SSML_TEST_CHECK_SCRIPT, args);
}

}  // namespace engine::spreadsheetml::testing
