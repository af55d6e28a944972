#pragma once
// The language file idioma.lng beside the executable holds every text of the interface. Each
// lookup reads the file anew, so an edited file shows its new texts in the next window or message.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "win32/text.h"

namespace pixgrab {

// Where one text is in the language file.
struct LanguageKey {
    std::wstring_view section;
    std::wstring_view key;
    friend bool operator==(const LanguageKey&, const LanguageKey&) = default;
};

// The reader's buffer is 255 characters, so a value yields at most its first 254.
inline constexpr int kLanguageValueBufferSize = 255;

// The process exit code after the language file error.
inline constexpr unsigned kLanguageFileErrorExitCode = 1;

inline constexpr wchar_t kLanguageFileErrorTitle[] = L"Error al leer archivo de idiomas";

// Program folder + "\idioma.lng", joined without a separator check.
std::wstring LanguageFilePath();

// One value of an INI file through the system's private-profile reader (the file's contents are
// 8-bit text in the ANSI code page). Empty when the reader returns nothing: no file, no section, no
// key, or an empty value; a value is otherwise returned exactly as the reader gives it.
std::optional<std::wstring> LookUpTextIn(const std::wstring& path, std::wstring_view section, std::wstring_view key);

// The four fixed lines of the language file error joined by CR LF, none after the last.
std::wstring LanguageFileErrorMessage();

// Shows the language file error and ends the process at once: no window's clean-up runs.
[[noreturn]] void FailOnLanguageFile();

// The program's text lookup: the value of section/key in the language file, never empty. When the
// file cannot supply it, the language file error ends the program and this never returns.
std::wstring LookUpText(std::wstring_view section, std::wstring_view key);

// A text that came after the first language files, which do not have it: where it is, and the
// built-in English the program shows when the file lacks it.
struct OptionalText {
    LanguageKey key;
    std::wstring_view english;
};

// The value of section/key in the language file, or `fallback` when the file cannot supply it.
// Never the language file error: a translation made before the key existed keeps working.
std::wstring LookUpTextOr(std::wstring_view section, std::wstring_view key, std::wstring_view fallback);

// LookUpTextOr as a text lookup, with each key's fallback taken from `texts`. Throws Error for a
// key that `texts` does not hold.
TextLookup OptionalTextLookup(std::span<const OptionalText> texts);

}  // namespace pixgrab
