#pragma once
// Wildcard patterns as the system's directory search takes them.
#include <string>
#include <string_view>
#include <vector>

namespace listing {

// "*" matches any run of characters (none included), "?" exactly one
// character; letter case is ignored. Both texts are UTF-8.
bool MatchesWildcard(std::string_view name, std::string_view pattern);

bool HasWildcard(std::string_view text);

// The patterns of a ";"-separated mask, in the order written; empty ones
// are dropped because they match nothing.
std::vector<std::string> SplitMask(std::string_view mask);

}  // namespace listing
