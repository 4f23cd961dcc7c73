/*
 * Runs the work inline for one job, otherwise on a pool whose workers claim the next index, store
 * the result in that index's slot and wake the caller, which passes the slots on in order. The
 * mutex guards the slots, the next index and the stop flag.
 */
#include "cli/ordered_jobs.h"

#include <condition_variable>
#include <algorithm>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace cli {

std::size_t RunInOrder(std::size_t count, unsigned jobs, const std::function<WorkbookResult(std::size_t)>& work,
                       const std::function<bool(const WorkbookResult&)>& stops,
                       const std::function<void(std::size_t, const WorkbookResult&)>& done) {
    if (jobs <= 1) {
        for (std::size_t i = 0; i < count; ++i) {
            // Here an exception from work reaches the caller; on the pool it becomes a Failed
            // result.
            const WorkbookResult result = work(i);
            done(i, result);
            if (stops(result)) return i + 1;
        }
        return count;
    }

    std::mutex mutex;
    std::condition_variable ready;
    std::vector<std::optional<WorkbookResult>> results(count);
    std::size_t next = 0;
    bool stopped = false;

    const auto worker = [&] {
        for (;;) {
            std::size_t i;
            {
                std::lock_guard<std::mutex> lock(mutex);
                // Checking and claiming under one lock means next no longer grows once stopped is
                // set, which the caller's wait relies on.
                if (stopped || next >= count) return;
                i = next++;
            }
            WorkbookResult result;
            try {
                result = work(i);
            } catch (const std::exception& e) {
                result.outcome = Outcome::Failed;
                result.error = e.what();
            }
            {
                std::lock_guard<std::mutex> lock(mutex);
                // A Failed result stops the run whatever stops says.
                if (result.outcome == Outcome::Failed || stops(result)) stopped = true;
                results[i] = std::move(result);
            }
            ready.notify_all();
        }
    };

    std::size_t handed = 0;
    {
        std::vector<std::jthread> threads;  // joined on every way out
        const auto n = static_cast<unsigned>(std::min<std::size_t>(jobs, count));
        for (unsigned t = 0; t < n; ++t) threads.emplace_back(worker);
        while (handed < count) {
            WorkbookResult result;
            {
                std::unique_lock<std::mutex> lock(mutex);
                // The next in order is handed back once it is finished; once
                // the run has stopped, one never started ends it.
                ready.wait(lock, [&] { return results[handed].has_value() || (stopped && handed >= next); });
                // Claimed indexes are contiguous and each gets a result. If 0 fails while 1 is
                // running and 2 is unclaimed, 0 and 1 are handed back and the loop ends at 2.
                if (!results[handed]) break;
                result = std::move(*results[handed]);
            }
            // Called without the lock, so slow output does not hold up the workers.
            done(handed, result);
            ++handed;
        }
    }
    return handed;
}

}  // namespace cli
