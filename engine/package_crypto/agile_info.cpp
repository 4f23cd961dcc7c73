/*
 * Reads the description of an Agile-encrypted package, an 8-byte prefix followed by XML, into
 * checked cipher parameters and decoded values, and writes it back with new values. Expat
 * callbacks collect the few elements that matter into a Parse, and ReadAgileInfo then judges what
 * was found, so the callbacks themselves refuse nothing but entity declarations. Each value keeps
 * the span of its Base64 text in the stream. WriteAgileInfo replaces just those spans and leaves
 * every other byte as it was read.
 */
#include "engine/package_crypto/agile_info.h"

#include <expat.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <regex>

#include "engine/package_crypto/base64.h"
#include "engine/package_crypto/error.h"
#include "engine/little_endian.h"

namespace engine::package_crypto {

namespace {

constexpr std::size_t kPrefix = 8;
constexpr char kEncryptionNs[] = "http://schemas.microsoft.com/office/2006/encryption";
constexpr char kPasswordNs[] = "http://schemas.microsoft.com/office/2006/keyEncryptor/password";
constexpr char kCertificateNs[] = "http://schemas.microsoft.com/office/2006/keyEncryptor/certificate";

// Damaged is for content that contradicts itself or cannot be read; Unsupported, thrown elsewhere
// here, is for well-formed content that asks for something this code does not do.
[[noreturn]] void Broken(const std::string& what) {
    throw Damaged("暗号化の情報が壊れています（" + what + "）");
}

// One element's attributes and where its start tag lies in the text.
struct Element {
    std::map<std::string, std::string> attributes;
    std::size_t tagAt = 0, tagLength = 0;
};

// State shared by the callbacks through expat's user data pointer. `depth` is 1 inside the root
// element, so a password's encryptedKey is expected at 4: encryption, keyEncryptors, keyEncryptor,
// encryptedKey.
struct Parse {
    std::size_t offset = 0;  // of the XML in the stream
    XML_Parser parser = nullptr;
    int depth = 0;
    std::optional<Element> keyData, dataIntegrity, encryptedKey;
    int keyEncryptors = 0, encryptionRoots = 0;
    bool certificate = false, otherKey = false;
};

// Must run inside the start callback: the byte index and count describe expat's current event, and
// the attribute array, name and value pairs ended by a null, is only valid there. Expat counts
// from the start of the XML, so a tag at its byte 55 is stored as 63 in the stream.
Element Take(Parse& p, const XML_Char** attrs) {
    Element e;
    for (int i = 0; attrs[i]; i += 2) e.attributes[attrs[i]] = attrs[i + 1];
    e.tagAt = p.offset + static_cast<std::size_t>(XML_GetCurrentByteIndex(p.parser));
    e.tagLength = static_cast<std::size_t>(XML_GetCurrentByteCount(p.parser));
    return e;
}

void XMLCALL Start(void* data, const XML_Char* name, const XML_Char** attrs) {
    auto& p = *static_cast<Parse*>(data);
    const std::string n = name;
    // The parser is created with a space as separator, so expat reports a name as namespace URI,
    // space, local name, whatever prefix the document uses.
    const std::string enc = std::string(kEncryptionNs) + ' ';
    ++p.depth;
    if (n == enc + "encryption" && p.depth == 1) ++p.encryptionRoots;
    else if (n == enc + "keyData" && p.depth == 2) p.keyData = Take(p, attrs);
    else if (n == enc + "dataIntegrity" && p.depth == 2) p.dataIntegrity = Take(p, attrs);
    else if (n == enc + "keyEncryptor" && p.depth == 3) ++p.keyEncryptors;
    else if (n == std::string(kPasswordNs) + " encryptedKey" && p.depth == 4) {
        // A second password key is marked as an unsupported key, because only one can be kept.
        if (p.encryptedKey) p.otherKey = true;
        p.encryptedKey = Take(p, attrs);
    } else if (n == std::string(kCertificateNs) + " encryptedKey") p.certificate = true;
    else if (p.depth == 4) p.otherKey = true;
}

void XMLCALL End(void* data, const XML_Char*) { --static_cast<Parse*>(data)->depth; }

void XMLCALL NoEntities(void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*, const XML_Char*,
                        const XML_Char*, const XML_Char*) {
    // XML_FALSE makes the stop final: XML_Parse then returns an error, which ReadAgileInfo reports
    // as unreadable XML.
    XML_StopParser(static_cast<Parse*>(data)->parser, XML_FALSE);
}

const std::string& Attribute(const Element& e, const char* name) {
    const auto it = e.attributes.find(name);
    if (it == e.attributes.end()) Broken(std::string("属性 ") + name + " がありません");
    return it->second;
}

std::uint64_t Number(const Element& e, const char* name, std::uint64_t low, std::uint64_t high) {
    const std::string& v = Attribute(e, name);
    // Digits only, because stoull by itself would take leading spaces and a sign; at most 12 of
    // them, so it cannot overflow.
    if (v.empty() || v.size() > 12 || v.find_first_not_of("0123456789") != std::string::npos)
        Broken(std::string("属性 ") + name + " の値");
    const std::uint64_t n = std::stoull(v);
    if (n < low || n > high) Broken(std::string("属性 ") + name + " の値 " + v);
    return n;
}

crypto::Cipher CipherOf(const std::string& name) {
    if (name == "AES") return crypto::Cipher::Aes;
    if (name == "RC2") return crypto::Cipher::Rc2;
    if (name == "DES") return crypto::Cipher::Des;
    if (name == "3DES") return crypto::Cipher::TripleDes;
    if (name == "3DES_112") return crypto::Cipher::TripleDes112;
    if (name == "RC4") throw Unsupported("Agile 暗号化では使えない暗号 RC4 が指定されています");
    throw Unsupported("対応していない暗号方式です（" + name + "）");
}

crypto::Chaining ChainingOf(const std::string& name) {
    if (name == "ChainingModeCBC") return crypto::Chaining::Cbc;
    if (name == "ChainingModeCFB") return crypto::Chaining::Cfb;
    throw Unsupported("対応していない暗号利用モードです（" + name + "）");
}

crypto::Hash HashOf(const std::string& name) {
    if (name == "SHA1" || name == "SHA-1") return crypto::Hash::Sha1;
    if (name == "SHA256") return crypto::Hash::Sha256;
    if (name == "SHA384") return crypto::Hash::Sha384;
    if (name == "SHA512") return crypto::Hash::Sha512;
    if (name == "MD5") return crypto::Hash::Md5;
    throw Unsupported("対応していないハッシュ関数です（" + name + "）");
}

// Used for both keyData and encryptedKey, which may name different algorithms. The sizes written
// in the XML must agree with the algorithms: AES needs blockSize 16 and SHA512 needs hashSize 64,
// while keyBits 256 becomes 32 bytes.
AgileParameters ParametersOf(const Element& e) {
    AgileParameters p;
    p.cipher = CipherOf(Attribute(e, "cipherAlgorithm"));
    p.chaining = ChainingOf(Attribute(e, "cipherChaining"));
    p.hash = HashOf(Attribute(e, "hashAlgorithm"));
    const std::uint64_t keyBits = Number(e, "keyBits", 8, 1024);
    if (keyBits % 8) Broken("属性 keyBits の値");
    p.keyBytes = static_cast<std::size_t>(keyBits / 8);
    p.blockBytes = static_cast<std::size_t>(Number(e, "blockSize", 2, 4096));
    p.hashBytes = static_cast<std::size_t>(Number(e, "hashSize", 1, 65536));
    p.saltBytes = static_cast<std::size_t>(Number(e, "saltSize", 1, 65536));
    if (!crypto::Supported(p.cipher, p.keyBytes))
        throw Unsupported("対応していない鍵の長さです（" + Attribute(e, "cipherAlgorithm") + "、" +
                          std::to_string(keyBits) + " ビット）");
    if (p.blockBytes != crypto::BlockSize(p.cipher)) Broken("属性 blockSize の値");
    if (p.hashBytes != crypto::HashSize(p.hash)) Broken("属性 hashSize の値");
    return p;
}

// The value of attribute `name` in the element's start tag, and where it lies.
AgileValue ValueOf(const std::string& text, const Element& e, const char* name) {
    const std::string value = Attribute(e, name);
    auto bytes = FromBase64(value);
    if (!bytes) Broken(std::string("属性 ") + name + " の値");
    // Expat gives an attribute's value but not its position, so the raw tag is searched for it. In
    // `<k saltValue="AAAA"/>` the match starts at 2 and is 12 long, so the value runs from 14 to
    // 18; with the tag at 100 the span is 114, length 4.
    const std::string tag = text.substr(e.tagAt, e.tagLength);
    // The whitespace before the name keeps it from matching the tail of a longer or prefixed name.
    // The captured quote is the one that must close the value.
    const std::regex attribute(std::string(R"re([\s])re") + name + R"re(\s*=\s*(["']))re");
    std::smatch m;
    if (!std::regex_search(tag, m, attribute)) Broken(std::string("属性 ") + name + " の位置");
    const std::size_t start = static_cast<std::size_t>(m.position(0) + m.length(0));
    const std::size_t end = tag.find(m[1].str(), start);
    // The raw text must equal the parsed value. This refuses a value written with character
    // references, and a match that fell inside another attribute's value, so that a later write
    // cannot replace the wrong bytes.
    if (end == std::string::npos || tag.compare(start, end - start, value) != 0)
        Broken(std::string("属性 ") + name + " の位置");
    return {std::move(*bytes), {e.tagAt + start, end - start}};
}

// An encrypted value must hold `needed` bytes in whole blocks.
void CheckEncrypted(const AgileValue& v, std::size_t needed, std::size_t block, const char* name) {
    // For example, a 20-byte SHA1 hash under a 16-byte block needs 32 bytes: 16 are too few and 20
    // are not whole blocks.
    if (v.bytes.size() < needed || v.bytes.size() % block) Broken(std::string("属性 ") + name + " の長さ");
}

}  // namespace

AgileInfo ReadAgileInfo(std::string stream) {
    // The size is tested first, so the prefix is read only when all 8 bytes exist.
    if (stream.size() < kPrefix || Get16(stream.data()) != 4 || Get16(stream.data() + 2) != 4 ||
        Get32(stream.data() + 4) != 0x40)
        Broken("版");
    // The limit also keeps the length within the int that XML_Parse takes.
    if (stream.size() > (1u << 20)) Broken("大きすぎます");
    // A plain byte search, so it refuses the text even inside a comment. NoEntities stops
    // declarations that the search does not see, as in UTF-16.
    if (stream.find("<!DOCTYPE", kPrefix) != std::string::npos) Broken("DTD があります");

    Parse p;
    p.offset = kPrefix;
    const std::unique_ptr<std::remove_pointer_t<XML_Parser>, void (*)(XML_Parser)> parser(
        XML_ParserCreateNS(nullptr, ' '), XML_ParserFree);
    p.parser = parser.get();
    XML_SetUserData(p.parser, &p);
    XML_SetElementHandler(p.parser, Start, End);
    XML_SetEntityDeclHandler(p.parser, NoEntities);
    const std::string_view xml(stream.data() + kPrefix, stream.size() - kPrefix);
    if (XML_Parse(p.parser, xml.data(), static_cast<int>(xml.size()), XML_TRUE) != XML_STATUS_OK)
        Broken("XML として読めません");
    if (p.encryptionRoots != 1) Broken("encryption 要素がありません");
    // Tested before the general case so that a certificate gets its own message. One certificate
    // is enough to refuse the workbook, even when a password key stands beside it.
    if (p.certificate)
        throw Unsupported("証明書による鍵の暗号化を含むブックです。この暗号化には対応していません");
    if (p.keyEncryptors != 1 || p.otherKey || !p.encryptedKey)
        throw Unsupported("パスワード以外の鍵の暗号化を含むブックです。この暗号化には対応していません");
    if (!p.keyData) Broken("keyData 要素がありません");
    if (!p.dataIntegrity) Broken("dataIntegrity 要素がありません");

    AgileInfo info;
    info.data = ParametersOf(*p.keyData);
    info.key = ParametersOf(*p.encryptedKey);
    // Checked before anything is hashed: the count alone decides the cost of a try.
    const std::string& spin = Attribute(*p.encryptedKey, "spinCount");
    if (spin.empty() || spin.find_first_not_of("0123456789") != std::string::npos) Broken("属性 spinCount の値");
    // The length test comes first, so stoull never sees a number too long for it.
    if (spin.size() > 8 || std::stoull(spin) > kMaxSpinCount)
        throw Unsupported("パスワードのハッシュの繰り返し回数が大きすぎます（" + spin + " 回、上限は 10000000 回）");
    info.spinCount = static_cast<std::uint32_t>(std::stoull(spin));

    info.dataSalt = ValueOf(stream, *p.keyData, "saltValue");
    info.hmacKey = ValueOf(stream, *p.dataIntegrity, "encryptedHmacKey");
    info.hmacValue = ValueOf(stream, *p.dataIntegrity, "encryptedHmacValue");
    info.keySalt = ValueOf(stream, *p.encryptedKey, "saltValue");
    info.verifierInput = ValueOf(stream, *p.encryptedKey, "encryptedVerifierHashInput");
    info.verifierHash = ValueOf(stream, *p.encryptedKey, "encryptedVerifierHashValue");
    info.keyValue = ValueOf(stream, *p.encryptedKey, "encryptedKeyValue");
    if (info.dataSalt.bytes.size() != info.data.saltBytes) Broken("属性 saltSize の値");
    if (info.keySalt.bytes.size() != info.key.saltBytes) Broken("属性 saltSize の値");
    CheckEncrypted(info.verifierInput, info.key.saltBytes, info.key.blockBytes, "encryptedVerifierHashInput");
    CheckEncrypted(info.verifierHash, info.key.hashBytes, info.key.blockBytes, "encryptedVerifierHashValue");
    // The value holds the key for the package data but is itself encrypted with the password key's
    // cipher, hence the length from `data` and the block from `key`.
    CheckEncrypted(info.keyValue, info.data.keyBytes, info.key.blockBytes, "encryptedKeyValue");
    CheckEncrypted(info.hmacKey, info.data.hashBytes, info.data.blockBytes, "encryptedHmacKey");
    CheckEncrypted(info.hmacValue, info.data.hashBytes, info.data.blockBytes, "encryptedHmacValue");
    // Moved last, since every ValueOf call above reads the stream. The spans are positions in this
    // text, prefix included.
    info.text = std::move(stream);
    return info;
}

// A caller may change the `bytes` of a value, even their length, but must leave `span` and `text`
// as they were read. The edit is made on a copy, so `info` stays valid for another write.
std::string WriteAgileInfo(const AgileInfo& info) {
    std::vector<const AgileValue*> values = {&info.dataSalt,      &info.hmacKey,      &info.hmacValue, &info.keySalt,
                                             &info.verifierInput, &info.verifierHash, &info.keyValue};
    // Replaced from the back to the front: a new value of another length shifts only what follows
    // it. With spans at 100 and 300, writing 300 first leaves 100 correct.
    std::sort(values.begin(), values.end(), [](auto* a, auto* b) { return a->span.at > b->span.at; });
    std::string text = info.text;
    for (const AgileValue* v : values)
        text.replace(v->span.at, v->span.length, Base64(v->bytes.data(), v->bytes.size()));
    return text;
}

}  // namespace engine::package_crypto
