/*
 * Offers `opens` one candidate after another and returns the first it accepts. If none is
 * accepted, the exception tells whether any password beyond the default was tried.
 */
#include "engine/passwords/find_password.h"

#include "engine/document/save_checks.h"

namespace engine::passwords {

Found FindPassword(const std::filesystem::path& workbook, PasswordSource* source,
                   const std::function<bool(const crypto::SecretString&)>& opens) {
    const crypto::SecretString fallback = crypto::ToSecret(kDefaultPassword);
    if (opens(fallback)) return {fallback, true};
    // The default password does not count here: if nothing else was tried, the failure is
    // PasswordNeeded, not WrongPassword.
    bool triedAny = false;
    if (source) {
        for (const crypto::SecretString& known : source->Known()) {
            triedAny = true;
            if (opens(known)) return {known, false};
        }
    }
    // Wrong known passwords leave this false, so the first prompt does not speak of a wrong entry
    // the user never made.
    bool wrongBefore = false;
    while (source) {
        Answer answer = source->Ask(workbook, wrongBefore);
        switch (answer.kind) {
            case Answer::Kind::Password:
                if (opens(answer.password)) {
                    // Must come before the return, which moves the password out of the answer.
                    source->Opened(answer.password);
                    return {std::move(answer.password), false};
                }
                triedAny = wrongBefore = true;
                continue;
            case Answer::Kind::Skip:
                throw PasswordNeeded(document::CannotOpenMessage(workbook, "パスワードが入力されなかったため、開きませんでした"));
            case Answer::Kind::Stop:
                throw Stopped(document::CannotOpenMessage(workbook, "パスワードの入力で中止されました"));
            case Answer::Kind::None: break;
        }
        // Reached only from None, whose break leaves just the switch; a wrong password continues
        // the loop instead.
        break;
    }
    if (triedAny) throw WrongPassword(document::CannotOpenMessage(workbook, "パスワードが違います"));
    throw PasswordNeeded(document::CannotOpenMessage(workbook, "パスワードが必要です（パスワードで保護されたブックです）"));
}

}  // namespace engine::passwords
