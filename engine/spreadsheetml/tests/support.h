#pragma once
// Helpers for the XML Spreadsheet tests: temporary folders and files, the
// tidy state set on the model directly, and Python's checks of our output.
#include <filesystem>
#include <string>

#include "engine/model/workbook_views.h"
#include "engine/spreadsheetml/layout.h"
#include "engine/testdata/test_files.h"

namespace engine::spreadsheetml::testing {

namespace fs = std::filesystem;

using testfiles::ReadFile;
using testfiles::TempDir;
using testfiles::WriteFile;

fs::path CorpusDir();

// The state the tool leaves a workbook in: first sheet active and alone
// selected, first tab shown, on every sheet A1 at the top left (below and
// right of frozen panes), the normal view at 100%.
void Tidy(model::WorkbookViews& book);

// Has Python's xml.etree check, after the tests, that `after` holds the
// same cells as `before` (every Table element) and that the two differ only
// inside WorksheetOptions and ExcelWorkbook; with `tidy`, also that `after`
// reads as tidy.
// The view elements' offsets and bytes, as far as a save and a reading use them.
void ExpectSameLayout(const WorkbookLayout& a, const WorkbookLayout& b);

void PythonCheckSameCells(const fs::path& before, const fs::path& after, bool tidy);

}  // namespace engine::spreadsheetml::testing
