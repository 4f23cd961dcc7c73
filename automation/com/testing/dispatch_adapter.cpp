#include "automation/com/testing/dispatch_adapter.h"

#include <string>
#include <vector>

#include "automation/com/com_error.h"
#include "automation/com/wide_text.h"
#include "automation/error.h"
#include "platform/text.h"

namespace automation::com::testing {

namespace {

BSTR NewBstr(std::string_view utf8) {
    const std::wstring w = Widen(utf8);
    // The length is passed on, so zero characters inside the text survive. The result is null when
    // memory runs out.
    return SysAllocStringLen(w.data(), static_cast<UINT>(w.size()));
}

class Adapter : public IDispatch {
public:
    Adapter(DispatchPtr object, const wchar_t* source, const AdapterHooks* hooks)
        : object_(std::move(object)), source_(source), hooks_(hooks) {
        if (hooks_ && hooks_->created) hooks_->created();
    }
    virtual ~Adapter() {
        // Drop our hold on the object before the server may end.
        object_.reset();
        if (hooks_ && hooks_->destroyed) hooks_->destroyed();
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch)) {
            *out = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The count is a plain integer: calls must arrive on one thread at a time, as they do in a
    // single-threaded apartment.
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (!count) return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
        if (info) *info = nullptr;
        return DISP_E_BADINDEX;
    }

    // Every name gets an identifier: whether the object has such a member
    // shows only when it is called, as with the in-process servers.
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        if (!names || !ids) return E_POINTER;
        for (UINT i = 0; i < count; ++i) {
            if (!names[i]) return E_POINTER;
            const std::string name = Narrow(names[i]);
            const std::string key = platform::ToLower(name);
            ids[i] = DISPID_UNKNOWN;
            // Example: "Zoom" asked for first gets 1; "ZOOM" later finds the same key, gets 1
            // again and becomes the spelling passed on.
            for (std::size_t k = 0; k < keys_.size(); ++k) {
                if (keys_[k] != key) continue;
                ids[i] = static_cast<DISPID>(k + 1);
                // The member is passed on as the client last spelled it, as a
                // call in the same process would name it.
                if (i == 0) names_[k] = name;
            }
            if (ids[i] == DISPID_UNKNOWN) {
                // Both lists grow together and never shrink, so a number once given stays valid
                // for the adapter's life.
                keys_.push_back(key);
                names_.push_back(name);
                ids[i] = static_cast<DISPID>(keys_.size());
            }
            // Only the first name is a member; the rest would be parameter names.
            if (i > 0) ids[i] = DISPID_UNKNOWN;
        }
        // One name that cannot be resolved fails the whole request, even though ids[0] holds a
        // usable number.
        return count > 1 ? DISP_E_UNKNOWNNAME : S_OK;
    }

    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                     EXCEPINFO* excep, UINT* argErr) override {
        // This also turns away DISPID_VALUE (0), the default member, and DISPID_UNKNOWN (-1).
        if (id < 1 || static_cast<std::size_t>(id) > names_.size()) return DISP_E_MEMBERNOTFOUND;
        if (!params) return E_POINTER;

        CallKind kind;
        // The order of these tests matters: clients may set METHOD and PROPERTYGET together when
        // they cannot tell which is meant, and such a call must be caught as a Get before METHOD
        // is looked at.
        if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
            // The new value of a property must come as the one named argument; without that mark
            // it could not be told from an index.
            if (params->cNamedArgs != 1 || params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)
                return DISP_E_PARAMNOTOPTIONAL;
            if (params->cArgs < 1) return DISP_E_BADPARAMCOUNT;
            kind = CallKind::Put;
        } else if (flags & DISPATCH_PROPERTYGET) {
            kind = CallKind::Get;
        } else if (flags & DISPATCH_METHOD) {
            kind = CallKind::Method;
        } else {
            return E_INVALIDARG;
        }
        if (kind != CallKind::Put && params->cNamedArgs != 0) return DISP_E_NONAMEDARGS;

        // COM passes the arguments last first; the put value (the named
        // argument) comes first and is our last.
        std::vector<Variant> args;
        const UINT named = params->cNamedArgs;
        // Example: a put with cArgs 3 and one named argument reads rgvarg[2], then rgvarg[1]; the
        // value in rgvarg[0] is appended after the loop.
        for (UINT i = params->cArgs; i > named; --i) {
            HRESULT hr = ToVariant(params->rgvarg[i - 1], args);
            if (FAILED(hr)) {
                // The client expects the position in rgvarg, not the place in calling order.
                if (argErr) *argErr = i - 1;
                return hr;
            }
        }
        if (named == 1) {
            HRESULT hr = ToVariant(params->rgvarg[0], args);
            if (FAILED(hr)) {
                if (argErr) *argErr = 0;
                return hr;
            }
        }

        // Hold the object for the call, whatever the client does meanwhile.
        const DispatchPtr target = object_;
        // No C++ exception may cross a COM interface, so each one ends here as a result code.
        try {
            const Variant answer = target->Invoke(names_[static_cast<std::size_t>(id - 1)], kind, args);
            // A client that does not want the answer passes null; the call is still made.
            if (result) {
                VariantInit(result);
                return FromVariant(answer, *result);
            }
            return S_OK;
        } catch (const Error& e) {
            return Raise(ScodeFor(e.code()), e.what(), excep);
        } catch (const std::exception& e) {
            return Raise(E_FAIL, e.what(), excep);
        } catch (...) {
            return Raise(E_UNEXPECTED, "予期しないエラーです。", excep);
        }
    }

private:
    // Without a place for the details the bare scode is returned. Otherwise it travels inside the
    // report, and the strings allocated here become the client's to free.
    HRESULT Raise(HRESULT scode, const std::string& message, EXCEPINFO* excep) const {
        if (!excep) return scode;
        *excep = EXCEPINFO{};
        excep->bstrSource = SysAllocString(source_);
        excep->bstrDescription = NewBstr(message);
        excep->scode = scode;
        return DISP_E_EXCEPTION;
    }

    // Appends exactly one value on success and none on failure, so the positions in `out` match
    // the arguments.
    static HRESULT ToVariant(const VARIANT& in, std::vector<Variant>& out) {
        VARIANT v;
        VariantInit(&v);
        // Follows a by-reference argument to its value, so the switch below need not deal with
        // VT_BYREF. The copy is ours and has to be cleared.
        HRESULT hr = VariantCopyInd(&v, const_cast<VARIANT*>(&in));
        if (FAILED(hr)) return hr;
        hr = S_OK;
        switch (V_VT(&v)) {
            case VT_EMPTY: case VT_NULL: out.emplace_back(); break;
            case VT_ERROR:  // a left-out optional argument
                if (V_ERROR(&v) == DISP_E_PARAMNOTFOUND) out.emplace_back();
                else hr = DISP_E_TYPEMISMATCH;
                break;
            case VT_BOOL: out.emplace_back(V_BOOL(&v) != VARIANT_FALSE); break;
            case VT_R4: out.emplace_back(static_cast<double>(V_R4(&v))); break;
            case VT_R8: out.emplace_back(V_R8(&v)); break;
            case VT_BSTR:
                // A null BSTR is a valid empty string.
                out.emplace_back(Narrow(std::wstring_view(V_BSTR(&v), V_BSTR(&v) ? SysStringLen(V_BSTR(&v)) : 0)));
                break;
            default: {
                // Every other integer type, through the system's conversion.
                VARIANT i4;
                VariantInit(&i4);
                // A value that does not fit 32 bits, such as a VT_I8 of 3000000000, fails to
                // convert and is reported as a type mismatch.
                if (SUCCEEDED(VariantChangeType(&i4, &v, 0, VT_I4))) out.emplace_back(static_cast<std::int32_t>(V_I4(&i4)));
                else hr = DISP_E_TYPEMISMATCH;
                VariantClear(&i4);
            }
        }
        VariantClear(&v);
        return hr;
    }

    HRESULT FromVariant(const Variant& in, VARIANT& out) const {
        const auto& value = in.value();
        if (std::holds_alternative<std::monostate>(value)) {
            V_VT(&out) = VT_EMPTY;
        } else if (auto b = std::get_if<bool>(&value)) {
            V_VT(&out) = VT_BOOL;
            // COM's true is -1, not 1, so the bool cannot be stored directly.
            V_BOOL(&out) = *b ? VARIANT_TRUE : VARIANT_FALSE;
        } else if (auto i = std::get_if<std::int32_t>(&value)) {
            V_VT(&out) = VT_I4;
            V_I4(&out) = *i;
        } else if (auto d = std::get_if<double>(&value)) {
            V_VT(&out) = VT_R8;
            V_R8(&out) = *d;
        } else if (auto s = std::get_if<std::string>(&value)) {
            V_VT(&out) = VT_BSTR;
            V_BSTR(&out) = NewBstr(*s);
            if (!V_BSTR(&out)) return E_OUTOFMEMORY;
        } else {
            const DispatchPtr& object = std::get<DispatchPtr>(value);
            V_VT(&out) = VT_DISPATCH;
            // The new adapter's first reference passes to the client through the result. An empty
            // reference goes out as a null VT_DISPATCH, which is still an object type, unlike
            // VT_EMPTY.
            V_DISPATCH(&out) = object ? NewDispatchAdapter(object, source_, hooks_) : nullptr;
        }
        return S_OK;
    }

    // Starts at one for the creator, who must release it.
    ULONG refs_ = 1;
    DispatchPtr object_;
    // Neither the source text nor the hooks are copied: both must outlive the adapter.
    const wchar_t* source_;
    const AdapterHooks* hooks_;
    std::vector<std::string> keys_;   // lower case; DISPID = position + 1
    std::vector<std::string> names_;  // as last asked for
};

}  // namespace

IDispatch* NewDispatchAdapter(DispatchPtr object, const wchar_t* source, const AdapterHooks* hooks) {
    return new Adapter(std::move(object), source, hooks);
}

HRESULT ScodeFor(ErrorCode code) {
    switch (code) {
        case ErrorCode::IndexOutOfRange: return DISP_E_BADINDEX;
        case ErrorCode::TypeMismatch: return DISP_E_TYPEMISMATCH;
        case ErrorCode::UnknownName: return DISP_E_UNKNOWNNAME;
        case ErrorCode::BadArgumentCount: return DISP_E_BADPARAMCOUNT;
        case ErrorCode::ClassNotRegistered: return REGDB_E_CLASSNOTREG;
        case ErrorCode::PasswordRefused: return kPasswordRefusedScode;
        case ErrorCode::Cancelled: return kCancelledScode;
        default: return E_FAIL;
    }
}

}  // namespace automation::com::testing
