#pragma once
// JSON string literals for the machine-readable report.
#include <string>
#include <string_view>

namespace cli {

// `text` as a quoted JSON string: quotes, backslashes and control
// characters escaped; bytes that are not UTF-8 (a POSIX file name may hold
// any) become U+FFFD, so that the output is always valid UTF-8.
std::string JsonString(std::string_view text);

}  // namespace cli
