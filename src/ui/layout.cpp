/*
 * Turns a table of control designs, in twips relative to their containers, into child windows of
 * one parent. The constructor checks tab order, ids and container order once. Create then makes a
 * window for each entry whose type has a class, and Apply moves and re-fonts those windows for a
 * new DPI. windows_ runs parallel to the table, and a null slot marks an entry with no window.
 * Containers and Lines get no window, and PaintLines draws the Lines.
 */
#include "ui/layout.h"

#include <commctrl.h>

#include "win32/dpi.h"
#include "win32/errors.h"
#include "win32/handles.h"
#include "ui/preview_box.h"

namespace pixgrab {
namespace {

struct TypeTraits {
    const wchar_t* className;
    DWORD style;
    DWORD exStyle;
};

// Container and Line yield a null class name. Create skips them, so their windows_ slots stay
// null.
TypeTraits TraitsOf(ControlType type) {
    switch (type) {
        case ControlType::Frame: return {WC_BUTTONW, BS_GROUPBOX | WS_GROUP, 0};
        case ControlType::Label: return {WC_STATICW, SS_LEFT, 0};
        case ControlType::TextBox: return {WC_EDITW, ES_LEFT | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
        case ControlType::CommandButton: return {WC_BUTTONW, BS_PUSHBUTTON, 0};
        case ControlType::OptionButton: return {WC_BUTTONW, BS_AUTORADIOBUTTON, 0};
        case ControlType::CheckBox: return {WC_BUTTONW, BS_AUTOCHECKBOX, 0};
        case ControlType::HScrollBar: return {WC_SCROLLBARW, SBS_HORZ, 0};
        case ControlType::FileListBox:
            return {WC_LISTBOXW, LBS_NOTIFY | LBS_SORT | LBS_NOINTEGRALHEIGHT | WS_VSCROLL, WS_EX_CLIENTEDGE};
        case ControlType::DriveList: return {WC_COMBOBOXW, CBS_DROPDOWNLIST | WS_VSCROLL, 0};
        case ControlType::DirectoryList:
            // Owner-drawn, but with LBS_HASSTRINGS the box still keeps each item's text, so
            // LB_GETTEXT can read it back.
            return {WC_LISTBOXW,
                    LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | WS_VSCROLL,
                    WS_EX_CLIENTEDGE};
        case ControlType::PictureBox: return {PreviewBox::kClassName, 0, 0};
        case ControlType::Container:
        case ControlType::Line: break;
    }
    return {nullptr, 0, 0};
}

}  // namespace

// Width and height are converted on their own rather than as right and bottom edges, so two
// controls of one size in twips get one size in pixels wherever they stand.
RECT TwipsToPixels(const RECT& twips, UINT dpi) {
    int left = TwipsToPixels(twips.left, dpi);
    int top = TwipsToPixels(twips.top, dpi);
    return RECT{left, top, left + TwipsToPixels(twips.right - twips.left, dpi),
                top + TwipsToPixels(twips.bottom - twips.top, dpi)};
}

// windows_ starts with one null slot per table entry, with the same indices as the table.
Layout::Layout(std::span<const ControlSpec> table) : table_(table), windows_(table.size(), nullptr) {
    // Windows take the tab order from the order of creation, which is the table's.
    int lastTab = -1;
    for (const ControlSpec& design : table_) {
        // A negative tabIndex leaves a control out of the check. The others must rise strictly in
        // table order, so 0, 2, 1 throws at 1.
        if (design.tabIndex < 0) continue;
        if (design.tabIndex <= lastTab) throw Error(std::wstring(L"Layout lists ") + design.name + L" out of tab order");
        lastTab = design.tabIndex;
    }
    for (size_t i = 0; i < table_.size(); ++i) {
        // kClientArea is the container value that means "on the parent itself", so no control may
        // take it as its id.
        if (table_[i].id == kClientArea) throw Error(std::wstring(L"Layout gives ") + table_[i].name + L" no id");
        for (size_t j = 0; j < i; ++j) {
            if (table_[j].id == table_[i].id) throw Error(std::wstring(L"Layout repeats the id of ") + table_[i].name);
        }
        if (table_[i].container == kClientArea) continue;
        size_t container = IndexOf(table_[i].container);
        // A container must come earlier in the table, and IndexOf throws for an unknown one. This
        // also rules out cycles, so the container walks in TwipsRect and IsInside always end.
        if (container >= i) throw Error(std::wstring(L"Layout lists ") + table_[i].name + L" before its container");
    }
}

void Layout::Create(HWND parent, HINSTANCE instance, const FontSet& fonts) {
    // Registered before the loop, so a PictureBox entry finds its class.
    PreviewBox::Register(instance);
    for (size_t i = 0; i < table_.size(); ++i) {
        const ControlSpec& design = table_[i];
        TypeTraits traits = TraitsOf(design.type);
        if (!traits.className) continue;
        DWORD style = WS_CHILD | traits.style | design.style | (design.hidden ? 0 : WS_VISIBLE);
        // Every control is a child of `parent` itself, not of its container, so the rect is the
        // container offsets summed up to the client area.
        RECT rect = PixelRect(design.id, fonts.dpi());
        HWND control = ::CreateWindowExW(traits.exStyle | design.exStyle, traits.className, design.text, style,
                                         rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                                         parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(design.id)),
                                         instance, nullptr);
        // Windows made before a failure stay recorded in windows_.
        if (!control) ThrowLastError(std::wstring(L"Cannot create the control ") + design.name);
        windows_[i] = control;
        ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(fonts.Get(design.font)), FALSE);
    }
}

void Layout::Apply(const FontSet& fonts) {
    for (size_t i = 0; i < table_.size(); ++i) {
        // Entries with no window (containers, lines) are skipped. TRUE in WM_SETFONT below
        // repaints each control with its new font.
        if (!windows_[i]) continue;
        RECT rect = PixelRect(table_[i].id, fonts.dpi());
        ::SetWindowPos(windows_[i], nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
        ::SendMessageW(windows_[i], WM_SETFONT, reinterpret_cast<WPARAM>(fonts.Get(table_[i].font)), TRUE);
    }
}

size_t Layout::IndexOf(UINT id) const {
    for (size_t i = 0; i < table_.size(); ++i) {
        if (id == table_[i].id) return i;
    }
    throw Error(L"The layout has no control of id " + std::to_wstring(id));
}

bool Layout::Has(UINT id) const noexcept {
    for (const ControlSpec& design : table_) {
        if (design.id == id) return true;
    }
    return false;
}

HWND Layout::Control(UINT id) const {
    const size_t index = IndexOf(id);
    // The id is in the table but has no window: a Container or Line, or Create has not run yet.
    if (!windows_[index]) throw Error(std::wstring(L"The control ") + table_[index].name + L" has no window");
    return windows_[index];
}

const ControlSpec& Layout::Design(UINT id) const { return table_[IndexOf(id)]; }

RECT Layout::TwipsRect(UINT id) const {
    const ControlSpec& design = Design(id);
    int left = design.left;
    int top = design.top;
    // Adds each container's offset up the chain. A control at left 120 in a frame at 240, inside a
    // container at 600, lands at 960 twips.
    for (UINT container = design.container; container != kClientArea;) {
        const ControlSpec& outer = Design(container);
        left += outer.left;
        top += outer.top;
        container = outer.container;
    }
    return RECT{left, top, left + design.width, top + design.height};
}

RECT Layout::PixelRect(UINT id, UINT dpi) const { return TwipsToPixels(TwipsRect(id), dpi); }

bool Layout::IsInside(size_t index, size_t container) const {
    for (UINT outer = table_[index].container; outer != kClientArea;) {
        size_t at = IndexOf(outer);
        if (at == container) return true;
        outer = table_[at].container;
    }
    return false;
}

void Layout::EnableWithContents(UINT id, bool enabled) const {
    size_t container = IndexOf(id);
    // A disabled group box does not disable its children: each one is told itself.
    for (size_t i = 0; i < table_.size(); ++i) {
        // Each entry's container chain is walked once, so the check is quadratic in the table
        // size.
        if (windows_[i] && (i == container || IsInside(i, container))) ::EnableWindow(windows_[i], enabled);
    }
}

void Layout::PaintLines(HDC dc, UINT dpi) const {
    for (const ControlSpec& design : table_) {
        if (design.type != ControlType::Line) continue;
        RECT twips = TwipsRect(design.id);
        // One pen per line, made when painting so it takes the current window-text colour.
        UniquePen pen(::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_WINDOWTEXT)));
        if (!pen) continue;
        // Declared after the pen, so it ends first, before the pen is released at the end of the
        // iteration.
        SelectionScope selection(dc, pen.get());
        ::MoveToEx(dc, TwipsToPixels(twips.left, dpi), TwipsToPixels(twips.top, dpi), nullptr);
        ::LineTo(dc, TwipsToPixels(twips.right, dpi), TwipsToPixels(twips.bottom, dpi));
    }
}

}  // namespace pixgrab
