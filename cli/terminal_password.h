#pragma once
// The person at the terminal, asked for a password that is not shown as it
// is typed: /dev/tty on POSIX systems, the console on Windows (its input
// without echo through the console API). Its own seam, one file per system.
#include <optional>
#include <string>

#include "engine/crypto/secret.h"

namespace cli {

// Whether standard input is a terminal (a console on Windows).
bool StandardInputIsTerminal();

// Writes `prompt` (UTF-8) to the terminal, reads one line without echo and
// ends the line on the screen. The terminal's settings come back afterwards,
// also when the program is interrupted at the prompt. Nothing at the end of
// input (Ctrl+D on POSIX systems; Ctrl+Z and Enter on Windows). Raises
// platform::Error when there is no terminal to ask.
std::optional<engine::crypto::SecretString> ReadHiddenLine(const std::string& prompt);

}  // namespace cli
