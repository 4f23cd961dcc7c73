/*
 * Writes and deletes the registry keys through which COM maps the two test ProgIDs to their
 * classes and starts the server program. The constructor clears leftovers, then tries one root
 * after another until a real ProgID lookup succeeds; root_ keeps that root so that the destructor
 * deletes from the same place. Keys() and Tops() must stay in step: a path written outside the
 * listed tops would outlive the object.
 */
#include "automation/com/testing/test_server_registration.h"

#include <objbase.h>

#include <stdexcept>
#include <vector>

#include "automation/com/testing/test_server_classes.h"
#include "automation/com/wide_text.h"

namespace automation::com::testing {

namespace {

struct Key {
    std::wstring path;   // under Software\Classes
    std::wstring name;   // value name; empty: the default value
    std::wstring value;
};

// LocalServer32 holds a command line, so a path with spaces needs the quotes.
std::wstring Quoted(const std::wstring& path) { return L"\"" + path + L"\""; }

std::vector<Key> Keys() {
    const std::wstring excel = std::wstring(L"CLSID\\") + kExcelClsidText;
    const std::wstring control = std::wstring(L"CLSID\\") + kControlClsidText;
    const std::wstring server = Quoted(TestServerPath());
    return {
        {std::wstring(kExcelProgId) + L"\\CLSID", L"", kExcelClsidText},
        {excel + L"\\ProgID", L"", kExcelProgId},
        {excel + L"\\LocalServer32", L"", server},
        {std::wstring(kControlProgId) + L"\\CLSID", L"", kControlClsidText},
        {control + L"\\ProgID", L"", kControlProgId},
        {control + L"\\LocalServer32", L"", server},
    };
}

// The keys to delete, each with everything under it.
std::vector<std::wstring> Tops() {
    return {kExcelProgId, kControlProgId, std::wstring(L"CLSID\\") + kExcelClsidText,
            std::wstring(L"CLSID\\") + kControlClsidText};
}

// Failures are ignored, since the destructor and the clean-up paths call this: an absent key or a
// root that cannot be opened simply leaves nothing to do.
void Remove(HKEY root) {
    HKEY classes;
    if (RegOpenKeyExW(root, L"Software\\Classes", 0, KEY_ALL_ACCESS, &classes) != ERROR_SUCCESS) return;
    for (const auto& top : Tops()) RegDeleteTreeW(classes, top.c_str());
    RegCloseKey(classes);
}

void Write(HKEY root) {
    for (const auto& key : Keys()) {
        const std::wstring path = L"Software\\Classes\\" + key.path;
        // Volatile: gone when the prefix's server stops, whatever the test did.
        HKEY h;
        LONG rc = RegCreateKeyExW(root, path.c_str(), 0, nullptr, REG_OPTION_VOLATILE, KEY_WRITE, nullptr, &h, nullptr);
        if (rc != ERROR_SUCCESS)
            throw std::runtime_error("cannot create registry key " + Narrow(path) + ": " + std::to_string(rc));
        // A null name sets the key's default value. The size is in bytes and includes the
        // terminator: "abc" gives (3 + 1) * 2 = 8.
        rc = RegSetValueExW(h, key.name.empty() ? nullptr : key.name.c_str(), 0, REG_SZ,
                            reinterpret_cast<const BYTE*>(key.value.c_str()),
                            static_cast<DWORD>((key.value.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(h);
        if (rc != ERROR_SUCCESS) throw std::runtime_error("cannot set registry value under " + Narrow(path));
    }
}

// A successful write does not prove that the system reads that root, so this asks by the lookup a
// client would use.
bool SystemFindsControl() {
    CLSID found{};
    return SUCCEEDED(CLSIDFromProgID(kControlProgId, &found)) && IsEqualCLSID(found, kControlClsid);
}

}  // namespace

std::wstring WindowsPathOfBuildFile(const std::string& path) {
    std::wstring w = Widen(path);
    for (auto& c : w)
        if (c == L'/') c = L'\\';
    // "/x/y" has become "\x\y" here and gets the drive; "\\host\share" keeps its two leading
    // backslashes, and "C:/a" is just "C:\a".
    if (!w.empty() && w[0] == L'\\' && (w.size() < 2 || w[1] != L'\\')) w = L"Z:" + w;
    return w;
}

std::wstring TestServerPath() { return WindowsPathOfBuildFile(TIDYBOOK_TEST_EXCEL_SERVER); }

void RemoveTestServerRegistration() {
    Remove(HKEY_CURRENT_USER);
    Remove(HKEY_LOCAL_MACHINE);
}

TestServerRegistration::TestServerRegistration() {
    // A leftover under the other root could satisfy SystemFindsControl() and hide that the new
    // keys are not seen.
    RemoveTestServerRegistration();
    // The per-user classes first, as a user without administrator rights
    // would register; where the system does not look there, the machine's.
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        root_ = root;
        try {
            Write(root);
        } catch (...) {
            // Write may have stopped halfway, and no destructor runs when a constructor throws.
            Remove(root);
            if (root == HKEY_LOCAL_MACHINE) throw;
            continue;
        }
        if (SystemFindsControl()) return;
        Remove(root);
    }
    throw std::runtime_error("the system does not find the test server's classes after registering them");
}

TestServerRegistration::~TestServerRegistration() { Remove(root_); }

}  // namespace automation::com::testing
