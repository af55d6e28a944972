#pragma once
// Errors carry the system's own wording so a failure can be shown to the user as it is.

#include <windows.h>

#include <stdexcept>
#include <string>

namespace pixgrab {

// The system's message for an error code, without the trailing line break.
std::wstring SystemMessage(DWORD code);

class Error : public std::runtime_error {
public:
    explicit Error(std::wstring message, DWORD code = 0);
    const std::wstring& message() const noexcept { return message_; }
    DWORD code() const noexcept { return code_; }

private:
    std::wstring message_;
    DWORD code_;
};

// An Error from GetLastError (or the code given), prefixed with what was being done.
[[noreturn]] void ThrowLastError(const std::wstring& what);
[[noreturn]] void ThrowWin32Error(const std::wstring& what, DWORD code);
[[noreturn]] void ThrowHresult(const std::wstring& what, HRESULT hr);

}  // namespace pixgrab
