#pragma once
// The passwords of one tidybook-batch run: those of --password-file in their
// order, then those that opened a workbook earlier in the run, and, with
// --ask-password, the person at the terminal for a workbook none of them
// opens. Workers of a parallel run share it: one prompt shows at a time, and
// a password typed there is tried silently on the workbooks that waited.
#include <filesystem>
#include <functional>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/passwords/password_source.h"
#include "language/language.h"

namespace cli {

// The refusal of a workbook left for want of its password, in a run given
// no way to get one: it names the two options.
std::string NamingPasswordOptions(const std::string& refusal);

class RunPasswords : public engine::passwords::PasswordSource {
public:
    // Shows a prompt and reads the answer without echo; nothing at the end
    // of input (which stops the run).
    using Prompt = std::function<std::optional<engine::crypto::SecretString>(const std::string& prompt)>;

    // `prompt` is null without --ask-password; its texts are in `language`.
    RunPasswords(std::vector<engine::crypto::SecretString> given, Prompt prompt, language::Language language);

    std::vector<engine::crypto::SecretString> Known() override;
    engine::passwords::Answer Ask(const std::filesystem::path& workbook, bool wrongBefore) override;
    void Opened(const engine::crypto::SecretString& password) override;

    // Whether the run has any password to try or anyone to ask.
    bool HasPasswords() const { return !given_.empty() || static_cast<bool>(prompt_); }
    // Whether the person stopped the run at a prompt.
    bool Stopped() const;
    // The calling thread is done with its workbook (however it ended): a
    // password typed for it that was neither confirmed nor refused no longer
    // holds back the other workbooks' prompts.
    void Finished();

private:
    bool IsKnown(const engine::crypto::SecretString& password) const;  // with state_ held

    const std::vector<engine::crypto::SecretString> given_;
    const Prompt prompt_;
    const language::Language language_;

    std::mutex asking_;  // one prompt at a time
    mutable std::mutex state_;
    // A password typed is being tried: the other workbooks wait for it
    // before asking, so that it opens them silently if it is theirs too.
    std::optional<std::thread::id> trying_;
    std::condition_variable settled_;
    std::vector<engine::crypto::SecretString> learnt_;  // opened a workbook, in that order
    struct Worker {
        std::size_t learntSeen = 0;  // of learnt_, those this workbook has been given
        bool lastSilent = false;     // the last answer was one of learnt_, not typed
    };
    std::map<std::thread::id, Worker> workers_;  // a workbook is opened on one thread
    bool stopped_ = false;
};

}  // namespace cli
