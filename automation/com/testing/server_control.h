#pragma once
// The control object of the test Excel server ("Tidybook.TestExcelControl"):
// sets up and reads the one scripted state that every "Excel.Application"
// instance of the server process shares.
//   Reset                          fresh state (objects still alive stay counted)
//   Sheets = "w w c85"             the workbook Open opens: w worksheet, c chart sheet, optional zoom
//   ActiveOnOpen = n
//   FailOn call, occurrence, code, message   (code: automation::ErrorCode as a number; "" message: default)
//   Log, Opened                    lines joined with "\n"
//   InstancesStarted, LiveObjects, Active, ProcessId
#include "automation/dispatch.h"
#include "normalise/tests/scripted_excel.h"

namespace automation::com::testing {

DispatchPtr NewServerControl(normalise::testing::ScriptedExcel& excel);

}  // namespace automation::com::testing
