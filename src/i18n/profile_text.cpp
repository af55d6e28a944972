#include "i18n/profile_text.h"

#include <cstdint>

namespace pixgrab {
namespace {

// Blanks as the system reader sees them: tab, the line ends, vertical tab, form feed, space, and
// Ctrl-Z, the old end-of-file mark.
bool IsBlank(unsigned char c) noexcept { return (c >= 0x09 && c <= 0x0D) || c == 0x1A || c == 0x20; }

bool IsLineEnd(char c) noexcept { return c == '\n' || c == '\r'; }

// Names are matched with A-Z and a-z paired and every other character as it is.
unsigned char Lower(unsigned char c) noexcept {
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 0x20) : c;
}

std::string_view TrimStart(std::string_view text) noexcept {
    while (!text.empty() && IsBlank(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    return text;
}

std::string_view TrimEnd(std::string_view text) noexcept {
    while (!text.empty() && IsBlank(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

std::string_view UpToNul(std::string_view text) noexcept { return text.substr(0, text.find('\0')); }

bool SameName(std::string_view stored, std::string_view asked) noexcept {
    stored = UpToNul(stored);
    if (stored.size() != asked.size()) return false;
    for (size_t i = 0; i < stored.size(); ++i) {
        if (Lower(static_cast<unsigned char>(stored[i])) != Lower(static_cast<unsigned char>(asked[i]))) return false;
    }
    return true;
}

// The value as it lands in the buffer.
std::optional<std::string> Copied(std::string_view value, size_t bufferSize) {
    value = UpToNul(value);
    bool quoted = false;
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        quoted = true;
        value.remove_prefix(1);
    }
    std::string copied(value.substr(0, bufferSize - 1));
    if (quoted && bufferSize >= value.size() && !copied.empty()) copied.pop_back();
    if (copied.empty()) return std::nullopt;
    return copied;
}

}  // namespace

ProfileEncoding DetectProfileEncoding(std::string_view fileBytes) noexcept {
    if (fileBytes.starts_with("\xEF\xBB\xBF") || fileBytes.starts_with("\xFF\xFE") || fileBytes.starts_with("\xFE\xFF"))
        return ProfileEncoding::kOther;
    return ProfileEncoding::kAnsi;
}

std::optional<std::string> FindProfileValue(std::string_view fileBytes, std::string_view section,
                                            std::string_view key, size_t bufferSize) {
    if (bufferSize < 2) return std::nullopt;
    // An empty file has no sections at all, not even the unnamed one.
    if (fileBytes.empty()) return std::nullopt;
    section = TrimEnd(TrimStart(section));
    key = TrimEnd(TrimStart(key));
    // What comes before the first section header is a section with an empty name.
    bool inSection = section.empty();
    bool sectionHasKeys = false;      // a key line was kept in the section being searched
    bool previousKeyUnnamed = false;  // and the last one kept had an empty name
    while (!fileBytes.empty()) {
        size_t end = 0;
        while (end < fileBytes.size() && !IsLineEnd(fileBytes[end])) ++end;
        std::string_view line = fileBytes.substr(0, end);
        while (end < fileBytes.size() && IsLineEnd(fileBytes[end])) ++end;
        fileBytes.remove_prefix(end);
        line = TrimEnd(TrimStart(line));
        if (line.empty()) continue;

        if (line.front() == '[') {
            const size_t close = line.rfind(']');
            if (close != std::string_view::npos) {
                // Only the first section of the name is searched: leaving it ends the search.
                if (inSection) return std::nullopt;
                const std::string_view name = TrimEnd(TrimStart(line.substr(1, close - 1)));
                inSection = SameName(name, section);
                sectionHasKeys = previousKeyUnnamed = false;
                continue;
            }
        }
        if (!inSection) continue;

        std::string_view name = line;
        std::optional<std::string_view> value;
        if (const size_t equals = line.find('='); equals != std::string_view::npos) {
            name = TrimEnd(line.substr(0, equals));
            value = TrimStart(line.substr(equals + 1));
        }
        // An unnamed key right after another unnamed one (or one whose name starts with a NUL) is
        // not kept.
        if (name.empty() && sectionHasKeys && previousKeyUnnamed) continue;
        sectionHasKeys = true;
        previousKeyUnnamed = UpToNul(name).empty();
        if (!SameName(name, key)) continue;
        if (!value) return std::nullopt;
        return Copied(*value, bufferSize);
    }
    return std::nullopt;
}

}  // namespace pixgrab
