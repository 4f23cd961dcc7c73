#pragma once
// A client's late-bound reference to an automation object. Each call looks
// the member up by name on the object at that moment. Releasing the
// reference (Release, reassignment or destruction) ends our hold on it.
#include <initializer_list>
#include <string_view>

#include "automation/dispatch.h"
#include "automation/error.h"

namespace automation {

class OleObject {
public:
    OleObject() = default;
    explicit OleObject(DispatchPtr object) : object_(std::move(object)) {}

    // Method-or-property-get; the result is used.
    Variant Get(std::string_view member, std::initializer_list<Variant> args = {}) const;
    // As Get, for a result that must be an object.
    OleObject GetObject(std::string_view member, std::initializer_list<Variant> args = {}) const;
    // Method call whose result is not used.
    void Call(std::string_view member, std::initializer_list<Variant> args = {}) const;
    // Property put with the value as the one argument.
    void Put(std::string_view member, const Variant& value) const;

    void Release() { object_.reset(); }
    explicit operator bool() const { return static_cast<bool>(object_); }

private:
    Variant Invoke(std::string_view member, CallKind kind, std::initializer_list<Variant> args) const;
    DispatchPtr object_;
};

}  // namespace automation
