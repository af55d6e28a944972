#pragma once
// The window classes' common ground: one static window procedure finds the C++ object behind the
// HWND and hands each message to it; nothing thrown by a handler unwinds into Windows.

#include <windows.h>

#include <exception>
#include <string>

namespace pixgrab {

// One row of a window's message table: the message and the member that handles it.
template <typename Window>
struct MessageRoute {
    UINT message;
    LRESULT (Window::*handler)(WPARAM, LPARAM);
};

// The notification of command rows that a menu entry or a shortcut key sends.
inline constexpr int kFromMenu = -1;

// One row of a window's command table: a WM_COMMAND from this id, with this notification (a
// control's, or kFromMenu), runs the member.
template <typename Window>
struct CommandRoute {
    UINT id;
    int notification;
    void (Window::*handler)();
};

// The row a WM_COMMAND asks for, or null. Menus send code 0 and shortcut keys code 1, both without
// a control; controls send their own window and notification.
template <typename Window, size_t N>
const CommandRoute<Window>* FindCommandRoute(const CommandRoute<Window> (&routes)[N], WPARAM wParam,
                                             LPARAM lParam) noexcept {
    const UINT id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    const bool fromMenu = lParam == 0 && (code == 0 || code == 1);
    for (const CommandRoute<Window>& route : routes) {
        if (route.id != id) continue;
        if (route.notification == kFromMenu ? fromMenu : (lParam != 0 && route.notification == code)) return &route;
    }
    return nullptr;
}

class WindowBase {
public:
    WindowBase() = default;
    WindowBase(const WindowBase&) = delete;
    WindowBase& operator=(const WindowBase&) = delete;
    virtual ~WindowBase();

    HWND hwnd() const noexcept { return hwnd_; }

protected:
    // Registers the class once per module; its procedure must be WindowBase::Proc or OwnedProc<T>.
    static void RegisterClassOnce(const WNDCLASSEXW& windowClass);

    // Creates the window with this object behind it. A failure inside WM_NCCREATE/WM_CREATE
    // is thrown here, as thrown by the handler.
    void CreateWindowObject(const wchar_t* className, const wchar_t* title, DWORD style, DWORD exStyle,
                            const RECT& rect, HWND parent, HMENU menu, HINSTANCE instance);

    virtual LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // A handler failed; the message has been answered with the default processing.
    virtual void OnHandlerFailure(const std::wstring& message) noexcept;

    LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam) {
        return ::DefWindowProcW(hwnd_, message, wParam, lParam);
    }

    template <typename Window, size_t N>
    LRESULT Route(const MessageRoute<Window> (&routes)[N], UINT message, WPARAM wParam, LPARAM lParam) {
        for (const auto& route : routes) {
            if (route.message == message) return (static_cast<Window*>(this)->*route.handler)(wParam, lParam);
        }
        return Default(message, wParam, lParam);
    }

    // For windows whose object is made by the caller and passed in lpCreateParams.
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // For control classes created by name (from a layout table): the object is made at
    // WM_NCCREATE and deleted at WM_NCDESTROY.
    template <typename Control>
    static LRESULT CALLBACK OwnedProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NCCREATE) {
            Control* control = nullptr;
            try {
                control = new Control();
            } catch (...) {
                return FALSE;
            }
            control->ownedByWindow_ = true;
            Attach(window, control);
        }
        return Dispatch(FromHandle(window), window, message, wParam, lParam);
    }

    // The object behind a window of one of our classes, or null.
    static WindowBase* FromHandle(HWND window) noexcept;

private:
    static void Attach(HWND window, WindowBase* object) noexcept;
    static LRESULT Dispatch(WindowBase* object, HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;

    HWND hwnd_ = nullptr;
    bool ownedByWindow_ = false;
    std::exception_ptr creationFailure_;
};

}  // namespace pixgrab
