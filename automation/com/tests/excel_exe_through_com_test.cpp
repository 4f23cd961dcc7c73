// The normaliser against the scripted "Excel.Application" in another
// process, through our COM client: the same calls as in process, failures
// with the server's own texts, and every reference released in the server.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "automation/com/apartment.h"
#include "automation/com/com_object.h"
#include "automation/com/testing/excel_control.h"
#include "automation/com/testing/test_server_registration.h"
#include "normalise/excel_exe.h"
#include "normalise/workbook_failure.h"
#include "normalise/testing/fakes.h"
#include "normalise/tests/scripted_excel.h"
#include "servers/excel_server.h"

namespace automation::com::testing {
namespace {

using normalise::testing::CallLines;
using normalise::testing::FailureCase;
using normalise::testing::FailureCases;
using normalise::testing::FixedList;
using normalise::testing::RecordingDialogs;
using normalise::testing::ScriptedFailure;
using normalise::testing::ScriptedSheet;

const std::string kPath = "\"C:\\data\\a.xlsx\"";

// One server process for the suite: the control object keeps it running,
// and each test starts from a fresh scripted state.
class ExcelExeThroughCom : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        registration_.emplace();
        apartment_.emplace();
        control_.emplace(OleObject(CreateObject("Tidybook.TestExcelControl")));
    }
    static void TearDownTestSuite() {
        control_.reset();
        apartment_.reset();
        registration_.reset();
    }
    void SetUp() override {
        ASSERT_TRUE(control_);
        control().Reset();
        // As the programs choose: the registered server wins over the engine.
        servers::RegisterExcelApplication(registry);
    }
    static const ExcelControl& control() { return *control_; }

    normalise::SaveStep Run(const normalise::RunOptions& options = {}) {
        return normalise::Excel_Exe(0, list, options, normalise::RunServices{registry, dialogs});
    }

    Registry registry;
    RecordingDialogs dialogs;
    FixedList list{"C:\\data", {"a.xlsx"}};

private:
    static inline std::optional<TestServerRegistration> registration_;
    static inline std::optional<Apartment> apartment_;
    static inline std::optional<ExcelControl> control_;
};

TEST_F(ExcelExeThroughCom, NormalRunMakesExactlyTheInProcessCalls) {
    control().SetSheets({{}, {}, {}});
    control().SetActiveOnOpen(2);
    EXPECT_TRUE(Run().saved);
    EXPECT_EQ(control().Log(), normalise::testing::NormalRunCalls(kPath, 3, 2));
    EXPECT_EQ(control().Opened(), CallLines{"C:\\data\\a.xlsx"});
    EXPECT_EQ(control().InstancesStarted(), 1);
    EXPECT_EQ(control().LiveObjects(), 0);
    EXPECT_TRUE(dialogs.messages.empty());
}

// What a failure at a given call leaves behind, with the server's own text.
TEST_F(ExcelExeThroughCom, FailureTable) {
    for (FailureCase c : FailureCases(kPath)) {
        SCOPED_TRACE(c.name);
        control().Reset();
        control().SetSheets({{}, {}});
        c.failure.message = "Excel が拒否しました: " + c.failingCall;
        control().FailOn(c.failingCall, c.failure);
        bool raised = false;
        normalise::SaveStep save;
        try {
            save = Run();
        } catch (const normalise::WorkbookFailure& e) {
            raised = true;
            EXPECT_EQ(std::string(e.what()), normalise::testing::RaisedText(c, c.failure.message));
        }
        EXPECT_EQ(raised, c.raises);
        if (!c.raises) {
            EXPECT_EQ(save.saved, c.saved);
            // A refused save's reason crosses COM with it.
            EXPECT_EQ(save.refusal, c.saved ? "" : c.failure.message);
        }

        const CallLines log = control().Log();
        const auto failedAt = std::find(log.rbegin(), log.rend(), c.failingCall).base();
        ASSERT_NE(failedAt, log.begin()) << "never called";
        const CallLines after(failedAt, log.end());
        for (const auto& call : c.mustFollow) EXPECT_NE(std::find(after.begin(), after.end(), call), after.end()) << call;
        for (const auto& call : c.mustNotFollow) EXPECT_EQ(std::find(after.begin(), after.end(), call), after.end()) << call;
        EXPECT_EQ(control().InstancesStarted(), 1);
        EXPECT_EQ(control().LiveObjects(), 0);
        EXPECT_TRUE(dialogs.messages.empty());
    }
}

// A failure reaches the caller as the in-process server raises it: same
// kind, same text.
TEST_F(ExcelExeThroughCom, FailuresKeepTheirKindAndText) {
    const ErrorCode kinds[] = {ErrorCode::Failed, ErrorCode::IndexOutOfRange, ErrorCode::TypeMismatch};
    int n = 0;
    for (ErrorCode kind : kinds) {
        SCOPED_TRACE(++n);
        const std::string text = "拒否しました (" + std::to_string(n) + ")";
        control().FailOn("app.Workbooks get", {.occurrence = n, .code = kind, .message = text});
        const OleObject app = registry.CreateOleObject("Excel.Application");
        try {
            app.Get("Workbooks");
            ADD_FAILURE() << "no failure";
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), kind);
            EXPECT_EQ(std::string(e.what()), text);
        }
    }
    // A member the server does not have: called, recorded, and refused
    // with the name, as in process.
    const OleObject app = registry.CreateOleObject("Excel.Application");
    const OleObject books(app.Get("Workbooks").ToObject());
    try {
        books.Get("NoSuchMember");
        ADD_FAILURE() << "no failure";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), ErrorCode::UnknownName);
        EXPECT_EQ(std::string(e.what()), Error::UnknownName("nosuchmember").what());
    }
    EXPECT_EQ(control().Log().back(), "workbooks.NoSuchMember get");
}

}  // namespace
}  // namespace automation::com::testing
