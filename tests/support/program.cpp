/*
 * Sets up a private copy of the program folder, starts the executable from it and watches it from
 * outside through its process handle and top-level windows; RunToEnd instead runs a command line
 * to its end, gathering its output through a pipe.
 */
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
    // The copy sits one level below the unique temp folder, so the program folder itself carries
    // the name the options give, spaces included.
    folder_ = temp_ / options.subfolder;
    if (!::CreateDirectoryW(folder_.c_str(), nullptr)) ThrowLastError(L"cannot create " + folder_);
    const std::wstring bin = BinFolder();
    CopyOrFail(bin + L"\\VexaPixgrab.exe", exe());
    if (options.withEncoder) CopyOrFail(bin + L"\\DIjpg.dll", folder_ + L"\\DIjpg.dll");
    // Three cases: no value copies the shipped language file, an empty string leaves none, any
    // other bytes are written as the file.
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
    // The path is quoted as the first token so a folder name with spaces stays one argument.
    std::wstring commandLine = L"\"" + exe + L"\"";
    if (!::CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          workingFolder.empty() ? nullptr : workingFolder.c_str(), &startup, &info)) {
        ThrowLastError(L"cannot start " + exe);
    }
    const UniqueKernelHandle thread(info.hThread);  // the process is waited on, not its first thread
    // From here the handle is owned; the program then gets up to 10 s to become idle for input,
    // with no error if it does not, so callers still wait for its windows.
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
    // Stops early once the program has ended, leaving nullptr unless that last look found a
    // window.
    WaitUntil([&] { return (found = FindWindowOfClass(className)) != nullptr || HasExited(); }, timeout);
    return found;
}

bool RunningProgram::HasExited() const { return ::WaitForSingleObject(process_.get(), 0) == WAIT_OBJECT_0; }

bool RunningProgram::WaitForExit(std::chrono::milliseconds timeout) {
    return ::WaitForSingleObject(process_.get(), static_cast<DWORD>(timeout.count())) == WAIT_OBJECT_0;
}

DWORD RunningProgram::ExitCode() const {
    // STILL_ACTIVE stays when the query fails, and is also what a still-running process reports.
    DWORD code = STILL_ACTIVE;
    ::GetExitCodeProcess(process_.get(), &code);
    return code;
}

// Exit code 99 marks a killed run; the wait lets the process really end before callers look at it.
void RunningProgram::Kill() {
    ::TerminateProcess(process_.get(), 99);
    ::WaitForSingleObject(process_.get(), 5000);
}

FinishedRun RunToEnd(const std::wstring& commandLine, std::chrono::milliseconds timeout) {
    SECURITY_ATTRIBUTES inherited{sizeof(inherited), nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!::CreatePipe(&readEnd, &writeEnd, &inherited, 0)) ThrowLastError(L"cannot make a pipe");
    // Only the write end goes to the child: the read end's inherit flag is cleared next.
    UniqueKernelHandle reader(readEnd), writer(writeEnd);
    ::SetHandleInformation(reader.get(), HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writer.get();
    startup.hStdError = writer.get();
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION info{};
    std::wstring line = commandLine;
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info)) {
        ThrowLastError(L"cannot start " + commandLine);
    }
    const UniqueKernelHandle thread(info.hThread);
    const UniqueKernelHandle process(info.hProcess);
    writer.reset();  // the pipe ends when the child's copy closes

    // Read only what is there, so a process the child leaves behind holding the pipe cannot keep
    // this waiting.
    FinishedRun run;
    const auto drain = [&] {
        DWORD available = 0;
        // The loop stops on a failed peek, as when the pipe is broken, or when nothing is waiting.
        while (::PeekNamedPipe(reader.get(), nullptr, 0, nullptr, &available, nullptr) && available > 0) {
            std::string chunk(available, '\0');
            DWORD got = 0;
            if (!::ReadFile(reader.get(), chunk.data(), available, &got, nullptr) || got == 0) return;
            run.output.append(chunk, 0, got);
        }
    };
    const ULONGLONG deadline = ::GetTickCount64() + static_cast<ULONGLONG>(timeout.count());
    // Waits in 20 ms steps and drains between them, so a child that writes more than the pipe
    // holds is not stuck on a full pipe.
    while (!(run.ended = ::WaitForSingleObject(process.get(), 20) == WAIT_OBJECT_0)) {
        drain();
        if (::GetTickCount64() >= deadline) break;
    }
    if (!run.ended) {
        ::TerminateProcess(process.get(), 99);
        ::WaitForSingleObject(process.get(), 5000);
    }
    // After the exit or the kill, a last drain picks up what was written since the previous one.
    drain();
    ::GetExitCodeProcess(process.get(), &run.exitCode);
    return run;
}

}  // namespace pixgrab::testing
