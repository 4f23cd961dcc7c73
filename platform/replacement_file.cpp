#include "platform/replacement_file.h"

#include <cerrno>
#include <cstring>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <random>
#include <set>

#include "platform/error.h"
#include "platform/file_system.h"
#include "platform/paths.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform {

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

// Seeded once per thread: the system's random source costs a system call per
// draw, and the name only has to be unlikely to exist (creation is exclusive).
std::string RandomSuffix() {
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    thread_local std::mt19937_64 generator{(static_cast<std::uint64_t>(std::random_device{}()) << 32) ^
                                           std::random_device{}()};
    std::string s;
    for (int i = 0; i < 12; ++i) s.push_back(digits[generator() % 36]);
    return s;
}

#ifndef _WIN32
// Folders with renames not yet flushed. Flushing a folder once after many
// renames is as safe as after each: until the flush, a system crash can only
// bring back a file's previous name, which still points to its intact
// original (the rename never touches the original's data); the new content
// itself was flushed before the rename. The wait is bounded: a Commit a second
// or more after the oldest waiting rename flushes, as does a normal exit.
class PendingFolders {
public:
    ~PendingFolders() { Flush(); }

    void Add(const std::filesystem::path& folder) {
        const auto now = std::chrono::steady_clock::now();
        bool due;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (folders_.empty()) since_ = now;
            folders_.insert(folder);
            due = now - since_ >= std::chrono::seconds(1);
        }
        if (due) Flush();
    }

    void Flush() {
        std::set<std::filesystem::path> folders;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            folders.swap(folders_);
        }
        for (const auto& folder : folders) {
            const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (dir >= 0) {
                ::fsync(dir);
                ::close(dir);
            }
        }
    }

private:
    std::mutex mutex_;
    std::set<std::filesystem::path> folders_;
    std::chrono::steady_clock::time_point since_;
};

PendingFolders& Pending() {
    static PendingFolders pending;
    return pending;
}
#endif

// Messages name the workbook as the user named it, not by its long form.
[[noreturn]] void Fail(const std::filesystem::path& target, const std::string& what) {
    throw Error(ShownPath(target) + " に書き込めません (" + what + ")");
}

// A file reached through a symbolic link is saved through to the file the
// link names: renaming over the link itself would replace the link with a
// plain file and leave the real file as it was.
std::filesystem::path ThroughLinks(const std::filesystem::path& target) {
#ifdef _WIN32
    // The library's link calls do not take the long form; Windows users
    // rarely link files, and MoveFileExW replaces a link's file through it.
    return target;
#endif
    std::error_code ec;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(target, ec))) return target;
    std::filesystem::path resolved = std::filesystem::canonical(target, ec);
    if (ec)
        throw Error(ShownPath(target) + " はリンク先が見つからないシンボリックリンクのため書き込めません");
    return resolved;
}

}  // namespace

#ifdef _WIN32

// The folder part of a long-form path, cut at its last backslash (the
// library's own parsing has no notion of "\\?\UNC\").
static std::wstring FolderOf(const std::wstring& path) {
    const std::size_t cut = path.find_last_of(L"\\/");
    return cut == std::wstring::npos ? std::wstring(L".") : path.substr(0, cut);
}

// Why a call on the file failed, as the system says.
static std::string LastReason() {
    return SystemReason(std::error_code(static_cast<int>(GetLastError()), std::system_category()));
}

ReplacementFile::ReplacementFile(const std::filesystem::path& target) : target_(ThroughLinks(target)) {
    const std::wstring folder = FolderOf(target_.wstring());
    for (int attempt = 0; attempt < 16 && !handle_; ++attempt) {
        temp_ = std::filesystem::path(folder + L"\\.tidybook-" + std::filesystem::path(RandomSuffix()).wstring() + L".tmp");
        HANDLE h = CreateFileW(temp_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY, nullptr);
        if (h != INVALID_HANDLE_VALUE) handle_ = h;
        else if (GetLastError() != ERROR_FILE_EXISTS) Fail(target_, LastReason());
    }
    if (!handle_) Fail(target_, "temporary file");
}

void ReplacementFile::WriteThrough(const char* p, std::size_t size) {
    while (size > 0) {
        DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size), done = 0;
        if (!WriteFile(handle_, p, chunk, &done, nullptr)) Fail(target_, "write");
        p += done;
        size -= done;
    }
}

// One read or write of all `size` bytes at `offset`. The call moves the
// file pointer; it goes back to the end, where the next Write appends.
static bool Positioned(HANDLE handle, bool write, std::uint64_t offset, void* data, std::size_t size) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD done = 0;
    const BOOL ok = write ? WriteFile(handle, data, static_cast<DWORD>(size), &done, &at)
                          : ReadFile(handle, data, static_cast<DWORD>(size), &done, &at);
    LARGE_INTEGER end{};
    return ok && done == size && SetFilePointerEx(handle, end, nullptr, FILE_END);
}

void ReplacementFile::WriteAt(std::uint64_t offset, const void* data, std::size_t size) {
    FlushBuffer();
    if (offset > written_ || size > written_ - offset || !Positioned(handle_, true, offset, const_cast<void*>(data), size))
        Fail(target_, "write");
}

void ReplacementFile::ReadAt(std::uint64_t offset, void* data, std::size_t size) {
    FlushBuffer();
    if (offset > written_ || size > written_ - offset || !Positioned(handle_, false, offset, data, size))
        Fail(target_, "read");
}

void ReplacementFile::Commit(const WrittenCheck& check) {
    FlushBuffer();
    if (!FlushFileBuffers(handle_)) Fail(target_, "flush");
    CloseHandle(handle_);
    handle_ = nullptr;
    if (check) check(temp_);
    const DWORD attrs = GetFileAttributesW(target_.c_str());
    // A read-only file is never replaced (Windows refuses it too, but not
    // every implementation of these calls does).
    if (attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_READONLY)) Fail(target_, "読み取り専用");
    if (!MoveFileExW(temp_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        Fail(target_, LastReason());
    temp_.clear();
    // The file's own attributes, not the temporary file's hidden ones.
    SetFileAttributesW(target_.c_str(), attrs != INVALID_FILE_ATTRIBUTES ? attrs : FILE_ATTRIBUTE_NORMAL);
}

void ReplacementFile::Discard() noexcept {
    if (handle_) CloseHandle(handle_);
    handle_ = nullptr;
    if (!temp_.empty()) DeleteFileW(temp_.c_str());
}

#else

ReplacementFile::ReplacementFile(const std::filesystem::path& target) : target_(ThroughLinks(target)) {
    for (int attempt = 0; attempt < 16 && fd_ < 0; ++attempt) {
        temp_ = target_.parent_path() / (".tidybook-" + RandomSuffix() + ".tmp");
        fd_ = ::open(temp_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd_ < 0 && errno != EEXIST) {
            temp_.clear();
            Fail(target_, std::strerror(errno));
        }
    }
    if (fd_ < 0) Fail(target_, "temporary file");
}

void ReplacementFile::WriteThrough(const char* p, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd_, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(target_, std::strerror(errno));
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
}

void ReplacementFile::WriteAt(std::uint64_t offset, const void* data, std::size_t size) {
    FlushBuffer();
    if (offset > written_ || size > written_ - offset) Fail(target_, "write");
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::pwrite(fd_, p, size, static_cast<off_t>(offset));
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(target_, std::strerror(errno));
        }
        p += n;
        offset += static_cast<std::uint64_t>(n);
        size -= static_cast<std::size_t>(n);
    }
}

void ReplacementFile::ReadAt(std::uint64_t offset, void* data, std::size_t size) {
    FlushBuffer();
    if (offset > written_ || size > written_ - offset) Fail(target_, "read");
    char* p = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = ::pread(fd_, p, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) Fail(target_, n < 0 ? std::strerror(errno) : "read");
        p += n;
        offset += static_cast<std::uint64_t>(n);
        size -= static_cast<std::size_t>(n);
    }
}

void ReplacementFile::Commit(const WrittenCheck& check) {
    FlushBuffer();
    struct stat st {};
    if (::stat(target_.c_str(), &st) == 0) {
        // Keep the owner's file as it was: permissions and, where allowed, ownership.
        if (::fchmod(fd_, st.st_mode & 07777) != 0) Fail(target_, std::strerror(errno));
        if (::fchown(fd_, st.st_uid, st.st_gid) != 0) { /* not permitted for other users: keep ours */ }
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd_, 0666 & ~mask);
    }
#ifdef __linux__
    // The data starts for the disk now, and the check reads the file meanwhile.
    if (check) ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
    if (check) check(temp_);
    if (::fsync(fd_) != 0) Fail(target_, std::strerror(errno));
    if (::close(fd_) != 0) {
        fd_ = -1;
        Fail(target_, std::strerror(errno));
    }
    fd_ = -1;
    if (::rename(temp_.c_str(), target_.c_str()) != 0) Fail(target_, std::strerror(errno));
    temp_.clear();
    // The rename is made durable later, with the others in its folder.
    Pending().Add(target_.parent_path().empty() ? std::filesystem::path(".") : target_.parent_path());
}

void ReplacementFile::Discard() noexcept {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) ::unlink(temp_.c_str());
}

#endif

ReplacementFile::~ReplacementFile() { Discard(); }

void ReplacementFile::Write(const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    if (buffered_ + size > kBufferSize) FlushBuffer();
    if (size >= kBufferSize) {
        WriteThrough(p, size);
    } else {
        if (!buffer_) buffer_ = std::make_unique_for_overwrite<char[]>(kBufferSize);
        std::memcpy(buffer_.get() + buffered_, p, size);
        buffered_ += size;
    }
    written_ += size;
}

void ReplacementFile::FlushBuffer() {
    const std::size_t n = buffered_;
    buffered_ = 0;
    if (n > 0) WriteThrough(buffer_.get(), n);
}

void FlushReplacedFolders() {
#ifndef _WIN32
    Pending().Flush();
#endif
}

}  // namespace platform
