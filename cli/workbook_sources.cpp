#include "cli/workbook_sources.h"

#include <filesystem>
#include <set>
#include <system_error>

#include "cli/arguments.h"
#include "listing/path_text.h"
#include "listing/wildcard.h"
#include "platform/text.h"

#include "listing/file_list.h"
#include "listing/folder_access.h"
#include "listing/owner_file.h"
#include "listing/subfolders.h"
#include "platform/error.h"
#include "platform/paths.h"

namespace cli {

namespace {

void AddListed(const listing::FileList& list, std::vector<std::string>& paths) {
    for (const std::string& item : list.Items()) paths.push_back(platform::JoinPath(list.Directory(), item));
}

void AddSubfolders(listing::FileList& list, std::vector<std::string>& paths) {
    const std::string folder = list.Directory();
    for (const std::string& name : listing::Subfolders(folder)) {
        // The trailing delimiter makes the whole text a folder, even where
        // its name holds "*" or "?"; the list's mask stays.
        list.ApplyFilePath(platform::JoinPath(folder, name) + platform::PathDelim);
        AddListed(list, paths);
        AddSubfolders(list, paths);
    }
}

// What tells two paths to one directory entry apart: the folder with its
// links resolved and the entry's own name (a link to a workbook is a
// workbook of its own folder). Letter case counts only where the system
// makes it count.
std::string EntryKey(const std::string& path) {
    const std::filesystem::path p = platform::PathFromUtf8(path);
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::weakly_canonical(p.parent_path(), ec);
    if (ec) folder = p.parent_path();
    const std::string key = platform::Utf8FromPath(folder / p.filename());
#ifdef _WIN32
    return platform::ToLower(key);
#else
    return key;
#endif
}

bool IsMaskInFolder(const std::string& path) {
    const listing::PathText text = listing::SplitPathText(path);
    if (!listing::HasWildcard(text.last)) return false;
    std::error_code ec;
    return std::filesystem::is_directory(platform::PathFromUtf8(text.folder.empty() ? "." : text.folder), ec);
}

}  // namespace

void CheckPaths(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        std::error_code ec;
        const std::filesystem::file_status status = std::filesystem::status(platform::PathFromUtf8(path), ec);
        if (std::filesystem::is_directory(status) || std::filesystem::is_regular_file(status)) continue;
        if (std::filesystem::exists(status)) throw UsageError("'" + path + "' はフォルダでもブックでもありません");
        if (!IsMaskInFolder(path)) throw UsageError("'" + path + "' が見つかりません");
    }
}

std::vector<std::string> PathWorkbooks(const std::vector<std::string>& paths, bool recursive) {
    CheckPaths(paths);
    // Listing a folder changes into it, so every path is made absolute first.
    std::vector<std::string> absolute;
    for (const std::string& path : paths)
        absolute.push_back(platform::Utf8FromPath(std::filesystem::absolute(platform::PathFromUtf8(path))));

    std::vector<std::string> workbooks;
    std::set<std::string> seen;
    const auto add = [&](const std::string& path) {
        // One path lists each entry once; only several can meet.
        if (paths.size() == 1 || seen.insert(EntryKey(path)).second) workbooks.push_back(path);
    };
    for (const std::string& path : absolute) {
        if (listing::IsExistingFile(path)) {
            const std::filesystem::path file = platform::PathFromUtf8(path).lexically_normal();
            if (!listing::IsOwnerFileName(platform::Utf8FromPath(file.filename()))) add(platform::Utf8FromPath(file));
            continue;
        }
        for (const std::string& workbook : FolderWorkbooks(path, recursive)) add(workbook);
    }
    return workbooks;
}

std::vector<std::string> FolderWorkbooks(const std::string& folder, bool recursive) {
    // The window would list a file's whole folder and run over all of it;
    // on a command line that would touch far more than was named.
    if (listing::IsExistingFile(folder)) throw platform::Error("'" + folder + "' はフォルダではありません");
    listing::FileList list{listing::FileList::Unread{}};
    list.ApplyFilePath(folder);
    std::vector<std::string> paths;
    AddListed(list, paths);
    if (recursive) AddSubfolders(list, paths);
    return paths;
}

std::vector<std::string> ListedWorkbooks(std::istream& in, bool nulSeparated) {
    std::vector<std::string> paths;
    std::string name;
    while (std::getline(in, name, nulSeparated ? '\0' : '\n')) {
        if (!nulSeparated && !name.empty() && name.back() == '\r') name.pop_back();
        if (name.empty()) continue;
        const std::filesystem::path path = platform::PathFromUtf8(name);
        if (listing::IsOwnerFileName(platform::Utf8FromPath(path.filename()))) continue;
        paths.push_back(platform::Utf8FromPath(std::filesystem::absolute(path)));
    }
    if (in.bad()) throw platform::Error("ブックの一覧を読み取れません");
    return paths;
}

}  // namespace cli
