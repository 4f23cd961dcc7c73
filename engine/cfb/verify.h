#pragma once
// The check of a rewritten file before it replaces the original: read back
// with every check of the reader, the same entries, the edited stream with
// its new content and every other stream with its old one.
#include <cstdint>
#include <memory>

#include "impl.h"
#include "source.h"

namespace engine::cfb::detail {

void VerifyRewrite(const CompoundFile::Impl& before, std::uint32_t entry, Source& expected,
                   std::shared_ptr<Source> written);

}  // namespace engine::cfb::detail
