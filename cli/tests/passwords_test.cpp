#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>
#include <type_traits>

#include "cli/arguments.h"
#include "cli/password_list.h"
#include "cli/run_passwords.h"
#include "cli/terminal_password.h"
#include "engine/passwords/find_password.h"
#include "language/catalogue.h"
#include "listing/tests/temp_folder.h"
#include "platform/paths.h"

namespace cli {
namespace {

using engine::crypto::SecretString;
using engine::crypto::ToSecret;
using Strings = std::vector<std::string>;

// Every password read, typed or remembered is held where it is wiped.
static_assert(std::is_same_v<decltype(ParsePasswordList(std::declval<const SecretString&>())), std::vector<SecretString>>);
static_assert(std::is_same_v<decltype(ReadPasswordList(std::string())), std::vector<SecretString>>);
static_assert(std::is_same_v<decltype(ReadHiddenLine(std::string())), std::optional<SecretString>>);
static_assert(std::is_same_v<std::invoke_result_t<RunPasswords::Prompt, const std::string&>, std::optional<SecretString>>);
static_assert(std::is_same_v<decltype(std::declval<RunPasswords&>().Known()), std::vector<SecretString>>);

Strings Plain(const std::vector<SecretString>& secrets) {
    Strings out;
    for (const SecretString& s : secrets) out.emplace_back(s.data(), s.size());
    return out;
}

std::string Repeat(const std::string& piece, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += piece;
    return out;
}

TEST(PasswordList, Lines) {
    const std::string emoji = "\xF0\x9F\x98\x80";  // two UTF-16 code units
    const struct {
        const char* name;
        std::string text;
        Strings passwords;
    } cases[] = {
        {"line feeds", "first\nsecond\n", {"first", "second"}},
        {"no line feed at the end", "first\nsecond", {"first", "second"}},
        {"carriage return and line feed", "first\r\nsecond\r\n", {"first", "second"}},
        {"only one line end comes off", "first\r\r\n", {"first\r"}},
        {"blank lines are left out", "\nfirst\n\n\r\nsecond\n", {"first", "second"}},
        {"spaces belong to the password", " first \n\tsecond\n", {" first ", "\tsecond"}},
        {"not ASCII", "パスワード\nmot de passe été\n", {"パスワード", "mot de passe été"}},
        {"a byte order mark is not part of it", "\xEF\xBB\xBF" "first\n", {"first"}},
        {"255 code units", Repeat("a", 255) + "\n" + Repeat(emoji, 127) + "b", {Repeat("a", 255), Repeat(emoji, 127) + "b"}},
        {"empty", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Plain(ParsePasswordList(ToSecret(c.text))), c.passwords);
    }
}

TEST(PasswordList, RefusedLinesAreNamedByNumberNeverQuoted) {
    const std::string emoji = "\xF0\x9F\x98\x80";
    const struct {
        const char* name;
        std::string text;
        std::string secret;
        const char* message;
    } cases[] = {
        {"256 code units", "ok\n" + Repeat("s", 256) + "\n", Repeat("s", 256),
         "パスワードファイルの 2 行目のパスワードが長すぎます (255 文字まで)"},
        {"256 code units of pairs", Repeat(emoji, 128), Repeat(emoji, 128),
         "パスワードファイルの 1 行目のパスワードが長すぎます (255 文字まで)"},
        {"not UTF-8", "ok\n\nsecret\xFF\n", "secret", "パスワードファイルの 3 行目が UTF-8 ではありません"},
        {"an encoded surrogate", "secret\xED\xA0\x80", "secret", "パスワードファイルの 1 行目が UTF-8 ではありません"},
        {"an overlong form", "secret\xC0\xAF", "secret", "パスワードファイルの 1 行目が UTF-8 ではありません"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            ParsePasswordList(ToSecret(c.text));
            ADD_FAILURE() << "accepted";
        } catch (const UsageError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
            EXPECT_EQ(std::string(e.what()).find(c.secret), std::string::npos);
        }
    }
}

TEST(PasswordList, FromAFile) {
    listing::test::TempFolder folder;
    folder.File("passwords.txt", "one\r\ntwo\n");
    EXPECT_EQ(Plain(ReadPasswordList(folder / "passwords.txt")), (Strings{"one", "two"}));
    try {
        ReadPasswordList(folder / "missing.txt");
        ADD_FAILURE() << "accepted";
    } catch (const UsageError& e) {
        EXPECT_EQ(std::string(e.what()), "パスワードファイル '" + (folder / "missing.txt") + "' を開けません");
    }
}

// A prompt that answers from a script and records what it showed.
struct ScriptedPrompt {
    std::vector<std::optional<std::string>> answers;
    Strings shown;
    RunPasswords::Prompt Function() {
        return [this](const std::string& text) -> std::optional<SecretString> {
            shown.push_back(text);
            if (shown.size() > answers.size()) return std::nullopt;
            const std::optional<std::string>& a = answers[shown.size() - 1];
            if (!a) return std::nullopt;
            return ToSecret(*a);
        };
    }
};

// What FindPassword makes of the run's passwords for one workbook whose
// password is `right`: the password found, or the kind of refusal.
std::string Open(engine::passwords::PasswordSource& passwords, const std::string& right, const std::string& name = "book.xlsx") {
    try {
        return std::string(engine::passwords::FindPassword(platform::PathFromUtf8(name), &passwords,
                                                           [&](const SecretString& p) { return p == ToSecret(right); })
                               .password.c_str());
    } catch (const engine::passwords::PasswordNeeded& e) {
        return std::string("needed: ") + e.what();
    } catch (const engine::passwords::WrongPassword&) {
        return "wrong";
    } catch (const engine::passwords::Stopped&) {
        return "stopped";
    }
}

TEST(RunPasswords, FileAndPromptInTurn) {
    const std::string prompt = "ブック「book.xlsx」を開くパスワード (Enter だけで飛ばし、" +
#ifdef _WIN32
                               std::string("Ctrl+Z, Enter") +
#else
                               std::string("Ctrl+D") +
#endif
                               " で中止します): ";
    const struct {
        const char* name;
        Strings given;
        bool ask;
        std::vector<std::optional<std::string>> answers;
        std::string right;
        std::string result;
        Strings shown;
    } cases[] = {
        {"the file's second password", {"first", "second"}, false, {}, "second", "second", {}},
        {"the file's passwords before asking", {"first"}, true, {"typed"}, "first", "first", {}},
        {"none of the file's: wrong", {"first", "second"}, false, {}, "third", "wrong", {}},
        {"nothing given, nobody to ask",
         {},
         false,
         {},
         "x",
         "needed: ブック「book.xlsx」を開けません: パスワードが必要です（パスワードで保護されたブックです）",
         {}},
        {"typed after the file's", {"first"}, true, {"typed"}, "typed", "typed", {prompt}},
        // The first prompt does not call the file's passwords wrong.
        {"asked again after a wrong one",
         {},
         true,
         {"bad", "good"},
         "good",
         "good",
         {prompt, "パスワードが違います。\n" + prompt}},
        {"Enter alone skips",
         {},
         true,
         {""},
         "x",
         "needed: ブック「book.xlsx」を開けません: パスワードが入力されなかったため、開きませんでした",
         {prompt}},
        {"the end of input stops", {}, true, {std::nullopt}, "x", "stopped", {prompt}},
        {"a typed line too long is not tried",
         {},
         true,
         {Repeat("x", 256), "x"},
         "x",
         "x",
         {prompt, "255 文字までの UTF-8 のパスワードを入力してください。\n" + prompt}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompt script{c.answers, {}};
        std::vector<SecretString> given;
        for (const std::string& g : c.given) given.push_back(ToSecret(g));
        RunPasswords passwords(std::move(given), c.ask ? script.Function() : nullptr, language::Language::Japanese);
        EXPECT_EQ(Open(passwords, c.right), c.result);
        EXPECT_EQ(script.shown, c.shown);
    }
}

TEST(RunPasswords, ATypedPasswordOpensTheNextWorkbooksUntilTheRunStops) {
    ScriptedPrompt script{{"typed", "other", std::nullopt}, {}};
    RunPasswords passwords({ToSecret("file")}, script.Function(), language::Language::Japanese);
    EXPECT_EQ(Open(passwords, "typed", "a.xlsx"), "typed");
    EXPECT_EQ(Plain(passwords.Known()), (Strings{"file", "typed"}));
    EXPECT_EQ(Open(passwords, "typed", "b.xlsx"), "typed");
    EXPECT_EQ(Open(passwords, "file", "c.xlsx"), "file");
    EXPECT_EQ(script.shown.size(), 1u);
    EXPECT_EQ(Open(passwords, "other", "d.xlsx"), "other");
    EXPECT_EQ(Plain(passwords.Known()), (Strings{"file", "typed", "other"}));
    EXPECT_FALSE(passwords.Stopped());
    EXPECT_EQ(Open(passwords, "x", "e.xlsx"), "stopped");
    EXPECT_TRUE(passwords.Stopped());
    // Once stopped, nobody is asked again.
    EXPECT_EQ(Open(passwords, "x", "f.xlsx"), "stopped");
    EXPECT_EQ(script.shown.size(), 3u);
}

// Tells when a workbook has been given the known passwords.
class WatchedPasswords : public engine::passwords::PasswordSource {
public:
    WatchedPasswords(engine::passwords::PasswordSource& inner, std::function<void()> knownTaken)
        : inner_(inner), knownTaken_(std::move(knownTaken)) {}
    std::vector<SecretString> Known() override {
        std::vector<SecretString> known = inner_.Known();
        knownTaken_();
        return known;
    }
    engine::passwords::Answer Ask(const std::filesystem::path& w, bool wrong) override { return inner_.Ask(w, wrong); }
    void Opened(const SecretString& p) override { inner_.Opened(p); }

private:
    engine::passwords::PasswordSource& inner_;
    std::function<void()> knownTaken_;
};

// Two workbooks at once with one password: the second, given the known
// passwords before the first one's prompt was answered, does not ask but is
// opened silently with what was typed there.
TEST(RunPasswords, OnePromptAtATimeAndWhatItLearntServesTheWaitingWorkbook) {
    std::mutex m;
    std::condition_variable cv;
    bool secondHasKnown = false;
    int prompts = 0;
    RunPasswords passwords(
        {},
        [&](const std::string&) -> std::optional<SecretString> {
            std::unique_lock lock(m);
            ++prompts;
            cv.notify_all();
            cv.wait(lock, [&] { return secondHasKnown; });
            return ToSecret("shared");
        },
        language::Language::Japanese);
    WatchedPasswords watched(passwords, [&] {
        std::lock_guard lock(m);
        secondHasKnown = true;
        cv.notify_all();
    });
    std::string first, second;
    std::thread a([&] { first = Open(passwords, "shared", "a.xlsx"); });
    std::thread b([&] {
        {
            std::unique_lock lock(m);
            cv.wait(lock, [&] { return prompts == 1; });
        }
        second = Open(watched, "shared", "b.xlsx");
    });
    a.join();
    b.join();
    EXPECT_EQ(first, "shared");
    EXPECT_EQ(second, "shared");
    EXPECT_EQ(prompts, 1);
}

// A workbook that comes to ask while the password typed for another is still
// being tried waits for the outcome, and is opened with it silently.
TEST(RunPasswords, APasswordBeingTriedHoldsBackTheNextPrompt) {
    std::mutex m;
    std::condition_variable cv;
    bool answered = false;
    int prompts = 0;
    RunPasswords passwords(
        {},
        [&](const std::string&) -> std::optional<SecretString> {
            const std::lock_guard lock(m);
            ++prompts;
            answered = true;
            cv.notify_all();
            return ToSecret("shared");
        },
        language::Language::Japanese);
    std::string first, second;
    std::thread a([&] {
        // A slow key derivation, as a real workbook's.
        first = [&] {
            try {
                return std::string(engine::passwords::FindPassword("a.xlsx", &passwords, [](const SecretString& p) {
                                       if (p != ToSecret("shared")) return false;
                                       std::this_thread::sleep_for(std::chrono::milliseconds(300));
                                       return true;
                                   }).password.c_str());
            } catch (const std::exception& e) {
                return std::string(e.what());
            }
        }();
        passwords.Finished();
    });
    std::thread b([&] {
        {
            std::unique_lock lock(m);
            cv.wait(lock, [&] { return answered; });
        }
        second = Open(passwords, "shared", "b.xlsx");
        passwords.Finished();
    });
    a.join();
    b.join();
    EXPECT_EQ(first, "shared");
    EXPECT_EQ(second, "shared");
    EXPECT_EQ(prompts, 1);
}

TEST(RunPasswords, ARefusalWithoutPasswordOptionsNamesThem) {
    const std::string reason = NamingPasswordOptions(
        "ブック「a.xlsx」を開けません: パスワードが必要です（パスワードで保護されたブックです）");
    EXPECT_NE(reason.find("--password-file"), std::string::npos);
    EXPECT_NE(reason.find("--ask-password"), std::string::npos);
    EXPECT_EQ(language::Translate(language::Language::English, reason),
              "Cannot open the workbook \"a.xlsx\": Password needed (the workbook has a password to open). "
              "A password can be given with --password-file or --ask-password");
}

}  // namespace
}  // namespace cli
