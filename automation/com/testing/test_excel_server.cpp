// tidybook_test_excel_server.exe: a local (out-of-process) COM server for
// tests. It serves the scripted "Excel.Application" and the control object
// "Tidybook.TestExcelControl"; all instances share one scripted state for
// the life of the process. COM starts it ("-Embedding") when a registered
// class is first asked for; it ends when the last client reference goes.
// Registered with "--journal FILE" before that, it writes there at its end
// every path it was asked to open and every call, a line each (UTF-8), for
// tests that drive a whole program through it.
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "automation/com/testing/dispatch_adapter.h"
#include "automation/com/testing/server_control.h"
#include "automation/com/testing/test_server_classes.h"
#include "normalise/tests/scripted_excel.h"

namespace {

using namespace automation::com::testing;

normalise::testing::ScriptedExcel g_excel;
bool g_used = false;

void ObjectCreated() {
    g_used = true;
    CoAddRefServerProcess();
}
void ObjectFreed() {
    if (CoReleaseServerProcess() == 0) PostQuitMessage(0);
}
const AdapterHooks g_hooks{ObjectCreated, ObjectFreed};

class Factory : public IClassFactory {
public:
    explicit Factory(std::function<automation::DispatchPtr()> make) : make_(std::move(make)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory)) {
            *out = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The factories live as long as the process.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        IDispatch* object = NewDispatchAdapter(make_(), kServerSource, &g_hooks);
        const HRESULT hr = object->QueryInterface(riid, out);
        object->Release();
        return hr;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
        if (lock) ObjectCreated();
        else ObjectFreed();
        return S_OK;
    }

private:
    std::function<automation::DispatchPtr()> make_;
};

// The file after "--journal" on the command line, if any.
std::wstring JournalPath() {
    int count = 0;
    LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
    std::wstring path;
    for (int i = 1; args && i + 1 < count; ++i)
        if (std::wstring(args[i]) == L"--journal") path = args[i + 1];
    LocalFree(args);
    return path;
}

void WriteJournal(const std::wstring& path) {
    if (path.empty()) return;
    std::ofstream out(std::filesystem::path(path), std::ios::binary | std::ios::app);
    for (const auto& opened : g_excel.opened) out << "open " << opened << "\n";
    for (const auto& call : g_excel.log) out << "call " << call << "\n";
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
    Factory excel([] { return g_excel.Start(); });
    Factory control([] { return NewServerControl(g_excel); });
    DWORD excelCookie = 0, controlCookie = 0;
    if (FAILED(CoRegisterClassObject(kExcelClsid, &excel, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &excelCookie)) ||
        FAILED(CoRegisterClassObject(kControlClsid, &control, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE,
                                     &controlCookie))) {
        CoUninitialize();
        return 1;
    }

    // Started by hand, or its client went away before asking: do not stay.
    SetTimer(nullptr, 0, 30000, nullptr);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == WM_TIMER && !g_used) break;
        DispatchMessageW(&msg);
    }

    CoRevokeClassObject(excelCookie);
    CoRevokeClassObject(controlCookie);
    CoUninitialize();
    WriteJournal(JournalPath());
    return 0;
}
