/*
 * Builds and sends the first-version ANSI tray record. FillForMinimise rewrites every field, and
 * Add and Remove send whatever the record holds at that moment.
 */
#include "tray/tray_record.h"

#include <algorithm>
#include <string>

#include "win32/text.h"

namespace pixgrab {

static_assert(kTrayRecordSize == offsetof(NOTIFYICONDATAA, szTip) + kTrayTipLength,
              "the first-version record ends with its 64-character tip");

std::array<char, kTrayTipLength> TrayTipField() {
    std::array<char, kTrayTipLength> field;
    // Padding with spaces instead of zeros keeps the tip field matching the layout described in
    // the header.
    field.fill(' ');
    const std::string tip = NarrowAnsi(kTrayTip);
    // At most 63 characters are copied, so the NUL always fits inside the 64-byte field.
    const size_t length = std::min(tip.size(), kTrayTipLength - 1);
    std::copy_n(tip.begin(), length, field.begin());
    field[length] = '\0';
    return field;
}

TrayRecord::TrayRecord(NotifyFunction notify) noexcept : notify_(notify) {}

void TrayRecord::FillForMinimise(HWND window, HICON icon, UINT callbackMessage) {
    record_.cbSize = kTrayRecordSize;
    record_.hWnd = window;
    record_.uID = kTrayIconId;
    record_.uFlags = kTrayFlags;
    record_.uCallbackMessage = callbackMessage;
    record_.hIcon = icon;
    const auto tip = TrayTipField();
    std::copy(tip.begin(), tip.end(), record_.szTip);
}

// The shell's BOOL result becomes true only when it took the icon.
bool TrayRecord::Add() { return notify_(NIM_ADD, &record_) != FALSE; }

void TrayRecord::Remove() { notify_(NIM_DELETE, &record_); }

}  // namespace pixgrab
