#pragma once
// The program's strings are UTF-16. These are the only conversions to and from 8-bit text.

#include <functional>
#include <string>
#include <string_view>

namespace pixgrab {

// 8-bit text in the system's ANSI code page, as the language file and the tray tip hold it.
std::wstring WidenAnsi(std::string_view text);
std::string NarrowAnsi(std::wstring_view text);

// UTF-8, for exception texts and test output.
std::wstring WidenUtf8(std::string_view text);
std::string NarrowUtf8(std::wstring_view text);

// Where the interface's texts come from: a section and a key in, the text out. The program's own
// reads the language file (i18n); tests hand in stand-ins.
using TextLookup = std::function<std::wstring(std::wstring_view section, std::wstring_view key)>;

}  // namespace pixgrab
