#include "servers/excel_server.h"

#include <gtest/gtest.h>

#include "engine/server/application.h"
#ifdef _WIN32
#include "automation/com/apartment.h"
#include "automation/com/com_object.h"
#endif

namespace servers {
namespace {

class ExcelServer : public testing::Test {
protected:
#ifdef _WIN32
    automation::com::Apartment apartment_;
#endif
};

// Nothing registers "Excel.Application" with the system here (no Excel on
// this machine, none in a fresh Wine prefix).
TEST_F(ExcelServer, WithoutExcelTheBuiltInEngineServes) {
#ifdef _WIN32
    ASSERT_FALSE(automation::com::IsRegistered("Excel.Application"));
#endif
    EXPECT_EQ(CurrentExcelServer(), ExcelServerKind::BuiltInEngine);
    EXPECT_EQ(ExcelServerName(CurrentExcelServer()), "組み込みのブックエンジン");

    const automation::DispatchPtr created = CreateExcelApplication();
    EXPECT_NE(dynamic_cast<engine::server::ApplicationObject*>(created.get()), nullptr);

    // Registered under the identifier the normaliser asks for, in any case.
    automation::Registry registry;
    RegisterExcelApplication(registry);
    const automation::OleObject excel = registry.CreateOleObject("excel.application");
    EXPECT_EQ(excel.Get("Visible"), automation::Variant(false));
    EXPECT_TRUE(excel.GetObject("Workbooks"));
}

TEST_F(ExcelServer, NamesForTheUser) {
    EXPECT_EQ(ExcelServerName(ExcelServerKind::Excel), "インストールされている Excel");
    EXPECT_NE(ExcelServerName(ExcelServerKind::Excel), ExcelServerName(ExcelServerKind::BuiltInEngine));
}

}  // namespace
}  // namespace servers
