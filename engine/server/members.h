#pragma once
// Helpers every object of the server uses: member names matched without
// regard to case, argument checks, and failures worded as Excel words them.
#include <span>
#include <string>
#include <string_view>

#include "automation/dispatch.h"
#include "automation/error.h"

namespace engine::server {

bool Is(std::string_view member, std::string_view name);

// Raises BadArgumentCount unless there are exactly n arguments.
void ExpectArgs(std::span<const automation::Variant> args, std::size_t n);
// The value of a property put (its last argument).
const automation::Variant& PutValue(std::span<const automation::Variant> args);

// "Window クラスの Zoom プロパティを設定できません。" and the like.
automation::Error CannotSet(std::string_view className, std::string_view property);
automation::Error CannotGet(std::string_view className, std::string_view property);
automation::Error MethodFailed(std::string_view className, std::string_view method);
automation::Error Failed(const std::string& message);

}  // namespace engine::server
