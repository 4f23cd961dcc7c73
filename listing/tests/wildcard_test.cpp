#include "listing/wildcard.h"

#include <gtest/gtest.h>

namespace listing {
namespace {

struct MatchCase {
    const char* name;
    const char* pattern;
    bool matches;
};

TEST(MatchesWildcard, Table) {
    const MatchCase cases[] = {
        {"Book.xls", "*.xls*", true},        // "*" matches nothing
        {"Book.xlsx", "*.xls*", true},
        {"Book.xls.bak", "*.xls*", true},
        {"BOOK.XLSM", "*.xls*", true},       // case ignored
        {"Book.csv", "*.xls*", false},
        {"Bookxls", "*.xls*", false},        // the full stop is literal
        {"a.xlsx", "?.xlsx", true},
        {"ab.xlsx", "?.xlsx", false},
        {".xlsx", "?.xlsx", false},          // "?" needs one character
        {"表計算.xlsx", "???.xlsx", true},    // "?" is one character, not one byte
        {"Ａ.XLSX", "ａ.xlsx", true},          // full-width letters fold too
        {"Ä.xlsx", "ä.xlsx", true},
        {"abxbc", "a*b*c", true},
        {"abcx", "a*b*c", false},
        {"", "*", true},
        {"x", "", false},
        {"report.xlsx", "report.xlsx", true},
        {"report.xlsx", "Report.xlsx", true},
        // Many stars over a long non-match must finish quickly.
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "*a*a*a*a*a*a*a*a*a*a*a*b", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchesWildcard(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
}

TEST(SplitMask, KeepsOrderAndDropsEmptyPatterns) {
    EXPECT_EQ(SplitMask("*.xls*"), (std::vector<std::string>{"*.xls*"}));
    EXPECT_EQ(SplitMask("*.xlsx;;*.csv;"), (std::vector<std::string>{"*.xlsx", "*.csv"}));
    EXPECT_TRUE(SplitMask("").empty());
}

}  // namespace
}  // namespace listing
