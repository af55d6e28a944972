#pragma once
// The rules by which the system's private-profile reader (GetPrivateProfileStringW, as the
// program's language lookup calls it) finds one value in an INI file, written out as pure code on
// the file's bytes: no system calls, so it is fuzzed natively, and a differential test under Wine
// holds it to the system reader's results (tests/unit/profile_text_test.cpp).
//
// The language file is 8-bit text in the ANSI code page, Windows-1252 here, where every byte is
// one character: the rules are applied to the bytes, and the conversion of the value to UTF-16
// stays at the edge. Names are matched with only A-Z paired with a-z, as the reader under Wine
// does (Windows' own pairs accented letters too; the shipped files' names are plain ASCII).
// A file that starts with a UTF-8 or UTF-16 byte-order mark is read by the system as that encoding
// instead; these rules do not cover it.
//
// The rules:
//   - lines end at CR or LF; blanks (tab, CR, LF, VT, FF, space and Ctrl-Z) are trimmed at both
//     ends of every line;
//   - "[name]" starts a section: the name runs to the last ']' on the line, is trimmed, and may
//     be empty; a '[' line without ']' is an ordinary line; what comes before the first section
//     header is a section with an empty name;
//   - "key=value": the key is trimmed at its end and the value at its start; the first '=' splits;
//     a line without '=' is a key without a value; ';' starts no comment of its own (such a line is
//     a key nobody asks for); an unnamed key right after another unnamed one is dropped;
//   - the section and key asked for are trimmed and matched without regard to case (A-Z); only the first
//     section of that name is searched, and in it the first key of that name; a NUL ends a name or
//     a value;
//   - one pair of matching quotes (" or ') around the value is removed, and the value is cut to the
//     buffer less its terminator (254 characters for a 255-character buffer); a value whose closing
//     quote just fits the buffer loses it; one that is cut keeps its opening quote removed, and its
//     closing one, past the cut, is not seen;
//   - nothing found, no value, or an empty one is reported as nothing.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pixgrab {

enum class ProfileEncoding { kAnsi, kOther };

// kOther when the bytes start with a UTF-8 or UTF-16 byte-order mark.
ProfileEncoding DetectProfileEncoding(std::string_view fileBytes) noexcept;

// The value of `key` in `section`, as the system reader puts it in a buffer of `bufferSize`
// characters (at least 2), or nothing when the reader's count would be 0. For an ANSI file only.
std::optional<std::string> FindProfileValue(std::string_view fileBytes, std::string_view section,
                                            std::string_view key, size_t bufferSize);

}  // namespace pixgrab
