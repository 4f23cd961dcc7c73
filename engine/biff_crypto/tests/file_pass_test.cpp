// FILEPASS records of the corpus's encrypted .xls files: the right password
// opens each and gives the keys other readers derive, a wrong one does not,
// and a renewed record has a new salt and verifier that the same password
// opens again.
#include "engine/biff_crypto/file_pass.h"

#include <gtest/gtest.h>

#include <type_traits>

#include "engine/biff_crypto/error.h"
#include "engine/biff_crypto/password_bytes.h"
#include "engine/crypto/crypto.h"

namespace engine::biff_crypto {
namespace {

// What holds a password or a key is wiped when given back.
static_assert(std::is_same_v<decltype(PasswordUtf16(std::declval<const crypto::SecretString&>())), crypto::SecretBytes>);
static_assert(std::is_same_v<decltype(XorPasswordCandidates(std::declval<const crypto::SecretString&>())),
                             std::vector<crypto::SecretBytes>>);
static_assert(std::is_same_v<decltype(std::declval<const Rc4Cipher&>().BlockKey(0)), crypto::SecretBytes>);

std::string FromHex(std::string_view hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}

std::string Hex(const crypto::SecretBytes& bytes) {
    static const char d[] = "0123456789abcdef";
    std::string out;
    for (const std::uint8_t b : bytes) out += {d[b >> 4], d[b & 15]};
    return out;
}

struct Case {
    const char* file;
    const char* body;  // FILEPASS payload, hex
    bool biff5;
    Kind kind;
    const char* password;
    const char* key0;  // RC4 key of block 0; empty for XOR
};

const Case kCases[] = {
    {"poi-password.xls",
     "01000100010068a75dab8dff01c4fa376368e65efc5fdaa7a36e2421fba36ab4ec92fa2aa09af7896935e1c3adb71628edb7543c09fa",
     false, Kind::Rc4, "password", "010d00296bacb9188139831c71e8df5a"},
    {"sheetjs-password_2002_128_strong.xls",
     "0100020002000400000070000000040000000000000001680000048000008000000001000000c80c2202000000004d006900630072006f"
     "0073006f006600740020005300740072006f006e0067002000430072007900700074006f0067007200610070006800690063002000500072"
     "006f00760069006400650072000000100000001ffa985cdba1f646793e033ea57759eb576cae338728cd019c7a2e72d3ef1d5614000000"
     "9dae3604ab1add977c10a94d25421a444fe96b32",
     false, Kind::CryptoApi, "password", "5e5909ad262985c4cea73e1c4bc46f72"},
    {"poi-xor-encryption-abc.xls", "00004a511acc", false, Kind::Xor, "abc", ""},
    {"sheetjs-password_2002_40_xor.xls", "7a14af83", true, Kind::Xor, "password", ""},
};

TEST(FilePass, CorpusRecordsOpenWithTheirPasswordOnly) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.file);
        const FilePass pass(FromHex(c.body), c.biff5);
        EXPECT_EQ(pass.kind(), c.kind);
        const auto cipher = pass.Open(crypto::ToSecret(c.password));
        ASSERT_TRUE(cipher);
        if (*c.key0) EXPECT_EQ(Hex(dynamic_cast<const Rc4Cipher&>(*cipher).BlockKey(0)), c.key0);
        EXPECT_FALSE(pass.Open(crypto::ToSecret("Password")));
        EXPECT_FALSE(pass.Open(crypto::ToSecret("VelvetSweatshop")));

        const FilePass::Renewed renewed = pass.Renew(crypto::ToSecret(c.password));
        ASSERT_EQ(renewed.body.size(), pass.Body().size());
        const FilePass again(renewed.body, c.biff5);
        EXPECT_TRUE(again.Open(crypto::ToSecret(c.password)));
        EXPECT_FALSE(again.Open(crypto::ToSecret("Password")));
        if (c.kind == Kind::Xor) {
            EXPECT_EQ(renewed.body, pass.Body());  // fixed by the password
        } else {
            // Salt, verifier and hash are new; every header byte before them stays.
            const std::size_t saltAt = renewed.body.size() - (c.kind == Kind::Rc4 ? 48 : 56);
            EXPECT_EQ(renewed.body.substr(0, saltAt), pass.Body().substr(0, saltAt));
            EXPECT_NE(renewed.body.substr(saltAt, 16), pass.Body().substr(saltAt, 16));
            EXPECT_NE(pass.Renew(crypto::ToSecret(c.password)).body, renewed.body);
        }
    }
}

// The XOR array Excel obfuscates with ("abc": AC CC A4 AB ...).
TEST(FilePass, XorDecryptsWithExcelsArray) {
    const FilePass pass(FromHex("00004a511acc"), false);
    auto cipher = pass.Open(crypto::ToSecret("abc"));
    ASSERT_TRUE(cipher);
    // Array "AC CC A4 AB ...": a byte 0 encrypted at position p of a record of
    // size s uses entry (p + s) % 16; ROR3(0 ^ X) is what the file holds.
    for (const auto& [position, size, entry] : {std::tuple{0, 0, 0xAC}, {3, 0, 0xAB}, {1, 16, 0xCC}, {30, 2, 0xAC}}) {
        std::uint8_t b = 0;
        cipher->Encrypt(position, size, &b, 1);
        EXPECT_EQ(b, static_cast<std::uint8_t>((entry >> 3) | (entry << 5))) << position;
        cipher->Decrypt(position, size, &b, 1);
        EXPECT_EQ(b, 0);
    }
}

// A 40-bit CryptoAPI key is its 5 bytes and 11 zero bytes (an RC4 key of
// 5 bytes gives another keystream): the corpus file's salt with KeySize 40.
TEST(FilePass, FortyBitCryptoApiKeysArePaddedWithZeros) {
    const std::string salt = FromHex("1ffa985cdba1f646793e033ea57759eb");
    const crypto::SecretBytes utf16 = PasswordUtf16(crypto::ToSecret("password"));
    const Rc4Cipher cipher(Rc4Cipher::Derivation::CryptoApi,
                           crypto::Digest(crypto::Hash::Sha1, crypto::AsBytes(salt), crypto::AsBytes(utf16)), 5);
    EXPECT_EQ(Hex(cipher.BlockKey(0)), "5e5909ad260000000000000000000000");

    std::string body = FromHex(kCases[1].body);
    body[14 + 16] = 40;  // KeySize
    const FilePass renewed(FilePass(body, false).Renew(crypto::ToSecret("password")).body, false);
    const auto opened = renewed.Open(crypto::ToSecret("password"));
    ASSERT_TRUE(opened);
    EXPECT_EQ(Hex(dynamic_cast<const Rc4Cipher&>(*opened).BlockKey(3)).substr(10), std::string(22, '0'));
}

TEST(FilePass, DamagedAndUnknownRecordsAreRefused) {
    const std::pair<const char*, bool> damaged[] = {{"0000", false}, {"00004a51", false}, {"7a14af", true},
                                                    {"010001000100", false}, {"01000200020004000000", false}};
    for (const auto& [body, biff5] : damaged) EXPECT_THROW(FilePass(FromHex(body), biff5), Damaged) << body;
    // Another encryption type, another version, RC4 CryptoAPI naming AES.
    std::string aes = FromHex(kCases[1].body);
    aes[14 + 8] = 0x0E;
    aes[14 + 9] = 0x66;
    for (const std::string& body : {FromHex("02000000"), FromHex("0100030003000000"), aes})
        EXPECT_THROW(FilePass(body, false), Unsupported);
}

TEST(PasswordBytes, Utf16AndTheSingleByteForms) {
    EXPECT_EQ(Hex(PasswordUtf16(crypto::ToSecret("a\xE6\x97\xA5"))), "6100e565");  // a日
    EXPECT_EQ(PasswordUtf16(crypto::ToSecret(std::string(255, 'x'))).size(), 510u);
    EXPECT_THROW(PasswordUtf16(crypto::ToSecret(std::string(256, 'x'))), Unsupported);
    const auto forms = XorPasswordCandidates(crypto::ToSecret("\xE6\x97\xA5\xE6\x9C\xAC"));  // 日本
    ASSERT_EQ(forms.size(), 3u);
    EXPECT_EQ(Hex(forms[0]), "e52c");      // low bytes
    EXPECT_EQ(Hex(forms[1]), "93fa967b");  // code page 932
    EXPECT_EQ(Hex(forms[2]), "3f3f");      // code page 1252 has neither: '?'
    // é: not in code page 932, Latin-1's byte in 1252 (the same as its low byte).
    EXPECT_EQ(XorPasswordCandidates(crypto::ToSecret("\xC3\xA9")).size(), 1u);
    EXPECT_EQ(XorPasswordCandidates(crypto::ToSecret(std::string(20, 'q')))[0].size(), 15u);
}

}  // namespace
}  // namespace engine::biff_crypto
