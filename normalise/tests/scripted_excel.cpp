/*
 * Simulates the part of Excel's object model that a run touches, recording calls as text and
 * failing them on request. Start hands out an application object, whose answers lead on to the
 * workbook, window and sheet objects. A call enters at Obj::Invoke, is logged through
 * ScriptedExcel::Record, which may throw, and then reaches the Answer of the object's class. Zoom
 * values, the active position and the open flag live in the shared ScriptedExcel, which must
 * outlive the objects. The functions at the end build the expected logs and the failure table.
 */
#include "scripted_excel.h"

#include "automation/dispatch.h"
#include "platform/text.h"

namespace normalise::testing {

namespace {

using automation::CallKind;
using automation::Variant;

// Base of the scripted objects. Constructor and destructor keep liveObjects in step, so a count
// above 0 after a run means that a reference is still held.
class Obj : public automation::Dispatch, public std::enable_shared_from_this<Obj> {
public:
    Obj(ScriptedExcel& excel, std::string name) : excel_(excel), name_(std::move(name)) { ++excel_.liveObjects; }
    ~Obj() override { --excel_.liveObjects; }

    // Logs the member as the caller spelled it, then answers by its lower-case form, since
    // Automation names ignore case. A put of 100 to Zoom on "window" becomes "window.Zoom put
    // 100". Recording comes first, so a call made to fail throws before it can change any state: a
    // refused Open leaves isOpen false.
    Variant Invoke(std::string_view member, CallKind kind, std::span<const Variant> args) override {
        std::string call = name_ + "." + std::string(member) + " " + automation::CallKindName(kind);
        for (const auto& a : args) call += " " + a.Describe();
        excel_.Record(call);
        return Answer(platform::ToLower(member), kind, args);
    }

protected:
    virtual Variant Answer(const std::string& member, CallKind kind, std::span<const Variant> args) = 0;
    automation::DispatchPtr Make(std::shared_ptr<Obj> o) { return o; }
    ScriptedExcel& excel_;
    std::string name_;
};

automation::DispatchPtr MakeSheet(ScriptedExcel& excel, int position);

class Range : public Obj {
public:
    using Obj::Obj;
    Variant Answer(const std::string& m, CallKind, std::span<const Variant>) override {
        if (m == "select") return {};
        throw automation::Error::UnknownName(m);
    }
};

// Keeps no sheet of its own but looks up the active one at each call, so a window fetched earlier
// follows a later Activate.
class Window : public Obj {
public:
    using Obj::Obj;
    Variant Answer(const std::string& m, CallKind kind, std::span<const Variant> args) override {
        // active counts from 1, the vector from 0. Open must have set it: at 0, at() throws
        // std::out_of_range instead of an automation error.
        auto& sheet = excel_.sheets.at(excel_.active - 1);
        if (m == "zoom" && kind == CallKind::Get) return Variant(sheet.zoom);
        if (m == "zoom" && kind == CallKind::Put) {
            // Stored as a number whether it came as 85 or as the text "150", so a later read gives
            // an integer.
            sheet.zoom = args[0].ToInt();
            return {};
        }
        // Accepted but not stored; the log is the one trace of these, and reading them back is an
        // unknown name.
        if ((m == "scrollrow" || m == "scrollcolumn" || m == "view") && kind == CallKind::Put) return {};
        throw automation::Error::UnknownName(m);
    }
};

class Sheet : public Obj {
public:
    // Named by kind and by position among all sheets, so with a chart in second place the second
    // worksheet is logged as "sheet3".
    Sheet(ScriptedExcel& excel, int position)
        : Obj(excel, (excel.sheets.at(position - 1).worksheet ? "sheet" : "chart") + std::to_string(position)),
          position_(position) {}
    Variant Answer(const std::string& m, CallKind, std::span<const Variant> args) override {
        if (m == "activate") {
            excel_.active = position_;
            return {};
        }
        if (m == "index") return Variant(position_);
        // Excel's own values: -1 for a visible sheet, 0 for a hidden one.
        if (m == "visible") return Variant(excel_.sheets.at(position_ - 1).visible ? -1 : 0);
        if (m == "cells" && args.size() == 1) return Variant(Make(std::make_shared<Range>(excel_, "cells")));
        throw automation::Error::UnknownName(m);
    }

private:
    int position_;
};

automation::DispatchPtr MakeSheet(ScriptedExcel& excel, int position) {
    return std::make_shared<Sheet>(excel, position);
}

class SheetsCollection : public Obj {
public:
    using Obj::Obj;
    Variant Answer(const std::string& m, CallKind, std::span<const Variant>) override {
        // Counts chart sheets too, so it can exceed the number of worksheets and is no more than
        // an upper bound for a walk over them.
        if (m == "count") return Variant(static_cast<std::int32_t>(excel_.sheets.size()));
        throw automation::Error::UnknownName(m);
    }
};

class Workbook : public Obj {
public:
    using Obj::Obj;
    Variant Answer(const std::string& m, CallKind, std::span<const Variant> args) override {
        if (m == "sheets" && args.empty()) return Variant(Make(std::make_shared<SheetsCollection>(excel_, "sheets")));
        if (m == "sheets" && args.size() == 1) {
            const int k = args[0].ToInt();
            // Checked before MakeSheet, whose at() would throw std::out_of_range, an error without
            // the index code that callers look for.
            if (k < 1 || k > static_cast<int>(excel_.sheets.size())) throw automation::Error::IndexOutOfRange();
            return Variant(MakeSheet(excel_, k));
        }
        if (m == "worksheets" && args.size() == 1) {
            int k = args[0].ToInt();
            // k goes down at worksheets alone. For sheet, chart, sheet and k = 2, position 1
            // leaves 1, the chart is skipped and position 3 reaches 0, giving sheet3. A k of 0 or
            // less never reaches 0 and ends in the index error.
            for (int pos = 1; pos <= static_cast<int>(excel_.sheets.size()); ++pos)
                if (excel_.sheets[pos - 1].worksheet && --k == 0) return Variant(MakeSheet(excel_, pos));
            throw automation::Error::IndexOutOfRange();
        }
        // These change no state; isOpen stays set after Close until Start clears it.
        if (m == "saved" || m == "save" || m == "close") return {};
        throw automation::Error::UnknownName(m);
    }
};

class WorkbooksCollection : public Obj {
public:
    using Obj::Obj;
    Variant Answer(const std::string& m, CallKind, std::span<const Variant> args) override {
        if (m == "open" && args.size() == 1) {
            excel_.opened.push_back(args[0].ToString());
            excel_.isOpen = true;
            // Opening again starts from activeOnOpen, whatever an earlier run activated. The zooms
            // in sheets are not reset.
            excel_.active = excel_.activeOnOpen;
            // Open answers with an empty value, so the workbook has to be fetched through
            // ActiveWorkBook.
            return {};
        }
        throw automation::Error::UnknownName(m);
    }
};

class Application : public Obj {
public:
    using Obj::Obj;
    Variant Answer(const std::string& m, CallKind, std::span<const Variant>) override {
        if (m == "visible" || m == "quit") return {};
        // Answered before the check of isOpen, because the first workbook can be opened only
        // through this collection.
        if (m == "workbooks") return Variant(Make(std::make_shared<WorkbooksCollection>(excel_, "workbooks")));
        if (!excel_.isOpen) return {};  // Excel answers Nothing without an open workbook
        if (m == "activeworkbook") return Variant(Make(std::make_shared<Workbook>(excel_, "book")));
        if (m == "activesheet") return Variant(MakeSheet(excel_, excel_.active));
        if (m == "activewindow") return Variant(Make(std::make_shared<Window>(excel_, "window")));
        throw automation::Error::UnknownName(m);
    }
};

}  // namespace

// The call must match the logged text exactly, arguments included. Naming the same call again
// replaces its earlier failure.
void ScriptedExcel::FailOn(const std::string& call, ScriptedFailure failure) {
    if (failure.message.empty()) failure.message = "Excel refused: " + call;
    failures_[call] = failure;
}

// The call is logged before it can throw, so a failing call is in the log too. Counts are kept per
// text and survive a cleared log or a new instance. With occurrence 2, "window.ScrollRow put 1"
// passes on the first sheet and throws on the second.
void ScriptedExcel::Record(const std::string& call) {
    log.push_back(call);
    const int n = ++seen_[call];
    if (auto it = failures_.find(call); it != failures_.end()) {
        if (it->second.occurrence == 0 || it->second.occurrence == n)
            throw automation::Error(it->second.code, it->second.message);
    }
}

// Clears the open flag alone; the log, call counts and sheets carry on from earlier instances.
automation::DispatchPtr ScriptedExcel::Start() {
    ++instancesStarted;
    isOpen = false;
    return std::make_shared<Application>(*this, "app");
}

void ScriptedExcel::RegisterIn(automation::Registry& registry) {
    // The factory holds this pointer, so the ScriptedExcel must neither move nor go away while the
    // registry can still start it.
    registry.Register("Excel.Application", [this] { return Start(); });
}

// Expects a worksheet to be active on opening, as a chart would be logged as "chart" with its
// position.
CallLines OpeningCalls(const std::string& quotedPath, int activeOnOpen) {
    return {"app.Visible put true",
            "app.Workbooks get",
            "workbooks.Open call " + quotedPath,
            "app.ActiveWorkBook get",
            "app.ActiveSheet get",
            "sheet" + std::to_string(activeOnOpen) + ".Index get",
            "book.sheets get",
            "sheets.count get"};
}

// k serves both as the worksheet index and in the sheet's name, which agree only if no chart sheet
// comes before it. The window is fetched anew ahead of each access, and the view is set before the
// zoom.
CallLines TidySheetCalls(int k) {
    const std::string s = "sheet" + std::to_string(k);
    return {"book.WorkSheets get " + std::to_string(k),
            s + ".Activate call",
            "app.ActiveWindow get",
            "window.Zoom get",
            "app.ActiveWindow get",
            "window.ScrollRow put 1",
            "app.ActiveWindow get",
            "window.ScrollColumn put 1",
            s + ".Cells get 1",
            "cells.Select call",
            "app.ActiveWindow get",
            "window.View put 1",
            "app.ActiveWindow get",
            "window.Zoom put 100"};
}

// The extern declaration in the header gives these constants external linkage; a namespace-scope
// const would otherwise be local to this source.
const CallLines kSaveCalls = {"app.ActiveWorkBook get", "book.Saved put true", "app.ActiveWorkBook get",
                              "book.Save call"};
const CallLines kCleanUpCalls = {"book.Close call", "app.Quit call"};

// For three sheets this makes 8 opening calls, 3 times 14 for the walk, 2 for the final
// activation, 4 to save and 2 to clean up: 58.
CallLines NormalRunCalls(const std::string& quotedPath, int sheets, int activeOnOpen) {
    CallLines out = OpeningCalls(quotedPath, activeOnOpen);
    for (int k = 1; k <= sheets; ++k) {
        const CallLines sheet = TidySheetCalls(k);
        out.insert(out.end(), sheet.begin(), sheet.end());
    }
    out.insert(out.end(), {"book.WorkSheets get 1", "sheet1.Activate call"});
    out.insert(out.end(), kSaveCalls.begin(), kSaveCalls.end());
    out.insert(out.end(), kCleanUpCalls.begin(), kCleanUpCalls.end());
    return out;
}

// Replaces the first %1 and does not look into the inserted text; a message without %1 comes back
// unchanged.
std::string RaisedText(const FailureCase& c, const std::string& serverText) {
    std::string text = c.message;
    const auto at = text.find("%1");
    return at == std::string::npos ? text : text.replace(at, 2, serverText);
}

// The rows fit the fake's default workbook of two worksheets, and the texts name a.xlsx, so
// quotedPath must lead to a file of that name.
std::vector<FailureCase> FailureCases(const std::string& quotedPath) {
    // This code separates the end of the walk from a failure: the same call, "book.WorkSheets get
    // 2", ends the walk with it and raises with the default code.
    const auto index = automation::ErrorCode::IndexOutOfRange;
    // The two flags are raises, then saved; the two lists are mustFollow, then mustNotFollow. Once
    // the workbook is open, a raise must still be followed by Close and Quit, while a failed Open
    // is followed by Quit without Close. Refusals while saving come back as a result instead.
    // Occurrence 2 of "sheet1.Activate call" picks the final activation, since the first belongs
    // to the walk.
    return {
        {"open fails", "workbooks.Open call " + quotedPath, {}, true, false, {"app.Quit call"},
         {"app.ActiveWorkBook get", "book.Close call", "book.Save call"}, "ブック「a.xlsx」を開けません: %1"},
        {"sheets unreadable", "book.sheets get", {}, true, false, {"book.Close call", "app.Quit call"},
         {"book.WorkSheets get 1", "book.Save call"}, "ブック「a.xlsx」のシートを読み取れません: %1"},
        {"walk call fails", "window.ScrollRow put 1", {.occurrence = 2}, true, false, {"book.Close call", "app.Quit call"},
         {"sheet2.Cells get 1", "sheet1.Activate call", "book.Saved put true", "book.Save call"},
         "ブック「a.xlsx」の 2 番目のワークシートの表示を変更できません: %1"},
        {"zoom refused", "window.Zoom put 100", {}, true, false, {"book.Close call", "app.Quit call"},
         {"book.WorkSheets get 2", "book.Save call"}, "ブック「a.xlsx」の 1 番目のワークシートの表示を変更できません: %1"},
        // Past the last worksheet: the walk ends and the run goes on.
        {"WorkSheets(k) out of range", "book.WorkSheets get 2", {.code = index}, false, true,
         {"book.WorkSheets get 1", "sheet1.Activate call", "book.Save call", "book.Close call", "app.Quit call"},
         {"sheet2.Activate call", "book.WorkSheets get 3"}},
        {"non-index failure of WorkSheets", "book.WorkSheets get 2", {}, true, false, {"book.Close call", "app.Quit call"},
         {"sheet2.Activate call", "book.Save call"}, "ブック「a.xlsx」の 2 番目のワークシートの表示を変更できません: %1"},
        {"final activation refused", "sheet1.Activate call", {.occurrence = 2}, true, false,
         {"book.Close call", "app.Quit call"}, {"book.Save call"},
         "ブック「a.xlsx」で保存時に表示するシートを選べません: %1"},
        {"save refused", "book.Save call", {}, false, false, {"book.Close call", "app.Quit call"}, {}},
        {"Saved refused", "book.Saved put true", {}, false, false, {"book.Close call", "app.Quit call"}, {"book.Save call"}},
        {"close fails", "book.Close call", {}, false, true, {"app.Quit call"}, {}},
        {"quit fails", "app.Quit call", {}, false, true, {}, {}},
    };
}

}  // namespace normalise::testing
