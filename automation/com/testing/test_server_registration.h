#pragma once
// Registers the test Excel server's classes ("Excel.Application" and
// "Tidybook.TestExcelControl", served by tidybook_test_excel_server.exe) for
// as long as the object lives, in the test's own Wine prefix. The keys are
// volatile as well, so that even a test that crashes leaves nothing behind
// once the prefix's server stops.
#include <windows.h>

#include <string>

namespace automation::com::testing {

class TestServerRegistration {
public:
    // Raises std::runtime_error when the classes cannot be registered.
    TestServerRegistration();
    TestServerRegistration(const TestServerRegistration&) = delete;
    TestServerRegistration& operator=(const TestServerRegistration&) = delete;
    ~TestServerRegistration();

    // Which Classes key holds them: HKCU where the system honours it, else
    // HKLM (Wine 8's CLSIDFromProgID reads only the machine's classes).
    const wchar_t* RootName() const { return root_ == HKEY_CURRENT_USER ? L"HKCU" : L"HKLM"; }

private:
    HKEY root_ = HKEY_CURRENT_USER;
};

// The Windows path of a file built beside the tests: "/x/y" -> "Z:\x\y"
// (Wine maps the Unix root to Z:); a path that already has a drive is kept.
std::wstring WindowsPathOfBuildFile(const std::string& path);

// The test server program's Windows path.
std::wstring TestServerPath();

// Removes any registration of the test server's classes that a killed test
// run left behind.
void RemoveTestServerRegistration();

}  // namespace automation::com::testing
