#include "support/program.h"

#include "support/files.h"
#include "support/wait.h"
#include "support/window_probes.h"
#include "win32/errors.h"

namespace pixgrab::testing {
namespace {

void CopyOrFail(const std::wstring& from, const std::wstring& to) {
    if (!::CopyFileW(from.c_str(), to.c_str(), FALSE)) ThrowLastError(L"cannot copy " + from + L" to " + to);
}

}  // namespace

ProgramCopy::ProgramCopy() : ProgramCopy(Options{}) {}

ProgramCopy::ProgramCopy(const Options& options) : temp_(L"vpg-program") {
    folder_ = temp_ / options.subfolder;
    if (!::CreateDirectoryW(folder_.c_str(), nullptr)) ThrowLastError(L"cannot create " + folder_);
    const std::wstring bin = BinFolder();
    CopyOrFail(bin + L"\\VexaPixgrab.exe", exe());
    if (options.withEncoder) CopyOrFail(bin + L"\\DIjpg.dll", folder_ + L"\\DIjpg.dll");
    if (options.languageFile) {
        if (!options.languageFile->empty()) WriteFileBytes(folder_ + L"\\idioma.lng", *options.languageFile);
    } else {
        CopyOrFail(bin + L"\\idioma.lng", folder_ + L"\\idioma.lng");
    }
    if (PathExists(bin + L"\\ayuda\\ayuda.htm")) {
        ::CreateDirectoryW((folder_ + L"\\ayuda").c_str(), nullptr);
        CopyOrFail(bin + L"\\ayuda\\ayuda.htm", folder_ + L"\\ayuda\\ayuda.htm");
    }
}

RunningProgram::RunningProgram(const std::wstring& exe, const std::wstring& workingFolder) {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    std::wstring commandLine = L"\"" + exe + L"\"";
    if (!::CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          workingFolder.empty() ? nullptr : workingFolder.c_str(), &startup, &info)) {
        ThrowLastError(L"cannot start " + exe);
    }
    const UniqueKernelHandle thread(info.hThread);  // the process is waited on, not its first thread
    process_.reset(info.hProcess);
    processId_ = info.dwProcessId;
    ::WaitForInputIdle(info.hProcess, 10000);
}

RunningProgram::~RunningProgram() {
    if (!HasExited()) Kill();
}

HWND RunningProgram::FindWindowOfClass(const wchar_t* className, bool visibleOnly) const {
    return TopLevelWindowOf(processId_, className, visibleOnly);
}

HWND RunningProgram::WaitForWindow(const wchar_t* className, std::chrono::milliseconds timeout) {
    HWND found = nullptr;
    WaitUntil([&] { return (found = FindWindowOfClass(className)) != nullptr || HasExited(); }, timeout);
    return found;
}

bool RunningProgram::HasExited() const { return ::WaitForSingleObject(process_.get(), 0) == WAIT_OBJECT_0; }

bool RunningProgram::WaitForExit(std::chrono::milliseconds timeout) {
    return ::WaitForSingleObject(process_.get(), static_cast<DWORD>(timeout.count())) == WAIT_OBJECT_0;
}

DWORD RunningProgram::ExitCode() const {
    DWORD code = STILL_ACTIVE;
    ::GetExitCodeProcess(process_.get(), &code);
    return code;
}

void RunningProgram::Kill() {
    ::TerminateProcess(process_.get(), 99);
    ::WaitForSingleObject(process_.get(), 5000);
}

}  // namespace pixgrab::testing
