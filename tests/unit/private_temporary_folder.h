#pragma once
// TMP, which GetTempPathW and so the writers' scratch files follow, pointed at a folder of the
// test's own for the scope: the scratch files can then be counted exactly.

#include <optional>
#include <string>

namespace pixgrab::testing {

class PrivateTemporaryFolder {
public:
    // Makes the folder and points TMP at it. Throws pixgrab::Error when either fails.
    explicit PrivateTemporaryFolder(std::wstring path);
    PrivateTemporaryFolder(const PrivateTemporaryFolder&) = delete;
    PrivateTemporaryFolder& operator=(const PrivateTemporaryFolder&) = delete;
    // TMP as it was before.
    ~PrivateTemporaryFolder();

    const std::wstring& path() const { return path_; }
    // Takes the folder away, so the next JPEG cannot get a scratch file; false when something in
    // it (a scratch file left behind) keeps it.
    bool Remove();
    void Restore();

private:
    std::wstring path_;
    std::optional<std::wstring> previous_;
};

}  // namespace pixgrab::testing
