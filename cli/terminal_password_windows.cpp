#include <windows.h>

#include <io.h>

#include <cstdio>

#include "cli/terminal_password.h"
#include "platform/error.h"
#include "platform/wide_text.h"

namespace cli {

using engine::crypto::SecretString;

namespace {

using SecretWide = engine::crypto::BasicSecretString<wchar_t>;

// What Ctrl+C at the prompt needs to give the console its echo back.
HANDLE g_input = INVALID_HANDLE_VALUE;
DWORD g_savedMode = 0;
volatile LONG g_quiet = 0;

BOOL WINAPI RestoreOnBreak(DWORD) {
    if (g_quiet) SetConsoleMode(g_input, g_savedMode);
    return FALSE;  // the default handling ends the program
}

class Handle {
public:
    explicit Handle(HANDLE h) : h_(h) {}
    ~Handle() {
        if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return h_; }

private:
    HANDLE h_;
};

HANDLE OpenConsole(const wchar_t* name) {
    return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, 0, nullptr);
}

void Write(HANDLE out, const std::wstring& text) {
    DWORD written = 0;
    WriteConsoleW(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

SecretString ToUtf8(const SecretWide& wide) {
    if (wide.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    SecretString utf8(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n, nullptr, nullptr);
    return utf8;
}

}  // namespace

bool StandardInputIsTerminal() { return _isatty(_fileno(stdin)) != 0; }

std::optional<SecretString> ReadHiddenLine(const std::string& prompt) {
    const Handle in(OpenConsole(L"CONIN$"));
    const Handle out(OpenConsole(L"CONOUT$"));
    DWORD mode = 0;
    if (in.get() == INVALID_HANDLE_VALUE || out.get() == INVALID_HANDLE_VALUE || !GetConsoleMode(in.get(), &mode))
        throw platform::Error("パスワードを尋ねる端末を開けません");
    g_input = in.get();
    g_savedMode = mode;
    SetConsoleCtrlHandler(RestoreOnBreak, TRUE);
    // Echo off before the prompt shows, as on other terminals.
    g_quiet = SetConsoleMode(in.get(), (mode | ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT) & ~ENABLE_ECHO_INPUT) ? 1 : 0;
    Write(out.get(), platform::Widen(prompt));
    SecretWide line;
    bool ended = false;
    wchar_t chunk[64];
    for (;;) {
        DWORD n = 0;
        if (!ReadConsoleW(in.get(), chunk, static_cast<DWORD>(std::size(chunk)), &n, nullptr) || n == 0) {
            ended = line.empty();
            break;
        }
        line.append(chunk, n);
        if (line.back() == L'\n') break;
    }
    SecureZeroMemory(chunk, sizeof chunk);
    if (g_quiet) SetConsoleMode(in.get(), mode);
    g_quiet = 0;
    SetConsoleCtrlHandler(RestoreOnBreak, FALSE);
    Write(out.get(), L"\r\n");
    while (!line.empty() && (line.back() == L'\n' || line.back() == L'\r')) line.pop_back();
    // Ctrl+Z at the start of the line is the console's end of input.
    if (ended || (!line.empty() && line.front() == L'\x1A')) return std::nullopt;
    return ToUtf8(line);
}

}  // namespace cli
