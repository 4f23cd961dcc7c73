#pragma once
// Runs pieces of work taken one at a time from a source on several threads
// and hands their results back in the source's order, on the calling thread,
// holding no more than a few results per thread at any time.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "cli/workbook_task.h"

namespace cli {

// Calls work(path) for each path that next() gives, until it gives none, on
// up to `jobs` threads (1: all on the calling thread, which a
// single-threaded server needs), and done(i, result) on the calling thread
// for i = 0, 1, ... in the order of next(). next() is called by one thread
// at a time. At most 4 x jobs paths are taken and not yet handed back: a
// thread waits while the results before its next one are not handed back.
// Once a result for which `stops` holds has been produced, no further path
// is taken; the work already started finishes and is handed back. Returns
// how many were started: done was called for exactly these. An exception of
// next() stops the run in the same way and is raised again once everything
// started was handed back.
std::size_t RunInOrder(const std::function<std::optional<std::string>()>& next, unsigned jobs,
                       const std::function<WorkbookResult(const std::string&)>& work,
                       const std::function<bool(const WorkbookResult&)>& stops,
                       const std::function<void(std::size_t, const WorkbookResult&)>& done);

}  // namespace cli
