#pragma once
// The program's one stored setting, the capture folder, read and written in the registry directly
// (not through the program's own code), and put back as it was at the end of the scope.

#include <optional>
#include <string>

namespace pixgrab::testing {

class SettingGuard {
public:
    SettingGuard();
    SettingGuard(const SettingGuard&) = delete;
    SettingGuard& operator=(const SettingGuard&) = delete;
    ~SettingGuard();

    void Clear();
    // Throws pixgrab::Error when the value cannot be stored.
    void Set(const std::wstring& value);
    std::optional<std::wstring> Get() const;

private:
    std::optional<std::wstring> saved_;
};

}  // namespace pixgrab::testing
