/*
 * Prepares inputs for the document tests and takes saved packages apart again. Package parts are
 * looked up by name through zip::Archive, then swapped into a new package or inflated; a record
 * part can be cut into its raw records. Tidy works on the model alone and touches no file.
 */
#include "support.h"

#include <fstream>
#include <random>
#include <sstream>

#include "engine/xlsb/record_stream.h"
#include "engine/zip/zip.h"

namespace engine::xlsb::support {

fs::path Corpus() { return fs::path(TIDYBOOK_TESTDATA) / "corpus"; }

std::vector<fs::path> CorpusPackages() {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(Corpus()))
        if (e.path().extension() == ".xlsb" && ReadFile(e.path()).rfind("PK", 0) == 0) files.push_back(e.path());
    // Directory iteration has no fixed order, so sorting gives every run the same sequence.
    std::sort(files.begin(), files.end());
    return files;
}

void ReplacePart(const fs::path& package, const std::string& name, const std::string& content, const fs::path& target) {
    const zip::Archive archive(package);
    const zip::Entry* e = archive.Find(name);
    // A missing part throws here, whereas PartContent turns it into an empty string.
    if (!e) throw std::runtime_error("no part " + name);
    zip::Rewrite(archive, {{name, content, e->uncompressedSize}}, target);
}

std::string PartContent(const fs::path& package, const std::string& name) {
    const zip::Archive archive(package);
    const zip::Entry* e = archive.Find(name);
    return e ? archive.ReadAll(*e, std::size_t{1} << 30) : std::string();
}

std::vector<RawRecord> Records(const std::string& part) {
    std::vector<RawRecord> out;
    RecordStream stream(part);
    while (const auto r = stream.Next()) out.push_back({r->type, r->offset, part.substr(r->offset, r->Length())});
    return out;
}

void Tidy(model::WorkbookViews& book) {
    for (model::Window& w : book.windows) w.activeTab = w.firstTab = 0;
    for (std::size_t i = 0; i < book.sheets.size(); ++i) {
        model::Sheet& sheet = book.sheets[i];
        if (!sheet.views[0]) sheet.views[0] = model::SheetView{};
        for (auto& view : sheet.views) {
            if (!view) continue;
            view->tabSelected = i == 0;
            view->zoom = 100;
            // A chart sheet gets only its tab selection and zoom set; the cell-based fields below
            // are left alone.
            if (sheet.kind == model::SheetKind::Chartsheet) continue;
            view->mode = model::ViewMode::Normal;
            view->zoomNormal = 100;
            view->topLeft = {1, 1};
            model::Pane pane = model::Pane::TopLeft;
            if (view->panes) {
                pane = view->panes->active;
                // For frozen panes the splits count cells: xSplit 2 and ySplit 1 put the corner at
                // column 3, row 2. A plain split keeps its corner.
                if (view->panes->state != model::PaneState::Split)
                    view->panes->topLeft = model::CellRef{1 + static_cast<int>(view->panes->xSplit),
                                                          1 + static_cast<int>(view->panes->ySplit)};
            }
            model::Selection a1;
            a1.pane = pane;
            view->selections = {a1};
        }
    }
}

}  // namespace engine::xlsb::support
