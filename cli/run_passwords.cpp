#include "cli/run_passwords.h"

#include <algorithm>

#include "cli/password_list.h"
#include "language/catalogue.h"
#include "platform/paths.h"

namespace cli {

using engine::crypto::SecretString;
using engine::passwords::Answer;

namespace {

#ifdef _WIN32
constexpr const char* kStopKeys = "Ctrl+Z, Enter";
#else
constexpr const char* kStopKeys = "Ctrl+D";
#endif

}  // namespace

std::string NamingPasswordOptions(const std::string& refusal) {
    return language::Format(language::Language::Japanese, "%1。パスワードは --password-file か --ask-password で渡せます",
                            {refusal});
}

RunPasswords::RunPasswords(std::vector<SecretString> given, Prompt prompt, language::Language language)
    : given_(std::move(given)), prompt_(std::move(prompt)), language_(language) {}

bool RunPasswords::IsKnown(const SecretString& password) const {
    return std::find(given_.begin(), given_.end(), password) != given_.end() ||
           std::find(learnt_.begin(), learnt_.end(), password) != learnt_.end();
}

std::vector<SecretString> RunPasswords::Known() {
    const std::lock_guard lock(state_);
    workers_[std::this_thread::get_id()] = {learnt_.size(), false};
    std::vector<SecretString> known = given_;
    known.insert(known.end(), learnt_.begin(), learnt_.end());
    return known;
}

void RunPasswords::Opened(const SecretString& password) {
    const std::lock_guard lock(state_);
    if (!IsKnown(password)) learnt_.push_back(password);
}

bool RunPasswords::Stopped() const {
    const std::lock_guard lock(state_);
    return stopped_;
}

Answer RunPasswords::Ask(const std::filesystem::path& workbook, bool wrongBefore) {
    const std::lock_guard asking(asking_);
    bool wrong = wrongBefore;
    {
        const std::lock_guard lock(state_);
        if (stopped_) return {Answer::Kind::Stop, {}};
        Worker& worker = workers_[std::this_thread::get_id()];
        // What another workbook's prompt learnt while this one waited.
        if (worker.learntSeen < learnt_.size()) {
            worker.lastSilent = true;
            return {Answer::Kind::Password, learnt_[worker.learntSeen++]};
        }
        wrong = wrong && !worker.lastSilent;
        worker.lastSilent = false;
    }
    if (!prompt_) return {Answer::Kind::None, {}};
    using language::Format;
    const std::string name = platform::Utf8FromPath(workbook);
    std::string problem = wrong ? Format(language_, "パスワードが違います。", {}) + "\n" : "";
    for (;;) {
        std::optional<SecretString> typed = prompt_(
            problem + Format(language_, "ブック「%1」を開くパスワード (Enter だけで飛ばし、%2 で中止します): ", {name, kStopKeys}));
        if (!typed) {
            const std::lock_guard lock(state_);
            stopped_ = true;
            return {Answer::Kind::Stop, {}};
        }
        if (typed->empty()) return {Answer::Kind::Skip, {}};
        try {
            // The rules of a password file's line, for a line typed.
            std::vector<SecretString> one = ParsePasswordList(*typed);
            if (one.size() == 1) return {Answer::Kind::Password, std::move(one.front())};
        } catch (const std::exception&) {
        }
        problem = Format(language_, "255 文字までの UTF-8 のパスワードを入力してください。", {}) + "\n";
    }
}

}  // namespace cli
