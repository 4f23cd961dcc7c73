/*
 * Builds the standard errors, pairing a code with its message so that the places that throw share
 * one wording; only the unknown-name text adds a detail, the member.
 */
#include "automation/error.h"

namespace automation {

Error Error::UnknownName(const std::string& member) {
    return Error(ErrorCode::UnknownName, "不明な名前です。 (" + member + ")");
}
Error Error::IndexOutOfRange() { return Error(ErrorCode::IndexOutOfRange, "インデックスが有効範囲にありません。"); }
Error Error::TypeMismatch() { return Error(ErrorCode::TypeMismatch, "型が一致しません。"); }
Error Error::BadArgumentCount() { return Error(ErrorCode::BadArgumentCount, "引数の数が無効です。"); }
Error Error::NotAnObject() { return Error(ErrorCode::NotAnObject, "バリアントはオブジェクトを参照していません"); }

}  // namespace automation
