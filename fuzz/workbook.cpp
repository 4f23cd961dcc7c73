// Any workbook file through the engine's own opening by content (.xlsx,
// .xlsb, .xls, XML Spreadsheet): refused cleanly or opened, then tidied,
// saved and read back tidy. The passwords of the encrypted seeds are known,
// so that their mutations reach the decrypting readers and the encrypting
// writers, not only the password check.
#include <cstdint>

#include "engine/open/open_workbook.h"
#include "engine/passwords/password_source.h"
#include "fuzz/tidy_check.h"

namespace {

class SeedPasswords : public engine::passwords::PasswordSource {
public:
    std::vector<engine::crypto::SecretString> Known() override {
        return {engine::crypto::ToSecret("password"), engine::crypto::ToSecret("abc"), engine::crypto::ToSecret("123")};
    }
    engine::passwords::Answer Ask(const std::filesystem::path&, bool) override { return {}; }
    void Opened(const engine::crypto::SecretString&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static SeedPasswords passwords;
    const fuzz::TempFile file("input.bin", data, size);
    fuzz::CheckTidyRoundTrip(file.Path(),
                             [](const std::filesystem::path& p) { return engine::open::OpenWorkbook(p, &passwords); });
    return 0;
}
