/*
 * On Windows, rebuilds the arguments from the wide command line and switches the console to UTF-8
 * for an object's lifetime; elsewhere argv is copied unchanged.
 */
#include "cli/command_line.h"

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>

#include "platform/wide_text.h"
#endif

namespace cli {

#ifdef _WIN32

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    // Falls back to argv, in whatever encoding it came.
    if (!wide) return std::vector<std::string>(argv + 1, argv + argc);
    std::vector<std::string> out;
    for (int i = 1; i < count; ++i) out.push_back(platform::Narrow(wide[i]));
    // CommandLineToArgvW allocates one block that the caller must release.
    LocalFree(wide);
    return out;
}

Utf8Console::Utf8Console() : previous_(GetConsoleOutputCP()) {
    // Zero means the code page could not be read, so nothing is changed or restored.
    if (previous_ != 0) SetConsoleOutputCP(CP_UTF8);
}

Utf8Console::~Utf8Console() {
    if (previous_ != 0) SetConsoleOutputCP(previous_);
}

#else

std::vector<std::string> Utf8Arguments(int argc, char** argv) { return std::vector<std::string>(argv + 1, argv + argc); }

Utf8Console::Utf8Console() = default;
Utf8Console::~Utf8Console() = default;

#endif

}  // namespace cli
