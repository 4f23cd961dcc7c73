/*
 * Maps identifiers to factories and starts servers from them. Both methods lower-case the
 * identifier with the same function, which is what makes the lookup ignore case.
 */
#include "automation/registry.h"

#include "platform/text.h"

namespace automation {

void Registry::Register(std::string progId, ServerFactory factory) {
    servers_[platform::ToLower(progId)] = std::move(factory);
}

OleObject Registry::CreateOleObject(std::string_view progId) const {
    const auto it = servers_.find(platform::ToLower(progId));
    if (it == servers_.end()) throw Error(ErrorCode::ClassNotRegistered, "無効なクラス文字列です");
    DispatchPtr server = it->second();
    // A factory reports a failed start by returning null.
    if (!server) throw Error(ErrorCode::Failed, "サーバーの実行に失敗しました");
    return OleObject(std::move(server));
}

}  // namespace automation
