#include "compound_file.h"

namespace engine::cfb {

// The writer follows; until then saving is refused without touching the file.
void RewriteStream(const CompoundFile&, std::uint32_t, const std::vector<StreamEdit>&, const std::filesystem::path&) {
    throw Error("複合ファイルの書き込みはまだできません");
}

}  // namespace engine::cfb
