/*
 * Translates automation values to VARIANTs and back. On the way out, std::visit picks a branch by
 * the alternative held, and the branch sets the tag and the matching union member. On the way in,
 * a reference is first resolved into a local copy, and then a switch on the tag builds the value.
 * Integers of all accepted widths end as int32, and a tag without a case raises TypeMismatch.
 */
#include "automation/com/variant_conversion.h"

#include <cstdint>
#include <limits>
#include <new>

#include "automation/com/com_dispatch.h"
#include "automation/com/com_error.h"
#include "automation/com/com_ptr.h"
#include "automation/com/wide_text.h"

namespace automation::com {

namespace {

// Merges several lambdas into one callable, so that overload resolution picks the branch for the
// held type.
template <typename... Ts>
struct Overloaded : Ts... { using Ts::operator()...; };
template <typename... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// The parameter is wider than int32 so that the check comes before the narrowing: 2147483647
// passes, while 2147483648 would otherwise turn negative.
Variant FromUnsigned(unsigned long long v) {
    if (v > static_cast<unsigned long long>(std::numeric_limits<std::int32_t>::max())) throw Error::TypeMismatch();
    return Variant(static_cast<std::int32_t>(v));
}

}  // namespace

void ToComVariant(const Variant& value, VARIANT& out) {
    std::visit(Overloaded{
                   [&](std::monostate) { V_VT(&out) = VT_EMPTY; },
                   [&](bool v) {
                       V_VT(&out) = VT_BOOL;
                       V_BOOL(&out) = v ? VARIANT_TRUE : VARIANT_FALSE;
                   },
                   [&](std::int32_t v) {
                       V_VT(&out) = VT_I4;
                       V_I4(&out) = v;
                   },
                   [&](double v) {
                       V_VT(&out) = VT_R8;
                       V_R8(&out) = v;
                   },
                   [&](const std::string& v) {
                       const std::wstring w = Widen(v);
                       // The explicit length keeps embedded zeros. The tag is set only after the
                       // allocation succeeded, so a throw leaves `out` unchanged.
                       BSTR b = SysAllocStringLen(w.data(), static_cast<UINT>(w.size()));
                       if (!b) throw std::bad_alloc();
                       V_VT(&out) = VT_BSTR;
                       V_BSTR(&out) = b;
                   },
                   [&](const DispatchPtr& v) {
                       // An empty reference is passed on as a null VT_DISPATCH; only an object
                       // without a COM interface is refused.
                       IDispatch* p = nullptr;
                       if (v) {
                           p = ComInterface(v);
                           if (!p) throw Error::TypeMismatch();
                           // The VARIANT needs a reference of its own, because clearing it calls
                           // Release.
                           p->AddRef();
                       }
                       V_VT(&out) = VT_DISPATCH;
                       V_DISPATCH(&out) = p;
                   },
               },
               value.value());
}

Variant FromComVariant(const VARIANT& in) {
    if (V_VT(&in) & VT_BYREF) {
        // The copy holds the value itself, so the recursive call goes on to the switch.
        VariantHolder copy;
        // VariantCopyInd only reads its source, whatever its signature says.
        const HRESULT hr = VariantCopyInd(&copy.v, const_cast<VARIANT*>(&in));
        if (FAILED(hr)) throw ErrorFromHResult(hr, {});
        return FromComVariant(copy.v);
    }
    switch (V_VT(&in)) {
        case VT_EMPTY: return Variant();
        // Compared with VARIANT_FALSE and not VARIANT_TRUE, so a server that sends 1 instead of -1
        // still means true.
        case VT_BOOL: return Variant(V_BOOL(&in) != VARIANT_FALSE);
        // Whether CHAR is signed depends on compiler settings; the signed char cast keeps -5 from
        // being read as 251.
        case VT_I1: return Variant(static_cast<std::int32_t>(static_cast<signed char>(V_I1(&in))));
        case VT_UI1: return Variant(static_cast<std::int32_t>(V_UI1(&in)));
        case VT_I2: return Variant(static_cast<std::int32_t>(V_I2(&in)));
        case VT_UI2: return Variant(static_cast<std::int32_t>(V_UI2(&in)));
        case VT_I4: return Variant(static_cast<std::int32_t>(V_I4(&in)));
        case VT_INT: return Variant(static_cast<std::int32_t>(V_INT(&in)));
        case VT_UI4: return FromUnsigned(V_UI4(&in));
        case VT_UINT: return FromUnsigned(V_UINT(&in));
        case VT_R4: return Variant(static_cast<double>(V_R4(&in)));
        case VT_R8: return Variant(V_R8(&in));
        case VT_BSTR: return Variant(NarrowBstr(V_BSTR(&in)));
        case VT_DISPATCH: return Variant(WrapDispatch(V_DISPATCH(&in)));
        case VT_UNKNOWN: {
            IUnknown* unknown = V_UNKNOWN(&in);
            if (!unknown) return Variant(DispatchPtr());
            ComPtr<IDispatch> dispatch;
            // An object known only as IUnknown is usable if it also offers IDispatch.
            if (FAILED(unknown->QueryInterface(IID_IDispatch, dispatch.OutVoid())) || !dispatch)
                throw Error::TypeMismatch();
            return Variant(WrapDispatch(dispatch.get()));
        }
        default: throw Error::TypeMismatch();
    }
}

}  // namespace automation::com
