/*
 * Small shared helpers for matching member names, checking arguments and building errors.
 */
#include "engine/server/members.h"

#include "platform/text.h"

namespace engine::server {

using automation::Error;
using automation::ErrorCode;

bool Is(std::string_view member, std::string_view name) { return platform::EqualsIgnoreCase(member, name); }

void ExpectArgs(std::span<const automation::Variant> args, std::size_t n) {
    if (args.size() != n) throw Error::BadArgumentCount();
}

// Takes the last argument, so index arguments may precede the value. The reference points into
// args and must not outlive it.
const automation::Variant& PutValue(std::span<const automation::Variant> args) {
    if (args.empty()) throw Error::BadArgumentCount();
    return args.back();
}

// This and the builders below return the error without throwing it; the caller has to write the
// throw, or the failure is silently dropped.
Error CannotSet(std::string_view className, std::string_view property) {
    return Error(ErrorCode::Failed,
                 std::string(className) + " クラスの " + std::string(property) + " プロパティを設定できません。");
}

Error CannotGet(std::string_view className, std::string_view property) {
    return Error(ErrorCode::Failed,
                 std::string(className) + " クラスの " + std::string(property) + " プロパティを取得できません。");
}

Error MethodFailed(std::string_view className, std::string_view method) {
    return Error(ErrorCode::Failed,
                 std::string(className) + " クラスの " + std::string(method) + " メソッドが失敗しました。");
}

Error Failed(const std::string& message) { return Error(ErrorCode::Failed, message); }

}  // namespace engine::server
