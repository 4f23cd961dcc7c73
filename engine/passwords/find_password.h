#pragma once
// The order in which a workbook with a password to open is tried, the same
// for every kind of encryption: Excel's default password first (a workbook
// that only protects its structure opens without asking), then the run's
// known passwords, then the user, asked again after a wrong one.
#include <filesystem>
#include <functional>

#include "engine/crypto/secret.h"
#include "engine/passwords/password_source.h"
#include "platform/error.h"

namespace engine::passwords {

// No password was given for the workbook (none known and none could be
// asked, or the user skipped it). The message names the file.
class PasswordNeeded : public platform::Error {
public:
    using platform::Error::Error;
};

// Passwords were given but none of them opens the workbook.
class WrongPassword : public platform::Error {
public:
    using platform::Error::Error;
};

// The user stopped the run at this workbook's password prompt: the run
// ends before it, as a cancel between workbooks does.
class Stopped : public platform::Error {
public:
    using platform::Error::Error;
};

struct Found {
    crypto::SecretString password;
    bool isDefault = false;  // Excel's default password: write the file back with it, ask nothing
};

// `opens` checks a password against the file's verifier (cheaply where the
// kind allows) and says whether it is the right one; it raises for a file
// that is damaged or not supported, which ends the search. `source` may be
// null (nobody to ask). Raises PasswordNeeded, WrongPassword or Stopped.
Found FindPassword(const std::filesystem::path& workbook, PasswordSource* source,
                   const std::function<bool(const crypto::SecretString&)>& opens);

}  // namespace engine::passwords
