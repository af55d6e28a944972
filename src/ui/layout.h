#pragma once
// A window's controls as data: one row per control, with its id, its designed name, type,
// container, text, position and size in twips, tab order and styles. One creator walks the table;
// the same table places the controls again at another DPI. Code reaches a control by its id.

#include <windows.h>

#include <span>
#include <string>
#include <vector>

#include "ui/fonts.h"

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

// The container id of the rows placed straight on the window's client area.
inline constexpr UINT kClientArea = 0;

struct ControlSpec {
    UINT id;               // sent with the control's notifications, and how code finds it
    const wchar_t* name;   // the form's own name for it, kept as data
    ControlType type;
    UINT container;        // the id of the row it sits in, or kClientArea
    const wchar_t* text;
    int left, top, width, height;  // twips, from the container's top-left corner
    int tabIndex;                  // creation order; -1 for rows without a window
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

    bool Has(UINT id) const noexcept;
    // The control's window; throws Error for an id not in the table or without a window.
    HWND Control(UINT id) const;
    const ControlSpec& Design(UINT id) const;
    // Twips from the top-left corner of the parent's client area.
    RECT TwipsRect(UINT id) const;
    RECT PixelRect(UINT id, UINT dpi) const;

    // Enables or disables a control and, explicitly, every control inside it.
    void EnableWithContents(UINT id, bool enabled) const;
    // Paints the table's lines in the system window-text colour.
    void PaintLines(HDC dc, UINT dpi) const;

private:
    size_t IndexOf(UINT id) const;
    bool IsInside(size_t index, size_t container) const;

    std::span<const ControlSpec> table_;
    std::vector<HWND> windows_;
};

// Pixels at `dpi` of a twips rectangle: left, top, width and height each converted on its own.
RECT TwipsToPixels(const RECT& twips, UINT dpi);

}  // namespace pixgrab
