/*
 * Ties each HWND to a WindowBase through GWLP_USERDATA. Proc attaches the object passed as the
 * creation parameter at WM_NCCREATE. Dispatch calls OnMessage, catches anything thrown, and at
 * WM_NCDESTROY detaches the object, deleting it when the window owns it. A throw during
 * WM_NCCREATE or WM_CREATE is held in creationFailure_ and rethrown by CreateWindowObject after
 * CreateWindowExW fails. Later throws reach OnHandlerFailure with a text from Describe.
 */
#include "win32/window_base.h"

#include <utility>

#include "win32/errors.h"
#include "win32/text.h"

namespace pixgrab {
namespace {

std::wstring Describe(const std::exception_ptr& thrown) noexcept {
    try {
        // Rethrowing lets the catch clauses pick a text by type: Error's own message, a standard
        // exception's UTF-8 what() widened, or a fixed text.
        std::rethrow_exception(thrown);
    } catch (const Error& error) {
        return error.message();
    } catch (const std::exception& error) {
        return WidenUtf8(error.what());
    } catch (...) {
    }
    return L"Unexpected failure";
}

}  // namespace

WindowBase::~WindowBase() {
    // Messages that still arrive (for a window destroyed after its object) get the default.
    if (hwnd_ && !ownedByWindow_) ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
}

void WindowBase::RegisterClassOnce(const WNDCLASSEXW& windowClass) {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof(existing);
    // A class this module already registered is left alone, so every window of the class can call
    // this.
    if (::GetClassInfoExW(windowClass.hInstance, windowClass.lpszClassName, &existing)) return;
    if (!::RegisterClassExW(&windowClass)) {
        ThrowLastError(std::wstring(L"Cannot register the window class ") + windowClass.lpszClassName);
    }
}

void WindowBase::CreateWindowObject(const wchar_t* className, const wchar_t* title, DWORD style,
                                    DWORD exStyle, const RECT& rect, HWND parent, HMENU menu,
                                    HINSTANCE instance) {
    // Cleared so that a failure kept from an earlier attempt is not rethrown.
    creationFailure_ = nullptr;
    HWND window = ::CreateWindowExW(exStyle, className, title, style, rect.left, rect.top,
                                    rect.right - rect.left, rect.bottom - rect.top, parent, menu, instance, this);
    if (window) return;
    // std::exchange leaves the member empty while the failure is thrown.
    if (creationFailure_) std::rethrow_exception(std::exchange(creationFailure_, nullptr));
    ThrowLastError(std::wstring(L"Cannot create the window ") + className);
}

void WindowBase::OnHandlerFailure(const std::wstring& message) noexcept {
    ::OutputDebugStringW((message + L"\n").c_str());
}

WindowBase* WindowBase::FromHandle(HWND window) noexcept {
    return reinterpret_cast<WindowBase*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
}

void WindowBase::Attach(HWND window, WindowBase* object) noexcept {
    object->hwnd_ = window;
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
}

LRESULT CALLBACK WindowBase::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        Attach(window, static_cast<WindowBase*>(create->lpCreateParams));
    }
    // Messages before WM_NCCREATE find no object and get the default processing in Dispatch.
    return Dispatch(FromHandle(window), window, message, wParam, lParam);
}

LRESULT WindowBase::Dispatch(WindowBase* object, HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    if (!object) return ::DefWindowProcW(window, message, wParam, lParam);
    LRESULT result = 0;
    std::exception_ptr thrown;
    try {
        result = object->OnMessage(message, wParam, lParam);
    } catch (...) {
        thrown = std::current_exception();
    }
    if (thrown) {
        // A window that cannot be built must not appear half made: creation fails, and
        // CreateWindowObject throws what the handler threw.
        if (message == WM_NCCREATE || message == WM_CREATE) {
            object->creationFailure_ = thrown;
            // FALSE from WM_NCCREATE and -1 from WM_CREATE make CreateWindowExW fail and return
            // null.
            return message == WM_NCCREATE ? FALSE : -1;
        }
        object->OnHandlerFailure(Describe(thrown));
        result = ::DefWindowProcW(window, message, wParam, lParam);
    }
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        object->hwnd_ = nullptr;
        if (object->ownedByWindow_) delete object;
    }
    return result;
}

}  // namespace pixgrab
