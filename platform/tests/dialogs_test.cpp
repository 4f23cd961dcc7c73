#include "platform/dialogs.h"

#include <gtest/gtest.h>

TEST(ErrorReportText, FullStopRule) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"Failed", "Failed."},
        {"Failed.", "Failed."},
        {"Failed!", "Failed!"},          // '!' is below '.'
        {"Done -", "Done -"},            // '-' is below '.'
        {"path/", "path/."},             // '/' is above '.'
        {"見つかりません", "見つかりません."},
        {"完了。", "完了。."},             // the ideographic full stop is above '.'
        {"line\n", "line\n"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(platform::ErrorReportText(in), out) << in;
}
