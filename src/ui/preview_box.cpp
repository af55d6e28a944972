/*
 * Implements the preview window: a registered class whose procedure forwards to a PreviewBox, a
 * table routing paint, font and size messages, and the painter. SetPicture, Repaint and SetNotice
 * only change state and invalidate, and all drawing happens in Paint, from WM_PAINT or
 * WM_PRINTCLIENT. Paint fills the window colour, copies a cached stretched picture, then draws the
 * notice band, all into an off-screen bitmap blitted to the target once. Repaint drops the cache,
 * and ScaledPicture remakes it when the client size differs.
 */
#include "ui/preview_box.h"

#include <algorithm>

#include "win32/dpi.h"
#include "win32/errors.h"
#include "win32/handles.h"

namespace pixgrab {

// No background brush is set: WM_ERASEBKGND is answered without erasing, and Paint fills every
// pixel itself.
void PreviewBox::Register(HINSTANCE instance) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &WindowBase::OwnedProc<PreviewBox>;
    windowClass.hInstance = instance;
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kClassName;
    RegisterClassOnce(windowClass);
}

PreviewBox& PreviewBox::From(HWND window) {
    // Only a window of this class is known to hold a PreviewBox behind it.
    wchar_t className[64] = {};
    ::GetClassNameW(window, className, 64);
    // Class names are compared case-insensitively with kClassName.
    if (lstrcmpiW(className, kClassName) != 0) throw Error(L"The window is not a preview box");
    auto* box = static_cast<PreviewBox*>(FromHandle(window));
    // A window of the right class can still have no object behind it; that is reported instead of
    // returning a null reference.
    if (!box) throw Error(L"The preview box is gone");
    return *box;
}

void PreviewBox::SetPicture(const Picture* picture) {
    // Only the pointer is kept; Repaint drops the cached scaled bitmap so the next paint stretches
    // the new picture.
    picture_ = picture;
    Repaint();
}

void PreviewBox::Repaint() {
    scaled_.reset();
    Invalidate();
}

void PreviewBox::Invalidate() {
    // FALSE asks for no erase, since the paint covers everything; before the window exists there
    // is nothing to invalidate.
    if (hwnd()) ::InvalidateRect(hwnd(), nullptr, FALSE);
}

void PreviewBox::SetNotice(std::wstring text) {
    // Setting the same text again causes no repaint.
    if (text == notice_) return;
    notice_ = std::move(text);
    Invalidate();
}

LRESULT PreviewBox::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    static constexpr MessageRoute<PreviewBox> routes[] = {
        {WM_PAINT, &PreviewBox::OnPaint},
        {WM_PRINTCLIENT, &PreviewBox::OnPrintClient},
        {WM_ERASEBKGND, &PreviewBox::OnEraseBackground},
        {WM_SETFONT, &PreviewBox::OnSetFont},
        {WM_GETFONT, &PreviewBox::OnGetFont},
        {WM_SIZE, &PreviewBox::OnSize},
    };
    return Route(routes, message, wParam, lParam);
}

LRESULT PreviewBox::OnPaint(WPARAM, LPARAM) {
    PaintScope paint(hwnd());
    // Painted only when BeginPaint gave a DC.
    if (paint.dc()) Paint(paint.dc());
    return 0;
}

LRESULT PreviewBox::OnPrintClient(WPARAM wParam, LPARAM) {
    // WM_PRINTCLIENT carries the DC to draw into in wParam.
    Paint(reinterpret_cast<HDC>(wParam));
    return 0;
}

// Everything is painted in one pass from a memory bitmap, so there is nothing to erase.
LRESULT PreviewBox::OnEraseBackground(WPARAM, LPARAM) { return 1; }

LRESULT PreviewBox::OnSetFont(WPARAM wParam, LPARAM lParam) {
    font_ = reinterpret_cast<HFONT>(wParam);
    // The low word of lParam is the redraw flag of WM_SETFONT.
    if (LOWORD(lParam)) Repaint();
    return 0;
}

LRESULT PreviewBox::OnGetFont(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(font_); }

// The picture is stretched to the whole box, so any change of size changes every pixel.
LRESULT PreviewBox::OnSize(WPARAM, LPARAM) {
    Invalidate();
    return 0;
}

HBITMAP PreviewBox::ScaledPicture(HDC dc, int width, int height) const {
    // Cache hit only at the same size: a large capture shown at 400 by 225 pixels is stretched
    // once, and only a resize or Repaint stretches it again.
    if (scaled_ && scaledSize_.cx == width && scaledSize_.cy == height) return scaled_.get();
    scaled_.reset(::CreateCompatibleBitmap(dc, width, height));
    UniqueMemoryDc source(::CreateCompatibleDC(dc));
    UniqueMemoryDc scaled(::CreateCompatibleDC(dc));
    // If any GDI object cannot be made, the cache is emptied and null returned; Paint then shows
    // only the background.
    if (!scaled_ || !source || !scaled) {
        scaled_.reset();
        return nullptr;
    }
    // Both selections end at return, so scaled_ is free to be selected into Paint's DC; HALFTONE
    // stretching needs the brush origin reset after the mode is set.
    SelectionScope pictureSelection(source.get(), picture_->bitmap());
    SelectionScope scaledSelection(scaled.get(), scaled_.get());
    ::SetStretchBltMode(scaled.get(), HALFTONE);
    ::SetBrushOrgEx(scaled.get(), 0, 0, nullptr);
    ::StretchBlt(scaled.get(), 0, 0, width, height, source.get(), 0, 0, picture_->width(), picture_->height(),
                 SRCCOPY);
    // The size is recorded only after a successful stretch, so a failure above leaves no stale
    // match.
    scaledSize_ = SIZE{width, height};
    return scaled_.get();
}

void PreviewBox::Paint(HDC dc) const {
    RECT client{};
    ::GetClientRect(hwnd(), &client);
    // The client rectangle starts at 0,0, so right and bottom are the width and height; a box with
    // no area paints nothing.
    const int width = client.right;
    const int height = client.bottom;
    if (width <= 0 || height <= 0) return;

    UniqueMemoryDc memory(::CreateCompatibleDC(dc));
    // Bitmaps are made compatible with dc, not with the memory DC, whose default bitmap is
    // monochrome.
    UniqueBitmap canvas(::CreateCompatibleBitmap(dc, width, height));
    // Without the memory to paint off screen, paint straight into the target.
    HDC target = memory && canvas ? memory.get() : dc;
    SelectionScope canvasSelection(memory.get(), canvas.get());

    ::FillRect(target, &client, ::GetSysColorBrush(COLOR_WINDOW));
    // A null or empty picture leaves just the window colour.
    if (picture_ && !picture_->empty()) {
        UniqueMemoryDc source(::CreateCompatibleDC(dc));
        HBITMAP scaled = ScaledPicture(dc, width, height);
        if (source && scaled) {
            SelectionScope scaledSelection(source.get(), scaled);
            ::BitBlt(target, 0, 0, width, height, source.get(), 0, 0, SRCCOPY);
        }
    }
    // Drawn after the picture so the notice lies on top of it.
    if (!notice_.empty()) PaintNotice(target, client);
    // The finished frame reaches the screen in one blit; when painting went straight into dc there
    // is nothing to copy.
    if (target != dc) ::BitBlt(dc, 0, 0, width, height, target, 0, 0, SRCCOPY);
}

// A band along the bottom in the tooltip colours, tall enough for the whole text word-wrapped,
// so the notice reads on any picture and leaves most of the picture in view.
void PreviewBox::PaintNotice(HDC dc, const RECT& client) const {
    // Four pixels at kDefaultDpi, scaled to the window's DPI: at twice kDefaultDpi this gives 8.
    const int padding = ::MulDiv(4, static_cast<int>(WindowDpi(hwnd())), static_cast<int>(kDefaultDpi));
    // Falls back to the stock GUI font until a WM_SETFONT arrives.
    HFONT font = font_ ? font_ : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    SelectionScope fontSelection(dc, font);
    const UINT format = DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX | DT_LEFT;

    // A zero-height rectangle: DT_CALCRECT grows its bottom to the height of the text wrapped at
    // this width.
    RECT text{client.left + padding, 0, client.right - padding, 0};
    ::DrawTextW(dc, notice_.c_str(), static_cast<int>(notice_.size()), &text, format | DT_CALCRECT);
    // Text 30 pixels tall with padding 4 gives a 38-pixel band, but never taller than the box.
    const int bandHeight = std::min<int>(text.bottom - text.top + 2 * padding, client.bottom);
    RECT band{client.left, client.bottom - bandHeight, client.right, client.bottom};
    ::FillRect(dc, &band, ::GetSysColorBrush(COLOR_INFOBK));
    // A one-pixel rule along the band's top edge, in the text colour.
    RECT rule{band.left, band.top, band.right, band.top + 1};
    ::FillRect(dc, &rule, ::GetSysColorBrush(COLOR_INFOTEXT));

    // The text is drawn inside the band less the padding, so in a box shorter than the text the
    // lower lines are clipped.
    text = RECT{band.left + padding, band.top + padding, band.right - padding, band.bottom - padding};
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ::GetSysColor(COLOR_INFOTEXT));
    ::DrawTextW(dc, notice_.c_str(), static_cast<int>(notice_.size()), &text, format);
}

}  // namespace pixgrab
