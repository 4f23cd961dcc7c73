#pragma once
// A failed COM call as an automation::Error: the code our callers tell apart,
// and a text for the user. The server's own description comes first, then
// the system's text for the result code, then our own Japanese text (Wine,
// for one, has no system texts for the automation codes).
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "automation/error.h"

namespace automation::com {

// The system's text for an HRESULT in the user's language, without the
// trailing line break; nullopt when the system has none.
std::optional<std::string> SystemErrorText(long hr);

using SystemTextLookup = std::function<std::optional<std::string>(long hr)>;

ErrorCode ErrorCodeFor(long hr);

// The result our servers give for ErrorCode::PasswordRefused: a code of
// their own interface (FACILITY_ITF), which no system component raises.
inline constexpr long kPasswordRefusedScode = static_cast<long>(0x80040201L);
// ErrorCode::Cancelled: the system's "the operation was cancelled by the
// user" (HRESULT_FROM_WIN32(ERROR_CANCELLED)).
inline constexpr long kCancelledScode = static_cast<long>(0x800704C7L);

// `name` is the member called or the identifier created: the texts for an
// unknown name or an unregistered class name it.
Error ErrorFromHResult(long hr, std::string_view name, std::string_view description = {},
                       const SystemTextLookup& systemText = SystemErrorText);

// A DISP_E_EXCEPTION report: the code is scode, or wCode as an application
// error (FACILITY_CONTROL, as servers raise numbered errors) when scode is 0.
Error ErrorFromException(long scode, unsigned short wCode, std::string_view name, std::string_view description,
                         const SystemTextLookup& systemText = SystemErrorText);

}  // namespace automation::com
