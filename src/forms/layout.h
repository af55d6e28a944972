#pragma once
// A window's controls as data: one row per control, with its name, type, container, text,
// position and size in twips, tab order and styles. One creator walks the table; the same table
// places the controls again at another DPI.

#include <windows.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "forms/fonts.h"

namespace pixgrab {

enum class ControlType {
    Frame,          // group box; its children are placed inside it
    Label,          // static text
    TextBox,        // edit
    CommandButton,  // push button, never the default one
    OptionButton,   // auto radio button
    CheckBox,       // auto check box
    HScrollBar,     // horizontal scroll bar control
    FileListBox,    // list box of file names
    DriveList,      // drop-down list of the drives
    DirectoryList,  // owner-drawn list box of folders; its parent measures and draws the items
    PictureBox,     // preview box (forms/preview_box.h)
    Container,      // borderless grouping box: no window, only an offset for its children
    Line,           // painted by the parent: from (left, top) to (left + width, top + height)
};

struct ControlSpec {
    const wchar_t* name;
    ControlType type;
    const wchar_t* container;  // null: the window's client area
    const wchar_t* text;
    int left, top, width, height;  // twips, from the container's top-left corner
    int tabIndex;                  // creation order; -1 for rows without a window
    int id;                        // control id sent with its notifications
    DWORD style;                   // added to the type's own styles (WS_TABSTOP, WS_GROUP, ...)
    DWORD exStyle;
    FontKind font;
    bool hidden;
};

class Layout {
public:
    // The table must list every container before the controls inside it.
    explicit Layout(std::span<const ControlSpec> table);

    // Creates every control of the table as a child of `parent`, in table order (the tab order).
    void Create(HWND parent, HINSTANCE instance, const FontSet& fonts);
    // Places every control again and gives it its font, after a DPI change.
    void Apply(const FontSet& fonts);

    // The control's window; throws Error for a name not in the table or without a window.
    HWND Control(std::wstring_view name) const;
    const ControlSpec& Design(std::wstring_view name) const;
    // Twips from the top-left corner of the parent's client area.
    RECT TwipsRect(std::wstring_view name) const;
    RECT PixelRect(std::wstring_view name, UINT dpi) const;

    // Enables or disables a control and, explicitly, every control inside it.
    void EnableWithContents(std::wstring_view name, bool enabled) const;
    // Paints the table's lines in the system window-text colour.
    void PaintLines(HDC dc, UINT dpi) const;

private:
    size_t IndexOf(std::wstring_view name) const;
    bool IsInside(size_t index, size_t container) const;

    std::span<const ControlSpec> table_;
    std::vector<HWND> windows_;
};

// Pixels at `dpi` of a twips rectangle: left, top, width and height each converted on its own.
RECT TwipsToPixels(const RECT& twips, UINT dpi);

}  // namespace pixgrab
