/*
 * Runs single edits on literal tags and compares the full resulting text, so a changed quote,
 * blank or neighbouring attribute fails as surely as a wrong value. A separate test covers turning
 * an empty element into an opening tag.
 */
#include "engine/ooxml/start_tag.h"

#include <array>

#include <gtest/gtest.h>

namespace engine::ooxml {
namespace {

// "z" is left out on purpose of the cases: a name unknown to the order must go last.
constexpr std::array<std::string_view, 4> kOrder = {"a", "b", "c", "d"};

struct Case {
    const char* before;
    const char* op;  // "set" or "remove"
    const char* name;
    const char* value;
    const char* after;
};

// The pairs of b and xr:b, in both orders, show that a prefixed namesake is neither edited nor
// removed.
TEST(StartTag, EditsOnlyTheNamedAttribute) {
    const Case cases[] = {
        {R"(<x:v b="1" d='4'/>)", "set", "b", "9", R"(<x:v b="9" d='4'/>)"},
        {R"(<x:v b="1" d='4'/>)", "set", "d", "9", R"(<x:v b="1" d='9'/>)"},
        {R"(<x:v b="1" d="4"/>)", "set", "c", "3", R"(<x:v b="1" c="3" d="4"/>)"},
        {R"(<x:v b="1" d="4"/>)", "set", "a", "0", R"(<x:v a="0" b="1" d="4"/>)"},
        {R"(<v b="1">)", "set", "z", "5", R"(<v b="1" z="5">)"},
        {R"(<v/>)", "set", "c", "3", R"(<v c="3"/>)"},
        {"<v\n  b=\"1\"\n  c=\"2\"   />", "remove", "b", "", "<v\n  c=\"2\"   />"},
        {R"(<v b="1" xr:b="7"/>)", "remove", "b", "", R"(<v xr:b="7"/>)"},
        {R"(<v xr:b="7" b="1"/>)", "set", "b", "2", R"(<v xr:b="7" b="2"/>)"},
        {R"(<v b="1"/>)", "remove", "c", "", R"(<v b="1"/>)"},
    };
    for (const Case& c : cases) {
        StartTag tag(c.before);
        // Compared as a string_view, since == on two char pointers would compare addresses.
        if (std::string_view(c.op) == "set") tag.Set(c.name, c.value, kOrder);
        else tag.Remove(c.name);
        EXPECT_EQ(tag.Text(), c.after) << c.before << " " << c.op << " " << c.name;
    }
}

TEST(StartTag, OpenTextOfAnEmptyElement) {
    EXPECT_EQ(StartTag(R"(<p:v a="1" />)").OpenText(), R"(<p:v a="1">)");
    EXPECT_EQ(StartTag(R"(<p:v a="1">)").OpenText(), R"(<p:v a="1">)");
}

}  // namespace
}  // namespace engine::ooxml
