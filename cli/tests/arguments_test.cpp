#include "cli/arguments.h"

#include <gtest/gtest.h>

namespace cli {
namespace {

using normalise::CellChoice;
using normalise::RunOptions;
using normalise::SheetChoice;
using normalise::ViewChoice;
using normalise::ZoomChoice;

// Builds the expected options of one case. The text is passed only together with
// ZoomChoice::Specified; "--zoom=100" is expected as Zoom100 with an empty text, not as Specified
// with "100".
RunOptions Options(SheetChoice s, CellChoice c, ViewChoice v, ZoomChoice z, std::string text = "") {
    RunOptions o;
    o.sheet = s;
    o.cell = c;
    o.view = v;
    o.zoom = z;
    o.zoomText = std::move(text);
    return o;
}

TEST(ParseArguments, ValidCommandLines) {
    struct Case {
        std::vector<std::string> args;
        RunOptions options;
        std::vector<std::string> paths;
    } cases[] = {
        {{"books"}, RunOptions{}, {"books"}},  // the window's design selection
        {{"--sheet", "unchanged", "--cell", "unchanged", "--view", "unchanged", "--zoom", "unchanged", "d"},
         Options(SheetChoice::Unchanged, CellChoice::Unchanged, ViewChoice::Unchanged, ZoomChoice::Unchanged), {"d"}},
        {{"--sheet=first", "--cell=a1", "--view=pagebreak", "--zoom=100", "d"},
         Options(SheetChoice::FirstSheet, CellChoice::SelectA1, ViewChoice::PageBreakPreview, ZoomChoice::Zoom100), {"d"}},
        {{"d", "--view", "pagelayout", "--zoom", "10"},
         Options(SheetChoice::FirstSheet, CellChoice::SelectA1, ViewChoice::PageLayout, ZoomChoice::Specified, "10"), {"d"}},
        {{"--view", "normal", "--zoom", "400", "d"},
         Options(SheetChoice::FirstSheet, CellChoice::SelectA1, ViewChoice::Normal, ZoomChoice::Specified, "400"), {"d"}},
        {{"--zoom", "unchanged", "--zoom", "75", "d"},  // the last one counts
         Options(SheetChoice::FirstSheet, CellChoice::SelectA1, ViewChoice::Normal, ZoomChoice::Specified, "75"), {"d"}},
        {{"--", "--odd-name"}, RunOptions{}, {"--odd-name"}},
        {{"-"}, RunOptions{}, {"-"}},
        {{"/data/売上/*.xlsx"}, RunOptions{}, {"/data/売上/*.xlsx"}},
        // Folders and workbooks, options among them, in the order given.
        {{"a", "--zoom", "50", "b.xlsx", "a"},
         Options(SheetChoice::FirstSheet, CellChoice::SelectA1, ViewChoice::Normal, ZoomChoice::Specified, "50"),
         {"a", "b.xlsx", "a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const Arguments a = ParseArguments(c.args);
        EXPECT_FALSE(a.help);
        EXPECT_EQ(a.options, c.options);
        EXPECT_EQ(a.paths, c.paths);
    }
}

TEST(ParseArguments, HelpNeedsNoFolder) {
    EXPECT_TRUE(ParseArguments({"--help"}).help);
    EXPECT_TRUE(ParseArguments({"-h", "--zoom", "50"}).help);
    const std::string help = HelpText();
    for (const char* option : {"--sheet first|unchanged", "--cell a1|unchanged",
                               "--view normal|pagebreak|pagelayout|unchanged", "--zoom 100|unchanged|N",
                               "--excel-server", "--help", "--check", "--recursive", "--files-from", "-0",
                               "--jobs N", "--json", "--password-file", "--ask-password"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
}

TEST(ParseArguments, ExcelServerNeedsNoFolder) {
    const Arguments alone = ParseArguments({"--excel-server"});
    EXPECT_TRUE(alone.excelServer);
    EXPECT_FALSE(alone.help);
    // Other valid options may stand beside it, still without a folder.
    EXPECT_TRUE(ParseArguments({"--zoom", "50", "--excel-server"}).excelServer);
    EXPECT_FALSE(ParseArguments({"d"}).excelServer);
    // Still a usage error: a bad value, or a value given to the option.
    EXPECT_THROW(ParseArguments({"--excel-server", "--zoom", "9"}), UsageError);
    EXPECT_THROW(ParseArguments({"--excel-server=yes"}), UsageError);
}

// Where passwords come from: a file or the terminal, never the command line.
TEST(ParseArguments, Passwords) {
    const Arguments a = ParseArguments({"--password-file", "p.txt", "--ask-password", "d"});
    EXPECT_EQ(a.passwordFile, "p.txt");
    EXPECT_TRUE(a.askPassword);
    EXPECT_TRUE(a.PlainRun());  // the window's run over a folder, with passwords
    EXPECT_EQ(ParseArguments({"--password-file=-", "d"}).passwordFile, "-");
    EXPECT_FALSE(ParseArguments({"d"}).askPassword);
    for (const std::string& secret : {"--password=hunter2", "--password-file-x=hunter2", "--pass=hunter2"}) {
        try {
            ParseArguments({secret, "d"});
            ADD_FAILURE() << secret << " accepted";
        } catch (const UsageError& e) {
            EXPECT_EQ(std::string(e.what()), "不明なオプションです: '" + secret.substr(0, secret.find('=')) + "'");
        }
    }
    EXPECT_THROW(ParseArguments({"--password", "hunter2", "d"}), UsageError);
    EXPECT_THROW(ParseArguments({"--password-file=", "d"}), UsageError);
    EXPECT_THROW(ParseArguments({"--password-file", "-", "--files-from", "-"}), UsageError);
}

TEST(ParseArguments, RunsForScripts) {
    const Arguments plain = ParseArguments({"d"});
    EXPECT_TRUE(plain.PlainRun());
    EXPECT_EQ(plain.jobs, 1);

    const Arguments a = ParseArguments({"--check", "-r", "--jobs", "0", "--json", "--view=pagebreak", "d"});
    EXPECT_TRUE(a.check && a.recursive && a.json);
    EXPECT_EQ(a.jobs, 0);
    EXPECT_EQ(a.options.view, ViewChoice::PageBreakPreview);
    EXPECT_EQ(a.paths, std::vector<std::string>{"d"});
    EXPECT_FALSE(a.PlainRun());

    // A list of names instead of a folder: no folder needed.
    const Arguments list = ParseArguments({"--files-from", "-", "-0", "--jobs=4"});
    EXPECT_EQ(list.filesFrom, "-");
    EXPECT_TRUE(list.nulSeparated);
    EXPECT_EQ(list.jobs, 4);
    EXPECT_TRUE(list.paths.empty());
    EXPECT_FALSE(list.PlainRun());
    for (const auto& args : std::vector<std::vector<std::string>>{{"--check", "d"}, {"--recursive", "d"},
                                                                  {"--json", "d"}, {"--jobs", "2", "d"}})
        EXPECT_FALSE(ParseArguments(args).PlainRun()) << args[0];
    EXPECT_TRUE(ParseArguments({"--jobs", "1", "d"}).PlainRun());
    EXPECT_FALSE(ParseArguments({"d", "e"}).PlainRun());
}

TEST(ParseArguments, BadUsage) {
    struct Case {
        std::vector<std::string> args;
        std::string message;  // a part of the message
    } cases[] = {
        {{}, "対象のフォルダかブックを指定してください"},
        {{""}, "空のパス"},
        {{"a", ""}, "空のパス"},
        {{"--sheet", "last", "d"}, "--sheet には first か unchanged"},
        {{"--cell", "B2", "d"}, "--cell には a1 か unchanged"},
        {{"--view", "Normal", "d"}, "--view には"},
        {{"--zoom", "9", "d"}, "'9'"},
        {{"--zoom", "401", "d"}, "10-400"},
        {{"--zoom", "abc", "d"}, "'abc'"},
        {{"--zoom", "", "d"}, "--zoom には"},
        {{"--zoom", " 50", "d"}, "--zoom には"},
        {{"--zoom", "$64", "d"}, "--zoom には"},
        {{"--zoom"}, "--zoom の値がありません"},
        {{"--colour", "red", "d"}, "不明なオプションです: '--colour'"},
        {{"-v", "d"}, "不明なオプション"},
        {{"--jobs", "-1", "d"}, "--jobs には"},
        {{"--jobs", "two", "d"}, "--jobs には"},
        {{"--jobs", "257", "d"}, "--jobs には"},
        {{"--files-from", "list.txt", "d"}, "同時に指定できません: 'd'"},
        {{"--files-from", "-", "-r"}, "--recursive は --files-from"},
        {{"--files-from="}, "--files-from には"},
        {{"-0", "d"}, "-0 は --files-from"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        try {
            ParseArguments(c.args);
            ADD_FAILURE() << "accepted";
        } catch (const UsageError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace cli
