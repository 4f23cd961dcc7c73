#pragma once
// Small owning wrappers for COM resources, so that every path out of a call,
// an exception included, releases what the call took.
#include <windows.h>
#include <oleauto.h>

#include <utility>

namespace automation::com {

// One reference to an interface; released on destruction.
template <typename T>
class ComPtr {
public:
    ComPtr() = default;
    // Takes over a reference the caller already holds.
    static ComPtr Adopt(T* p) { ComPtr r; r.p_ = p; return r; }
    // Takes a new reference of its own.
    static ComPtr Share(T* p) { if (p) p->AddRef(); return Adopt(p); }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ComPtr(ComPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    ComPtr& operator=(ComPtr&& o) noexcept { if (this != &o) { Reset(); p_ = std::exchange(o.p_, nullptr); } return *this; }
    ~ComPtr() { Reset(); }

    void Reset() { if (T* p = std::exchange(p_, nullptr)) p->Release(); }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    // For out-parameters: releases what is held first.
    void** OutVoid() { Reset(); return reinterpret_cast<void**>(&p_); }

private:
    T* p_ = nullptr;
};

// A VARIANT cleared on destruction. Same layout as VARIANT, so that an array
// of these can be handed to DISPPARAMS.
class VariantHolder {
public:
    VariantHolder() { VariantInit(&v); }
    VariantHolder(const VariantHolder&) = delete;
    VariantHolder& operator=(const VariantHolder&) = delete;
    ~VariantHolder() { VariantClear(&v); }
    VARIANT v;
};
static_assert(sizeof(VariantHolder) == sizeof(VARIANT));

// The strings an exception report carries are the receiver's to free.
struct ExcepInfoHolder : EXCEPINFO {
    ExcepInfoHolder() : EXCEPINFO{} {}
    ExcepInfoHolder(const ExcepInfoHolder&) = delete;
    ExcepInfoHolder& operator=(const ExcepInfoHolder&) = delete;
    ~ExcepInfoHolder() {
        SysFreeString(bstrSource);
        SysFreeString(bstrDescription);
        SysFreeString(bstrHelpFile);
    }
};

}  // namespace automation::com
