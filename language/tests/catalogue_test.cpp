#include "language/catalogue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using language::Language;
using language::Translate;

bool HasJapanese(std::string_view text) {
    // Hiragana, katakana, CJK ideographs and full-width forms all start with
    // a lead byte of E3 to EF in UTF-8; so do the arrows and dashes of the
    // English texts (E2), which are not counted.
    for (unsigned char c : text)
        if (c >= 0xE3 && c <= 0xEF) return true;
    return false;
}

TEST(Catalogue, EveryEntryIsEnglishWithTheSamePlaceholdersAndAUniqueKey) {
    std::set<std::string_view> keys;
    for (const language::Entry& e : language::Entries()) {
        EXPECT_TRUE(keys.insert(e.japanese).second) << "twice: " << e.japanese;
        EXPECT_FALSE(e.english.empty()) << e.japanese;
        EXPECT_FALSE(HasJapanese(e.english)) << e.english;
        EXPECT_EQ(language::Placeholders(e.japanese), language::Placeholders(e.english)) << e.japanese;
        for (char slot : e.nested)
            EXPECT_NE(e.japanese.find(std::string("%") + slot), std::string_view::npos) << e.japanese;
    }
}

TEST(Translate, JapaneseIsLeftExactlyAsItIs) {
    for (const char* text : {"完了しました", "ブック「a.xlsx」を保存できません: 読み取り専用", "何でもない文"})
        EXPECT_EQ(Translate(Language::Japanese, text), text);
}

TEST(Translate, MessagesAsTheEngineAndTheRunBuildThem) {
    const std::pair<const char*, const char*> cases[] = {
        {"完了しました", "Done"},
        // A refusal reason inside a reason inside a message: each level in English, names kept.
        {"ブック「売上 2024.xlsx」を開けません: ファイルが壊れています（部品 xl/workbook.xml: "
         "XML の形式が正しくありません（3 行目: mismatched tag））",
         "Cannot open the workbook \"売上 2024.xlsx\": The file is damaged (Part xl/workbook.xml: "
         "The XML is not well-formed (line 3: mismatched tag))"},
        {"書き込んだファイルの表示状態が指定と違います（指定 → 書き込まれた状態: 「集計」: ズーム 100% → 85% ほか 2 件）",
         "The written file's view state differs from the one asked for (asked for → written: \"集計\": zoom 100% → "
         "85% and 2 more)"},
        {"ブック「a.xls」を保存できません: 表示状態の変更が書き込まれませんでした（指定 → ファイルの状態: 「Sheet1」: "
         "ズーム 150% → 100%）",
         "Cannot save the workbook \"a.xls\": The change of view state was not written (asked for → in the file: "
         "\"Sheet1\": zoom 150% → 100%)"},
        {"シート「表: 1」の表示を読めません: ウィンドウ 0 の表示に PANE レコードが 2 つあります",
         "Cannot read the view of sheet \"表: 1\": The view of window 0 has two PANE records"},
        {"「Sheet1」: 表示 改ページプレビュー → 標準", "\"Sheet1\": view page break preview → normal"},
        // A sheet name that is itself a text of the catalogue stays a name.
        {"「標準」: 選択セル B2 → A1", "\"標準\": selected cell B2 → A1"},
        {"保存できませんでした: 読み取り専用", "保存できませんでした: 読み取り専用"},  // no such entry: unchanged
        {"/tmp/x に書き込めません (読み取り専用)", "Cannot write to /tmp/x (read-only)"},
        {"Window クラスの Zoom プロパティを設定できません。", "Unable to set the Zoom property of the Window class."},
        {"倍率 5% は保存できません", "A zoom of 5% cannot be saved"},
        {"レコードの長さが不正です", "The record's length is invalid"},
    };
    for (const auto& [japanese, english] : cases) EXPECT_EQ(Translate(Language::English, japanese), english);
}

TEST(Translate, ACompletionMessageLineByLineWithItsIndentsAndNames) {
    const std::string japanese =
        "中止しました\n\n5 件のブックのうち 2 件を保存しました。\n\n保存できなかったブック:\n完了しました.xlsx\n"
        "  ブック「完了しました.xlsx」は読み取り専用のため保存できません\nほか 3 件";
    EXPECT_EQ(Translate(Language::English, japanese),
              "Stopped\n\nWorkbooks saved: 2 of 5.\n\nWorkbooks not saved:\n完了しました.xlsx\n"
              "  The workbook \"完了しました.xlsx\" is read-only and cannot be saved\n3 more");
}

TEST(Format, FillsTheChosenLanguagesPatternWithTheArgumentsAsTheyAre) {
    EXPECT_EQ(language::Format(Language::English, "保存したブック: %1 件", {"3"}), "Workbooks saved: 3");
    EXPECT_EQ(language::Format(Language::Japanese, "保存したブック: %1 件", {"3"}), "保存したブック: 3 件");
    EXPECT_EQ(language::Format(Language::English, "%1 件のブックのうち %2 件を保存しました。", {"7", "4"}),
              "Workbooks saved: 4 of 7.");
    // Arguments are not translated, nor read for placeholders.
    EXPECT_EQ(language::Format(Language::English, "'%1' はフォルダではありません", {"完了しました %2"}),
              "'完了しました %2' is not a folder");
}

// Every Japanese string literal that the core and tidybook-batch raise or
// print has its English: a literal that is a whole argument or return value
// (throw Error("..."), Fail(path, "...")) translates as a whole; a piece of
// a message built with + is part of some key, or translates as a whole. A
// message added without its English fails here.
// (The windowed program's own texts go through Qt's translations instead.)
// The entries under `dir`. Tests running beside this one create and remove
// files in the tree (Python's caches among them), which can end a walk with an
// error: the folder is then walked again.
std::vector<std::filesystem::directory_entry> SourceFiles(const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    for (int attempt = 0;; ++attempt) {
        std::vector<fs::directory_entry> entries;
        std::error_code walk;
        for (fs::recursive_directory_iterator it(dir, walk), end; !walk && it != end; it.increment(walk))
            entries.push_back(*it);
        if (!walk) return entries;
        if (attempt == 4) throw fs::filesystem_error("cannot walk the sources", dir, walk);
    }
}

TEST(Catalogue, CoversEveryJapaneseLiteralOfTheCoreSources) {
    namespace fs = std::filesystem;
    const fs::path root = TIDYBOOK_SOURCE_DIR;
    // A cross build's tests may run where the source tree is not reachable.
    if (!fs::exists(root / "engine")) GTEST_SKIP() << "no sources at " << root;
    // The literal with what stands before and after it on the line.
    const std::regex literal(R"re((\(|,|return)?\s*"((?:[^"\\\n]|\\.)*)"\s*(\)|;)?)re");
    std::string keys;
    for (const language::Entry& e : language::Entries()) keys.append(e.japanese).append("\x01");
    int files = 0;
    for (const char* dir : {"automation", "cli", "engine", "listing", "normalise", "platform", "servers", "settings",
                            "version"}) {
        for (const fs::directory_entry& f : SourceFiles(root / dir)) {
            const std::string path = f.path().generic_string();
            const std::string ext = f.path().extension().string();
            if (!f.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            if (path.find("/tests/") != std::string::npos || path.find("/testing/") != std::string::npos) continue;
            ++files;
            std::ifstream in(f.path(), std::ios::binary);
            std::string line;
            int number = 0;
            while (std::getline(in, line)) {
                ++number;
                const std::size_t code = line.find_first_not_of(" \t");
                if (code == std::string::npos || line.compare(code, 2, "//") == 0) continue;
                const std::string text = line.substr(0, line.find(" // "));
                for (std::sregex_iterator m(text.begin(), text.end(), literal), end; m != end; ++m) {
                    std::string value = (*m)[2];
                    // std::string("...") + more is a piece, not the whole.
                    const std::string before = text.substr(0, static_cast<std::size_t>(m->position()));
                    const bool piece = before.size() >= 6 && before.compare(before.size() - 6, 6, "string") == 0;
                    const bool whole = (*m)[1].matched && (*m)[3].matched && !piece;
                    if (!HasJapanese(value)) continue;
                    // The escapes the sources use in their messages.
                    value = std::regex_replace(value, std::regex(R"(\\n)"), "\n");
                    value = std::regex_replace(value, std::regex(R"(\\")"), "\"");
                    const bool translated = !HasJapanese(Translate(Language::English, value));
                    const bool covered = translated || (!whole && keys.find(value) != std::string::npos);
                    EXPECT_TRUE(covered) << path << ":" << number << ": " << value;
                }
            }
        }
    }
    EXPECT_GT(files, 100);
}

}  // namespace
