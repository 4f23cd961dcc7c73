#pragma once
// Servers registered with the system's COM (Windows only): create one by
// programmatic identifier and drive it through the same late-bound
// automation::Dispatch interface as the built-in servers.
#include <string_view>

#include "automation/dispatch.h"

namespace automation::com {

// Starts a new instance of the server registered for progId (CLSCTX_SERVER)
// and returns it as a Dispatch. A progId the system does not know raises
// automation::Error with ErrorCode::ClassNotRegistered; any other failure
// raises automation::Error with the system's reason. Needs COM initialised
// on the calling thread (see automation/com/apartment.h).
DispatchPtr CreateObject(std::string_view progId);

// True when the system knows a class under progId at this moment.
bool IsRegistered(std::string_view progId);

}  // namespace automation::com
