/*
 * Loads the view state of a workbook into the document's model and writes changes back as splices
 * into the file. Loading leaves two equal models: views_, which callers edit, and original_, which
 * a save compares it with. The differences become splices placed by the byte positions in layout_,
 * so the layout must describe the file now on disk. Platform errors on either path are rethrown
 * with a message that names the file.
 */
#include "engine/spreadsheetml/spreadsheetml_document.h"

#include "engine/ooxml/error.h"
#include "engine/spreadsheetml/book_edits.h"
#include "engine/spreadsheetml/error.h"
#include "engine/spreadsheetml/file_bytes.h"
#include "engine/spreadsheetml/layout_reader.h"
#include "engine/spreadsheetml/sheet_options.h"
#include "engine/spreadsheetml/splice_writer.h"
#include "engine/spreadsheetml/workbook_options.h"

namespace engine::spreadsheetml {

namespace {

[[noreturn]] void CannotOpen(const std::filesystem::path& path, const std::string& reason) {
    throw Error(document::CannotOpenMessage(path, reason));
}

[[noreturn]] void CannotSave(const std::filesystem::path& path, const std::string& reason) {
    throw Error(document::CannotSaveMessage(path, reason));
}

}  // namespace

model::WorkbookViews ReadViews(const WorkbookLayout& layout) {
    model::WorkbookViews views;
    // A null pointer stands for an element the file lacks; such a sheet reads as the defaults.
    views.windows = {ReadWindow(layout.excelWorkbook ? &*layout.excelWorkbook : nullptr)};
    for (const WorksheetLayout& s : layout.sheets) {
        const SheetState state = ReadSheetOptions(s.options ? &*s.options : nullptr);
        model::Sheet sheet;
        sheet.name = s.name;
        sheet.visibility = state.visibility;
        sheet.views = {state.view};
        views.sheets.push_back(std::move(sheet));
    }
    return views;
}

SpreadsheetMlDocument::SpreadsheetMlDocument(std::filesystem::path path) : Document(std::move(path)) { Load(); }

void SpreadsheetMlDocument::Load() {
    // Stamped before the read, so that a change made during it counts as one made after opening.
    stamp_ = document::FileStamp(path_);
    try {
        layout_ = ReadLayout(path_);
    } catch (const ooxml::UnsafeXml& e) {
        // Refusals keep their own reason. The general handler calls the file damaged, so it has to
        // stay last.
        CannotOpen(path_, e.what());
    } catch (const Unsupported& e) {
        CannotOpen(path_, e.what());
    } catch (const platform::Error& e) {
        CannotOpen(path_, std::string("ファイルが壊れています（") + e.what() + "）");
    }
    if (layout_.sheets.empty()) CannotOpen(path_, "ファイルが壊れています（シートが 1 枚もありません）");
    original_ = ReadViews(layout_);
    views_ = original_;
}

void SpreadsheetMlDocument::Save() {
    if (!Changed()) return;
    document::CheckWritable(path_);
    stamp_.CheckUnchanged(path_);
    bool written = false;
    try {
        if (layoutStale_) layout_ = ReadLayout(path_);
        layoutStale_ = false;
        std::vector<Splice> splices;
        {
            FileBytes file(path_);  // closed before the file is replaced: Windows requires it
            splices = BookEdits(layout_, original_, ViewsToWrite(), file);
        }
        // The edits can come out empty although the model changed; file, stamp and layout then
        // stay as they are.
        written = !splices.empty();
        const WrittenLayoutCheck check = [this](const WorkbookLayout& layout) {
            CheckReadBack([&] { return ReadViews(layout); });
        };
        if (written)
            WriteSpliced(path_, layout_.size, std::move(splices), check, layout_.tables ? &*layout_.tables : nullptr);
        else CheckNothingToWrite();
    } catch (const platform::Error& e) {
        CannotSave(path_, e.what());
    }
    // What is on disk now is the new starting point.
    if (written) {
        stamp_ = document::FileStamp(path_);
        layoutStale_ = true;
    }
    // Not reached when a save throws: original_ then keeps the old state and the edits stay
    // pending.
    original_ = views_;
}

std::unique_ptr<document::Document> OpenSpreadsheetMlDocument(const std::filesystem::path& path) {
    return std::make_unique<SpreadsheetMlDocument>(path);
}

}  // namespace engine::spreadsheetml
