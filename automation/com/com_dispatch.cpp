/*
 * Calls members of a COM automation object by name. Invoke looks up the member's id, converts the
 * arguments, makes the call and turns a failure into a thrown Error. WrapDispatch and ComInterface
 * convert between raw interfaces and DispatchPtr.
 */
#include "automation/com/com_dispatch.h"

#include <vector>

#include "automation/com/com_error.h"
#include "automation/com/com_ptr.h"
#include "automation/com/variant_conversion.h"
#include "automation/com/wide_text.h"

namespace automation::com {

// Takes a reference of its own, released in the destructor. The pointer must not be null;
// WrapDispatch checks that beforehand.
ComDispatch::ComDispatch(IDispatch* object) : object_(object) { object_->AddRef(); }

ComDispatch::~ComDispatch() { object_->Release(); }

Variant ComDispatch::Invoke(std::string_view member, CallKind kind, std::span<const Variant> args) {
    std::wstring name = Widen(member);
    LPOLESTR names[] = {name.data()};
    DISPID id = DISPID_UNKNOWN;
    HRESULT hr = object_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(hr)) throw ErrorFromHResult(hr, member);

    // DISPPARAMS lists the arguments last first.
    std::vector<VariantHolder> argv(args.size());
    // With three arguments, args[0] goes to argv[2] and args[2] to argv[0].
    for (std::size_t i = 0; i < args.size(); ++i) ToComVariant(args[i], argv[args.size() - 1 - i].v);
    DISPID putId = DISPID_PROPERTYPUT;
    DISPPARAMS params{};
    params.rgvarg = args.empty() ? nullptr : &argv.front().v;
    params.cArgs = static_cast<UINT>(args.size());

    WORD flags = DISPATCH_METHOD;
    switch (kind) {
        // Both flags are set because a late-bound caller cannot tell a property from a method that
        // returns a value.
        case CallKind::Get: flags = DISPATCH_METHOD | DISPATCH_PROPERTYGET; break;
        case CallKind::Method: flags = DISPATCH_METHOD; break;
        case CallKind::Put:
            if (args.empty()) throw Error::BadArgumentCount();
            flags = DISPATCH_PROPERTYPUT;
            // A put must name its new value with DISPID_PROPERTYPUT. Named arguments come first in
            // the array, so this is argv[0], the last of `args`; any indexes stand before it.
            params.rgdispidNamedArgs = &putId;
            params.cNamedArgs = 1;
            break;
    }

    VariantHolder result;
    ExcepInfoHolder exception;
    UINT argError = 0;
    hr = object_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params,
                         kind == CallKind::Put ? nullptr : &result.v, &exception, &argError);
    if (hr == DISP_E_EXCEPTION) {
        // A server may delay filling in the details, so this must run before they are read.
        if (exception.pfnDeferredFillIn) exception.pfnDeferredFillIn(&exception);
        throw ErrorFromException(exception.scode, exception.wCode, member, NarrowBstr(exception.bstrDescription));
    }
    if (FAILED(hr)) throw ErrorFromHResult(hr, member);
    if (kind != CallKind::Get) return Variant();
    return FromComVariant(result.v);
}

DispatchPtr WrapDispatch(IDispatch* object) {
    if (!object) return DispatchPtr();
    return std::make_shared<ComDispatch>(object);
}

// Gives null for an empty pointer and for an object that is not a ComDispatch.
IDispatch* ComInterface(const DispatchPtr& object) {
    const auto* com = dynamic_cast<const ComDispatch*>(object.get());
    return com ? com->Interface() : nullptr;
}

}  // namespace automation::com
