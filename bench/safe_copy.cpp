// The floor for rewriting workbooks in place: what any tool that saves a file
// safely must at least do. For every regular file of FOLDER: read it, write
// it to a temporary file beside it, flush that to disk, rename it over the
// original; at the end one flush of the folder. Linux only (bench/run.sh
// compiles it with g++).
//
// Usage: safe_copy FOLDER
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {

[[noreturn]] void Die(const std::string& what) {
    std::fprintf(stderr, "safe_copy: %s: %s\n", what.c_str(), std::strerror(errno));
    std::exit(1);
}

// One buffer for every file, allocated once and never zero-filled.
struct Buffer {
    std::unique_ptr<char[]> data;
    std::size_t size = 0;
    char* Reserve(std::size_t n) {
        if (n > size) {
            data.reset(new char[n]);
            size = n;
        }
        return data.get();
    }
};

void ReadAll(const std::string& path, Buffer& buffer, std::size_t& length) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) Die(path);
    struct stat st {};
    if (::fstat(fd, &st) != 0) Die(path);
    length = static_cast<std::size_t>(st.st_size);
    char* p = buffer.Reserve(length);
    for (std::size_t done = 0; done < length;) {
        const ssize_t n = ::read(fd, p + done, length - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) Die(path);
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
}

void WriteAll(int fd, const char* p, std::size_t length, const std::string& path) {
    while (length > 0) {
        const ssize_t n = ::write(fd, p, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) Die(path);
        p += n;
        length -= static_cast<std::size_t>(n);
    }
}

void SafeCopy(const std::filesystem::path& file, Buffer& buffer) {
    std::size_t length = 0;
    ReadAll(file.string(), buffer, length);
    const std::string temp = (file.parent_path() / ("." + file.filename().string() + ".safe-copy")).string();
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) Die(temp);
    WriteAll(fd, buffer.data.get(), length, temp);
    if (::fsync(fd) != 0) Die(temp);
    if (::close(fd) != 0) Die(temp);
    if (::rename(temp.c_str(), file.c_str()) != 0) Die(temp);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: safe_copy FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    Buffer buffer;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().filename().string()[0] != '.') SafeCopy(entry.path(), buffer);
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0 || ::fsync(dir) != 0) Die(folder.string());
    ::close(dir);
    return 0;
}
