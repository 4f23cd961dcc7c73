/*
 * Gives a client hold of a ScriptedExcel through member names, compared without regard to case.
 * Invoke tries the members that change the state first, so a put that is left over must be an
 * unknown name, and then those that read it. Control keeps only a reference: a change made through
 * it is at once seen by whoever else uses the same state.
 */
#include "automation/com/testing/server_control.h"

#include <windows.h>

#include <sstream>

#include "automation/error.h"
#include "platform/text.h"

namespace automation::com::testing {

namespace {

using normalise::testing::ScriptedExcel;
using normalise::testing::ScriptedFailure;
using normalise::testing::ScriptedSheet;

std::string Join(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines) out += (out.empty() ? "" : "\n") + line;
    return out;
}

std::vector<ScriptedSheet> ParseSheets(const std::string& text) {
    std::vector<ScriptedSheet> sheets;
    std::istringstream in(text);
    std::string token;
    while (in >> token) {
        ScriptedSheet sheet;
        // A token read with >> has at least one character, so token[0] exists.
        if (token[0] == 'c') sheet.worksheet = false;
        else if (token[0] != 'w') throw Error(ErrorCode::Failed, "シートの指定が正しくありません: " + token);
        // "c85" is a chart sheet at zoom 85; a bare "w" keeps the zoom a new ScriptedSheet starts
        // with.
        if (token.size() > 1) sheet.zoom = Variant(token.substr(1)).ToInt();
        sheets.push_back(sheet);
    }
    return sheets;
}

class Control : public Dispatch {
public:
    explicit Control(ScriptedExcel& excel) : excel_(excel) {}

    Variant Invoke(std::string_view member, CallKind kind, std::span<const Variant> args) override {
        const std::string m = platform::ToLower(member);
        if (m == "reset") {
            // Objects that clients still hold outlast the reset, so their count is carried over;
            // LiveObjects would be too low without it.
            const int live = excel_.liveObjects;
            excel_ = ScriptedExcel{};
            excel_.liveObjects = live;
            return {};
        }
        if (m == "sheets" && kind == CallKind::Put) {
            // The value being put is the last argument, and a put must bring at least one.
            excel_.sheets = ParseSheets(args.back().ToString());
            return {};
        }
        if (m == "activeonopen" && kind == CallKind::Put) {
            excel_.activeOnOpen = args.back().ToInt();
            return {};
        }
        // With any other number of arguments the call falls through and ends as an unknown name.
        if (m == "failon" && args.size() == 4) {
            excel_.FailOn(args[0].ToString(), ScriptedFailure{args[1].ToInt(), static_cast<ErrorCode>(args[2].ToInt()),
                                                              args[3].ToString()});
            return {};
        }
        if (kind == CallKind::Put) throw Error::UnknownName(std::string(member));
        if (m == "log") return Variant(Join(excel_.log));
        if (m == "opened") return Variant(Join(excel_.opened));
        if (m == "instancesstarted") return Variant(static_cast<std::int32_t>(excel_.instancesStarted));
        if (m == "liveobjects") return Variant(static_cast<std::int32_t>(excel_.liveObjects));
        // The process this object runs in, which for a client of a local server is not its own.
        if (m == "processid") return Variant(static_cast<std::int32_t>(GetCurrentProcessId()));
        if (m == "active") return Variant(static_cast<std::int32_t>(excel_.active));
        throw Error::UnknownName(std::string(member));
    }

private:
    // Not owned: the state must outlive the control object.
    ScriptedExcel& excel_;
};

}  // namespace

DispatchPtr NewServerControl(ScriptedExcel& excel) { return std::make_shared<Control>(excel); }

}  // namespace automation::com::testing
