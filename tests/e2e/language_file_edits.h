#pragma once
// Language files for the program under test: the shipped ones, and copies with a line changed.

#include <optional>
#include <string>

namespace pixgrab::e2e {

// A language file shipped beside the test program, as bytes: L"idioma.lng", L"lang\\english.lng".
std::string ShippedLanguageFile(const std::wstring& name = L"idioma.lng");

// The file with each line that starts with `prefix` replaced by `replacement` (its line break
// "\r\n"), or left out when there is no replacement. Throws std::runtime_error when no line starts
// so: a test must not pass because the text it changes has moved.
std::string WithLine(const std::string& file, const std::string& prefix, const std::optional<std::string>& replacement);

}  // namespace pixgrab::e2e
