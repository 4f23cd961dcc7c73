/*
 * Checks the comparator that puts names in order and the choice of its locale from the
 * environment. The order tests hand NameOrder to std::sort and compare whole sequences, so both
 * the alphabet and the breaking of ties are covered. The locale test sets LC_ALL, LC_COLLATE and
 * LANG through ScopedEnv, which puts the old values back after each row.
 */
#include "listing/name_order.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include <gtest/gtest.h>

namespace listing {
namespace {

#ifdef _WIN32
// The C runtime's environment, which std::getenv reads; an empty value removes.
int setenv(const char* name, const char* value, int) { return _putenv_s(name, value); }
int unsetenv(const char* name) { return _putenv_s(name, ""); }
#endif

// Takes the names by value, so the caller's permutation is left alone and next_permutation can go
// on from it.
std::vector<std::string> Sorted(std::vector<std::string> names, const NameOrder& order) {
    std::sort(names.begin(), names.end(), order);
    return names;
}

TEST(NameOrder, CaseInsensitiveThenDeterministic) {
    for (const char* locale : {"", "ja_JP", "en_US"}) {
        const NameOrder order(locale);
        const std::vector<std::string> expected = {"a.xlsx", "A.xlsx", "b.xlsx", "B.xlsx", "c.xlsx"};
        // Every input order gives the same result: case only breaks ties.
        std::vector<std::string> names = {"c.xlsx", "B.xlsx", "A.xlsx", "b.xlsx", "a.xlsx"};
        // next_permutation stops after the last order in byte sequence, so starting from the
        // sorted one visits all 120 orders of the five names.
        std::sort(names.begin(), names.end());
        do {
            EXPECT_EQ(Sorted(names, order), expected) << "locale '" << locale << "'";
        } while (std::next_permutation(names.begin(), names.end()));
    }
}

TEST(NameOrder, AlphabeticalNotByteOrder) {
    const NameOrder order("ja_JP");
    // Bytes would put "Z" before "a" and "é" after "z".
    EXPECT_EQ(Sorted({"Zeta.xlsx", "alpha.xlsx", "zulu.xlsx", "écho.xlsx"}, order),
              (std::vector<std::string>{"alpha.xlsx", "écho.xlsx", "Zeta.xlsx", "zulu.xlsx"}));
    // Names that differ only in width or kana are still strictly ordered.
    EXPECT_TRUE(order("b.xlsx", "Ｂ.xlsx") != order("Ｂ.xlsx", "b.xlsx"));
    // Exactly one direction may be true. If both were false the names would count as equal, and
    // their place would depend on the input order.
    EXPECT_TRUE(order("あ.xlsx", "ア.xlsx") != order("ア.xlsx", "あ.xlsx"));
    // std::sort requires that a name is never less than itself.
    EXPECT_FALSE(order("a.xlsx", "a.xlsx"));
}

// Sets a variable, or unsets it for a null value, until the end of the scope. The old value is
// copied because the pointer from getenv may not outlive the change; the name is kept as a pointer
// and must outlive the object, as literals do.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// The first variable that is neither unset nor empty decides, in the order LC_ALL, LC_COLLATE,
// LANG. Anything from "." or "@" on is cut off, so "de_DE@euro" gives "de_DE"; "C.UTF-8" and
// "POSIX" give an empty name.
TEST(EnvironmentCollationLocale, FollowsTheCLibrarysPrecedence) {
    struct Case {
        const char* all;
        const char* collate;
        const char* lang;
        const char* expected;
    } cases[] = {
        {"ja_JP.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8", "ja_JP"},
        {nullptr, "de_DE@euro", "fr_FR.UTF-8", "de_DE"},
        {"", "", "fr_FR.UTF-8", "fr_FR"},
        {"C.UTF-8", "de_DE", "fr_FR", ""},
        {nullptr, nullptr, "POSIX", ""},
#ifndef _WIN32
        {nullptr, nullptr, nullptr, ""},
#endif
    };
    for (const Case& c : cases) {
        ScopedEnv all("LC_ALL", c.all), collate("LC_COLLATE", c.collate), lang("LANG", c.lang);
        EXPECT_EQ(EnvironmentCollationLocale(), c.expected);
    }
#ifdef _WIN32
    // With none of them set, Windows names the user's locale.
    ScopedEnv all("LC_ALL", nullptr), collate("LC_COLLATE", nullptr), lang("LANG", nullptr);
    const std::string user = EnvironmentCollationLocale();
    EXPECT_FALSE(user.empty());
    // The name must not come back in the hyphenated form, such as "ja-JP", but match the
    // underscore form of the rows above.
    EXPECT_EQ(user.find('-'), std::string::npos) << user;
#endif
}

}  // namespace
}  // namespace listing
