/*
 * Decrypts a workbook package out of its compound file for reading, and encrypts a rewritten
 * package into a new compound file. Open checks the transforms, obtains the key, verifies
 * integrity and hands out a source that decrypts on request. Create returns a sink whose plain
 * bytes pass through the cipher into the streaming writer. Commit has to follow the last Write,
 * because it completes the size, the HMAC and the header before the new file is checked. Both
 * directions share the container's memo of spun hashes.
 */
#include "engine/encrypted_package/encrypted_container.h"

#include <mutex>

#include "engine/cfb/streaming_writer.h"
#include "engine/encrypted_package/data_spaces.h"
#include "engine/encrypted_package/kept_streams.h"
#include "engine/package_crypto/decrypting_reader.h"
#include "engine/package_crypto/encrypting_writer.h"
#include "engine/package_crypto/error.h"
#include "engine/little_endian.h"
#include "platform/replacement_file.h"

namespace engine::encrypted_package {

namespace {

constexpr std::uint64_t kMaxInfo = 1u << 20;

std::uint32_t RootStream(const cfb::CompoundFile& file, const char* name) {
    const auto i = file.FindRootStream(name);
    if (!i) throw package_crypto::Damaged(std::string("暗号化されたブックのストリーム ") + name + " がありません");
    return *i;
}

// The EncryptedPackage stream, for the codec.
class PackageStream : public package_crypto::Ciphertext {
public:
    explicit PackageStream(std::shared_ptr<const cfb::CompoundFile> file)
        : file_(std::move(file)), stream_(file_->OpenStream(RootStream(*file_, kPackageStream))) {}
    std::uint64_t Size() const override { return stream_->Size(); }
    void ReadAt(std::uint64_t offset, void* buffer, std::size_t n) override { stream_->ReadAt(offset, buffer, n); }

private:
    // Declared before stream_, so that it is set when the stream is opened from it and is released
    // after the stream.
    std::shared_ptr<const cfb::CompoundFile> file_;
    std::unique_ptr<cfb::Stream> stream_;
};

class DecryptedBytes : public zip::ByteSource {
public:
    explicit DecryptedBytes(std::unique_ptr<package_crypto::DecryptingReader> reader) : reader_(std::move(reader)) {}
    std::uint64_t Size() const override { return reader_->Size(); }
    void ReadAt(std::uint64_t offset, void* buffer, std::size_t n) override { reader_->ReadAt(offset, buffer, n); }

private:
    std::unique_ptr<package_crypto::DecryptingReader> reader_;
};

// Guards the hook below, which is shared by the whole process. Commit calls the hook with this
// lock held, so a hook must not call InspectWrittenForTesting itself.
std::mutex inspectMutex;
std::function<void(const std::filesystem::path&)> inspectWritten;

// The new compound file: the package encrypted segment by segment into its
// EncryptedPackage stream as the rewrite writes it; at the end the stream's
// size, its HMAC, the new EncryptionInfo, the other streams and the tables.
class EncryptingSink : public zip::ByteSink {
public:
    EncryptingSink(const std::filesystem::path& source, const std::filesystem::path& target,
                   const crypto::SecretString& password, package_crypto::SpunHashMemo& spun)
        : original_(std::make_unique<cfb::CompoundFile>(source)),
          renewal_(package_crypto::PackageEncryption::Read(ReadInfoStream(*original_)).Renew(password, &spun)),
          out_(target),
          writer_(*original_, RootStream(*original_, kPackageStream), out_),
          cipher_(renewal_->Cipher(), [this](const std::uint8_t* data, std::size_t n) { writer_.Write(data, n); }) {
        // Reserves the first eight bytes of the stream, so the ciphertext starts at offset 8 and
        // Commit can patch the size in place.
        const char size[8] = {};  // known at the end
        writer_.Write(size, sizeof size);
    }

    void Write(const void* data, std::size_t n) override { cipher_.Write(data, n); }
    std::uint64_t Written() const override { return cipher_.Written(); }

    // Runs once per sink: the original it reads from is released on the way.
    void Commit(const zip::CommitCheck& check) override {
        // Finishing the cipher comes first, since the size, the HMAC and the header all depend on
        // the complete stream.
        cipher_.Finish();
        char size[8];
        // A count of 5000 (0x1388) is stored as 88 13 00 00 00 00 00 00.
        Set64(size, cipher_.Written());
        writer_.Patch(0, size, sizeof size);
        crypto::SecretBytes hmacValue;
        // The HMAC covers the stream from offset 0, size field included, so the patch above has to
        // come before it. The bytes are read back in pieces: 150,000 bytes go through as 65,536,
        // 65,536 and 18,928. Without a hash from the renewal, hmacValue stays empty.
        if (const auto hash = renewal_->HmacHash()) {
            crypto::Hmac hmac(*hash, crypto::AsBytes(renewal_->HmacKey()));
            std::vector<std::uint8_t> buffer(64 * 1024);
            for (std::uint64_t at = 0; at < writer_.Streamed();) {
                const std::size_t k = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), writer_.Streamed() - at));
                writer_.ReadBack(at, buffer.data(), k);
                hmac.Write({buffer.data(), k});
                at += k;
            }
            hmacValue = hmac.Finish();
        }
        // The new header replaces the original's info stream under the same entry index; it can be
        // built now that the HMAC value is known.
        writer_.Finish({{RootStream(*original_, kInfoStream), renewal_->Info(hmacValue)}});
        out_.Commit([&](const std::filesystem::path& written) {
            {
                std::lock_guard<std::mutex> lock(inspectMutex);
                if (inspectWritten) inspectWritten(written);
            }
            // The written file is opened as a temporary, so it is closed again at the end of this
            // statement, before the caller's check gets its path.
            CheckKeptStreams(*original_, cfb::CompoundFile(written));
            original_.reset();  // the original may be replaced only once nobody holds it open
            if (check) check(written);
        });
    }

private:
    // The order of these members matters, as they are initialized in it: renewal_ reads the header
    // from original_, writer_ takes original_ and out_, and cipher_ takes its cipher from renewal_
    // and sends its output to writer_.
    std::unique_ptr<cfb::CompoundFile> original_;
    std::unique_ptr<package_crypto::Renewal> renewal_;
    platform::ReplacementFile out_;
    cfb::StreamingWriter writer_;
    package_crypto::EncryptingWriter cipher_;
};

}  // namespace

std::string ReadInfoStream(const cfb::CompoundFile& file) {
    const std::uint32_t i = RootStream(file, kInfoStream);
    const auto stream = file.OpenStream(i);
    // Checked before the allocation; exactly 1,048,576 bytes still pass.
    if (stream->Size() > kMaxInfo) throw package_crypto::Damaged("暗号化の情報が壊れています（大きすぎます）");
    std::string bytes(static_cast<std::size_t>(stream->Size()), '\0');
    stream->ReadAt(0, bytes.data(), bytes.size());
    return bytes;
}

EncryptedContainer::EncryptedContainer(crypto::SecretString password, std::string info,
                                       package_crypto::PackageKey unlocked)
    : password_(std::move(password)), pendingInfo_(std::move(info)), pending_(std::move(unlocked)) {}

std::shared_ptr<zip::ByteSource> EncryptedContainer::Open(const std::filesystem::path& path) const {
    auto file = std::make_shared<const cfb::CompoundFile>(path);
    CheckTransforms(*file);
    std::string info = ReadInfoStream(*file);
    std::optional<package_crypto::PackageKey> key;
    // The key handed to the constructor fits one header. If the file now has another, as after a
    // save with fresh salts, the key is derived from the password instead.
    if (pending_ && info == pendingInfo_) {
        key = std::move(pending_);
        // Moving from an optional leaves it engaged; without the reset, a second opening with the
        // same header would take the moved-from key.
        pending_.reset();
    } else {
        key = package_crypto::PackageEncryption::Read(info).Unlock(password_, &spun_);
        if (!key) throw package_crypto::Damaged("パスワードで暗号化を解除できません");
    }
    auto stream = std::make_shared<PackageStream>(file);
    auto reader = std::make_unique<package_crypto::DecryptingReader>(stream, std::move(key->cipher));
    // Runs before the source is returned, so a package that fails the check yields no decrypted
    // bytes to the caller.
    package_crypto::CheckIntegrity(*stream, *key);
    return std::make_shared<DecryptedBytes>(std::move(reader));
}

std::unique_ptr<zip::ByteSink> EncryptedContainer::Create(const std::filesystem::path& source,
                                                          const std::filesystem::path& target) const {
    return std::make_unique<EncryptingSink>(source, target, password_, spun_);
}

// An empty function turns the inspection off.
void EncryptedContainer::InspectWrittenForTesting(std::function<void(const std::filesystem::path&)> inspect) {
    std::lock_guard<std::mutex> lock(inspectMutex);
    inspectWritten = std::move(inspect);
}

}  // namespace engine::encrypted_package
