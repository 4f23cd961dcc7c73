#pragma once
// A run of tidybook-batch that is not the window's plain batch run over one
// folder: a check, a list of workbooks, subfolders, several workbooks at
// once, or the JSON report.
#include <istream>
#include <ostream>

#include "automation/registry.h"
#include "cli/arguments.h"
#include "cli/run_passwords.h"
#include "language/language.h"

namespace cli {

struct RunStreams {
    std::istream& in;   // the list for "--files-from -"
    std::ostream& out;  // reports
    std::ostream& err;  // failures, and progress when `progress` is set
    bool progress = false;  // standard error is a terminal
    language::Language language = language::Language::Japanese;  // of every text written
};

// `servers` answers "Excel.Application" for a run that saves; `excelServes`
// says whether that is Excel rather than the built-in engine. A check always
// reads with the built-in engine, which takes passwords to open from
// `passwords` (may be null). Exit codes as --help gives them.
int RunWorkbooks(const Arguments& arguments, const automation::Registry& servers, bool excelServes,
                 const RunStreams& streams, const std::shared_ptr<RunPasswords>& passwords = {});

}  // namespace cli
