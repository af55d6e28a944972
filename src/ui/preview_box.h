#pragma once
// The preview: a bordered box that paints a picture stretched to its client area, the window
// colour when there is none, and a short notice over the picture when something could not be
// done (a capture that failed, a file that cannot be shown). It paints again whenever uncovered.

#include <windows.h>

#include <string>

#include "imaging/picture.h"
#include "win32/window_base.h"

namespace pixgrab {

class PreviewBox final : public WindowBase {
public:
    static constexpr const wchar_t* kClassName = L"VexaPixgrabPreview";
    static void Register(HINSTANCE instance);
    // The box behind a window of this class; throws Error for any other window.
    static PreviewBox& From(HWND window);

    // The picture is not copied: its owner keeps it alive while shown, and calls Repaint after
    // changing it. Null shows the empty box.
    void SetPicture(const Picture* picture);
    // The picture changed: it is scaled again at the next paint.
    void Repaint();

    void SetNotice(std::wstring text);
    const std::wstring& notice() const noexcept { return notice_; }

    // Paints the whole box into `dc` (client coordinates).
    void Paint(HDC dc) const;

    // Made by the window class itself when a window of it is created.
    PreviewBox() = default;

private:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnPaint(WPARAM, LPARAM);
    LRESULT OnPrintClient(WPARAM, LPARAM);
    LRESULT OnEraseBackground(WPARAM, LPARAM);
    LRESULT OnSetFont(WPARAM, LPARAM);
    LRESULT OnGetFont(WPARAM, LPARAM);
    LRESULT OnSize(WPARAM, LPARAM);

    void PaintNotice(HDC dc, const RECT& client) const;
    void Invalidate();
    // The picture stretched to the box, made once per picture and size: a full-size capture can
    // be hundreds of megabytes, too much to stretch again at every paint.
    HBITMAP ScaledPicture(HDC dc, int width, int height) const;

    const Picture* picture_ = nullptr;
    mutable UniqueBitmap scaled_;
    mutable SIZE scaledSize_{};
    std::wstring notice_;
    HFONT font_ = nullptr;
};

}  // namespace pixgrab
