#pragma once
// Runs numbered pieces of work on several threads and hands their results
// back in number order, on the calling thread.
#include <cstddef>
#include <functional>

#include "cli/workbook_task.h"

namespace cli {

// Calls work(i) for i = 0, 1, ... count-1 on up to `jobs` threads (1: all on
// the calling thread, which a single-threaded server needs) and done(i,
// result) on the calling thread in order of i. Once a result for which
// `stops` holds has been produced, no further i is started; the work already
// started finishes and is handed back. Returns how many were started: done
// was called for exactly these.
std::size_t RunInOrder(std::size_t count, unsigned jobs, const std::function<WorkbookResult(std::size_t)>& work,
                       const std::function<bool(const WorkbookResult&)>& stops,
                       const std::function<void(std::size_t, const WorkbookResult&)>& done);

}  // namespace cli
