/*
 * Carries out one image-list action on a capture file and turns any failure into one text for the
 * user. Run checks that the file is still there, finds the action's row in its route table, and
 * calls the member the row names. An Error from that member is wrapped in the row's failure text.
 */
#include "app/capture_actions.h"

#include "app/added_texts.h"
#include "ui/file_names.h"
#include "win32/clipboard.h"
#include "win32/errors.h"
#include "win32/paths.h"
#include "win32/recycle_bin.h"

namespace pixgrab {
namespace {

// One row per action: the member that does it and the key of its failure text.
struct ActionRoute {
    CaptureAction action;
    void (CaptureActions::*run)(const std::wstring& path, HWND owner);
    LanguageKey failure;
};

[[noreturn]] void ThrowShellFailure(INT_PTR answer) {
    throw Error(ShellExecuteFailureText(answer), static_cast<DWORD>(answer));
}

}  // namespace

std::wstring ExplorerSelectArguments(const std::wstring& path) { return L"/select,\"" + path + L"\""; }

CaptureActions::CaptureActions(ShellOpenerSource shell) : shell_(std::move(shell)) {}

void CaptureActions::Run(CaptureAction action, const std::wstring& path, HWND owner) {
    static constexpr ActionRoute kRoutes[] = {
        {CaptureAction::Open, &CaptureActions::Open, added_texts::kOpenFailed},
        {CaptureAction::ShowInFolder, &CaptureActions::ShowInFolder, added_texts::kShowInFolderFailed},
        {CaptureAction::CopyPath, &CaptureActions::CopyPath, added_texts::kCopyPathFailed},
        {CaptureAction::Delete, &CaptureActions::Delete, added_texts::kDeleteFailed},
    };
    // A missing file, or one that IsListedKind rejects, is reported as gone with
    // ERROR_FILE_NOT_FOUND before any action runs.
    const DWORD attributes = ::GetFileAttributesW(WithLongPathPrefix(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !IsListedKind(attributes)) {
        throw Error(AddedText(added_texts::kCaptureGone), ERROR_FILE_NOT_FOUND);
    }
    for (const ActionRoute& route : kRoutes) {
        if (route.action != action) continue;
        try {
            (this->*route.run)(path, owner);
        } catch (const Error& error) {
            // For example, a failed Open reads as the kOpenFailed text followed by the inner
            // reason in brackets; the inner error's code is kept.
            throw Error(AddedText(route.failure) + L" (" + error.message() + L")", error.code());
        }
        return;
    }
}

void CaptureActions::Open(const std::wstring& path, HWND owner) {
    const INT_PTR answer = shell_.Execute(owner, L"open", path, L"", SW_SHOWNORMAL);
    // An answer of 32 or less counts as a failure, and that answer becomes both the reason text
    // and the code.
    if (answer <= 32) ThrowShellFailure(answer);
}

void CaptureActions::ShowInFolder(const std::wstring& path, HWND owner) {
    const INT_PTR answer = shell_.Execute(owner, L"open", L"explorer.exe", ExplorerSelectArguments(path), SW_SHOWNORMAL);
    if (answer <= 32) ThrowShellFailure(answer);
}

void CaptureActions::CopyPath(const std::wstring& path, HWND owner) { PutTextOnClipboard(owner, path); }

void CaptureActions::Delete(const std::wstring& path, HWND owner) { MoveToRecycleBin(owner, path); }

}  // namespace pixgrab
