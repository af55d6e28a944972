#pragma once
// A folder of a test's own, removed with everything in it at the end of the scope.

#include <string>

namespace pixgrab::testing {

// The user's temporary folder as GetTempPathW gives it (from TMP or TEMP), with its backslash.
std::wstring TempPath();

class TempFolder {
public:
    // A new folder `hint`-<process id>-<count> in `parent`: runs side by side never share one. The
    // hint may hold any characters, for tests of names beyond Latin. Throws pixgrab::Error
    // when the folder cannot be made.
    explicit TempFolder(const std::wstring& hint = L"pixgrab-test", const std::wstring& parent = TempPath());
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder();

    const std::wstring& path() const noexcept { return path_; }
    // path() + L"\\" + name
    std::wstring operator/(const std::wstring& name) const { return path_ + L"\\" + name; }
    // Writes the file `name` in the folder, empty unless bytes are given, and returns its path.
    std::wstring Write(const std::wstring& name, const std::string& bytes = {}) const;

private:
    std::wstring path_;
};

}  // namespace pixgrab::testing
