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
    if (trying_ == std::this_thread::get_id()) {
        trying_.reset();
        settled_.notify_all();
    }
    std::vector<SecretString> known = given_;
    known.insert(known.end(), learnt_.begin(), learnt_.end());
    return known;
}

void RunPasswords::Opened(const SecretString& password) {
    const std::lock_guard lock(state_);
    if (!IsKnown(password)) learnt_.push_back(password);
    if (trying_ == std::this_thread::get_id()) trying_.reset();
    settled_.notify_all();
}

void RunPasswords::Finished() {
    const std::lock_guard lock(state_);
    workers_.erase(std::this_thread::get_id());
    if (trying_ == std::this_thread::get_id()) trying_.reset();
    settled_.notify_all();
}

bool RunPasswords::Stopped() const {
    const std::lock_guard lock(state_);
    return stopped_;
}

Answer RunPasswords::Ask(const std::filesystem::path& workbook, bool wrongBefore) {
    const std::thread::id me = std::this_thread::get_id();
    std::unique_lock asking(asking_, std::defer_lock);
    bool wrong = wrongBefore;
    for (;;) {
        std::unique_lock state(state_);
        if (trying_ == me) {
            trying_.reset();  // asked again: the one typed was wrong
            settled_.notify_all();
        }
        // A password typed for another workbook is tried first: it may be this one's too.
        settled_.wait(state, [&] { return !trying_; });
        if (stopped_) return {Answer::Kind::Stop, {}};
        Worker& worker = workers_[me];
        // What another workbook's prompt taught the run since this one began.
        if (worker.learntSeen < learnt_.size()) {
            worker.lastSilent = true;
            return {Answer::Kind::Password, learnt_[worker.learntSeen++]};
        }
        if (!prompt_) return {Answer::Kind::None, {}};
        if (asking.owns_lock()) {
            // The prompt is ours and nobody is trying a password: ask.
            wrong = wrong && !worker.lastSilent;
            worker.lastSilent = false;
            break;
        }
        state.unlock();
        asking.lock();  // then look again: the prompt before may have taught the run this password
    }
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
            if (one.size() == 1) {
                const std::lock_guard lock(state_);
                trying_ = me;
                return {Answer::Kind::Password, std::move(one.front())};
            }
        } catch (const std::exception&) {
        }
        problem = Format(language_, "255 文字までの UTF-8 のパスワードを入力してください。", {}) + "\n";
    }
}

}  // namespace cli
