#include <algorithm>
#include <fstream>
#include <string>

#include "compound_file.h"
#include "edited_stream.h"
#include "image.h"
#include "impl.h"
#include "layout.h"
#include "platform/replacement_file.h"
#include "verify.h"

namespace engine::cfb {

void RewriteStream(const CompoundFile& source, std::uint32_t entry, const std::vector<StreamEdit>& edits,
                   const std::filesystem::path& target) {
    const CompoundFile::Impl& file = source.Internals();
    auto edited = std::make_shared<detail::EditedStream>(file.StreamSource(entry), edits);
    const detail::Layout layout =
        detail::PlanRewrite(file, entry, edited->Size(), edited->DirtyBegin(), edited->DirtyEnd());
    auto image = std::make_shared<detail::FileImage>(file, layout, edited);

    platform::ReplacementFile out(target);
    constexpr std::size_t kBlock = 1 << 20;
    std::string block(kBlock, '\0');
    for (std::uint64_t at = 0; at < image->Size(); at += kBlock) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, image->Size() - at));
        image->ReadAt(at, block.data(), n);
        out.Write(block.data(), n);
    }
    // The written file is read back through the reader. Where the system lets
    // nobody read it before it is committed (Windows), the image it was
    // written from is read instead.
    std::shared_ptr<detail::Source> written = image;
    std::ifstream probe(out.TemporaryPath(), std::ios::binary);
    if (probe) {
        probe.close();
        written = std::make_shared<detail::FileSource>(out.TemporaryPath());
        if (written->Size() != image->Size()) throw Error("書き込んだ複合ファイルを確かめられませんでした");
    }
    detail::VerifyRewrite(file, entry, *edited, written);
    written.reset();
    // The original may be replaced only once nobody holds it open (Windows).
    std::error_code ec;
    if (std::filesystem::equivalent(source.Path(), target, ec)) file.file->Close();
    out.Commit();
}

}  // namespace engine::cfb
