#include "engine/zip/archive.h"

#include "engine/zip/bytes.h"
#include "engine/zip/directory.h"
#include "engine/zip/inflate_reader.h"
#include "engine/zip/input_file.h"
#include "platform/text.h"

namespace engine::zip {

Archive::Archive(const std::filesystem::path& path) : path_(path) {
    detail::InputFile file(path_);
    fileSize_ = file.Size();
    detail::Directory dir = detail::ReadDirectory(file);
    entries_ = std::move(dir.entries);
    end_ = std::move(dir.end);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        if (e.flags & (detail::kFlagEncrypted | detail::kFlagStrongEncryption))
            throw Error("暗号化されたエントリがあります (" + e.name + ")");
        if (!index_.emplace(platform::AsciiLower(e.name), i).second)
            throw Error("同じ名前のエントリが複数あります (" + e.name + ")");
    }
}

const Entry* Archive::Find(std::string_view name) const {
    const auto it = index_.find(platform::AsciiLower(name));
    return it == index_.end() ? nullptr : &entries_[it->second];
}

std::unique_ptr<PartReader> Archive::Open(const Entry& e) const { return detail::OpenPart(path_, e); }

std::string Archive::ReadAll(const Entry& e, std::size_t limit) const {
    if (e.uncompressedSize > limit) throw Error("展開後のサイズが大きすぎます (" + e.name + ")");
    auto reader = Open(e);
    std::string out(static_cast<std::size_t>(e.uncompressedSize), '\0');
    std::size_t filled = 0;
    // Read one byte past the declared size so the reader checks the end of the stream and the CRC.
    char extra;
    for (;;) {
        const std::size_t n = filled < out.size() ? reader->Read(out.data() + filled, out.size() - filled)
                                                  : reader->Read(&extra, 1);
        if (n == 0) break;
        filled += n;
    }
    return out;
}

}  // namespace engine::zip
