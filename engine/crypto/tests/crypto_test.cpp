// Known answers: the FIPS/RFC vectors of each primitive, so that a wrong
// algorithm id or mode behind the wrapper shows at once.
#include <gtest/gtest.h>

#include <string>

#include "engine/crypto/crypto.h"

namespace engine::crypto {
namespace {

// Two lowercase digits a byte, high half first, to match the way the expected values are written.
std::string Hex(const std::uint8_t* p, std::size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        out += digits[p[i] >> 4];
        out += digits[p[i] & 15];
    }
    return out;
}
template <class V>
std::string Hex(const V& v) { return Hex(v.data(), v.size()); }

// Takes the digits in pairs; a single digit left at the end is ignored, and stoi throws on a pair
// that does not start with a hex digit.
SecretBytes FromHex(const std::string& hex) {
    SecretBytes out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

TEST(Crypto, HashesOfAbc) {
    const std::string abc = "abc";
    const struct { Hash hash; const char* digest; } cases[] = {
        {Hash::Md5, "900150983cd24fb0d6963f7d28e17f72"},
        {Hash::Sha1, "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {Hash::Sha256, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {Hash::Sha384, "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7"},
        {Hash::Sha512, "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Hex(Digest(c.hash, AsBytes(abc))), c.digest);
        // The same text cut into "a" and "bc" must give the same digest, which shows that Write
        // carries the state on between calls.
        Hasher pieces(c.hash);
        pieces.Write(AsBytes(std::string("a")));
        pieces.Write(AsBytes(std::string("bc")));
        EXPECT_EQ(Hex(pieces.Finish()), c.digest);
        // Two hex digits stand for one byte: the 40 digits of SHA-1 mean a HashSize of 20.
        EXPECT_EQ(HashSize(c.hash) * 2, std::string(c.digest).size());
    }
}

TEST(Crypto, HmacRfc4231Case2) {
    Hmac mac(Hash::Sha256, AsBytes(std::string("Jefe")));
    mac.Write(AsBytes(std::string("what do ya want for nothing?")));
    EXPECT_EQ(Hex(mac.Finish()), "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
}

TEST(Crypto, AesFips197AndCbcRoundTrip) {
    SecretBytes block = FromHex("00112233445566778899aabbccddeeff");
    BlockCipher aes(Cipher::Aes, Chaining::Ecb, AsBytes(FromHex("009e604a6e419cd6a010ed980eea3d8a")));
    aes.Encrypt(block.data(), block.size());
    EXPECT_EQ(Hex(block), "69c4e0d86a7b0430d8cdb78070b4c55a");

    // A key of 32 bytes takes the AES-256 branch of CipherId, where the block above took AES-128.
    // The two blocks of data make the chaining count.
    const SecretBytes key = FromHex("603e01f07fb708a8cd9928c3910cfcdb4f14896a908d0f7920f142acd9071d5f");
    const SecretBytes iv = FromHex("009e604a6e419cd6a010ed980eea3d8a");
    SecretBytes data = FromHex("6bcd3785280ea51e46ef51e36762c47cec8884ec0b735b44ed63e74cba258454");
    BlockCipher cbc(Cipher::Aes, Chaining::Cbc, AsBytes(key));
    cbc.SetIv(AsBytes(iv));
    cbc.Encrypt(data.data(), data.size());
    EXPECT_EQ(Hex(data), "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d");  // SP 800-38A F.2.5
    // Encrypting has moved the chaining value on to the last ciphertext block. Without setting the
    // IV again, the first block would decrypt wrongly and the second correctly.
    cbc.SetIv(AsBytes(iv));
    cbc.Decrypt(data.data(), data.size());
    EXPECT_EQ(Hex(data), "6bcd3785280ea51e46ef51e36762c47cec8884ec0b735b44ed63e74cba258454");
    // 15 is no multiple of 16, so the length check throws before the library is called.
    EXPECT_THROW(cbc.Encrypt(data.data(), 15), Error);
}

TEST(Crypto, Rc4KeystreamGoesOnOverCalls) {
    // RFC 6229, 40-bit key 0102030405: the first keystream bytes.
    Rc4 rc4(AsBytes(FromHex("0102030405")));
    std::uint8_t zeros[16] = {};
    // XOR with zeros leaves the bare keystream. Were it to restart on the second call, the second
    // half would repeat b2396305f03dc027.
    rc4.Apply(zeros, 8);
    rc4.Apply(zeros + 8, 8);
    EXPECT_EQ(Hex(zeros, 16), "b2396305f03dc027ccc3524a0a1118a8");
    // The library refuses a key of two bytes, and Check turns its error code into an Error.
    EXPECT_THROW(Rc4(AsBytes(FromHex("0102"))), Error);
}

TEST(Crypto, RandomBytesDiffer) {
    // RandomSecret starts from a zeroed buffer, so a source that wrote nothing would give two
    // equal values and fail here. A chance match of 16 random bytes is one in 2^128.
    EXPECT_NE(Hex(RandomSecret(16)), Hex(RandomSecret(16)));
}

TEST(Crypto, SupportedCiphers) {
    EXPECT_TRUE(Supported(Cipher::Aes, 16));
    EXPECT_TRUE(Supported(Cipher::Aes, 32));
    // 20 bytes is no AES key length: CipherId gives 0 and the library is not asked.
    EXPECT_FALSE(Supported(Cipher::Aes, 20));
    EXPECT_TRUE(Supported(Cipher::Des, 8));
    EXPECT_TRUE(Supported(Cipher::TripleDes, 24));
}

}  // namespace
}  // namespace engine::crypto
