#pragma once
// UTF-8 (the core's text) to and from UTF-16 (the system's), and BSTRs.
#include <windows.h>

#include <string>

#include "platform/wide_text.h"

namespace automation::com {

using platform::Narrow;
using platform::Widen;
std::string NarrowBstr(BSTR text);  // a null BSTR is the empty string

}  // namespace automation::com
