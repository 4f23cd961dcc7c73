#include "cli/workbook_sources.h"

#include <filesystem>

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

}  // namespace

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
