/*
 * Tests the client reference and the registry against a server that runs in the test itself. The
 * server writes each request to a log owned by the test, which shows the member, kind and
 * arguments as they arrived. The failure cases check the error code that reaches the caller, and
 * the registry test counts how often its factory runs.
 */
#include "automation/ole_object.h"

#include <gtest/gtest.h>

#include <vector>

#include "automation/registry.h"
#include "platform/text.h"

namespace {

using automation::CallKind;
using automation::Variant;

// A server that remembers what it was asked and answers "Value" only.
struct Echo : automation::Dispatch {
    // Borrowed from the test, so the log has to outlive the server that writes to it.
    std::vector<std::string>* log;
    explicit Echo(std::vector<std::string>* l) : log(l) {}
    Variant Invoke(std::string_view member, CallKind kind, std::span<const Variant> args) override {
        std::string entry = std::string(automation::CallKindName(kind)) + " " + std::string(member);
        for (const auto& a : args) entry += " " + a.Describe();
        // Logged before the name is checked, so a refused call leaves an entry too.
        log->push_back(entry);
        if (!platform::EqualsIgnoreCase(member, "value")) throw automation::Error::UnknownName(std::string(member));
        return Variant(7);
    }
};

TEST(OleObject, CallKindsAndArgumentsReachTheServer) {
    std::vector<std::string> log;
    automation::OleObject o(std::make_shared<Echo>(&log));
    // The name is logged as the caller spelled it, since OleObject does not change its case; the
    // server does the matching.
    EXPECT_EQ(o.Get("VALUE", {1, "a"}).ToInt(), 7);
    o.Call("value");
    o.Put("Value", true);
    EXPECT_EQ(log, (std::vector<std::string>{"get VALUE 1 \"a\"", "call value", "put Value true"}));
}

TEST(OleObject, FailuresCarryTheServersTextAndCode) {
    std::vector<std::string> log;
    automation::OleObject o(std::make_shared<Echo>(&log));
    try {
        o.Call("Nope");
        FAIL();
    } catch (const automation::Error& e) {
        EXPECT_EQ(e.code(), automation::ErrorCode::UnknownName);
        // Looks only for the member name, so the wording around it is free to change.
        EXPECT_NE(std::string(e.what()).find("Nope"), std::string::npos);
    }
    EXPECT_THROW(o.GetObject("Value"), automation::Error);  // 7 is not an object
}

TEST(OleObject, EmptyAndReleasedReferencesRefuseCalls) {
    std::vector<std::string> log;
    auto server = std::make_shared<Echo>(&log);
    automation::OleObject o(server);
    // One count is the local pointer and one the reference's own copy. Release must drop the
    // second at once, while `o` still exists.
    EXPECT_EQ(server.use_count(), 2);
    o.Release();
    EXPECT_EQ(server.use_count(), 1);
    try {
        o.Call("Value");
        FAIL();
    } catch (const automation::Error& e) {
        EXPECT_EQ(e.code(), automation::ErrorCode::NotAnObject);
    }
}

TEST(Registry, FindsServersWithoutRegardToCase) {
    automation::Registry registry;
    std::vector<std::string> log;
    int started = 0;
    // The factory captures `started` and `log` by reference, so both must live as long as the
    // registry may call it.
    registry.Register("Excel.Application", [&] {
        ++started;
        return std::make_shared<Echo>(&log);
    });
    auto a = registry.CreateOleObject("excel.application");
    auto b = registry.CreateOleObject("EXCEL.APPLICATION");
    EXPECT_EQ(started, 2);  // a fresh instance for every creation
    try {
        registry.CreateOleObject("Word.Application");
        FAIL();
    } catch (const automation::Error& e) {
        EXPECT_EQ(e.code(), automation::ErrorCode::ClassNotRegistered);
    }
}

}  // namespace
