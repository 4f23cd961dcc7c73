#pragma once
// A large changed part written from its original's symbols: the symbols up
// to where the original's own bits can take over again
// (deflate/symbol_resume.h) are written again, with the change carried over
// (deflate/symbol_edit.h), and the original's compressed bytes follow from
// there on. The head is decoded in
// memory, which also gives the content past that point that the check of the
// written data needs. Where anything is not as expected the
// caller's general path (inflating with zlib, compressing the head afresh)
// takes over; nothing is written then.
#include <optional>
#include <string>

#include "engine/deflate/deflate.h"
#include "engine/zip/archive.h"
#include "engine/zip/input_file.h"
#include "engine/zip/part_encoder.h"
#include "engine/zip/rewrite.h"

namespace engine::zip::detail {

// The old content's first r.oldPrefixLength bytes replaced by r.newPrefix,
// written from `symbols` (the original's, for content `old`) as deflate
// blocks; the last one final if `final`.
deflate::BitWriter WriteChanged(const deflate::SymbolStream& symbols, const unsigned char* old, const Replacement& r,
                                bool final);

// The change r makes to content `old`, narrowed to the bytes that differ.
deflate::ContentChange ChangeOf(const unsigned char* old, const Replacement& r);

// CRC of the new content before resume point `at` (at or past the old
// prefix): the new prefix, then the old content after the old prefix.
std::uint32_t NewHeadCrc(const unsigned char* old, const Replacement& r, std::size_t at);

// `probe`: content after the junction that the written data is checked
// against (at least as far as copies may reach back over the change).
std::optional<EncodedPart> SpliceSymbols(InputFile& file, const Entry& e, const Replacement& r,
                                         const deflate::Sink& out, std::uint64_t probe, deflate::DeflateCheck* check);

}  // namespace engine::zip::detail
