#pragma once
// The "Excel.Application" object of the built-in engine: one instance per
// CreateOleObject, with no window of its own.
#include <memory>

#include "automation/dispatch.h"
#include "engine/server/excel_state.h"

namespace engine::server {

class ApplicationObject : public automation::Dispatch {
public:
    explicit ApplicationObject(SaveHook saveHook = {}, passwords::PasswordSourcePtr passwords = {});
    automation::Variant Invoke(std::string_view member, automation::CallKind kind,
                               std::span<const automation::Variant> args) override;

private:
    std::shared_ptr<ExcelState> excel_;
};

}  // namespace engine::server
