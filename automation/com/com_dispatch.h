#pragma once
// An object of a COM server as an automation::Dispatch.
#include <windows.h>
#include <oleauto.h>

#include "automation/dispatch.h"

namespace automation::com {

class ComDispatch : public Dispatch {
public:
    // Takes a reference of its own to `object` (not null).
    explicit ComDispatch(IDispatch* object);
    ComDispatch(const ComDispatch&) = delete;
    ComDispatch& operator=(const ComDispatch&) = delete;
    ~ComDispatch() override;

    // Looks the member up on every call: a server may answer a name
    // differently over time, and the calls are few.
    Variant Invoke(std::string_view member, CallKind kind, std::span<const Variant> args) override;

    IDispatch* Interface() const { return object_; }

private:
    IDispatch* object_;
};

// A null object gives an empty DispatchPtr (an object reference to nothing).
DispatchPtr WrapDispatch(IDispatch* object);

// The COM interface behind a DispatchPtr (no reference taken); null when it
// is not a COM object.
IDispatch* ComInterface(const DispatchPtr& object);

}  // namespace automation::com
