/*
 * Loads the settings file as raw bytes and replaces it as a whole. ReadFileBytes treats an
 * unreadable file like an absent one, while ReadFileForUpdate raises an error for a file it knows
 * to exist. WriteFileBytes prefers a platform::ReplacementFile and turns to WriteInPlace only when
 * that object cannot be constructed. IsWritableFile and WriteInPlace exist once per platform with
 * the same contract, so the code that calls them needs no platform branches.
 */
#include "settings/settings_file_io.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/error.h"
#include "platform/paths.h"
#include "platform/replacement_file.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace fs = std::filesystem;

namespace settings {

namespace {

using platform::PathFromUtf8;

#ifdef _WIN32

bool IsWritableFile(const fs::path& p) {
    const DWORD attrs = GetFileAttributesW(p.c_str());
    return attrs != INVALID_FILE_ATTRIBUTES && !(attrs & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY));
}

bool WriteInPlace(const fs::path& p, const std::string& bytes) {
    // Share mode 0 keeps others from opening the file while it is half written, and OPEN_EXISTING
    // fails rather than creating a file.
    HANDLE h = CreateFileW(p.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    bool ok = true;
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (ok && left > 0) {
        DWORD done = 0;
        // WriteFile takes a 32-bit count, so a call is given at most 0x40000000 bytes (1 GiB); the
        // loop then advances by what was really written.
        ok = WriteFile(h, data, left > 0x40000000 ? 0x40000000 : static_cast<DWORD>(left), &done, nullptr) != 0;
        data += done;
        left -= done;
    }
    // The file pointer now stands just past the last byte written, so SetEndOfFile drops the tail
    // of a longer old file.
    ok = ok && SetEndOfFile(h) && FlushFileBuffers(h);
    CloseHandle(h);
    return ok;
}

#else

bool IsWritableFile(const fs::path& p) {
    std::error_code ec;
    // AT_EACCESS tests the effective user, whose rights also decide whether an open succeeds.
    return fs::is_regular_file(p, ec) && ::faccessat(AT_FDCWD, p.c_str(), W_OK, AT_EACCESS) == 0;
}

bool WriteInPlace(const fs::path& p, const std::string& bytes) {
    // Without O_TRUNC the old content stays until it is overwritten; without O_CREAT a missing
    // file is a failure.
    const int fd = ::open(p.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = true;
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (ok && left > 0) {
        const ssize_t n = ::write(fd, data, left);
        // A signal arrived before anything was written, so the same range is tried again.
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) {
            data += n;
            left -= static_cast<std::size_t>(n);
        }
    }
    // Truncate after writing, so that a failed write leaves no shorter file.
    ok = ok && ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && ::fsync(fd) == 0;
    // close stands first so that the descriptor is released even when ok is already false.
    ok = ::close(fd) == 0 && ok;
    return ok;
}

#endif

}  // namespace

std::string CannotWriteMessage(const std::string& path) { return path + " に書き込めません"; }

std::optional<std::string> ReadFileBytes(const std::string& path) {
    std::error_code ec;
    const fs::path p = PathFromUtf8(path);
    if (!fs::is_regular_file(p, ec)) return std::nullopt;
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

std::optional<std::string> ReadFileForUpdate(const std::string& path) {
    std::error_code ec;
    const fs::path p = PathFromUtf8(path);
    const bool exists = fs::exists(p, ec);
    // exists is false both for a missing file and for a failed query; only an empty ec proves the
    // file is missing.
    if (!exists && !ec) return std::nullopt;
    auto bytes = ReadFileBytes(path);
    if (!bytes) {
        // A folder that cannot be searched hides whether the file is there;
        // the write will then fail by itself.
        if (!exists) return std::nullopt;
        throw platform::Error(CannotWriteMessage(path));
    }
    return bytes;
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
    fs::path target = PathFromUtf8(path);
    std::error_code ec;
    // Write through a link to the file it names rather than replacing the link.
    if (fs::is_symlink(target, ec)) {
        const fs::path resolved = fs::canonical(target, ec);
        if (!ec) target = resolved;
    }
    const bool exists = fs::exists(target, ec);
    // On POSIX systems a rename needs rights on the folder, not on the file, so without this test
    // a read-only file would be replaced.
    if (exists && !IsWritableFile(target)) throw platform::Error(CannotWriteMessage(path));
    std::optional<platform::ReplacementFile> replacement;
    try {
        replacement.emplace(target);
    } catch (const platform::Error&) {
        // No new file can be made in the folder: the existing file may still be writable.
        if (exists && WriteInPlace(target, bytes)) return;
        throw platform::Error(CannotWriteMessage(path));
    }
    // Once the replacement has been made, a failure is final: there is no second attempt in place.
    try {
        replacement->Write(bytes);
        replacement->Commit();
    } catch (const platform::Error&) {
        throw platform::Error(CannotWriteMessage(path));
    }
}

}  // namespace settings
