#pragma once
// The server side of COM automation for our own Dispatch objects: an
// IDispatch without a type library that hands every call on by member name.
// Test infrastructure: it lets the scripted server be reached through real
// COM, marshalling included.
#include <windows.h>
#include <oaidl.h>

#include "automation/dispatch.h"
#include "automation/error.h"

namespace automation::com::testing {

// Called when an adapter is created and when it is freed, so that a local
// server can hold its process for as long as any of its objects is in use.
struct AdapterHooks {
    void (*created)() = nullptr;
    void (*destroyed)() = nullptr;
};

// A new IDispatch over `object` with one reference (the caller's).
// GetIDsOfNames gives each name (without regard to case) a DISPID of its
// own on this object and Invoke passes it on as last spelled; Invoke maps METHOD|PROPERTYGET or PROPERTYGET to Get,
// METHOD to Method and PROPERTYPUT (named argument DISPID_PROPERTYPUT) to
// Put. Object results come back as new adapters. automation::Error becomes
// DISP_E_EXCEPTION with its message as description and an scode by kind.
// `source` names the server in EXCEPINFO; `hooks` may be null and must
// outlive every adapter made from this one.
IDispatch* NewDispatchAdapter(DispatchPtr object, const wchar_t* source, const AdapterHooks* hooks = nullptr);

// The scode an automation::Error of this kind is reported with.
HRESULT ScodeFor(ErrorCode code);

}  // namespace automation::com::testing
