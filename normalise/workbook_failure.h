#pragma once
// How a failure inside one workbook's work reaches the run: named after the
// workbook and the step that failed, with the server's own text as the
// reason. A workbook that fails ends only itself; a server that cannot be
// started ends the run.
#include <exception>
#include <string>

#include "platform/error.h"

namespace normalise {

// One workbook could not be opened or tidied; the run goes on with the next.
class WorkbookFailure : public platform::Error {
public:
    using platform::Error::Error;
};

// The server could not be started for a workbook: no later one could be
// either, so the run ends.
class RunFailure : public platform::Error {
public:
    using platform::Error::Error;
};

// The steps of a workbook's work, as a failure names them.
enum class WorkbookStep { Open, ReadSheets, TidySheet, FinalSheet };

// "ブック「name」...: reason" for a failure at `step` (`sheet`: the 1-based
// worksheet of the walk), from the failure in hand. A reason that already
// names the workbook (the engine's own texts do) is kept as it is.
std::string WorkbookFailureText(const std::string& name, WorkbookStep step, int sheet, std::exception_ptr failure);

// A failure's own text for the user; "メモリが足りません" for memory that
// ran out, and a text saying no reason was given where there is none.
std::string FailureReason(std::exception_ptr failure);

// "Excel.Application を起動できないため...: reason" for the server that
// would not start for the workbook `name`.
std::string ServerFailureText(const std::string& name, std::exception_ptr failure);

}  // namespace normalise
