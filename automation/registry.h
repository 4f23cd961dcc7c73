#pragma once
// The servers known by programmatic identifier, as the system registry
// knows them on Windows. The program registers its built-in servers; tests
// register their own.
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "automation/ole_object.h"

namespace automation {

using ServerFactory = std::function<DispatchPtr()>;

class Registry {
public:
    // Replaces a server already registered under the same identifier.
    void Register(std::string progId, ServerFactory factory);
    // Starts a new instance of the server registered for progId (matched
    // without regard to case). Raises automation::Error if there is none.
    OleObject CreateOleObject(std::string_view progId) const;

private:
    std::map<std::string, ServerFactory> servers_;  // keyed by lower-case identifier
};

}  // namespace automation
