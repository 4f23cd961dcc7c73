#include "cli/run_report.h"

#include "cli/json_text.h"

namespace cli {

using engine::model::DescribeDifference;
using engine::model::ViewDifference;

std::string HumanReport(const WorkbookResult& r) {
    std::string out;
    for (const std::string& m : r.messages) out += r.path + ": " + m + "\n";
    switch (r.outcome) {
        case Outcome::Saved: out += r.path + ": 保存しました\n"; break;
        case Outcome::NotSaved: out += r.path + ": 保存できませんでした: " + r.error + "\n"; break;
        case Outcome::Failed: out += r.path + ": 失敗しました: " + r.error + "\n"; break;
        case Outcome::CannotOpen: out += r.path + ": 確認できません: " + r.error + "\n"; break;
        case Outcome::NotStarted: out += r.path + ": 開始しませんでした\n"; break;
        case Outcome::Tidy: break;
        case Outcome::Untidy:
            out += r.path + ": 指定の状態ではありません\n";
            if (r.changes)
                for (const ViewDifference& d : *r.changes) out += "  " + DescribeDifference(d) + "\n";
            break;
    }
    return out;
}

std::string JsonReport(const WorkbookResult& r) {
    std::string out = "{\"path\":" + JsonString(r.path) + ",\"outcome\":\"" + OutcomeName(r.outcome) + "\"";
    out += ",\"error\":" + (r.error.empty() ? std::string("null") : JsonString(r.error));
    if (r.changes) {
        out += ",\"changed\":" + std::string(r.changes->empty() ? "false" : "true") + ",\"changes\":[";
        for (std::size_t i = 0; i < r.changes->size(); ++i) {
            const ViewDifference& d = (*r.changes)[i];
            if (i) out += ",";
            out += "{\"sheet\":" + (d.sheet.empty() ? std::string("null") : JsonString(d.sheet)) +
                   ",\"aspect\":" + JsonString(d.aspect) + ",\"before\":" + JsonString(d.before) +
                   ",\"after\":" + JsonString(d.after) + "}";
        }
        out += "]";
    } else {
        out += ",\"changed\":null,\"changes\":null";
    }
    out += ",\"messages\":[";
    for (std::size_t i = 0; i < r.messages.size(); ++i) out += (i ? "," : "") + JsonString(r.messages[i]);
    out += "]}\n";
    return out;
}

}  // namespace cli
