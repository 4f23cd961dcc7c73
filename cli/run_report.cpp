/*
 * Renders one WorkbookResult either as lines for people or as a JSON object. Both take the stored
 * texts untranslated and translate them here, while paths are passed through as they are.
 */
#include "cli/run_report.h"

#include "cli/json_text.h"
#include "language/catalogue.h"

namespace cli {

using engine::model::DescribeDifference;
using engine::model::ViewDifference;

// Messages come first, each prefixed with the path, then the line for the outcome. A Tidy result
// without messages gives an empty string.
std::string HumanReport(const WorkbookResult& r, language::Language language) {
    using language::Format;
    using language::Translate;
    std::string out;
    for (const std::string& m : r.messages) out += r.path + ": " + Translate(language, m) + "\n";
    const std::string error = Translate(language, r.error);
    switch (r.outcome) {
        case Outcome::Saved: out += Format(language, "%1: 保存しました", {r.path}) + "\n"; break;
        case Outcome::NotSaved: out += Format(language, "%1: 保存できませんでした: %2", {r.path, error}) + "\n"; break;
        case Outcome::Failed: out += Format(language, "%1: 失敗しました: %2", {r.path, error}) + "\n"; break;
        case Outcome::CannotOpen: out += Format(language, "%1: 確認できません: %2", {r.path, error}) + "\n"; break;
        case Outcome::NotStarted: out += Format(language, "%1: 開始しませんでした", {r.path}) + "\n"; break;
        case Outcome::Tidy: break;
        case Outcome::Untidy:
            out += Format(language, "%1: 指定の状態ではありません", {r.path}) + "\n";
            // The differences are optional, so the headline may stand alone.
            if (r.changes)
                for (const ViewDifference& d : *r.changes) out += "  " + Translate(language, DescribeDifference(d)) + "\n";
            break;
    }
    return out;
}

std::string JsonReport(const WorkbookResult& r, language::Language language) {
    std::string out = "{\"path\":" + JsonString(r.path) + ",\"outcome\":\"" + OutcomeName(r.outcome) + "\"";
    // An empty error text stands for no failure and is written as null, not as "".
    out += ",\"error\":" + (r.error.empty() ? std::string("null") : JsonString(language::Translate(language, r.error)));
    // Unset and empty differ: an empty list gives "changed":false and "changes":[], an unset one
    // gives null for both.
    if (r.changes) {
        out += ",\"changed\":" + std::string(r.changes->empty() ? "false" : "true") + ",\"changes\":[";
        for (std::size_t i = 0; i < r.changes->size(); ++i) {
            const ViewDifference& d = (*r.changes)[i];
            if (i) out += ",";
            // A difference without a sheet name gets null here. Aspect, before and after stay
            // untranslated so that scripts can compare them.
            out += "{\"sheet\":" + (d.sheet.empty() ? std::string("null") : JsonString(d.sheet)) +
                   ",\"aspect\":" + JsonString(d.aspect) + ",\"before\":" + JsonString(d.before) +
                   ",\"after\":" + JsonString(d.after) + "}";
        }
        out += "]";
    } else {
        out += ",\"changed\":null,\"changes\":null";
    }
    out += ",\"messages\":[";
    // The comma goes before each item but the first, so an empty list leaves a plain [].
    for (std::size_t i = 0; i < r.messages.size(); ++i) out += (i ? "," : "") + JsonString(language::Translate(language, r.messages[i]));
    out += "]}\n";
    return out;
}

}  // namespace cli
