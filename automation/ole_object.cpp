/*
 * Forwards a client's calls to the object behind its reference. The public methods differ in the
 * call kind they pass and in what they do with the result; they all meet in Invoke, which refuses
 * an empty reference before anything reaches the server.
 */
#include "automation/ole_object.h"

#include <vector>

namespace automation {

const char* CallKindName(CallKind kind) {
    switch (kind) {
        case CallKind::Get: return "get";
        case CallKind::Method: return "call";
        case CallKind::Put: return "put";
    }
    // Reached only for a value outside the enumerators, such as one made by a cast.
    return "?";
}

Variant OleObject::Invoke(std::string_view member, CallKind kind, std::initializer_list<Variant> args) const {
    if (!object_) throw Error::NotAnObject();
    // Hold the object for the length of the call, whatever the server does.
    const DispatchPtr target = object_;
    return target->Invoke(member, kind, std::span<const Variant>(args.begin(), args.size()));
}

Variant OleObject::Get(std::string_view member, std::initializer_list<Variant> args) const {
    return Invoke(member, CallKind::Get, args);
}

OleObject OleObject::GetObject(std::string_view member, std::initializer_list<Variant> args) const {
    // ToObject also refuses a null reference, so the OleObject returned here is never empty.
    return OleObject(Invoke(member, CallKind::Get, args).ToObject());
}

void OleObject::Call(std::string_view member, std::initializer_list<Variant> args) const {
    Invoke(member, CallKind::Method, args);
}

void OleObject::Put(std::string_view member, const Variant& value) const {
    Invoke(member, CallKind::Put, {value});
}

}  // namespace automation
