// tidybook-batch.exe, unchanged, against the scripted "Excel.Application"
// registered as a local COM server: it must find the registered server and
// drive it through the system, as it would drive Excel.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "automation/com/apartment.h"
#include "automation/com/com_object.h"
#include "automation/com/testing/excel_control.h"
#include "automation/com/testing/test_server_registration.h"
#include "automation/com/wide_text.h"

namespace automation::com::testing {
namespace {

using Lines = std::vector<std::string>;

// A folder of (empty) workbooks in the prefix's temporary folder; the
// scripted server never reads them.
class WorkbookFolder {
public:
    // The process id keeps test processes running at the same time apart. GetTempPathW ends its
    // path with a backslash, so none is added before the name.
    explicit WorkbookFolder(const Lines& names) {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        path_ = std::wstring(temp) + L"tidybook-com-batch-" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(path_.c_str(), nullptr);
        for (const auto& name : names) {
            files_.push_back(path_ + L"\\" + Widen(name));
            std::ofstream(std::filesystem::path(files_.back())) << "x";
        }
    }
    // RemoveDirectoryW removes only an empty folder, so the files have to go first.
    ~WorkbookFolder() {
        for (const auto& f : files_) DeleteFileW(f.c_str());
        RemoveDirectoryW(path_.c_str());
    }
    std::string Path() const { return Narrow(path_); }
    std::wstring WidePath() const { return path_; }

private:
    std::wstring path_;
    std::vector<std::wstring> files_;
};

struct Finished {
    // Stays 9999 when the program could not be started; RunBatch ends a run that takes too long
    // with 9998, so neither passes for the 0 or 1 the tests expect.
    DWORD exitCode = 9999;
    std::string out, err;
};

std::string ReadAll(const std::wstring& file) {
    // Binary mode keeps the bytes as the program wrote them. A file that cannot be opened reads as
    // an empty string.
    std::ifstream in(std::filesystem::path(file), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the program with its standard output and error in files.
Finished RunBatch(const std::wstring& folder) {
    const std::wstring exe = WindowsPathOfBuildFile(TIDYBOOK_BATCH_EXE);
    // Beside the folder, not in it: the program is given the folder and should find only workbooks
    // there, and the folder must be empty when it is removed.
    const std::wstring outFile = folder + L".out", errFile = folder + L".err";
    // TRUE makes the two file handles inheritable; the child gets them only because CreateProcessW
    // below is also told to inherit handles.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE out = CreateFileW(outFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
    HANDLE err = CreateFileW(errFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = out;
    si.hStdError = err;
    // CreateProcessW may write into the command line, hence a modifiable string and data(). The
    // program's path comes first, as the child's argument 0, and the quotes keep a temporary
    // folder with spaces in one argument.
    std::wstring command = L"\"" + exe + L"\" \"" + folder + L"\"";
    PROCESS_INFORMATION pi{};
    Finished result;
    if (CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
        if (WaitForSingleObject(pi.hProcess, 60000) != WAIT_OBJECT_0) {
            ADD_FAILURE() << "tidybook-batch.exe did not finish within a minute";
            TerminateProcess(pi.hProcess, 9998);
            // Termination is asynchronous, so the exit code is read only after a further wait of
            // up to five seconds.
            WaitForSingleObject(pi.hProcess, 5000);
        }
        GetExitCodeProcess(pi.hProcess, &result.exitCode);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    } else {
        ADD_FAILURE() << "cannot start " << Narrow(exe) << ": " << GetLastError();
    }
    // Neither handle was opened with delete sharing, so DeleteFileW below would fail while they
    // are still open.
    CloseHandle(out);
    CloseHandle(err);
    result.out = ReadAll(outFile);
    result.err = ReadAll(errFile);
    DeleteFileW(outFile.c_str());
    DeleteFileW(errFile.c_str());
    return result;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class BatchThroughCom : public ::testing::Test {
protected:
    // The control object is created after registration and apartment, which are declared before
    // it: the class must be registered and COM initialised by then. Reset gives each test a fresh
    // script and log.
    BatchThroughCom() : control(OleObject(CreateObject("Tidybook.TestExcelControl"))) { control.Reset(); }

    // The order of these members matters. Destruction runs backwards, so the control reference is
    // released while COM is still initialised, and the keys go last.
    TestServerRegistration registration;
    Apartment apartment;
    ExcelControl control;  // keeps the one server process for the test
    WorkbookFolder folder{{"a.xlsx", "b.xlsm"}};
};

TEST_F(BatchThroughCom, EachWorkbookIsOpenedInTheRegisteredServerAndReported) {
    const Finished run = RunBatch(folder.WidePath());
    const std::string a = folder.Path() + "\\a.xlsx", b = folder.Path() + "\\b.xlsm";
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_EQ(control.Opened(), (Lines{a, b}));
    const Lines log = control.Log();
    EXPECT_NE(std::find(log.begin(), log.end(), "workbooks.Open call \"" + a + "\""), log.end());
    EXPECT_EQ(std::count(log.begin(), log.end(), "book.Save call"), 2);
    EXPECT_EQ(control.InstancesStarted(), 2);  // one instance per workbook
    // The program has exited by now, so anything above zero would be a reference it never gave
    // back.
    EXPECT_EQ(control.LiveObjects(), 0);
    // The report gives the workbook's full path, followed by the Japanese for "saved".
    EXPECT_TRUE(Has(run.out, a + ": 保存しました")) << run.out;
    EXPECT_TRUE(Has(run.out, b + ": 保存しました")) << run.out;
    EXPECT_EQ(run.err, "");
}

TEST_F(BatchThroughCom, TheServersRefusalReachesTheUserNamedAndTheRunGoesOn) {
    const std::string refusal = "ズームを 100% にできません (拡大縮小が禁止されています)";
    control.FailOn("window.Zoom put 100", {.message = refusal});
    const Finished run = RunBatch(folder.WidePath());
    const std::string a = folder.Path() + "\\a.xlsx", b = folder.Path() + "\\b.xlsm";
    EXPECT_EQ(run.exitCode, 1u);
    EXPECT_TRUE(Has(run.err, a + ": 失敗しました: ブック「a.xlsx」の 1 番目のワークシートの表示を変更できません: " + refusal))
        << run.err;
    EXPECT_TRUE(Has(run.err, b + ": 失敗しました: ブック「b.xlsm」の")) << run.err;
    EXPECT_EQ(control.Opened(), (Lines{a, b}));
    EXPECT_TRUE(Has(run.out, "完了しました")) << run.out;
    EXPECT_TRUE(Has(run.out, "処理できなかったブック:")) << run.out;
    EXPECT_FALSE(Has(run.out, "保存しました")) << run.out;
    EXPECT_EQ(control.LiveObjects(), 0);
}

}  // namespace
}  // namespace automation::com::testing
