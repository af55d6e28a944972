#pragma once
// The common frame of the program's windows that are made from a layout table: the controls and
// their fonts at the window's DPI, made again when the window moves to a monitor with another DPI;
// controls reached by id; and the language texts given to their places from one table per window.

#include <windows.h>

#include <span>
#include <string>
#include <string_view>

#include "ui/fonts.h"
#include "ui/layout.h"
#include "win32/text.h"
#include "win32/window_base.h"

namespace pixgrab {

// The place id of a window's own title.
inline constexpr UINT kWindowTitle = 0;

// One language text of a window and where it goes: a control's or a menu entry's id, or
// kWindowTitle.
struct TextPlace {
    UINT id;
    std::wstring_view section;
    std::wstring_view key;
};

class FormWindow : public WindowBase {
public:
    // A control by its id; throws Error for an id the layout does not have.
    HWND Control(UINT id) const { return layout_.Control(id); }
    const Layout& layout() const noexcept { return layout_; }
    UINT dpi() const noexcept { return fonts_.dpi(); }
    HFONT Font(FontKind kind) const noexcept { return fonts_.Get(kind); }

protected:
    FormWindow(std::span<const ControlSpec> table, HINSTANCE instance);

    HINSTANCE instance() const noexcept { return instance_; }
    // For WM_CREATE: the fonts at the window's DPI, then every control of the layout.
    void CreateControls();
    // WM_DPICHANGED: the suggested frame, new fonts, every control placed again, then OnDpiApplied.
    LRESULT OnDpiChanged(WPARAM wParam, LPARAM lParam);
    // What the layout alone does not place at the new DPI (item heights, a drop-down's list).
    virtual void OnDpiApplied() {}

    // Reads each text of `table` in table order and puts it in its place. The title takes the
    // product's title prefix before the language text.
    void ApplyTexts(std::span<const TextPlace> table, const TextLookup& lookup);
    // A text for a menu entry; a window with menus says where it goes.
    virtual void SetMenuText(UINT id, const std::wstring& text);

    // Whether the message is for this window or one of its controls, for the message loop's keys.
    bool IsOwnMessage(const MSG& message) const noexcept;

private:
    HINSTANCE instance_;
    Layout layout_;
    FontSet fonts_;
};

}  // namespace pixgrab
