/*
 * Checks the directory of a freshly written archive against the entries the rewrite meant to
 * write, then serves the parts' contents. The constructor throws on the first mismatch, so
 * afterwards one index fits the entries, the changed flags and the held contents alike. Reads find
 * that index from the entry's address and prefer held content to the archive.
 */
#include "engine/zip/written_archive.h"

#include <algorithm>
#include <cstring>
#include <tuple>

namespace engine::zip {

namespace {

// What locates and describes a part's data, as far as a directory says.
auto Described(const Entry& e) {
    // Offsets are left out, since a copied part may move when one before it changes size.
    return std::tie(e.name, e.method, e.flags, e.crc32, e.compressedSize, e.uncompressedSize, e.descriptorLength);
}

class ContentReader : public PartReader {
public:
    explicit ContentReader(std::string_view content) : content_(content) {}
    std::size_t Read(char* buffer, std::size_t n) override {
        // With 10 bytes held, reads of 4 return 4, 4, 2 and then 0.
        const std::size_t k = std::min(n, content_.size() - at_);
        std::memcpy(buffer, content_.data() + at_, k);
        at_ += k;
        return k;
    }

private:
    // Not owned: the reader must not outlive the WrittenArchive that holds the content.
    std::string_view content_;
    std::size_t at_ = 0;
};

}  // namespace

WrittenArchive::WrittenArchive(const Archive& file, const Archive& source, const std::vector<Entry>& written,
                               const std::vector<bool>& changed,
                               std::vector<std::unique_ptr<deflate::InflatedContent>> contents)
    : file_(file), changed_(changed), contents_(std::move(contents)) {
    const auto& entries = file.Entries();
    // Comes before the loop, which indexes all the lists by i; contents_ is used because the
    // parameter is already moved from.
    if (entries.size() != written.size() || entries.size() != source.Entries().size() ||
        changed_.size() != entries.size() || contents_.size() != entries.size())
        throw Error("書き込んだファイルのエントリの数が違います");
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry &is = entries[i], &meant = written[i];
        const bool same = Described(is) == Described(meant) && is.localHeaderOffset == meant.localHeaderOffset &&
                          is.dataOffset == meant.dataOffset && is.centralRecord == meant.centralRecord &&
                          (changed_[i] || Described(is) == Described(source.Entries()[i]));
        if (!same) throw Error("書き込んだファイルのエントリが書いたものと違います (" + is.name + ")");
    }
}

std::size_t WrittenArchive::IndexOf(const Entry& e) const {
    const auto& entries = file_.Entries();
    // Identity counts, not equality: a copy of an entry, or the source archive's own, is refused.
    if (&e < entries.data() || &e >= entries.data() + entries.size()) throw Error("別のアーカイブのエントリです (" + e.name + ")");
    return static_cast<std::size_t>(&e - entries.data());
}

std::unique_ptr<PartReader> WrittenArchive::Open(const Entry& e) const {
    const std::size_t i = IndexOf(e);
    if (contents_[i]) return std::make_unique<ContentReader>(contents_[i]->View());
    return file_.Open(e);
}

std::string WrittenArchive::ReadAll(const Entry& e, std::size_t limit) const {
    const std::size_t i = IndexOf(e);
    if (!contents_[i]) return file_.ReadAll(e, limit);
    // Tested before the copy is made; a size equal to the limit passes.
    if (contents_[i]->size > limit) throw Error("展開後のサイズが大きすぎます (" + e.name + ")");
    return std::string(contents_[i]->View());
}

}  // namespace engine::zip
