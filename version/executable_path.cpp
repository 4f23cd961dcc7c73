/*
 * Asks the operating system where the running program lies, through a growing buffer on Windows
 * and the /proc link elsewhere; failure gives an empty path.
 */
#include "version/executable_path.h"

#ifdef _WIN32
#include <windows.h>

#include <vector>
#endif

#include <system_error>

namespace version {

std::filesystem::path RunningExecutablePath() {
#ifdef _WIN32
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return {};
        // A result that fills the buffer was cut short, so the size doubles, 260 to 520, and the
        // call repeats.
        if (n < buffer.size()) return std::filesystem::path(std::wstring(buffer.data(), n));
        buffer.resize(buffer.size() * 2);
    }
#else
    std::error_code ec;
    auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : path;
#endif
}

}  // namespace version
