// Against Wine's and Windows' own Scripting.Dictionary: a real COM server
// reached through the system, as Excel is.
#include <gtest/gtest.h>

#include <functional>

#include "automation/com/apartment.h"
#include "automation/com/com_dispatch.h"
#include "automation/com/com_error.h"
#include "automation/com/com_object.h"
// <windows.h> renames GetObject to GetObjectA.
#undef GetObject
#include "automation/ole_object.h"

namespace automation::com {
namespace {

constexpr const char* kDictionary = "Scripting.Dictionary";

// The references held on an object, read by taking one and giving it back.
ULONG References(IDispatch* object) {
    object->AddRef();
    return object->Release();
}

// An object of our own, not a COM object.
class NotACom : public Dispatch {
public:
    Variant Invoke(std::string_view, CallKind, std::span<const Variant>) override { return Variant(); }
};

class ComClient : public testing::Test {
protected:
    Apartment apartment_;
};

TEST_F(ComClient, MethodsPropertiesAndTheNamedPutArgument) {
    ASSERT_TRUE(IsRegistered(kDictionary));
    ASSERT_TRUE(IsRegistered("scripting.dictionary"));  // the system ignores case
    const DispatchPtr object = CreateObject(kDictionary);
    OleObject dictionary(object);

    // Put through DISPID_PROPERTYPUT: text comparison makes keys match
    // without regard to case, which only shows if the put arrived.
    EXPECT_EQ(dictionary.Get("CompareMode"), Variant(0));
    dictionary.Put("CompareMode", 1);
    EXPECT_EQ(dictionary.Get("compareMODE"), Variant(1));

    dictionary.Call("Add", {"Key", 10});
    dictionary.Call("Add", {"other", 20});
    EXPECT_EQ(dictionary.Get("Count"), Variant(2));
    EXPECT_EQ(dictionary.Get("Exists", {"KEY"}), Variant(true));
    EXPECT_EQ(dictionary.Get("Item", {"key"}), Variant(10));  // arguments keep their order

    // Item(key) = value: a put with an argument before the value.
    const Variant keyAndValue[] = {"other", 30};
    object->Invoke("Item", CallKind::Put, keyAndValue);
    EXPECT_EQ(dictionary.Get("Item", {"OTHER"}), Variant(30));
    EXPECT_EQ(dictionary.Get("Count"), Variant(2));
}

TEST_F(ComClient, ValuesRoundTrip) {
    OleObject dictionary(CreateObject(kDictionary));
    const Variant values[] = {
        Variant(),       Variant(true),     Variant(false),          Variant(0),
        Variant(-7),     Variant(2147483647), Variant(2.5),          Variant(-1e300),
        Variant(""),     Variant("text"),   Variant("売上 2024年.xlsx"), Variant("\xF0\x9F\x93\x8A"),  // outside the BMP
    };
    std::int32_t key = 0;
    for (const Variant& value : values) {
        SCOPED_TRACE(value.Describe());
        dictionary.Call("Add", {key, value});
        EXPECT_EQ(dictionary.Get("Item", {key}), value);
        ++key;
    }
}

TEST_F(ComClient, ObjectsComeBackAsTheSameObjectAndEveryReferenceIsReleased) {
    DispatchPtr outerPtr = CreateObject(kDictionary);
    DispatchPtr innerPtr = CreateObject(kDictionary);
    IDispatch* outer = ComInterface(outerPtr);
    IDispatch* inner = ComInterface(innerPtr);
    ASSERT_NE(outer, nullptr);
    ASSERT_NE(inner, nullptr);
    const ULONG outerAlone = References(outer);
    const ULONG innerAlone = References(inner);

    OleObject dictionary(outerPtr);
    dictionary.Call("Add", {"o", innerPtr});
    EXPECT_EQ(References(inner), innerAlone + 1);  // the dictionary's own
    {
        const OleObject back = dictionary.GetObject("Item", {"o"});
        const Variant again = dictionary.Get("Item", {"o"});
        ASSERT_TRUE(again.IsObject());
        EXPECT_EQ(ComInterface(again.ToObject()), inner);
        EXPECT_EQ(References(inner), innerAlone + 3);
    }
    EXPECT_EQ(References(inner), innerAlone + 1);

    // Failures after arguments and results were converted release them too:
    // a key that exists already (the argument holds a reference), and an
    // array result (it holds the item) that we cannot convert.
    EXPECT_THROW(dictionary.Call("Add", {"o", innerPtr}), Error);
    try {
        dictionary.Get("Items");
        ADD_FAILURE() << "an array came back as a value";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), ErrorCode::TypeMismatch);
    }
    EXPECT_EQ(References(inner), innerAlone + 1);

    dictionary.Call("Remove", {"o"});
    EXPECT_EQ(References(inner), innerAlone);
    EXPECT_EQ(References(outer), outerAlone);
}

TEST_F(ComClient, NothingIsPassedAndReturnedAsAnEmptyReference) {
    OleObject dictionary(CreateObject(kDictionary));
    dictionary.Call("Add", {"none", DispatchPtr()});
    const Variant back = dictionary.Get("Item", {"none"});
    EXPECT_EQ(back, Variant(DispatchPtr()));
}

TEST_F(ComClient, FailuresAreErrorsWithJapaneseTexts) {
    OleObject dictionary(CreateObject(kDictionary));
    struct Case {
        const char* what;
        std::function<void()> call;
        ErrorCode code;
        std::string message;  // empty: any non-empty text
    } cases[] = {
        {"unknown member", [&] { dictionary.Get("NoSuchMember"); }, ErrorCode::UnknownName,
         SystemErrorText(DISP_E_UNKNOWNNAME) ? *SystemErrorText(DISP_E_UNKNOWNNAME) + " (NoSuchMember)"
                                             : "不明な名前です。 (NoSuchMember)"},
        {"too few arguments", [&] { dictionary.Call("Add", {"only a key"}); }, ErrorCode::BadArgumentCount, ""},
        {"too many arguments", [&] { dictionary.Get("Exists", {"a", 2}); }, ErrorCode::BadArgumentCount, ""},
        {"the server's own failure", [&] {
             dictionary.Call("Add", {"k", 1});
             dictionary.Call("Add", {"k", 2});
         }, ErrorCode::Failed, ""},
        {"an object that is not a COM object",
         [&] { dictionary.Call("Add", {"x", DispatchPtr(std::make_shared<NotACom>())}); },
         ErrorCode::TypeMismatch, Error::TypeMismatch().what()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.call();
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), c.code);
            EXPECT_FALSE(std::string(e.what()).empty());
            if (!c.message.empty()) EXPECT_EQ(e.what(), c.message);
        }
    }
}

TEST_F(ComClient, AnUnregisteredIdentifierIsClassNotRegistered) {
    for (const char* progId : {"Tidybook.NoSuchServer", "", "Scripting.Dictionary.NoSuchVersion"}) {
        SCOPED_TRACE(progId);
        EXPECT_FALSE(IsRegistered(progId));
        try {
            CreateObject(progId);
            ADD_FAILURE() << "created";
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), ErrorCode::ClassNotRegistered);
            EXPECT_NE(std::string(e.what()).find(progId), std::string::npos) << e.what();
        }
    }
}

TEST(ComApartment, CannotJoinAThreadThatIsMultiThreaded) {
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    try {
        Apartment apartment;
        ADD_FAILURE() << "joined";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("COM を初期化できませんでした: ", 0), 0u) << e.what();
    }
    CoUninitialize();
    // Nested apartments count: the inner one leaves COM usable.
    Apartment outer;
    { Apartment inner; }
    EXPECT_NO_THROW(OleObject(CreateObject(kDictionary)).Get("Count"));
}

}  // namespace
}  // namespace automation::com
