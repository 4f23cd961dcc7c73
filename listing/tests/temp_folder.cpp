#include "listing/tests/temp_folder.h"

#include <fstream>
#include <random>
#include <stdexcept>

#include "platform/paths.h"

namespace fs = std::filesystem;

namespace listing::test {

TempFolder::TempFolder() {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path p = fs::temp_directory_path() / ("listing-test-" + std::to_string(random()));
        if (fs::create_directory(p)) {
            path_ = fs::canonical(p).string();
            return;
        }
    }
    throw std::runtime_error("no temporary folder");
}

TempFolder::~TempFolder() {
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto& e : fs::recursive_directory_iterator(path_, ec))
        if (e.is_directory(ec)) fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

std::string TempFolder::operator/(const std::string& name) const { return path_ + platform::PathDelim + name; }

void TempFolder::File(const std::string& relative, const std::string& content) const {
    const fs::path p = fs::path(path_) / relative;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
}

void TempFolder::Folder(const std::string& relative) const { fs::create_directories(fs::path(path_) / relative); }

}  // namespace listing::test
