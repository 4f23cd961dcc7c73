/*
 * Turns COM status codes into automation::Error. ErrorFromException first settles which code a
 * raised exception stands for, then shares ErrorFromHResult with plain failed calls. The code
 * alone decides the ErrorCode, while the text comes from the first source that has one: the
 * server's description, the system's message, then OwnText.
 */
#include "automation/com/com_error.h"

#include <windows.h>

#include <cstdio>

#include "automation/com/wide_text.h"

namespace automation::com {

std::optional<std::string> SystemErrorText(long hr) {
    wchar_t* buffer = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address in buffer, which
    // LocalFree must release. IGNORE_INSERTS leaves placeholders such as %1 alone, as no arguments
    // are passed for them.
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr,
        static_cast<DWORD>(hr), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    if (n == 0 || !buffer) return std::nullopt;
    std::wstring text(buffer, n);
    LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n')) text.pop_back();
    // A message of line ends only counts as none, so the caller falls back to its own text.
    if (text.empty()) return std::nullopt;
    return Narrow(text);
}

ErrorCode ErrorCodeFor(long hr) {
    // The cast brings the value to the 32-bit signed type of the case constants; a wider long
    // could otherwise miss them.
    switch (static_cast<HRESULT>(hr)) {
        case DISP_E_UNKNOWNNAME:
        case DISP_E_MEMBERNOTFOUND: return ErrorCode::UnknownName;
        case DISP_E_BADINDEX: return ErrorCode::IndexOutOfRange;
        case DISP_E_TYPEMISMATCH: return ErrorCode::TypeMismatch;
        case DISP_E_BADPARAMCOUNT:
        case DISP_E_PARAMNOTOPTIONAL: return ErrorCode::BadArgumentCount;
        case CO_E_CLASSSTRING:
        case REGDB_E_CLASSNOTREG: return ErrorCode::ClassNotRegistered;
        case kPasswordRefusedScode: return ErrorCode::PasswordRefused;
        case kCancelledScode: return ErrorCode::Cancelled;
        default: return ErrorCode::Failed;
    }
}

namespace {

// Our text when neither the server nor the system has one: the standard
// texts where the code has one, the texts a Japanese system gives for the
// two unregistered-class codes, else the code itself.
std::string OwnText(long hr, ErrorCode code, std::string_view name) {
    switch (code) {
        case ErrorCode::UnknownName: return Error::UnknownName(std::string(name)).what();
        case ErrorCode::IndexOutOfRange: return Error::IndexOutOfRange().what();
        case ErrorCode::TypeMismatch: return Error::TypeMismatch().what();
        case ErrorCode::BadArgumentCount: return Error::BadArgumentCount().what();
        default: break;
    }
    if (hr == CO_E_CLASSSTRING) return "無効なクラス文字列です";
    if (hr == REGDB_E_CLASSNOTREG) return "クラスが登録されていません";
    char hex[16];
    // The mask keeps eight digits where long is wider than 32 bits and a negative code would be
    // sign-extended. E_FAIL, for example, gives "OLE エラー 80004005".
    std::snprintf(hex, sizeof hex, "%08lX", static_cast<unsigned long>(hr) & 0xFFFFFFFFul);
    return std::string("OLE エラー ") + hex;
}

}  // namespace

Error ErrorFromHResult(long hr, std::string_view name, std::string_view description,
                       const SystemTextLookup& systemText) {
    const ErrorCode code = ErrorCodeFor(hr);
    // The server's own words are used unchanged, without the name added.
    if (!description.empty()) return Error(code, std::string(description));
    if (std::optional<std::string> text = systemText(hr)) {
        // The system's texts do not say which name was meant.
        if ((code == ErrorCode::UnknownName || code == ErrorCode::ClassNotRegistered) && !name.empty())
            *text += " (" + std::string(name) + ")";
        return Error(code, *text);
    }
    std::string text = OwnText(hr, code, name);
    // Only the unregistered class gets the name here, since OwnText already passes it on for an
    // unknown member: "クラスが登録されていません (Excel.Application)".
    if (code == ErrorCode::ClassNotRegistered && !name.empty()) text += " (" + std::string(name) + ")";
    return Error(code, text);
}

Error ErrorFromException(long scode, unsigned short wCode, std::string_view name, std::string_view description,
                         const SystemTextLookup& systemText) {
    long hr = scode;
    // A server may fill in wCode instead of scode. It becomes a failure code of the control
    // facility: 1004 (0x3EC) gives 0x800A03EC. With both zero, the general DISP_E_EXCEPTION stands
    // in, so the result is still an error.
    if (hr == 0) hr = wCode != 0 ? static_cast<long>(MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, wCode))
                                 : static_cast<long>(DISP_E_EXCEPTION);
    return ErrorFromHResult(hr, name, description, systemText);
}

}  // namespace automation::com
