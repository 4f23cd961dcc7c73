/*
 * Decrypts the stream once, piece by piece, and can write it back under other keys. The
 * constructor must go in order: the head tells where the descriptor array is, and the array tells
 * where the inner streams are and which block's key each uses. Every piece it accepts goes into a
 * list that re-encryption and digest both walk, with offsets that hold for the stored and the
 * decrypted bytes alike.
 */
#include "engine/biff_crypto/summary_stream.h"

#include <algorithm>

#include "engine/biff_crypto/error.h"
#include "engine/crypto/crypto.h"
#include "engine/little_endian.h"

namespace engine::biff_crypto {

namespace {

// Neither reader checks bounds; the caller has to do so first.
std::uint32_t U32(const crypto::SecretBytes& s, std::uint64_t at) { return Get32(reinterpret_cast<const char*>(&s[at])); }
std::uint16_t U16(const crypto::SecretBytes& s, std::uint64_t at) { return Get16(reinterpret_cast<const char*>(&s[at])); }

constexpr std::size_t kDescriptorFixed = 16;  // offset 4, size 4, block 2, name size 1, flags 1, reserved 4

[[noreturn]] void Bad(const char* what) {
    throw Damaged(std::string("暗号化された文書プロパティ（encryption ストリーム）が壊れています（") + what + "）");
}

}  // namespace

SummaryStream::SummaryStream(std::string stored, const Rc4Cipher& keys) : stored_(std::move(stored)) {
    const std::uint64_t size = stored_.size();
    if (size > kMaxSize) Bad("大きすぎます");
    // 8 bytes of head and the array's 4-byte count are the least that can be read.
    if (size < 12) Bad("短すぎます");
    plain_.assign(stored_.begin(), stored_.end());
    keys.ApplyFromStart(0, plain_.data(), 8);
    const std::uint64_t arrayAt = U32(plain_, 0), arraySize = U32(plain_, 4);
    // The subtraction comes after arrayAt > size is ruled out, so it cannot wrap.
    if (arrayAt < 8 || arraySize < 4 || arrayAt > size || arraySize > size - arrayAt) Bad("記述子の位置");
    pieces_.push_back({0, 8, 0});
    pieces_.push_back({arrayAt, arraySize, 0});
    // The keystream starts over here: the array does not continue where the head's 8 bytes ended.
    keys.ApplyFromStart(0, plain_.data() + arrayAt, static_cast<std::size_t>(arraySize));
    const std::uint64_t count = U32(plain_, arrayAt);
    std::uint64_t at = arrayAt + 4;
    const std::uint64_t arrayEnd = arrayAt + arraySize;
    // A huge count cannot run on: each descriptor uses up at least 20 bytes of the array, 16 fixed
    // and 4 for a one-unit name with its terminator.
    for (std::uint64_t i = 0; i < count; ++i) {
        if (arrayEnd - at < kDescriptorFixed) Bad("記述子が切れています");
        Piece piece{U32(plain_, at), U32(plain_, at + 4), U16(plain_, at + 8)};
        const std::uint64_t nameUnits = plain_[at + 10];
        at += kDescriptorFixed;
        if (nameUnits == 0 || (arrayEnd - at) / 2 < nameUnits + 1) Bad("名前が切れています");
        for (std::uint64_t u = 0; u < nameUnits; ++u)
            if (plain_[at + 2 * u] == 0 && plain_[at + 2 * u + 1] == 0) Bad("名前が読めません");
        if (plain_[at + 2 * nameUnits] != 0 || plain_[at + 2 * nameUnits + 1] != 0) Bad("名前が終わっていません");
        at += 2 * (nameUnits + 1);
        if (piece.offset < 8 || piece.offset > size || piece.size > size - piece.offset) Bad("中のストリームの位置");
        // Overlaps are refused before decrypting, since bytes XORed under two pieces would come
        // out wrong.
        if (piece.offset < arrayEnd && piece.offset + piece.size > arrayAt) Bad("中のストリームが記述子と重なっています");
        // The first two pieces, head and array, were already checked against above.
        for (const Piece& other : pieces_)
            if (&other != &pieces_[0] && &other != &pieces_[1] && piece.offset < other.offset + other.size &&
                other.offset < piece.offset + piece.size)
                Bad("中のストリームが重なっています");
        keys.ApplyFromStart(piece.block, plain_.data() + piece.offset, static_cast<std::size_t>(piece.size));
        // Every inner stream Excel puts here is a property set.
        if (piece.size < 2 || plain_[piece.offset] != 0xFE || plain_[piece.offset + 1] != 0xFF)
            Bad("文書プロパティとして読めません");
        pieces_.push_back(piece);
    }
}

std::string SummaryStream::Encrypted(const Rc4Cipher& keys) const {
    crypto::SecretBytes work = plain_;
    // RC4 is its own inverse, so the call that decrypted now encrypts. Pieces never overlap, so
    // each byte is XORed once.
    for (const Piece& p : pieces_) keys.ApplyFromStart(p.block, work.data() + p.offset, static_cast<std::size_t>(p.size));
    std::string out = stored_;
    for (const Piece& p : pieces_)
        std::copy(work.begin() + static_cast<std::ptrdiff_t>(p.offset),
                  work.begin() + static_cast<std::ptrdiff_t>(p.offset + p.size),
                  out.begin() + static_cast<std::ptrdiff_t>(p.offset));
    return out;
}

crypto::SecretBytes SummaryStream::Digest() const {
    crypto::Hasher hasher(crypto::Hash::Sha256);
    for (const Piece& p : pieces_) hasher.Write({plain_.data() + p.offset, static_cast<std::size_t>(p.size)});
    return hasher.Finish();
}

}  // namespace engine::biff_crypto
