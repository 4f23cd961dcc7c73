#include <algorithm>
#include <string>

#include "compound_file.h"
#include "edited_stream.h"
#include "image.h"
#include "impl.h"
#include "layout.h"
#include "platform/file_system.h"
#include "platform/replacement_file.h"
#include "verify.h"

namespace engine::cfb {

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

    platform::ReplacementFile out(target);
    constexpr std::size_t kBlock = 1 << 20;
    std::string block(kBlock, '\0');
    for (std::uint64_t at = 0; at < image->Size(); at += kBlock) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, image->Size() - at));
        image->ReadAt(at, block.data(), n);
        out.Write(block.data(), n);
    }
    // The original may be replaced only once nobody holds it open (Windows).
    if (platform::SameFile(source.Path(), target)) file.file->Close();
    out.Commit(check);
}

}  // namespace engine::cfb
