/*
 * Turns system error codes into their message text and carries them in Error. Error keeps the wide
 * text for showing to the user, with a UTF-8 copy as what(). Each Throw function puts what was
 * being done first, then a colon and the system's message.
 */
#include "win32/errors.h"

#include "win32/text.h"

namespace pixgrab {

std::wstring SystemMessage(DWORD code) {
    wchar_t* buffer = nullptr;
    const DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    DWORD length = ::FormatMessageW(flags, nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text;
    if (length != 0 && buffer) {
        text.assign(buffer, length);
        ::LocalFree(buffer);
        // Trailing line breaks, spaces and full stops go, so the text can follow a prefix cleanly.
        while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' || text.back() == L'.'))
            text.pop_back();
    }
    // A code the system has no text for still yields a message, such as "error 1234".
    if (text.empty()) text = L"error " + std::to_wstring(code);
    return text;
}

Error::Error(std::wstring message, DWORD code)
    : std::runtime_error(NarrowUtf8(message)), message_(std::move(message)), code_(code) {}

void ThrowWin32Error(const std::wstring& what, DWORD code) {
    throw Error(what + L": " + SystemMessage(code), code);
}

void ThrowLastError(const std::wstring& what) { ThrowWin32Error(what, ::GetLastError()); }

void ThrowHresult(const std::wstring& what, HRESULT hr) {
    throw Error(what + L": " + SystemMessage(static_cast<DWORD>(hr)), static_cast<DWORD>(hr));
}

}  // namespace pixgrab
