#pragma once
// How an input of the language file target, and each file of its corpus, is laid out: the section
// asked for, a NUL, the key asked for, a NUL, then the file's bytes. The differential test under
// Wine reads the corpus the same way.

#include <optional>
#include <string_view>

namespace pixgrab::fuzz {

struct LanguageQuery {
    std::string_view section;
    std::string_view key;
    std::string_view file;
};

inline std::optional<LanguageQuery> SplitLanguageQuery(std::string_view input) {
    const size_t first = input.find('\0');
    if (first == std::string_view::npos) return std::nullopt;
    const size_t second = input.find('\0', first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    return LanguageQuery{input.substr(0, first), input.substr(first + 1, second - first - 1), input.substr(second + 1)};
}

}  // namespace pixgrab::fuzz
