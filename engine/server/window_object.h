#pragma once
// The active window: it shows the active sheet of the active workbook, and
// its zoom, scroll position and view are that sheet's (first window's) view.
#include <memory>

#include "automation/dispatch.h"
#include "engine/server/excel_state.h"

namespace engine::server {

class WindowObject : public automation::Dispatch {
public:
    explicit WindowObject(std::shared_ptr<OpenWorkbook> workbook);
    automation::Variant Invoke(std::string_view member, automation::CallKind kind,
                               std::span<const automation::Variant> args) override;

private:
    std::shared_ptr<OpenWorkbook> workbook_;
};

}  // namespace engine::server
