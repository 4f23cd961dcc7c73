#pragma once
// A test's hold on the test Excel server's control object: sets up the
// scripted state the server's "Excel.Application" instances share and reads
// what they recorded. Holding it keeps the server process running.
#include <string>
#include <vector>

#include "automation/ole_object.h"
#include "normalise/tests/scripted_excel.h"

namespace automation::com::testing {

class ExcelControl {
public:
    explicit ExcelControl(automation::OleObject control) : control_(std::move(control)) {}

    void Reset() const { control_.Call("Reset"); }
    void SetSheets(const std::vector<normalise::testing::ScriptedSheet>& sheets) const;
    void SetActiveOnOpen(int position) const { control_.Put("ActiveOnOpen", static_cast<std::int32_t>(position)); }
    void FailOn(const std::string& call, const normalise::testing::ScriptedFailure& failure = {}) const;

    std::vector<std::string> Log() const { return Lines("Log"); }
    std::vector<std::string> Opened() const { return Lines("Opened"); }
    int InstancesStarted() const { return control_.Get("InstancesStarted").ToInt(); }
    int LiveObjects() const { return control_.Get("LiveObjects").ToInt(); }
    int Active() const { return control_.Get("Active").ToInt(); }
    int ProcessId() const { return control_.Get("ProcessId").ToInt(); }

private:
    std::vector<std::string> Lines(const char* member) const;
    automation::OleObject control_;
};

}  // namespace automation::com::testing
