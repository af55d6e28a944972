/*
 * Saves the capture-folder registry value on construction and, on destruction, puts it back or
 * deletes it when there was none, going to HKEY_CURRENT_USER directly.
 */
#include "support/setting_guard.h"

#include <windows.h>

#include <cwchar>

#include "app/settings.h"
#include "win32/errors.h"

namespace pixgrab::testing {

SettingGuard::SettingGuard() : saved_(Get()) {}

SettingGuard::~SettingGuard() {
    if (saved_) {
        Set(*saved_);
    } else {
        Clear();
    }
}

void SettingGuard::Clear() { ::RegDeleteKeyValueW(HKEY_CURRENT_USER, kSettingsKeyPath, kCaptureFolderValueName); }

void SettingGuard::Set(const std::wstring& value) {
    // The size in bytes counts the terminating null, which REG_SZ data holds.
    const LSTATUS status = ::RegSetKeyValueW(HKEY_CURRENT_USER, kSettingsKeyPath, kCaptureFolderValueName, REG_SZ,
                                             value.c_str(), static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    if (status != ERROR_SUCCESS)
        ThrowWin32Error(L"cannot store the capture folder setting", static_cast<DWORD>(status));
}

std::optional<std::wstring> SettingGuard::Get() const {
    DWORD bytes = 0;
    // The first call has no buffer and only asks for the size in bytes; a missing value or one of
    // another type gives nullopt.
    if (::RegGetValueW(HKEY_CURRENT_USER, kSettingsKeyPath, kCaptureFolderValueName, RRF_RT_REG_SZ, nullptr, nullptr,
                       &bytes) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    std::wstring value(bytes / sizeof(wchar_t), L'\0');
    if (::RegGetValueW(HKEY_CURRENT_USER, kSettingsKeyPath, kCaptureFolderValueName, RRF_RT_REG_SZ, nullptr,
                       value.data(), &bytes) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    // The size counted the terminator, so the string is cut at its first null.
    value.resize(wcsnlen(value.c_str(), value.size()));
    return value;
}

}  // namespace pixgrab::testing
