/*
 * Resolves a programmatic identifier to a class identifier through the system and, when creating,
 * starts the server and wraps its IDispatch; a COM call that fails on the way becomes an Error
 * naming the identifier.
 */
#include "automation/com/com_object.h"

#include <windows.h>
#include <objbase.h>

#include "automation/com/com_dispatch.h"
#include "automation/com/com_error.h"
#include "automation/com/com_ptr.h"
#include "automation/com/wide_text.h"

namespace automation::com {

DispatchPtr CreateObject(std::string_view progId) {
    CLSID clsid{};
    HRESULT hr = CLSIDFromProgID(Widen(progId).c_str(), &clsid);
    if (FAILED(hr)) throw ErrorFromHResult(hr, progId);
    ComPtr<IDispatch> object;
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_SERVER, IID_IDispatch, object.OutVoid());
    if (FAILED(hr)) throw ErrorFromHResult(hr, progId);
    if (!object) throw ErrorFromHResult(E_NOINTERFACE, progId);
    // The local pointer releases its reference on return; the wrapper lives on with its own.
    return WrapDispatch(object.get());
}

bool IsRegistered(std::string_view progId) {
    CLSID clsid{};
    return SUCCEEDED(CLSIDFromProgID(Widen(progId).c_str(), &clsid));
}

}  // namespace automation::com
