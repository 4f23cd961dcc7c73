// Which server "Excel.Application" is: the registered one while the system
// knows it, the built-in engine as soon as it does not.
#include <gtest/gtest.h>

#include <optional>

#include "automation/com/apartment.h"
#include "automation/com/com_dispatch.h"
#include "automation/com/com_object.h"
#include "automation/com/testing/excel_control.h"
#include "automation/com/testing/test_server_registration.h"
#include "servers/excel_server.h"

namespace automation::com::testing {
namespace {

using servers::ExcelServerKind;

TEST(ServerChoiceThroughCom, RegisteredServerWhileRegisteredBuiltInEngineAfter) {
    Apartment apartment;
    Registry registry;
    servers::RegisterExcelApplication(registry);
    ASSERT_EQ(servers::CurrentExcelServer(), ExcelServerKind::BuiltInEngine);

    std::optional<TestServerRegistration> registration(std::in_place);
    // Held past the registration, so the same server process can tell
    // whether anything still reaches it.
    const ExcelControl control(OleObject(CreateObject("Tidybook.TestExcelControl")));
    control.Reset();
    EXPECT_EQ(servers::CurrentExcelServer(), ExcelServerKind::Excel);
    registry.CreateOleObject("Excel.Application").Put("Visible", true);
    EXPECT_EQ(control.InstancesStarted(), 1);
    EXPECT_EQ(control.Log(), std::vector<std::string>{"app.Visible put true"});

    registration.reset();
    EXPECT_EQ(servers::CurrentExcelServer(), ExcelServerKind::BuiltInEngine);
    const DispatchPtr engine = servers::CreateExcelApplication();
    ASSERT_TRUE(engine);
    EXPECT_EQ(ComInterface(engine), nullptr);  // an object in this process
    const OleObject app = registry.CreateOleObject("Excel.Application");
    app.Put("Visible", true);
    EXPECT_TRUE(app.Get("Visible").ToBool());
    EXPECT_EQ(control.InstancesStarted(), 1);
    EXPECT_EQ(control.Log().size(), 1u);
    EXPECT_EQ(control.LiveObjects(), 0);
}

}  // namespace
}  // namespace automation::com::testing
