/*
 * Creates a uniquely named folder for a test, fills it on request and deletes it in the
 * destructor. Names are held as UTF-8 and converted to a path before they reach the file system,
 * so Japanese names work on Windows too.
 */
#include "listing/tests/temp_folder.h"

#include <fstream>
#include <random>
#include <stdexcept>

#include "listing/folder_access.h"
#include "platform/paths.h"

namespace fs = std::filesystem;

namespace listing::test {

TempFolder::TempFolder() {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path p = fs::temp_directory_path() / ("listing-test-" + std::to_string(random()));
        // Returns false when the name is already taken, so an existing folder is never adopted and
        // later deleted; the loop then tries another number.
        if (fs::create_directory(p)) {
            path_ = Utf8FromPath(fs::canonical(p));
            return;
        }
    }
    throw std::runtime_error("no temporary folder");
}

TempFolder::~TempFolder() {
    std::error_code ec;
    const fs::path path = PathFromUtf8(path_);
    // Tests may have taken permissions away, and without them the contents could be neither listed
    // nor removed.
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
    // The iterator enters a folder only when it moves on, so the rights given in the loop body are
    // in place before it goes down.
    for (auto& e : fs::recursive_directory_iterator(path, ec))
        if (e.is_directory(ec)) fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path, ec);
}

std::string TempFolder::operator/(const std::string& name) const { return path_ + platform::PathDelim + name; }

void TempFolder::File(const std::string& relative, const std::string& content) const {
    // Names are UTF-8: on Windows a narrow path would be read byte by byte.
    const fs::path p = PathFromUtf8(path_) / PathFromUtf8(relative);
    fs::create_directories(p.parent_path());
    // The stream is a temporary and closes at the end of the statement, so the content is written
    // out before the method returns.
    std::ofstream(p, std::ios::binary) << content;
}

void TempFolder::Folder(const std::string& relative) const {
    fs::create_directories(PathFromUtf8(path_) / PathFromUtf8(relative));
}

}  // namespace listing::test
