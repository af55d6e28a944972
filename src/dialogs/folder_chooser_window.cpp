#include "dialogs/folder_chooser_window.h"

#include <algorithm>
#include <vector>

#include "dialogs/chooser_ids.h"
#include "dialogs/folder_chooser_layout.h"
#include "dialogs/folder_listing.h"
#include "win32/dpi.h"
#include "win32/errors.h"
#include "i18n/language_file.h"
#include "win32/product.h"
#include "win32/text.h"

namespace pixgrab {
namespace {

// A fixed single border with only the close button: the user can neither resize nor minimise it.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = 0;
// Replaced from the language file before the chooser is first shown.
constexpr wchar_t kDesignTitle[] = L"Explorar";

HICON OwnerIcon(HWND owner, WPARAM which, int classIndex) {
    if (!owner) return nullptr;
    auto icon = reinterpret_cast<HICON>(::SendMessageW(owner, WM_GETICON, which, 0));
    return icon ? icon : reinterpret_cast<HICON>(::GetClassLongPtrW(owner, classIndex));
}

}  // namespace

const CommandRoute<FolderChooserWindow> FolderChooserWindow::kCommandRoutes[] = {
    {chooser_ids::driveList, CBN_SELCHANGE, &FolderChooserWindow::ChangeDrive},
    {chooser_ids::folderList, LBN_DBLCLK, &FolderChooserWindow::OpenHighlighted},
    {chooser_ids::acceptButton, BN_CLICKED, &FolderChooserWindow::Accept},
    {chooser_ids::cancelButton, BN_CLICKED, &FolderChooserWindow::Cancel},
};

FolderChooserWindow::FolderChooserWindow(HWND owner, FolderChooserHost& host, HINSTANCE instance)
    : FormWindow(FolderChooserLayout(), instance), owner_(owner), host_(host) {}

FolderChooserWindow::~FolderChooserWindow() { Close(); }

std::unique_ptr<FolderChooserWindow> FolderChooserWindow::Create(HWND owner, FolderChooserHost& host,
                                                                 HINSTANCE instance) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &WindowBase::Proc;
    windowClass.hInstance = instance;
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kFolderChooserClassName;
    RegisterClassOnce(windowClass);

    std::unique_ptr<FolderChooserWindow> chooser(new FolderChooserWindow(owner, host, instance));
    // Made with no size at the owner's centre, so it takes the DPI of the owner's monitor.
    RECT ownerRect{};
    if (owner) ::GetWindowRect(owner, &ownerRect);
    POINT centre{(ownerRect.left + ownerRect.right) / 2, (ownerRect.top + ownerRect.bottom) / 2};
    const std::wstring title = std::wstring(product::kTitlePrefix) + kDesignTitle;
    chooser->CreateWindowObject(kFolderChooserClassName, title.c_str(), kStyle, kExStyle,
                                RECT{centre.x, centre.y, centre.x, centre.y}, owner, nullptr, instance);
    chooser->TakeOwnerIcons();
    chooser->Load();
    chooser->PlaceOverOwner();
    return chooser;
}

LRESULT FolderChooserWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    static constexpr MessageRoute<FolderChooserWindow> routes[] = {
        {WM_CREATE, &FolderChooserWindow::OnCreate},
        {WM_COMMAND, &FolderChooserWindow::OnCommand},
        {WM_MEASUREITEM, &FolderChooserWindow::OnMeasureItem},
        {WM_DRAWITEM, &FolderChooserWindow::OnDrawItem},
        {WM_ACTIVATE, &FolderChooserWindow::OnActivate},
        {WM_CLOSE, &FolderChooserWindow::OnClose},
        {WM_DPICHANGED, &FolderChooserWindow::OnDpiChanged},
    };
    return Route(routes, message, wParam, lParam);
}

LRESULT FolderChooserWindow::OnCreate(WPARAM, LPARAM) {
    CreateControls();
    drives_ = DriveList(Control(chooser_ids::driveList));
    drives_.FitHeight(layout().Design(chooser_ids::driveList).height, dpi());
    directory_ = DirectoryList(Control(chooser_ids::folderList));
    lastFocus_ = Control(chooser_ids::driveList);
    return 0;
}

// The load, at every opening: the four texts in the catalogue's order, then both lists where the
// process's current directory is. The chooser never starts at the capture folder.
void FolderChooserWindow::Load() {
    ApplyTexts(FolderChooserTexts(), LookUpText);
    try {
        drives_.Fill(ListDrives());
    } catch (const Error&) {
        // No drives to offer: the directory list still works.
    }
    const std::wstring start = ProcessCurrentFolder();
    try {
        directory_.Show(start);
    } catch (const Error&) {
        directory_.ShowWithoutSubfolders(start);
    }
    drives_.Select(DriveLetterOf(directory_.current()));
}

void FolderChooserWindow::TakeOwnerIcons() {
    HICON big = OwnerIcon(owner_, ICON_BIG, GCLP_HICON);
    HICON small = OwnerIcon(owner_, ICON_SMALL, GCLP_HICONSM);
    ::SendMessageW(hwnd(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    ::SendMessageW(hwnd(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small ? small : big));
}

// The designed client area, centred over the owner and kept on the owner's monitor.
void FolderChooserWindow::PlaceOverOwner() {
    const UINT dpi = WindowDpi(hwnd());
    const SIZE client{TwipsToPixels(kChooserClientWidth, dpi), TwipsToPixels(kChooserClientHeight, dpi)};
    RECT frame = WindowRectForClient(client, kStyle, kExStyle, false, dpi);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;

    RECT ownerRect{};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    if (owner_) ::GetWindowRect(owner_, &ownerRect);
    ::GetMonitorInfoW(::MonitorFromWindow(owner_ ? owner_ : hwnd(), MONITOR_DEFAULTTOPRIMARY), &monitor);
    if (!owner_) ownerRect = monitor.rcWork;
    const RECT& work = monitor.rcWork;
    int left = (ownerRect.left + ownerRect.right - width) / 2;
    int top = (ownerRect.top + ownerRect.bottom - height) / 2;
    left = std::max<int>(work.left, std::min<int>(left, work.right - width));
    top = std::max<int>(work.top, std::min<int>(top, work.bottom - height));
    ::SetWindowPos(hwnd(), nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void FolderChooserWindow::ShowModal() {
    ownerDisabled_ = owner_ && ::IsWindowEnabled(owner_);
    if (ownerDisabled_) ::EnableWindow(owner_, FALSE);
    ::ShowWindow(hwnd(), SW_SHOW);
    ::UpdateWindow(hwnd());
    ::SetFocus(Control(chooser_ids::driveList));
}

bool FolderChooserWindow::PreTranslate(MSG& message) {
    if (!IsOwnMessage(message)) return false;
    if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN && message.hwnd == directory_.hwnd()) {
        OpenHighlighted();
        return true;
    }
    return ::IsDialogMessageW(hwnd(), &message) != FALSE;
}

void FolderChooserWindow::Close() {
    if (!hwnd()) return;
    if (ownerDisabled_) {
        ::EnableWindow(owner_, TRUE);
        ownerDisabled_ = false;
    }
    ::DestroyWindow(hwnd());
}

// Only the four routed notifications do anything: IDOK and IDCANCEL, which Enter and Escape send,
// have no route.
LRESULT FolderChooserWindow::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (const CommandRoute<FolderChooserWindow>* route = FindCommandRoute(kCommandRoutes, wParam, lParam))
        (this->*route->handler)();
    return 0;
}

LRESULT FolderChooserWindow::OnMeasureItem(WPARAM wParam, LPARAM lParam) {
    if (wParam != chooser_ids::folderList) return Default(WM_MEASUREITEM, wParam, lParam);
    auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    measure->itemHeight = DirectoryList::RowHeight(Font(FontKind::Default), dpi());
    return TRUE;
}

LRESULT FolderChooserWindow::OnDrawItem(WPARAM wParam, LPARAM lParam) {
    if (wParam != chooser_ids::folderList) return Default(WM_DRAWITEM, wParam, lParam);
    directory_.Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), dpi());
    return TRUE;
}

// The focus goes back where it was when the chooser is active again (after a message box).
LRESULT FolderChooserWindow::OnActivate(WPARAM wParam, LPARAM) {
    if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = ::GetFocus();
        if (focus && ::IsChild(hwnd(), focus)) lastFocus_ = focus;
    } else if (!HIWORD(wParam)) {
        ::SetFocus(lastFocus_ && ::IsWindow(lastFocus_) ? lastFocus_ : Control(chooser_ids::driveList));
    }
    return 0;
}

LRESULT FolderChooserWindow::OnClose(WPARAM, LPARAM) {
    Cancel();
    return 0;
}

// The drive list's closed height and the directory list's rows follow the fonts, not the layout.
void FolderChooserWindow::OnDpiApplied() {
    drives_.FitHeight(layout().Design(chooser_ids::driveList).height, dpi());
    ::SendMessageW(directory_.hwnd(), LB_SETITEMHEIGHT, 0, DirectoryList::RowHeight(Font(FontKind::Default), dpi()));
}

void FolderChooserWindow::ShowError(const std::wstring& message) {
    std::wstring title(static_cast<size_t>(::GetWindowTextLengthW(hwnd())) + 1, L'\0');
    title.resize(static_cast<size_t>(::GetWindowTextW(hwnd(), title.data(), static_cast<int>(title.size()))));
    ::MessageBoxW(hwnd(), message.c_str(), title.c_str(), MB_OK | MB_ICONERROR);
}

// The directory list moves to the drive's current directory, or to its root when that cannot be
// read. A drive that cannot be read at all leaves both lists where they were.
void FolderChooserWindow::ChangeDrive() {
    const wchar_t previous = DriveLetterOf(directory_.current());
    const wchar_t chosen = drives_.Selected();
    if (chosen == 0 || chosen == previous) return;
    std::vector<std::wstring> folders{DriveCurrentFolder(chosen)};
    if (const std::wstring root{chosen, L':', L'\\'}; folders.front() != root) folders.push_back(root);
    std::wstring failure;
    for (const std::wstring& folder : folders) {
        try {
            directory_.Show(folder);
            return;
        } catch (const Error& error) {
            if (failure.empty()) failure = error.message();
        }
    }
    drives_.Select(previous);
    ShowError(failure);
}

void FolderChooserWindow::OpenHighlighted() {
    try {
        directory_.OpenHighlighted();
    } catch (const Error& error) {
        ShowError(error.message());
    }
}

// The host takes the folder exactly as the list holds it. If it cannot apply it, the user is told
// and the chooser stays open.
void FolderChooserWindow::Accept() {
    const std::wstring folder = directory_.current();
    try {
        host_.AcceptCaptureFolder(folder);
    } catch (const Error& error) {
        ShowError(error.message());
        return;
    } catch (const std::exception& error) {
        ShowError(WidenUtf8(error.what()));
        return;
    }
    Close();
}

void FolderChooserWindow::Cancel() { Close(); }

}  // namespace pixgrab
