/*
 * Opens a ZIP archive, indexes its directory by normalised part name and hands out readers for its
 * entries. Both constructors end in Index, which refuses encrypted entries and colliding names, so
 * a lookup has at most one answer. The readers share one input file, which File opens again on
 * demand after CloseFile has dropped it.
 */
#include "engine/zip/archive.h"

#include <algorithm>

#include "engine/deflate/deflate.h"
#include "engine/zip/directory.h"
#include "engine/zip/format.h"
#include "engine/zip/inflate_reader.h"
#include "engine/zip/input_file.h"
#include "platform/text.h"

namespace engine::zip {

// Turns xl\workbook.bin into xl/workbook.bin. Case is kept; Index and Find lower it themselves,
// and both must build the key alike.
std::string PartName(std::string_view entryName) {
    std::string name(entryName);
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

Archive::Archive(const std::filesystem::path& path, std::shared_ptr<const Container> container)
    : path_(path), container_(std::move(container)) {
    file_ = std::make_shared<detail::InputFile>(container_->Open(path_));
    fileSize_ = file_->Size();
    detail::Directory dir = detail::ReadDirectory(*file_);
    entries_ = std::move(dir.entries);
    end_ = std::move(dir.end);
    Index();
}

Archive::Archive(std::filesystem::path path, std::shared_ptr<const Container> container, std::vector<Entry> entries,
                 ArchiveEnd end, std::uint64_t fileSize)
    : path_(std::move(path)), container_(std::move(container)), entries_(std::move(entries)), end_(std::move(end)), fileSize_(fileSize) {
    // file_ stays null here, so the first part opened makes File open the path.
    Index();
}

Archive::~Archive() = default;
Archive::Archive(Archive&&) noexcept = default;
Archive& Archive::operator=(Archive&&) noexcept = default;

void Archive::Index() {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        if (e.flags & (detail::kFlagEncrypted | detail::kFlagStrongEncryption))
            throw Error("暗号化されたエントリがあります (" + e.name + ")");
        // The index stores positions, so entries_ must keep its order afterwards. XL\Book.bin and
        // xl/book.bin share the key xl/book.bin: the second is not added, and `it` leads to the
        // first for the message.
        const auto [it, added] = index_.emplace(platform::AsciiLower(PartName(e.name)), i);
        if (added) continue;
        const std::string& other = entries_[it->second].name;
        // Which of the two a reader takes is up to the reader: neither is safe to pick.
        if (other.find('\\') != std::string::npos || e.name.find('\\') != std::string::npos)
            throw Error("フォルダの区切りの書き方だけが違う同じ部品名のエントリがあります (" + other + ", " + e.name + ")");
        throw Error("同じ名前のエントリが複数あります (" + e.name + ")");
    }
}

const Entry* Archive::Find(std::string_view name) const {
    const auto it = index_.find(platform::AsciiLower(PartName(name)));
    return it == index_.end() ? nullptr : &entries_[it->second];
}

std::shared_ptr<detail::InputFile> Archive::File() const {
    if (!file_) file_ = std::make_shared<detail::InputFile>(container_->Open(path_));
    return file_;
}

void Archive::CloseFile() const { file_.reset(); }

std::unique_ptr<PartReader> Archive::Open(const Entry& e) const {
    detail::CheckReadable(e);  // before the file is opened again
    return detail::OpenPart(File(), e);
}

std::string Archive::ReadAll(const Entry& e, std::size_t limit) const {
    // Refused on the declared size, before anything is reserved for it.
    if (e.uncompressedSize > limit) throw Error("展開後のサイズが大きすぎます (" + e.name + ")");
    auto reader = Open(e);
    std::string out;
    // The buffer below holds one byte more than declared, up to 256 KiB, so an empty entry still
    // gets a read of one byte, not zero.
    out.reserve(static_cast<std::size_t>(e.uncompressedSize));
    // The reader refuses more than the declared size and checks the CRC at the end.
    deflate::ScratchBuffer buffer(std::min<std::size_t>(static_cast<std::size_t>(e.uncompressedSize) + 1, 256 * 1024));
    while (const std::size_t n = reader->Read(buffer.data(), buffer.size())) out.append(buffer.data(), n);
    return out;
}

}  // namespace engine::zip
