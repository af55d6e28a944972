#pragma once
// The system clipboard as another program uses it. Each call opens and closes the clipboard,
// waiting up to 2 s while someone else holds it open; a clipboard that stays busy or refuses
// throws pixgrab::Error.

#include <windows.h>

#include <optional>
#include <string>

#include "imaging/picture.h"
#include "win32/handles.h"

namespace pixgrab::testing {

// Empties the clipboard and puts the block there in the format; the clipboard owns it afterwards.
void PutOnClipboard(UINT format, UniqueGlobal block, HWND owner = nullptr);
// The same with a copy of the bytes.
void PutOnClipboard(UINT format, const void* bytes, size_t size, HWND owner = nullptr);
// The picture as a bottom-up 32-bit CF_DIB, the way screenshots arrive.
void PutPictureOnClipboard(const Picture& picture, HWND owner = nullptr);
void PutTextOnClipboard(const std::wstring& text, HWND owner = nullptr);

std::optional<std::wstring> ClipboardText();
bool ClipboardHoldsAnything();
// CF_BITMAP or CF_DIB is offered.
bool ClipboardHoldsPicture();
bool ClipboardHoldsText();
void EmptyClipboardForTest();

}  // namespace pixgrab::testing
