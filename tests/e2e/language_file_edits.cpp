/*
 * Reads a shipped language file from the test program's folder as raw bytes, and builds edited
 * copies that drop or replace every line starting with a prefix, throwing when no line matches.
 */
#include "e2e/language_file_edits.h"

#include <stdexcept>

#include "support/files.h"

namespace pixgrab::e2e {

std::string ShippedLanguageFile(const std::wstring& name) {
    return testing::ReadFileBytes(testing::BinFolder() + L"\\" + name);
}

std::string WithLine(const std::string& file, const std::string& prefix,
                     const std::optional<std::string>& replacement) {
    std::string result;
    bool found = false;
    for (size_t start = 0; start < file.size();) {
        size_t end = file.find('\n', start);
        // end points just past the '\n', so each kept line keeps its own break; a last line
        // without one runs to the end of the file.
        end = end == std::string::npos ? file.size() : end + 1;
        const std::string line = file.substr(start, end - start);
        if (line.rfind(prefix, 0) == 0) {
            found = true;
            if (replacement) result += *replacement + "\r\n";
        } else {
            result += line;
        }
        start = end;
    }
    if (!found) throw std::runtime_error("the language file has no line " + prefix);
    return result;
}

}  // namespace pixgrab::e2e
