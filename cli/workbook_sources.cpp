#include "cli/workbook_sources.h"

#include <climits>
#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>

#include "cli/arguments.h"
#include "listing/folder_access.h"
#include "listing/folder_walk.h"
#include "listing/owner_file.h"
#include "listing/path_text.h"
#include "listing/wildcard.h"
#include "platform/error.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace fs = std::filesystem;

namespace cli {

namespace {

// A folder with its links resolved, where the system can tell: on POSIX
// through the path's real folders (a path longer than PATH_MAX is taken as
// written); on Windows as written, since the library's resolution has no
// notion of shares and junctions are not followed by a run anyway.
std::string ResolvedFolder(const std::string& folder) {
#ifndef _WIN32
    if (folder.size() < PATH_MAX) {
        std::error_code ec;
        const fs::path resolved = fs::weakly_canonical(platform::PathFromUtf8(folder), ec);
        if (!ec) return platform::Utf8FromPath(resolved);
    }
#endif
    return folder;
}

// What tells two paths to one directory entry apart: the folder with its
// links resolved and the entry's own name (a link to a workbook is a
// workbook of its own folder), compared as platform::PathKey compares. A
// folder's workbooks come one after another, so the folder last resolved is
// kept.
class EntryKeys {
public:
    std::string Of(const std::string& path) {
        const std::string folder = platform::ParentPath(path);
        if (folder != folder_) {
            folder_ = folder;
            resolved_ = ResolvedFolder(folder_);
        }
        return platform::PathKey(platform::JoinPath(resolved_, platform::ExtractFileName(path)));
    }

private:
    std::string folder_, resolved_;
};

bool IsMaskInFolder(const std::string& path, const std::string& start) {
    const listing::PathText text = listing::SplitPathText(path);
    if (!listing::HasWildcard(text.last)) return false;
    const std::string folder = text.folder.empty() ? start : platform::AbsolutePath(text.folder, start);
    return platform::StatusOf(folder).kind == platform::EntryKind::Folder;
}

// One path of the command line, made absolute, and the folder whose tree it
// may list: the folder itself, a mask's folder, or a file's folder.
struct NamedPath {
    std::string absolute;
    bool file = false;
    std::string root;  // links resolved, as PathKey gives it, with a trailing delimiter
};

NamedPath Named(const std::string& path, const std::string& start) {
    NamedPath named;
    named.absolute = platform::AbsolutePath(path, start);
    named.file = listing::IsExistingFile(named.absolute);
    const bool mask = !named.file && listing::HasWildcard(listing::SplitPathText(named.absolute).last);
    named.root = platform::PathKey(ResolvedFolder(named.file || mask ? platform::ParentPath(named.absolute) : named.absolute));
    if (named.root.empty() || !platform::IsPathDelimiter(named.root.back())) named.root += platform::PathDelim;
    return named;
}

bool Within(const std::string& root, const std::string& folder) { return folder.starts_with(root); }

// Whether two paths can give a workbook in common: the same folder, or with
// subfolders one inside the other.
bool MayMeet(const NamedPath& a, const NamedPath& b, bool recursive) {
    if (a.root == b.root) return true;
    if (!recursive) return false;
    return (!a.file && Within(a.root, b.root)) || (!b.file && Within(b.root, a.root));
}

class PathSource : public WorkbookSource {
public:
    PathSource(const std::vector<std::string>& paths, bool recursive) : recursive_(recursive) {
        CheckPaths(paths);
        // Relative paths are the current folder's as the run starts.
        const std::string start = platform::CurrentFolder();
        for (const std::string& path : paths) paths_.push_back(Named(path, start));
        // Only what a later path may give again needs remembering: a run over
        // separate folders holds nothing per workbook.
        remembered_.resize(paths_.size());
        for (std::size_t i = 0; i < paths_.size(); ++i)
            for (std::size_t j = i + 1; j < paths_.size() && !remembered_[i]; ++j)
                remembered_[i] = MayMeet(paths_[i], paths_[j], recursive_);
    }

    std::optional<std::string> Next() override {
        for (;;) {
            std::optional<std::string> path = NextNamed();
            if (!path) return std::nullopt;
            if (paths_.size() == 1) return path;
            std::string key = keys_.Of(*path);
            if (seen_.count(key)) continue;
            if (remembered_[from_]) seen_.insert(std::move(key));
            return path;
        }
    }

private:
    // The next workbook of the paths in turn, repeats included; from_ is
    // the index of the path that gave it.
    std::optional<std::string> NextNamed() {
        for (;;) {
            if (walk_) {
                if (std::optional<std::string> path = walk_->Next()) {
                    from_ = current_;
                    return path;
                }
                walk_.reset();
                ++current_;
                continue;
            }
            if (current_ >= paths_.size()) return std::nullopt;
            const NamedPath& named = paths_[current_];
            if (!named.file) {
                walk_.emplace(named.absolute, recursive_);
                continue;
            }
            from_ = current_++;
            if (listing::IsOwnerFileName(platform::ExtractFileName(named.absolute))) continue;
            return named.absolute;
        }
    }

    bool recursive_;
    std::vector<NamedPath> paths_;
    std::vector<bool> remembered_;  // per path: a later one may give its workbooks again
    std::size_t current_ = 0;
    std::size_t from_ = 0;
    std::optional<listing::FolderWalk> walk_;
    EntryKeys keys_;
    std::set<std::string> seen_;
};

class ListSource : public WorkbookSource {
public:
    ListSource(std::istream& in, bool nulSeparated)
        : in_(in), nulSeparated_(nulSeparated), start_(platform::CurrentFolder()) {}

    std::optional<std::string> Next() override {
        std::string name;
        while (std::getline(in_, name, nulSeparated_ ? '\0' : '\n')) {
            if (!nulSeparated_ && !name.empty() && name.back() == '\r') name.pop_back();
            if (name.empty()) continue;
            const std::string path = platform::AbsolutePath(name, start_);
            if (listing::IsOwnerFileName(platform::ExtractFileName(path))) continue;
            return path;
        }
        if (in_.bad()) throw platform::Error("ブックの一覧を読み取れません");
        return std::nullopt;
    }

private:
    std::istream& in_;
    bool nulSeparated_;
    std::string start_;  // the current folder as the run starts, for relative names
};

// A list file and its reader, which reads it as it goes.
class ListFileSource : public WorkbookSource {
public:
    ListFileSource(const std::string& path, bool nulSeparated)
        : file_(platform::SystemPath(platform::AbsolutePath(path, platform::CurrentFolder())), std::ios::binary), reader_(file_, nulSeparated) {
        if (!file_) throw platform::Error("ブックの一覧 '" + path + "' を開けません");
    }
    std::optional<std::string> Next() override { return reader_.Next(); }

private:
    std::ifstream file_;
    ListSource reader_;  // after file_, which it reads
};

}  // namespace

void CheckPaths(const std::vector<std::string>& paths) {
    const std::string start = platform::CurrentFolder();
    for (const std::string& path : paths) {
        const platform::EntryKind kind = platform::StatusOf(platform::AbsolutePath(path, start)).kind;
        if (kind == platform::EntryKind::Folder || kind == platform::EntryKind::File) continue;
        if (kind == platform::EntryKind::Other) throw UsageError("'" + path + "' はフォルダでもブックでもありません");
        if (!IsMaskInFolder(path, start)) throw UsageError("'" + path + "' が見つかりません");
    }
}

std::unique_ptr<WorkbookSource> PathWorkbooks(const std::vector<std::string>& paths, bool recursive) {
    return std::make_unique<PathSource>(paths, recursive);
}

std::unique_ptr<WorkbookSource> ListedWorkbooks(std::istream& in, bool nulSeparated) {
    return std::make_unique<ListSource>(in, nulSeparated);
}

std::unique_ptr<WorkbookSource> ListedWorkbooksFile(const std::string& path, bool nulSeparated) {
    return std::make_unique<ListFileSource>(path, nulSeparated);
}

}  // namespace cli
