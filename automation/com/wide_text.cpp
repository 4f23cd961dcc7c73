/*
 * Reads a BSTR by its stored length, not to the first zero.
 */
#include "automation/com/wide_text.h"

#include <oleauto.h>

namespace automation::com {

std::string NarrowBstr(BSTR text) {
    if (!text) return {};
    return Narrow(std::wstring_view(text, SysStringLen(text)));
}

}  // namespace automation::com
