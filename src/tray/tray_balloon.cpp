#include "tray/tray_balloon.h"

#include <algorithm>

#include "tray/tray_record.h"

namespace pixgrab {
namespace {

template <size_t N>
void CopyCut(const std::wstring& text, wchar_t (&field)[N]) {
    const size_t length = std::min(text.size(), N - 1);
    std::copy_n(text.begin(), length, field);
    field[length] = L'\0';
}

NOTIFYICONDATAW BalloonRecord(HWND window) {
    NOTIFYICONDATAW record{};
    record.cbSize = sizeof(record);
    record.hWnd = window;
    record.uID = kTrayIconId;
    // Only the balloon: the icon's message, picture and tip are left as the first record set them.
    record.uFlags = NIF_INFO;
    return record;
}

}  // namespace

bool TrayBalloon::Show(HWND window, const std::wstring& title, const std::wstring& text) {
    NOTIFYICONDATAW record = BalloonRecord(window);
    CopyCut(title, record.szInfoTitle);
    CopyCut(text, record.szInfo);
    record.dwInfoFlags = NIIF_ERROR;
    return notify_(NIM_MODIFY, &record) != FALSE;
}

void TrayBalloon::Hide(HWND window) {
    // An empty text takes a balloon away.
    NOTIFYICONDATAW record = BalloonRecord(window);
    notify_(NIM_MODIFY, &record);
}

}  // namespace pixgrab
