// Benchmark (not a test): one workbook opened through the engine with a
// password read from standard input (never from the command line), its
// first sheet made active and every sheet at zoom 100, and saved: for the
// encrypted workbooks' rows, and the same for their unencrypted copies.
//
// Usage: encrypted_tidy_bench FILE < password
#include <cstdio>
#include <iostream>
#include <string>

#include "engine/open/open_workbook.h"
#include "engine/passwords/password_source.h"
#include "platform/error.h"

namespace {

class StdinPassword : public engine::passwords::PasswordSource {
public:
    explicit StdinPassword(engine::crypto::SecretString password) : password_(std::move(password)) {}
    std::vector<engine::crypto::SecretString> Known() override { return {password_}; }
    engine::passwords::Answer Ask(const std::filesystem::path&, bool) override { return {}; }
    void Opened(const engine::crypto::SecretString&) override {}

private:
    engine::crypto::SecretString password_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: encrypted_tidy_bench FILE < password\n");
        return 2;
    }
    std::string line;
    std::getline(std::cin, line);
    StdinPassword passwords(engine::crypto::ToSecret(line));
    engine::crypto::Wipe(line.data(), line.size());
    try {
        auto doc = engine::open::OpenWorkbook(argv[1], &passwords);
        auto& book = doc->Views();
        book.windows[0].activeTab = 0;
        book.windows[0].firstTab = 0;
        for (std::size_t i = 0; i < book.sheets.size(); ++i) {
            auto& view = book.sheets[i].views[0];
            if (!view) view.emplace();
            view->tabSelected = i == 0;
            view->zoom = 100;
        }
        if (!doc->Changed()) {
            std::fprintf(stderr, "nothing to tidy\n");
            return 1;
        }
        doc->Save();
    } catch (const platform::Error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
