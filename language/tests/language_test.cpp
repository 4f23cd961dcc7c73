/*
 * Checks how the message language is chosen, first from environment variables alone, then from a
 * numeric UI language that TIDYBOOK_LANG can override. Each call gets its variables from a map
 * wrapped by Of, so the results do not depend on the environment of the machine running the tests.
 */
#include "language/language.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using language::Language;

struct Case {
    std::map<std::string, std::string> variables;
    Language expected;
};

// The returned function keeps a reference to the map, not a copy, so the map must outlive every
// call of it.
language::Environment Of(const std::map<std::string, std::string>& variables) {
    return [&variables](const char* name) -> const char* {
        const auto it = variables.find(name);
        // Like getenv, an absent name gives null, while a variable set to nothing gives a pointer
        // to an empty string. The cases with empty values rely on that difference.
        return it == variables.end() ? nullptr : it->second.c_str();
    };
}

TEST(LanguageFromEnvironment, FollowsTheLocaleVariablesInTheCLibrarysOrder) {
    // "jam_JM" is expected to be English although it begins with "ja", so comparing just the first
    // two letters would fail.
    const Case cases[] = {
        {{{"LANG", "ja_JP.UTF-8"}}, Language::Japanese},
        {{{"LANG", "ja_JP.eucJP"}}, Language::Japanese},
        {{{"LANG", "ja"}}, Language::Japanese},
        {{{"LANG", "en_US.UTF-8"}}, Language::English},
        {{{"LANG", "de_DE.UTF-8"}}, Language::English},
        {{{"LANG", "C"}}, Language::English},
        {{{"LANG", "C.UTF-8"}}, Language::English},
        {{{"LANG", "POSIX"}}, Language::English},
        {{{"LANG", "jam_JM"}}, Language::English},
        {{}, Language::English},
        // LC_ALL before LC_MESSAGES before LANG; an empty one does not count.
        {{{"LC_ALL", "C"}, {"LANG", "ja_JP.UTF-8"}}, Language::English},
        {{{"LC_ALL", "ja_JP.UTF-8"}, {"LANG", "en_US.UTF-8"}}, Language::Japanese},
        {{{"LC_MESSAGES", "ja_JP.UTF-8"}, {"LANG", "C"}}, Language::Japanese},
        {{{"LC_MESSAGES", "en_GB.UTF-8"}, {"LANG", "ja_JP.UTF-8"}}, Language::English},
        {{{"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", "ja_JP.UTF-8"}}, Language::Japanese},
        // Only LC_ALL, LC_MESSAGES and LANG speak for the messages.
        {{{"LC_CTYPE", "ja_JP.UTF-8"}, {"LANG", "C"}}, Language::English},
        // The override wins over everything; other values of it are ignored.
        {{{"TIDYBOOK_LANG", "en"}, {"LC_ALL", "ja_JP.UTF-8"}}, Language::English},
        {{{"TIDYBOOK_LANG", "ja"}, {"LANG", "C"}}, Language::Japanese},
        {{{"TIDYBOOK_LANG", "ja"}}, Language::Japanese},
        {{{"TIDYBOOK_LANG", "fr"}, {"LANG", "ja_JP.UTF-8"}}, Language::Japanese},
        {{{"TIDYBOOK_LANG", ""}, {"LANG", "en_US.UTF-8"}}, Language::English},
    };
    for (const Case& c : cases) {
        // All rows share one EXPECT_EQ, so the variables are spelled out to tell which row failed,
        // for example "LANG=C LC_MESSAGES=ja_JP.UTF-8 " in the map's name order.
        std::string shown;
        for (const auto& [name, value] : c.variables) shown += name + "=" + value + " ";
        EXPECT_EQ(language::LanguageFromEnvironment(Of(c.variables)), c.expected) << shown;
    }
}

TEST(LanguageFromUiLanguage, JapaneseOnlyForAJapaneseUiLanguageUnlessOverridden) {
    const std::map<std::string, std::string> none, english{{"TIDYBOOK_LANG", "en"}}, japanese{{"TIDYBOOK_LANG", "ja"}};
    EXPECT_EQ(language::LanguageFromUiLanguage(Of(none), 0x0411), Language::Japanese);
    EXPECT_EQ(language::LanguageFromUiLanguage(Of(none), 0x0409), Language::English);
    EXPECT_EQ(language::LanguageFromUiLanguage(Of(none), 0x0809), Language::English);
    // 0x0404 has the same high byte as 0x0411, so a decision based on that byte alone would fail
    // here.
    EXPECT_EQ(language::LanguageFromUiLanguage(Of(none), 0x0404), Language::English);  // Chinese (Taiwan)
    EXPECT_EQ(language::LanguageFromUiLanguage(Of(english), 0x0411), Language::English);
    EXPECT_EQ(language::LanguageFromUiLanguage(Of(japanese), 0x0409), Language::Japanese);
}

}  // namespace
