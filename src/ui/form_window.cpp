/*
 * Ties a layout table to a window. CreateControls makes the fonts at the window's DPI and then
 * every control. OnDpiChanged moves the controls to a new FontSet before the old one is dropped.
 * ApplyTexts sends each language text to the title, a control or a menu entry.
 */
#include "ui/form_window.h"

#include "win32/dpi.h"
#include "win32/errors.h"
#include "win32/product.h"

namespace pixgrab {

FormWindow::FormWindow(std::span<const ControlSpec> table, HINSTANCE instance) : instance_(instance), layout_(table) {}

void FormWindow::CreateControls() {
    fonts_ = FontSet(WindowDpi(hwnd()));
    layout_.Create(hwnd(), instance_, fonts_);
}

LRESULT FormWindow::OnDpiChanged(WPARAM wParam, LPARAM lParam) {
    // LOWORD of wParam is the new DPI. The fonts are made first, so if one cannot be made the
    // throw comes before the window or any control has changed.
    FontSet fonts(LOWORD(wParam));
    const auto* suggested = reinterpret_cast<const RECT*>(lParam);
    ::SetWindowPos(hwnd(), nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
    layout_.Apply(fonts);
    fonts_ = std::move(fonts);  // the old fonts go only now that no control uses them
    OnDpiApplied();
    ::InvalidateRect(hwnd(), nullptr, TRUE);
    return 0;
}

void FormWindow::ApplyTexts(std::span<const TextPlace> table, const TextLookup& lookup) {
    for (const TextPlace& place : table) {
        const std::wstring text = lookup(place.section, place.key);
        // The title's id is tested first: the layout constructor rejects kClientArea as a control
        // id, so no control can take the title's place.
        if (place.id == kWindowTitle) {
            ::SetWindowTextW(hwnd(), (product::kTitlePrefix + text).c_str());
        } else if (layout_.Has(place.id)) {
            ::SetWindowTextW(layout_.Control(place.id), text.c_str());
        } else {
            // An id that is neither the title nor a control goes here; the base version throws
            // unless a derived window overrides it.
            SetMenuText(place.id, text);
        }
    }
}

void FormWindow::SetMenuText(UINT id, const std::wstring&) {
    throw Error(L"The window has no control or menu entry of id " + std::to_wstring(id));
}

bool FormWindow::IsOwnMessage(const MSG& message) const noexcept {
    // IsChild also counts controls below other controls, and a null window owns no message.
    return hwnd() && (message.hwnd == hwnd() || ::IsChild(hwnd(), message.hwnd));
}

}  // namespace pixgrab
