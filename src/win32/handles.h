/*
 * Move-only owners for Win32 handles, plus scope classes for acquire/release pairs that need more
 * than the handle itself. UniqueHandle is told by a Traits type what the handle type is, which
 * value means empty, how to test it and how to free it. The aliases bind it to each kind of handle
 * with the matching free call. WindowDc, PaintScope, SelectionScope and GlobalLockScope remember
 * the window, paint data, previous object or memory block their release call needs, and release it
 * in the destructor.
 */
#pragma once
// Owners for Win32 handles: not copyable, movable, and the handle is freed on every path.

#include <windows.h>

#include <utility>

namespace pixgrab {

// Closes only what Traits::IsValid accepts, so an empty owner, or one holding a failed result,
// closes nothing.
template <typename Traits>
class UniqueHandle {
public:
    using Handle = typename Traits::Handle;

    UniqueHandle() noexcept = default;
    explicit UniqueHandle(Handle handle) noexcept : handle_(handle) {}
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    // The source is left holding Traits::Invalid(), so only one owner ever closes the handle.
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    ~UniqueHandle() { reset(); }

    Handle get() const noexcept { return handle_; }
    // Goes through IsValid, so a File owner holding null also tests false.
    explicit operator bool() const noexcept { return Traits::IsValid(handle_); }
    // The caller becomes responsible for the returned handle; the owner is left empty.
    Handle release() noexcept { return std::exchange(handle_, Traits::Invalid()); }
    void reset(Handle handle = Traits::Invalid()) noexcept {
        // The new handle is stored before the old one is closed, so the owner never holds a closed
        // handle.
        Handle old = std::exchange(handle_, handle);
        if (Traits::IsValid(old)) Traits::Close(old);
    }

private:
    Handle handle_ = Traits::Invalid();
};

namespace handle_traits {
// The close function is a template argument, so each alias is its own type and carries no extra
// pointer.
template <typename H, auto CloseFn>
struct NullIsInvalid {
    using Handle = H;
    static Handle Invalid() noexcept { return nullptr; }
    static bool IsValid(Handle h) noexcept { return h != nullptr; }
    static void Close(Handle h) noexcept { CloseFn(h); }
};
struct File {
    using Handle = HANDLE;
    static Handle Invalid() noexcept { return INVALID_HANDLE_VALUE; }
    // CreateFileW reports failure as INVALID_HANDLE_VALUE; null is treated as empty too, so
    // neither value is ever closed.
    static bool IsValid(Handle h) noexcept { return h != INVALID_HANDLE_VALUE && h != nullptr; }
    static void Close(Handle h) noexcept { ::CloseHandle(h); }
};
struct Find {
    using Handle = HANDLE;
    static Handle Invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static bool IsValid(Handle h) noexcept { return h != INVALID_HANDLE_VALUE && h != nullptr; }
    // Search handles from FindFirstFile must be closed with FindClose rather than CloseHandle.
    static void Close(Handle h) noexcept { ::FindClose(h); }
};
inline void DeleteGdi(HGDIOBJ h) noexcept { ::DeleteObject(h); }
inline void CloseKernel(HANDLE h) noexcept { ::CloseHandle(h); }
inline void CloseKey(HKEY h) noexcept { ::RegCloseKey(h); }
inline void UnloadLibraryHandle(HMODULE h) noexcept { ::FreeLibrary(h); }
inline void DestroyIconHandle(HICON h) noexcept { ::DestroyIcon(h); }
inline void DestroyWindowHandle(HWND h) noexcept { ::DestroyWindow(h); }
inline void DestroyMenuHandle(HMENU h) noexcept { ::DestroyMenu(h); }
inline void DestroyAcceleratorTable(HACCEL h) noexcept { ::DestroyAcceleratorTable(h); }
inline void DeleteDc(HDC h) noexcept { ::DeleteDC(h); }
inline void GlobalFreeHandle(HGLOBAL h) noexcept { ::GlobalFree(h); }
// Takes const void* so it matches the handle type of UniqueMappedView.
inline void UnmapView(const void* view) noexcept { ::UnmapViewOfFile(view); }
}  // namespace handle_traits

using UniqueFile = UniqueHandle<handle_traits::File>;
using UniqueFind = UniqueHandle<handle_traits::Find>;
using UniqueKernelHandle = UniqueHandle<handle_traits::NullIsInvalid<HANDLE, handle_traits::CloseKernel>>;
using UniqueBitmap = UniqueHandle<handle_traits::NullIsInvalid<HBITMAP, handle_traits::DeleteGdi>>;
using UniqueFont = UniqueHandle<handle_traits::NullIsInvalid<HFONT, handle_traits::DeleteGdi>>;
using UniqueBrush = UniqueHandle<handle_traits::NullIsInvalid<HBRUSH, handle_traits::DeleteGdi>>;
using UniquePen = UniqueHandle<handle_traits::NullIsInvalid<HPEN, handle_traits::DeleteGdi>>;
using UniqueKey = UniqueHandle<handle_traits::NullIsInvalid<HKEY, handle_traits::CloseKey>>;
using UniqueLibrary = UniqueHandle<handle_traits::NullIsInvalid<HMODULE, handle_traits::UnloadLibraryHandle>>;
using UniqueIcon = UniqueHandle<handle_traits::NullIsInvalid<HICON, handle_traits::DestroyIconHandle>>;
using UniqueWindow = UniqueHandle<handle_traits::NullIsInvalid<HWND, handle_traits::DestroyWindowHandle>>;
using UniqueMenu = UniqueHandle<handle_traits::NullIsInvalid<HMENU, handle_traits::DestroyMenuHandle>>;
using UniqueAccelerators = UniqueHandle<handle_traits::NullIsInvalid<HACCEL, handle_traits::DestroyAcceleratorTable>>;
using UniqueMemoryDc = UniqueHandle<handle_traits::NullIsInvalid<HDC, handle_traits::DeleteDc>>;
using UniqueGlobal = UniqueHandle<handle_traits::NullIsInvalid<HGLOBAL, handle_traits::GlobalFreeHandle>>;
using UniqueMappedView = UniqueHandle<handle_traits::NullIsInvalid<const void*, handle_traits::UnmapView>>;

// A DC obtained with GetDC: released against the window it came from.
class WindowDc {
public:
    // GetDC may return null; the destructor releases only a DC it got, and against the same
    // window.
    explicit WindowDc(HWND window) noexcept : window_(window), dc_(::GetDC(window)) {}
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    ~WindowDc() { if (dc_) ::ReleaseDC(window_, dc_); }
    HDC get() const noexcept { return dc_; }
    explicit operator bool() const noexcept { return dc_ != nullptr; }

private:
    HWND window_;
    HDC dc_;
};

// BeginPaint/EndPaint as a scope.
class PaintScope {
public:
    // EndPaint runs at the end of the scope whatever BeginPaint returned; dirty() is the area that
    // needs painting.
    explicit PaintScope(HWND window) noexcept : window_(window) { dc_ = ::BeginPaint(window, &paint_); }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;
    ~PaintScope() { ::EndPaint(window_, &paint_); }
    HDC dc() const noexcept { return dc_; }
    const RECT& dirty() const noexcept { return paint_.rcPaint; }

private:
    HWND window_;
    PAINTSTRUCT paint_{};
    HDC dc_ = nullptr;
};

// SelectObject undone at the end of the scope.
class SelectionScope {
public:
    // SelectObject returns the object it replaced, or null on failure, in which case nothing is
    // put back.
    SelectionScope(HDC dc, HGDIOBJ object) noexcept : dc_(dc), previous_(::SelectObject(dc, object)) {}
    SelectionScope(const SelectionScope&) = delete;
    SelectionScope& operator=(const SelectionScope&) = delete;
    ~SelectionScope() { if (previous_) ::SelectObject(dc_, previous_); }

private:
    HDC dc_;
    HGDIOBJ previous_;
};

// GlobalLock/GlobalUnlock as a scope.
template <typename T>
class GlobalLockScope {
public:
    // GlobalLock returns null on failure; get() then gives null and the destructor does not
    // unlock.
    explicit GlobalLockScope(HGLOBAL memory) noexcept
        : memory_(memory), data_(static_cast<T*>(::GlobalLock(memory))) {}
    GlobalLockScope(const GlobalLockScope&) = delete;
    GlobalLockScope& operator=(const GlobalLockScope&) = delete;
    ~GlobalLockScope() { if (data_) ::GlobalUnlock(memory_); }
    T* get() const noexcept { return data_; }
    // The size the system reports for the block, which can be larger than the size that was asked
    // for.
    SIZE_T size() const noexcept { return ::GlobalSize(memory_); }

private:
    HGLOBAL memory_;
    T* data_;
};

}  // namespace pixgrab
