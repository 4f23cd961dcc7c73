#include "cli/ordered_jobs.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace cli {

std::size_t RunInOrder(const std::function<std::optional<std::string>()>& next, unsigned jobs,
                       const std::function<WorkbookResult(const std::string&)>& work,
                       const std::function<bool(const WorkbookResult&)>& stops,
                       const std::function<void(std::size_t, const WorkbookResult&)>& done) {
    if (jobs <= 1) {
        for (std::size_t i = 0;; ++i) {
            const std::optional<std::string> path = next();
            if (!path) return i;
            const WorkbookResult result = work(*path);
            done(i, result);
            if (stops(result)) return i + 1;
        }
    }

    const std::size_t window = 4 * static_cast<std::size_t>(jobs);
    std::mutex mutex;        // everything below
    std::mutex sourceMutex;  // next()
    std::condition_variable ready;  // a result is in, or nothing more will be started
    std::condition_variable space;  // a result was handed back
    std::deque<std::optional<WorkbookResult>> pending;  // from `handed` on, in order
    std::size_t started = 0, handed = 0;
    bool stopped = false, ended = false;
    std::exception_ptr failure;

    const auto worker = [&] {
        for (;;) {
            std::size_t i;
            std::string path;
            {
                // One thread at a time takes the next path, in order; reading
                // a folder for it does not keep the others from handing in
                // their results.
                const std::lock_guard<std::mutex> taking(sourceMutex);
                {
                    std::unique_lock<std::mutex> lock(mutex);
                    space.wait(lock, [&] { return stopped || ended || started - handed < window; });
                    if (stopped || ended) return;
                }
                std::optional<std::string> taken;
                std::exception_ptr raised;
                try {
                    taken = next();
                } catch (...) {
                    raised = std::current_exception();
                }
                std::lock_guard<std::mutex> lock(mutex);
                if (!taken) {
                    if (raised) failure = raised;
                    stopped = stopped || raised;
                    ended = true;
                    ready.notify_one();
                    space.notify_all();
                    return;
                }
                i = started++;
                pending.emplace_back();
                path = std::move(*taken);
            }
            WorkbookResult result;
            try {
                result = work(path);
            } catch (const std::exception& e) {
                result.outcome = Outcome::Failed;
                result.error = e.what();
                result.endsRun = true;  // work that raises is no workbook's failure
            }
            bool stops_now = false;
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (!stopped && stops(result)) stopped = stops_now = true;
                pending[i - handed] = std::move(result);
            }
            ready.notify_one();  // only the calling thread waits for results
            // Others may be waiting for room that a stop will never give.
            if (stops_now) space.notify_all();
        }
    };

    {
        std::vector<std::jthread> threads;  // joined on every way out
        for (unsigned t = 0; t < jobs; ++t) threads.emplace_back(worker);
        // A failure in done() lets the threads finish what they hold and end,
        // rather than wait for room that would never come.
        const auto stopAll = [&] {
            {
                std::lock_guard<std::mutex> lock(mutex);
                stopped = true;
            }
            space.notify_all();
        };
        try {
            for (;;) {
                WorkbookResult result;
                std::size_t index;
                {
                    std::unique_lock<std::mutex> lock(mutex);
                    // The next in order is handed back once it is finished; once
                    // nothing more will be started, the end of what was started ends it.
                    ready.wait(lock, [&] {
                        return (!pending.empty() && pending.front().has_value()) ||
                               ((stopped || ended) && handed == started);
                    });
                    if (pending.empty() || !pending.front()) break;
                    result = std::move(*pending.front());
                    pending.pop_front();
                    index = handed++;
                }
                space.notify_one();  // room for one more
                done(index, result);
            }
        } catch (...) {
            stopAll();
            throw;
        }
    }
    if (failure) std::rethrow_exception(failure);
    return handed;
}

}  // namespace cli
