#pragma once
// The passwords of --password-file: one per line, in UTF-8, tried in the
// order written. Only the line's end is taken off (a line feed, or a
// carriage return and line feed); spaces belong to the password. Blank lines
// are left out. The text is held as secrets, and no error quotes a password.
#include <string>
#include <vector>

#include "engine/crypto/secret.h"

namespace cli {

// Excel's limit: a password to open has at most 255 UTF-16 code units.
inline constexpr std::size_t kMaxPasswordLength = 255;

// Raises UsageError (naming the line, never its text) for a line that is not
// UTF-8 or is longer than kMaxPasswordLength.
std::vector<engine::crypto::SecretString> ParsePasswordList(const engine::crypto::SecretString& text);

// The passwords of the file `path` ("-": standard input, read to its end).
// Raises UsageError when it cannot be read or ParsePasswordList refuses it.
std::vector<engine::crypto::SecretString> ReadPasswordList(const std::string& path);

}  // namespace cli
