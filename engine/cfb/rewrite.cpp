#include <algorithm>
#include <map>
#include <string>

#include "chain_source.h"
#include "compound_file.h"
#include "edited_stream.h"
#include "image.h"
#include "impl.h"
#include "layout.h"
#include "platform/file_system.h"
#include "platform/replacement_file.h"
#include "verify.h"

namespace engine::cfb {

namespace {

// A public stream seen as a source of the writer.
class StreamSource : public detail::Source {
public:
    explicit StreamSource(std::shared_ptr<Stream> stream) : stream_(std::move(stream)) {}
    std::uint64_t Size() const override { return stream_->Size(); }
    void ReadAt(std::uint64_t offset, void* buffer, std::size_t n) override { stream_->ReadAt(offset, buffer, n); }

private:
    std::shared_ptr<Stream> stream_;
};

// The edits are kept here: the edited stream points into their bytes.
class EditedView : public Stream {
public:
    EditedView(std::shared_ptr<Stream> original, std::vector<StreamEdit> edits)
        : edits_(std::move(edits)),
          edited_(std::make_shared<StreamSource>(std::move(original)), edits_) {}
    std::uint64_t Size() const override { return edited_.Size(); }
    void ReadAt(std::uint64_t offset, void* buffer, std::size_t n) override { edited_.ReadAt(offset, buffer, n); }

private:
    std::vector<StreamEdit> edits_;
    detail::EditedStream edited_;
};

void WriteImage(const CompoundFile& source, detail::Source& image, const std::filesystem::path& target,
                const platform::WrittenCheck& check) {
    platform::ReplacementFile out(target);
    constexpr std::size_t kBlock = 1 << 20;
    std::string block(kBlock, '\0');
    for (std::uint64_t at = 0; at < image.Size(); at += kBlock) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, image.Size() - at));
        image.ReadAt(at, block.data(), n);
        out.Write(block.data(), n);
    }
    // The original may be replaced only once nobody holds it open (Windows).
    if (platform::SameFile(source.Path(), target)) source.Internals().file->Close();
    out.Commit(check);
}

}  // namespace

void RewriteStream(const CompoundFile& source, std::uint32_t entry, const std::vector<StreamEdit>& edits,
                   const std::filesystem::path& target, const platform::WrittenCheck& check) {
    const CompoundFile::Impl& file = source.Internals();
    auto edited = std::make_shared<detail::EditedStream>(file.StreamSource(entry), edits);
    const detail::Layout layout =
        detail::PlanRewrite(file, entry, edited->Size(), edited->DirtyBegin(), edited->DirtyEnd());
    auto image = std::make_shared<detail::FileImage>(file, layout, edited);
    // The new file is read back through the reader, every structure checked
    // and every stream compared, before any of it is written: from the image
    // the file is then written from, since the replacement file cannot be
    // read before it is committed (closed to readers on Windows, partly
    // buffered in memory).
    detail::VerifyRewrite(file, entry, *edited, image);
    WriteImage(source, *image, target, check);
}

std::shared_ptr<Stream> EditStream(std::shared_ptr<Stream> original, std::vector<StreamEdit> edits) {
    return std::make_shared<EditedView>(std::move(original), std::move(edits));
}

void RewriteStreams(const CompoundFile& source, const std::vector<NewContent>& streams,
                    const std::filesystem::path& target, const platform::WrittenCheck& check) {
    // One stream after the other, each rewrite planned on the image of the
    // one before: nothing but the last image's bytes is ever written, and
    // that image is what the check reads back against the original.
    std::vector<std::unique_ptr<CompoundFile::Impl>> stages;
    std::vector<std::unique_ptr<detail::Layout>> layouts;
    std::vector<std::shared_ptr<StreamSource>> contents;
    std::map<std::uint32_t, detail::Source*> expected;
    std::shared_ptr<detail::FileImage> image;
    const CompoundFile::Impl* current = &source.Internals();
    for (const NewContent& stream : streams) {
        if (image) {
            stages.push_back(detail::LoadCompoundFile(image));
            current = stages.back().get();
        }
        if (stream.entry >= current->directory.entries.size() || expected.count(stream.entry))
            throw Error("ストリームがありません");
        contents.push_back(std::make_shared<StreamSource>(stream.content));
        detail::Source& content = *contents.back();
        expected[stream.entry] = &content;
        const std::uint64_t oldSize = current->directory.entries[stream.entry].size;
        layouts.push_back(std::make_unique<detail::Layout>(
            detail::PlanRewrite(*current, stream.entry, content.Size(), 0, std::max(content.Size(), oldSize))));
        image = std::make_shared<detail::FileImage>(*current, *layouts.back(), contents.back());
    }
    if (!image) return;
    detail::VerifyRewrite(source.Internals(), expected, image);
    WriteImage(source, *image, target, check);
}

}  // namespace engine::cfb
