#pragma once
// The check of a rewritten file before it replaces the original: read back
// with every check of the reader, the same entries, the edited stream with
// its new content and every other stream with its old one.
#include <cstdint>
#include <map>
#include <memory>

#include "impl.h"
#include "source.h"

namespace engine::cfb::detail {

void VerifyRewrite(const CompoundFile::Impl& before, std::uint32_t entry, Source& expected,
                   std::shared_ptr<Source> written);
// The same for several streams with new content: `expected` maps each
// edited entry to its content.
void VerifyRewrite(const CompoundFile::Impl& before, const std::map<std::uint32_t, Source*>& expected,
                   std::shared_ptr<Source> written);

}  // namespace engine::cfb::detail
