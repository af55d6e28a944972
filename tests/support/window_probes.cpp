/*
 * Inspects windows from outside through Win32 calls and messages. It finds a control or a
 * top-level window by enumeration, reads window and list-box text, checks that a window's thread
 * answers, maps rectangles between coordinate spaces, and finds DPI and twip sizes without the
 * program's own code. The two finders pass a local Search struct through LPARAM to a captureless
 * lambda, and that lambda stops the enumeration at the first match.
 */
#include "support/window_probes.h"

#include <cwchar>

#include "win32/handles.h"

namespace pixgrab::testing {

HWND FindControl(HWND window, UINT id) {
    struct Search {
        UINT id;
        HWND found;
    } search{id, nullptr};
    ::EnumChildWindows(
        window,
        [](HWND child, LPARAM parameter) -> BOOL {
            auto* s = reinterpret_cast<Search*>(parameter);
            // EnumChildWindows visits every descendant, not just direct children, so a nested
            // control is found too; the first match in enumeration order wins.
            if (static_cast<UINT>(::GetDlgCtrlID(child)) != s->id) return TRUE;
            s->found = child;
            // Returning FALSE ends the enumeration, leaving the match in found.
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::wstring WindowText(HWND window) {
    // The buffer is zeroed so wcsnlen finds an end even when the message times out or nothing is
    // written. A wParam of 1024 counts the terminator, so at most 1023 characters come back.
    wchar_t buffer[1024] = {};
    DWORD_PTR length = 0;
    ::SendMessageTimeoutW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 5000, &length);
    return std::wstring(buffer, wcsnlen(buffer, 1024));
}

std::vector<std::wstring> ListBoxItems(HWND list) {
    std::vector<std::wstring> items;
    // On failure LB_GETCOUNT gives LB_ERR (-1), and the loop then does not run.
    const LRESULT count = ::SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT length = ::SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
        if (length == LB_ERR) break;
        // The extra character leaves room for the terminator LB_GETTEXT writes; the resize below
        // then trims to the characters actually copied.
        std::wstring text(static_cast<size_t>(length) + 1, L'\0');
        const LRESULT copied =
            ::SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
        text.resize(copied == LB_ERR ? 0 : static_cast<size_t>(copied));
        items.push_back(std::move(text));
    }
    return items;
}

bool IsResponsive(HWND window, std::chrono::milliseconds timeout) {
    DWORD_PTR result = 0;
    // WM_NULL does nothing, so only the time the thread takes to reply is measured; a nonzero
    // return means it answered.
    return ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, static_cast<UINT>(timeout.count()),
                                 &result) != 0;
}

HWND TopLevelWindowOf(DWORD processId, const wchar_t* className, bool visibleOnly) {
    struct Search {
        DWORD processId;
        const wchar_t* className;
        bool visibleOnly;
        HWND found;
    } search{processId, className, visibleOnly, nullptr};
    ::EnumWindows(
        [](HWND window, LPARAM parameter) -> BOOL {
            auto* s = reinterpret_cast<Search*>(parameter);
            DWORD owner = 0;
            ::GetWindowThreadProcessId(window, &owner);
            if (owner != s->processId) return TRUE;
            if (s->visibleOnly && !::IsWindowVisible(window)) return TRUE;
            wchar_t name[256];
            ::GetClassNameW(window, name, 256);
            // Window class names compare without regard to case; GetClassNameW cuts a name at 255
            // characters.
            if (_wcsicmp(name, s->className) != 0) return TRUE;
            s->found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

RECT ClientRectOnScreen(HWND window) {
    RECT rect{};
    ::GetClientRect(window, &rect);
    ::MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

RECT ChildRectInParentClient(HWND child, HWND parent) {
    RECT rect{};
    ::GetWindowRect(child, &rect);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

UINT DpiOf(HWND window) {
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    // GetDpiForWindow is looked up at run time because not every user32 exports it. A missing
    // function or a result of 0 falls back to LOGPIXELSX of the DC that WindowDc gives for no
    // window.
    auto getDpi = reinterpret_cast<GetDpiForWindowFn>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    UINT dpi = getDpi ? getDpi(window) : 0;
    if (dpi == 0) {
        WindowDc dc(nullptr);
        dpi = static_cast<UINT>(::GetDeviceCaps(dc.get(), LOGPIXELSX));
    }
    return dpi;
}

// There are 1440 twips to an inch, and MulDiv rounds to the nearest: 100 twips at 96 DPI is 9600 /
// 1440 = 6.67, giving 7.
int PixelsForTwips(int twips, UINT dpi) { return ::MulDiv(twips, static_cast<int>(dpi), 1440); }

}  // namespace pixgrab::testing
