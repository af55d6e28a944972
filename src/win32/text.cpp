/*
 * Converts between UTF-16 and the ANSI or UTF-8 code page in two passes: one call to learn the
 * size, a second to fill a buffer of exactly that size. Empty input returns empty without calling
 * the system.
 */
#include "win32/text.h"

#include <windows.h>

namespace pixgrab {
namespace {

std::wstring Widen(UINT codePage, std::string_view text) {
    if (text.empty()) return {};
    // With a null buffer the call returns the length needed. Explicit lengths mean no terminating
    // zero is counted. A failed size query gives 0 and so an empty result.
    int length = ::MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    ::MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

std::string Narrow(UINT codePage, std::wstring_view text) {
    if (text.empty()) return {};
    // The same size-then-fill pattern as Widen, with no default-character substitution requested.
    int length = ::WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<size_t>(length), '\0');
    ::WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), narrow.data(), length, nullptr, nullptr);
    return narrow;
}

}  // namespace

std::wstring WidenAnsi(std::string_view text) { return Widen(CP_ACP, text); }
std::string NarrowAnsi(std::wstring_view text) { return Narrow(CP_ACP, text); }
std::wstring WidenUtf8(std::string_view text) { return Widen(CP_UTF8, text); }
std::string NarrowUtf8(std::wstring_view text) { return Narrow(CP_UTF8, text); }

}  // namespace pixgrab
