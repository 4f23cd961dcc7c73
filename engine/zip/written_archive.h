#pragma once
// The file a rewrite wrote, as the check before it replaces the target sees
// it: the directory read back from the file itself, and the parts it holds.
// A part the rewrite changed reads as its written data inflated when that
// data was checked (in memory, for a small part) or from the file; a part it
// copied is marked so, its entry being exactly the original's, so that a
// reader may take what it read of the original for it.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/deflate/deflate.h"
#include "engine/zip/archive.h"

namespace engine::zip {

class WrittenArchive {
public:
    // `file`: the written file read afresh; `source`: the archive rewritten;
    // `written`: the entries as the rewrite wrote them (source order), with
    // `changed[i]` set for the parts it changed and `contents[i]` what such
    // a part's written data inflated to where that is held. Raises Error
    // unless the file's directory lists exactly the entries written.
    WrittenArchive(const Archive& file, const Archive& source, const std::vector<Entry>& written,
                   const std::vector<bool>& changed, std::vector<std::unique_ptr<deflate::InflatedContent>> contents);

    const Archive& File() const { return file_; }
    const Entry* Find(std::string_view name) const { return file_.Find(name); }
    // Whether the rewrite copied this part byte for byte from the original.
    bool Copied(const Entry& e) const { return !changed_[IndexOf(e)]; }
    std::unique_ptr<PartReader> Open(const Entry& e) const;
    std::string ReadAll(const Entry& e, std::size_t limit) const;  // Error if larger than limit

private:
    std::size_t IndexOf(const Entry& e) const;

    const Archive& file_;
    std::vector<bool> changed_;
    std::vector<std::unique_ptr<deflate::InflatedContent>> contents_;
};

}  // namespace engine::zip
