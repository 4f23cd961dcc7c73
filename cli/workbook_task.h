#pragma once
// One workbook of a run that is not the window's plain batch run: tidied
// (or, for a check, tidied in memory only) through the normaliser's own
// per-workbook path, with what happened kept for the report.
#include <optional>
#include <string>
#include <vector>

#include "automation/registry.h"
#include "engine/model/view_differences.h"
#include "normalise/run_options.h"

namespace cli {

enum class Outcome { Saved, NotSaved, Failed, NotStarted, Tidy, Untidy, CannotOpen };

// The outcome's name in the JSON report ("saved", "not_saved", ...).
const char* OutcomeName(Outcome outcome);

struct WorkbookResult {
    std::string path;
    Outcome outcome = Outcome::NotStarted;
    std::string error;                  // why it failed or its save was refused
    bool endsRun = false;               // failed as no later workbook could fail otherwise (no server)
    std::vector<std::string> messages;  // the program's messages on the way (page layout refused)
    // What the save changed or, for a check, would change; unknown when a
    // server other than the built-in engine did the work.
    std::optional<std::vector<engine::model::ViewDifference>> changes;
};

// With `check`, the built-in engine applies the options in memory and
// writes nothing: Tidy, Untidy or CannotOpen. Otherwise the workbook is
// normalised and saved by the built-in engine, or, when `servers` is given,
// by whatever serves "Excel.Application" there: Saved, NotSaved (a refused
// save, as the batch run lists it) or Failed (endsRun when the server could
// not be started). Never raises.
WorkbookResult ProcessWorkbook(const std::string& path, const normalise::RunOptions& options, bool check,
                               const automation::Registry* servers);

}  // namespace cli
