#pragma once
// Where the built-in engine gets the password of a workbook with a password
// to open: the front end's answer (a dialog, a terminal prompt, a password
// file). Passwords live only in memory, as SecretString, and only for the
// run that learnt them; nothing here writes them anywhere.
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/crypto/secret.h"

namespace engine::passwords {

struct Answer {
    enum class Kind {
        Password,  // try `password`
        Skip,      // leave this workbook (not saved, the reason says a password was not given)
        Stop,      // end the run before this workbook, as its cancel does
        None,      // no way to ask (no prompt): refused as "password needed"
    };
    Kind kind = Kind::None;
    crypto::SecretString password;
};

// One run's passwords. Called from the workbook's worker thread; parallel
// runs call it from several at once, so implementations lock what they share
// (and let only one prompt show at a time).
class PasswordSource {
public:
    virtual ~PasswordSource() = default;
    // The passwords to try silently, in order, before asking: those the
    // run was given and those that opened a workbook earlier in it.
    virtual std::vector<crypto::SecretString> Known() = 0;
    // Asks for the password of `workbook`; `wrongBefore` when the last
    // password given for it did not open it.
    virtual Answer Ask(const std::filesystem::path& workbook, bool wrongBefore) = 0;
    // A password that opened a workbook: tried first on the next ones.
    virtual void Opened(const crypto::SecretString& password) = 0;
};

using PasswordSourcePtr = std::shared_ptr<PasswordSource>;

// Excel opens a workbook encrypted with this password without asking (a
// workbook whose structure is protected but has no password to open).
inline constexpr const char* kDefaultPassword = "VelvetSweatshop";

}  // namespace engine::passwords
