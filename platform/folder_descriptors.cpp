#include "platform/folder_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <mutex>
#include <vector>

namespace platform {

namespace {

constexpr const char* kPrefix = "/proc/self/fd/";
constexpr std::size_t kHeld = 48;

}  // namespace

int OpenFolderByNames(const std::string& folder) {
    if (folder.size() < PATH_MAX) return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The longest leading folder the system takes whole, then one name at a time.
    std::size_t cut = folder.rfind('/', PATH_MAX - 1);
    if (cut == std::string::npos) {
        errno = ENAMETOOLONG;
        return -1;
    }
    int fd = ::open(cut == 0 ? "/" : folder.substr(0, cut).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    std::size_t i = cut + 1;
    while (fd >= 0 && i < folder.size()) {
        std::size_t end = folder.find('/', i);
        if (end == std::string::npos) end = folder.size();
        const std::string name = folder.substr(i, end - i);
        i = end + 1;
        if (name.empty()) continue;
        const bool last = i >= folder.size();
        const int next = ::openat(fd, name.c_str(), (last ? O_RDONLY : O_PATH) | O_DIRECTORY | O_CLOEXEC);
        const int saved = errno;
        ::close(fd);
        errno = saved;
        fd = next;
    }
    if (fd >= 0 && i <= cut + 1) {  // nothing after the cut: reopen for reading
        const int readable = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = readable;
    }
    return fd;
}

namespace {

struct HeldFolder {
    std::string folder;
    int fd;
    std::uint64_t used;
};

class HeldFolders {
public:
    ~HeldFolders() {
        for (const HeldFolder& held : held_) ::close(held.fd);
    }

    int Of(const std::string& folder) {
        std::lock_guard<std::mutex> lock(mutex_);
        for (HeldFolder& held : held_)
            if (held.folder == folder) {
                held.used = ++clock_;
                return held.fd;
            }
        const int fd = OpenFolderByNames(folder);
        if (fd < 0) return -1;
        if (held_.size() >= kHeld) {
            std::size_t oldest = 0;
            for (std::size_t i = 1; i < held_.size(); ++i)
                if (held_[i].used < held_[oldest].used) oldest = i;
            ::close(held_[oldest].fd);
            held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(oldest));
        }
        held_.push_back({folder, fd, ++clock_});
        return fd;
    }

    std::string FolderOf(int fd) {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const HeldFolder& held : held_)
            if (held.fd == fd) return held.folder;
        return {};
    }

private:
    std::mutex mutex_;
    std::vector<HeldFolder> held_;
    std::uint64_t clock_ = 0;
};

HeldFolders& Held() {
    static HeldFolders held;
    return held;
}

}  // namespace

std::string DescriptorPath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0) return path;
    const int fd = Held().Of(path.substr(0, slash));
    if (fd < 0) return path;
    return kPrefix + std::to_string(fd) + path.substr(slash);
}

std::string PathOfDescriptorPath(const std::string& system) {
    const std::string prefix = kPrefix;
    if (system.compare(0, prefix.size(), prefix) != 0) return system;
    const std::size_t slash = system.find('/', prefix.size());
    const std::string number = system.substr(prefix.size(), slash - prefix.size());
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return system;
    const std::string folder = Held().FolderOf(std::stoi(number));
    if (folder.empty()) return system;
    return slash == std::string::npos ? folder : folder + system.substr(slash);
}

}  // namespace platform
