#pragma once
// A scratch file of our own in the user's temporary folder, removed when the owner goes.

#include <string>

namespace pixgrab {

class TempFile {
public:
    // Creates an empty file with a unique name ("vpg" + digits + ".tmp") in the folder
    // GetTempPathW names. Throws Error when the folder is missing or the name cannot be made.
    TempFile();
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::wstring& path() const noexcept { return path_; }

private:
    std::wstring path_;
};

}  // namespace pixgrab
