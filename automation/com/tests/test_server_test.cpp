// The test Excel server through bare IDispatch calls from another process:
// what any COM client sees of it, independent of our own client.
#include <windows.h>
#include <objbase.h>
#include <oleauto.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "automation/com/testing/test_server_classes.h"
#include "automation/com/testing/test_server_registration.h"
#include "automation/com/wide_text.h"
#include "automation/error.h"

namespace automation::com::testing {
namespace {

struct ComOnThisThread {
    // S_OK and not merely success: S_FALSE would mean that COM was already initialised on this
    // thread.
    ComOnThisThread() { EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK); }
    ~ComOnThisThread() { CoUninitialize(); }
};

// One late-bound call's outcome.
struct Outcome {
    // VariantInit sets VT_EMPTY, so the destructor's VariantClear is valid even when the call
    // wrote no result.
    Outcome() { VariantInit(&result); }
    ~Outcome() {
        VariantClear(&result);
        // SysFreeString accepts null, which is what the zeroed excep holds unless the call raised
        // an exception.
        SysFreeString(excep.bstrSource);
        SysFreeString(excep.bstrDescription);
    }
    std::string Description() const { return excep.bstrDescription ? Narrow(excep.bstrDescription) : ""; }
    HRESULT hr = E_UNEXPECTED;
    VARIANT result;
    EXCEPINFO excep{};
};

DISPID IdOf(IDispatch* object, const wchar_t* name) {
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    // Returned unchanged when the lookup fails, so that a following Invoke does not reach some
    // other member by chance.
    DISPID id = DISPID_UNKNOWN;
    EXPECT_EQ(object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), S_OK) << Narrow(name);
    return id;
}

// Arguments in call order; a put's value is the last.
void Call(IDispatch* object, const wchar_t* name, WORD flags, std::vector<VARIANT> args, Outcome& out) {
    // DISPPARAMS takes arguments last first: FailOn(call, n, code, text) is sent as text, code, n,
    // call. A put's value thereby lands at index 0, where the named argument DISPID_PROPERTYPUT
    // must be.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS params{reversed.data(), flags == DISPATCH_PROPERTYPUT ? &put : nullptr, static_cast<UINT>(reversed.size()),
                      flags == DISPATCH_PROPERTYPUT ? 1u : 0u};
    out.hr = object->Invoke(IdOf(object, name), IID_NULL, LOCALE_USER_DEFAULT, flags, &params,
                            flags == DISPATCH_PROPERTYPUT ? nullptr : &out.result, &out.excep, nullptr);
    // Call owns its arguments. The reversed vector holds shallow copies of the same strings, so
    // only one of the two may be cleared.
    for (auto& a : args) VariantClear(&a);
}

// The caller must release the object returned. Null comes back, with a test failure recorded, when
// the member gives no object.
IDispatch* GetObject(IDispatch* object, const wchar_t* name) {
    Outcome out;
    // Both flags together are how late-bound clients read a member when their syntax does not tell
    // a property from a method without arguments.
    Call(object, name, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {}, out);
    EXPECT_EQ(out.hr, S_OK) << Narrow(name) << ": " << out.Description();
    if (V_VT(&out.result) != VT_DISPATCH || !V_DISPATCH(&out.result)) {
        ADD_FAILURE() << Narrow(name) << " gave no object";
        return nullptr;
    }
    IDispatch* result = V_DISPATCH(&out.result);
    V_VT(&out.result) = VT_EMPTY;  // the reference is the caller's now
    return result;
}

std::string GetText(IDispatch* object, const wchar_t* name) {
    Outcome out;
    Call(object, name, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {}, out);
    EXPECT_EQ(out.hr, S_OK) << Narrow(name);
    EXPECT_EQ(V_VT(&out.result), VT_BSTR) << Narrow(name);
    return V_VT(&out.result) == VT_BSTR ? Narrow(V_BSTR(&out.result)) : "";
}

int GetInt(IDispatch* object, const wchar_t* name) {
    Outcome out;
    Call(object, name, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {}, out);
    EXPECT_EQ(out.hr, S_OK) << Narrow(name);
    EXPECT_EQ(V_VT(&out.result), VT_I4) << Narrow(name);
    return V_I4(&out.result);
}

VARIANT Text(const std::string& utf8) {
    VARIANT v;
    V_VT(&v) = VT_BSTR;
    const std::wstring w = Widen(utf8);
    // Copies the characters, so the string outlives w; Call frees it.
    V_BSTR(&v) = SysAllocStringLen(w.data(), static_cast<UINT>(w.size()));
    return v;
}
VARIANT Int(int i) {
    VARIANT v;
    V_VT(&v) = VT_I4;
    V_I4(&v) = i;
    return v;
}
VARIANT Bool(bool b) {
    VARIANT v;
    V_VT(&v) = VT_BOOL;
    // VARIANT_TRUE is -1, not 1, so a plain bool must not be stored here.
    V_BOOL(&v) = b ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
}

// Goes from ProgID to class to object, as a client would. The caller owns the reference, which is
// null if the creation failed.
IDispatch* Create(const wchar_t* progId) {
    CLSID clsid;
    EXPECT_EQ(CLSIDFromProgID(progId, &clsid), S_OK) << Narrow(progId);
    IDispatch* object = nullptr;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_SERVER, IID_IDispatch, reinterpret_cast<void**>(&object)), S_OK)
        << Narrow(progId);
    return object;
}

// Sets the caller's pointer to null, so a test may release app or control early and TearDown's
// second release does nothing.
void Release(IDispatch*& object) {
    if (object) object->Release();
    object = nullptr;
}

TEST(TestServerRegistration, ClassesAreKnownOnlyWhileItIsHeld) {
    CLSID clsid;
    // The precondition for the whole test: no other Excel.Application may be registered where it
    // runs.
    EXPECT_EQ(CLSIDFromProgID(kExcelProgId, &clsid), CO_E_CLASSSTRING);
    {
        TestServerRegistration registration;
        std::printf("registered under %s\\Software\\Classes\n", Narrow(registration.RootName()).c_str());
        ASSERT_EQ(CLSIDFromProgID(kExcelProgId, &clsid), S_OK);
        EXPECT_TRUE(IsEqualCLSID(clsid, kExcelClsid));
        ASSERT_EQ(CLSIDFromProgID(kControlProgId, &clsid), S_OK);
        EXPECT_TRUE(IsEqualCLSID(clsid, kControlClsid));
    }
    // The registration's destructor has run at the end of the block, so the lookup must fail again
    // for both classes.
    EXPECT_EQ(CLSIDFromProgID(kExcelProgId, &clsid), CO_E_CLASSSTRING);
    EXPECT_EQ(CLSIDFromProgID(kControlProgId, &clsid), CO_E_CLASSSTRING);
}

class TestServerThroughRawCom : public ::testing::Test {
protected:
    void SetUp() override {
        // The control object comes first: its Reset clears the script and log before app exists,
        // and its reference keeps the server process running throughout.
        control = Create(kControlProgId);
        ASSERT_NE(control, nullptr);
        Outcome reset;
        Call(control, L"Reset", DISPATCH_METHOD, {}, reset);
        ASSERT_EQ(reset.hr, S_OK);
        app = Create(kExcelProgId);
        ASSERT_NE(app, nullptr);
    }
    void TearDown() override {
        // TearDown runs before the fixture's members are destroyed, so both references are gone
        // before com calls CoUninitialize.
        Release(app);
        Release(control);
    }

    // Must precede com and outlive it: the keys are in place before any object is created and are
    // removed last.
    TestServerRegistration registration;
    ComOnThisThread com;
    IDispatch* control = nullptr;
    IDispatch* app = nullptr;
};

TEST_F(TestServerThroughRawCom, CallsCrossTheProcessByNameWithTheirArguments) {
    // A different process id proves that the calls really leave this process.
    EXPECT_NE(GetInt(control, L"ProcessId"), static_cast<int>(GetCurrentProcessId()));
    // Names are matched without regard to case, one identifier per name.
    const DISPID upper = IdOf(app, L"WORKBOOKS");
    EXPECT_EQ(IdOf(app, L"Workbooks"), upper);
    EXPECT_NE(IdOf(app, L"Workbooks"), IdOf(app, L"Visible"));

    Outcome put;
    Call(app, L"Visible", DISPATCH_PROPERTYPUT, {Bool(true)}, put);
    EXPECT_EQ(put.hr, S_OK);
    IDispatch* books = GetObject(app, L"Workbooks");
    ASSERT_NE(books, nullptr);
    // Japanese letters, a space and parentheses have to survive the conversion to UTF-16 and back,
    // since Opened and Log are compared with this same text.
    const std::string path = "C:\\データ\\売上 (1).xlsx";
    Outcome open;
    Call(books, L"Open", DISPATCH_METHOD, {Text(path)}, open);
    EXPECT_EQ(open.hr, S_OK);
    Release(books);
    // Spelled in lower case on purpose: the member is still found, and the log below keeps the
    // caller's spelling.
    IDispatch* book = GetObject(app, L"activeworkbook");
    ASSERT_NE(book, nullptr);
    Outcome sheet;
    Call(book, L"WorkSheets", DISPATCH_METHOD | DISPATCH_PROPERTYGET, {Int(2)}, sheet);
    EXPECT_EQ(sheet.hr, S_OK);
    EXPECT_EQ(V_VT(&sheet.result), VT_DISPATCH);
    Release(book);

    EXPECT_EQ(GetText(control, L"Opened"), path);
    // One text, its lines joined by "\n" with none after the last. The name lookups made at the
    // start leave no line; only invoked members are recorded.
    EXPECT_EQ(GetText(control, L"Log"), "app.Visible put true\n"
                                        "app.Workbooks get\n"
                                        "workbooks.Open call \"" + path + "\"\n"
                                        "app.activeworkbook get\n"
                                        "book.WorkSheets get 2");
}

TEST_F(TestServerThroughRawCom, FailuresArriveAsExceptionsWithTheServersText) {
    struct Case {
        ErrorCode code;
        HRESULT scode;
    };
    const Case cases[] = {
        {ErrorCode::Failed, E_FAIL},
        {ErrorCode::IndexOutOfRange, DISP_E_BADINDEX},
        {ErrorCode::TypeMismatch, DISP_E_TYPEMISMATCH},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string message = "ブックを開けません (" + std::to_string(++n) + ")";
        Outcome fail;
        // n is the occurrence that is to fail. Each round reads Workbooks once, so round 2 scripts
        // a failure for the second read.
        Call(control, L"FailOn", DISPATCH_METHOD,
             {Text("app.Workbooks get"), Int(n), Int(static_cast<int>(c.code)), Text(message)}, fail);
        ASSERT_EQ(fail.hr, S_OK);
        Outcome out;
        Call(app, L"Workbooks", DISPATCH_METHOD | DISPATCH_PROPERTYGET, {}, out);
        // Invoke itself returns only DISP_E_EXCEPTION; the particular failure is in the
        // exception's scode.
        EXPECT_EQ(out.hr, DISP_E_EXCEPTION) << n;
        EXPECT_EQ(out.excep.scode, c.scode) << n;
        EXPECT_EQ(out.Description(), message);
        EXPECT_EQ(out.excep.bstrSource ? std::wstring(out.excep.bstrSource) : L"", kServerSource);
        // The result is still as VariantInit left it, so a failed call hands over nothing to
        // release.
        EXPECT_EQ(V_VT(&out.result), VT_EMPTY);
    }

    // A member the object does not have: the call is made (and recorded),
    // and the exception names the member.
    IDispatch* books = GetObject(app, L"Workbooks");
    // This is the fourth read of Workbooks, past the three scripted failures, so it succeeds.
    ASSERT_NE(books, nullptr);
    Outcome unknown;
    Call(books, L"NoSuchMember", DISPATCH_METHOD | DISPATCH_PROPERTYGET, {}, unknown);
    Release(books);
    EXPECT_EQ(unknown.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(unknown.excep.scode, DISP_E_UNKNOWNNAME);
    // The text has the name in lower case although the call spelled it "NoSuchMember".
    EXPECT_EQ(unknown.Description(), Error::UnknownName("nosuchmember").what());
}

TEST_F(TestServerThroughRawCom, ReleasedReferencesReachTheServerAndTheLastEndsIt) {
    IDispatch* books = GetObject(app, L"Workbooks");
    EXPECT_EQ(GetInt(control, L"LiveObjects"), 2);  // app and workbooks
    Release(books);
    EXPECT_EQ(GetInt(control, L"LiveObjects"), 1);
    Release(app);
    // The control object does not count itself: it is still held here, and the count is 0.
    EXPECT_EQ(GetInt(control, L"LiveObjects"), 0);

    // Opened while control still keeps the server alive, since the id can be neither asked for nor
    // relied on once the process has ended. SYNCHRONIZE is the one right that waiting needs.
    HANDLE server = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(GetInt(control, L"ProcessId")));
    ASSERT_NE(server, nullptr);
    Release(control);
    // A process handle is signalled when the process ends, so this allows the server ten seconds
    // to exit after its last reference.
    EXPECT_EQ(WaitForSingleObject(server, 10000), WAIT_OBJECT_0);
    CloseHandle(server);
}

}  // namespace
}  // namespace automation::com::testing
