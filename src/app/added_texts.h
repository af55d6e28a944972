#pragma once
// The texts the program gained after its first language files: the image list's menu and the
// messages of its actions. A language file may lack them; the program then shows its built-in
// English, and never the language file error.

#include <span>
#include <string>

#include "i18n/language_file.h"

namespace pixgrab {

namespace added_texts {
// The image list's menu (section "menus").
inline constexpr LanguageKey kOpen{L"menus", L"menu12"};
inline constexpr LanguageKey kShowInFolder{L"menus", L"menu13"};
inline constexpr LanguageKey kCopyPath{L"menus", L"menu14"};
inline constexpr LanguageKey kDelete{L"menus", L"menu15"};
// What went wrong with an action (section "errores").
inline constexpr LanguageKey kOpenFailed{L"errores", L"error03"};
inline constexpr LanguageKey kShowInFolderFailed{L"errores", L"error04"};
inline constexpr LanguageKey kCopyPathFailed{L"errores", L"error05"};
inline constexpr LanguageKey kDeleteFailed{L"errores", L"error06"};
inline constexpr LanguageKey kCaptureGone{L"errores", L"error07"};
}  // namespace added_texts

// Every added text with its built-in English.
std::span<const OptionalText> AddedTexts();

// The language file's text for one of AddedTexts(), or its built-in English.
std::wstring AddedText(const LanguageKey& key);

}  // namespace pixgrab
