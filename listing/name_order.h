#pragma once
// The order in which the file list shows names: the user's locale,
// without regard to letter case, as the window's list control sorts.
#include <memory>
#include <string>
#include <string_view>

namespace listing {

// The collation locale of the environment, as the C library resolves it for
// LC_COLLATE: LC_ALL, then LC_COLLATE, then LANG. Encoding and modifier are
// dropped ("ja_JP.UTF-8" -> "ja_JP"); "C", "POSIX" and nothing give "" (the
// root collation). On Windows, with none of them set, the user's locale.
std::string EnvironmentCollationLocale();

class NameOrder {
public:
    explicit NameOrder(const std::string& locale = EnvironmentCollationLocale());
    // Case-insensitive collation first (secondary strength); ties broken by
    // full collation, then by bytes, so that the order is total.
    bool operator()(std::string_view a, std::string_view b) const;

private:
    struct Collators;
    std::shared_ptr<Collators> collators_;
};

}  // namespace listing
