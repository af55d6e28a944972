/*
 * Test-side clipboard helpers that act as another program would. Each public call builds an
 * OpenedForTest, which retries until the clipboard opens, and does its work while that object
 * lives. Writers empty the clipboard and hand it a movable block that CopyToBlock or DibOf filled.
 * Readers lock the block the clipboard returns and copy out of it. The Holds queries ask without
 * opening the clipboard.
 */
#include "support/clipboard.h"

#include <cstring>
#include <cwchar>

#include "support/dib.h"
#include "win32/clipboard.h"
#include "win32/errors.h"

namespace pixgrab::testing {
namespace {

// The clipboard opened, or pixgrab::Error: another program (the one under test, say) may hold it
// for a moment.
class OpenedForTest {
public:
    explicit OpenedForTest(HWND owner) {
        // Up to 100 tries, with a 20 ms pause before every try but the first: about 99 × 20 ms,
        // near 2 s, before giving up.
        for (int attempt = 0; attempt < 100 && !opened_; ++attempt) {
            if (attempt > 0) ::Sleep(20);
            opened_.emplace(owner);
            // A wrapper that did not open is dropped, so the loop condition sees no clipboard and
            // tries again.
            if (!*opened_) opened_.reset();
        }
        if (!opened_) ThrowLastError(L"the clipboard cannot be opened");
    }

private:
    std::optional<OpenedClipboard> opened_;
};

UniqueGlobal CopyToBlock(const void* bytes, size_t size) {
    UniqueGlobal block(::GlobalAlloc(GMEM_MOVEABLE, size));
    if (!block) ThrowLastError(L"no memory for the clipboard");
    {
        GlobalLockScope<BYTE> data(block.get());
        std::memcpy(data.get(), bytes, size);
    }
    return block;
}

}  // namespace

void PutOnClipboard(UINT format, UniqueGlobal block, HWND owner) {
    OpenedForTest clipboard(owner);
    ::EmptyClipboard();
    // Ownership moves only after SetClipboardData succeeds; when this throws, the block is still
    // held by `block`.
    if (!::SetClipboardData(format, block.get())) ThrowLastError(L"the clipboard refused the data");
    block.release();  // the clipboard's now
}

void PutOnClipboard(UINT format, const void* bytes, size_t size, HWND owner) {
    PutOnClipboard(format, CopyToBlock(bytes, size), owner);
}

void PutPictureOnClipboard(const Picture& picture, HWND owner) { PutOnClipboard(CF_DIB, DibOf(picture), owner); }

void PutTextOnClipboard(const std::wstring& text, HWND owner) {
    // The size counts the terminating null: L"ab" gives 3 wide characters, 6 bytes.
    PutOnClipboard(CF_UNICODETEXT, text.c_str(), (text.size() + 1) * sizeof(wchar_t), owner);
}

std::optional<std::wstring> ClipboardText() {
    OpenedForTest clipboard(nullptr);
    HANDLE data = ::GetClipboardData(CF_UNICODETEXT);
    if (!data) return std::nullopt;
    GlobalLockScope<wchar_t> text(data);
    if (!text.get()) return std::nullopt;
    // The length is capped at the block's size in wide characters, so text with no terminating
    // null still stops at the block's end.
    return std::wstring(text.get(), wcsnlen(text.get(), text.size() / sizeof(wchar_t)));
}

bool ClipboardHoldsAnything() { return ::CountClipboardFormats() > 0; }

bool ClipboardHoldsPicture() { return ::IsClipboardFormatAvailable(CF_BITMAP) || ::IsClipboardFormatAvailable(CF_DIB); }

bool ClipboardHoldsText() { return ::IsClipboardFormatAvailable(CF_UNICODETEXT) != FALSE; }

void EmptyClipboardForTest() {
    OpenedForTest clipboard(nullptr);
    ::EmptyClipboard();
}

}  // namespace pixgrab::testing
