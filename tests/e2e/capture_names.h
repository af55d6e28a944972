#pragma once
// The names the program gives its captures, as a test recognises them.

#include <regex>
#include <string>

namespace pixgrab::e2e {

// Date digits, "_", time digits, a copy number when the name was taken, and the extension (L".jpg",
// L".bmp"): "6122026_14305.jpg", "6122026_14305 (2).jpg".
inline bool IsCaptureName(const std::wstring& name, const wchar_t* extension) {
    return std::regex_match(name, std::wregex(std::wstring(LR"(^\d{5,8}_\d{3,6}( \(([2-9]|[1-9]\d+)\))?)") + L"\\" +
                                                  extension + L"$"));
}

}  // namespace pixgrab::e2e
