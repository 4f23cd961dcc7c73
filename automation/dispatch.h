#pragma once
// The server side of a late-bound call: an object that looks a member up by
// name when it is called. Servers match names without regard to case.
#include <span>
#include <string_view>

#include "automation/variant.h"

namespace automation {

enum class CallKind {
    Get,     // method or property get: the result is used
    Method,  // method: the result is not used
    Put,     // property put: the value is the last argument
};

class Dispatch {
public:
    virtual ~Dispatch() = default;
    virtual Variant Invoke(std::string_view member, CallKind kind, std::span<const Variant> args) = 0;
};

const char* CallKindName(CallKind kind);

}  // namespace automation
