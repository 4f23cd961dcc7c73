#pragma once
// A scripted stand-in for "Excel.Application" that records every call made
// on it ("object.Member kind args") and fails the calls a test names.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "automation/error.h"
#include "automation/registry.h"

namespace normalise::testing {

struct ScriptedSheet {
    bool worksheet = true;  // false: a chart sheet
    int zoom = 100;
    bool visible = true;
};

struct ScriptedFailure {
    int occurrence = 0;  // fail only the n-th matching call (1-based); 0: every one
    automation::ErrorCode code = automation::ErrorCode::Failed;
    std::string message = {};  // default: "Excel refused: <call>"
};

class ScriptedExcel {
public:
    // The workbook every Open opens.
    std::vector<ScriptedSheet> sheets = {{}, {}};
    int activeOnOpen = 1;  // position among all sheets

    void FailOn(const std::string& call, ScriptedFailure failure = {});
    // A new application instance ("app"), as registering under
    // "Excel.Application" starts one for each CreateOleObject.
    automation::DispatchPtr Start();
    void RegisterIn(automation::Registry& registry);

    std::vector<std::string> log;
    std::vector<std::string> opened;  // paths handed to Open
    int instancesStarted = 0;
    int liveObjects = 0;  // references handed out and not yet released

    // Called by the scripted objects.
    void Record(const std::string& call);
    int active = 0;
    bool isOpen = false;

private:
    std::map<std::string, ScriptedFailure> failures_;
    std::map<std::string, int> seen_;
};

// The exact calls of a normal run (design options), shared by the tests
// that drive Excel_Exe in process and through COM. quotedPath is the
// workbook path as the log shows it, in double quotes.
using CallLines = std::vector<std::string>;
CallLines OpeningCalls(const std::string& quotedPath, int activeOnOpen);
CallLines TidySheetCalls(int k);  // the walk's calls for the k-th sheet
extern const CallLines kSaveCalls;
extern const CallLines kCleanUpCalls;
// All of it for a workbook of `sheets` worksheets.
CallLines NormalRunCalls(const std::string& quotedPath, int sheets, int activeOnOpen);

// What a failure at one call of a normal run over two worksheets leaves
// behind, wherever the server runs.
struct FailureCase {
    const char* name;
    std::string failingCall;
    ScriptedFailure failure;
    bool raises;              // the failure leaves Excel_Exe
    bool saved;               // the result when it does not
    CallLines mustFollow;     // calls that still happen after the failure
    CallLines mustNotFollow;  // calls that must not happen
    // When it raises: the failure's text, the server's own in place of %1.
    std::string message = {};
};
// `c.message` with the server's text in place.
std::string RaisedText(const FailureCase& c, const std::string& serverText);
std::vector<FailureCase> FailureCases(const std::string& quotedPath);

}  // namespace normalise::testing
