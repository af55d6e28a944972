#include "app/settings.h"

#include <windows.h>

#include "win32/program_folder.h"
#include "win32/errors.h"
#include "win32/handles.h"

namespace pixgrab {

std::wstring DefaultCaptureFolder() { return ProgramFolder() + L"\\imagenes\\"; }

std::wstring ReadCaptureFolderAt(const std::wstring& keyPath, const std::wstring& defaultFolder) {
    HKEY opened = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS)
        return defaultFolder;
    const UniqueKey key(opened);

    // The value may change size between the two calls: ask again until it fits.
    DWORD bytes = 0;
    LSTATUS status =
        ::RegGetValueW(key.get(), nullptr, kCaptureFolderValueName, RRF_RT_REG_SZ, nullptr, nullptr, &bytes);
    std::wstring text;
    while (status == ERROR_SUCCESS || status == ERROR_MORE_DATA) {
        text.assign(bytes / sizeof(wchar_t) + 1, L'\0');
        bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
        status =
            ::RegGetValueW(key.get(), nullptr, kCaptureFolderValueName, RRF_RT_REG_SZ, nullptr, text.data(), &bytes);
        if (status == ERROR_SUCCESS) {
            // RegGetValueW always terminates the text; what follows the first zero is not text.
            text.resize(text.find(L'\0'));
            return text;
        }
    }
    return defaultFolder;
}

void WriteCaptureFolderAt(const std::wstring& keyPath, const std::wstring& folder) {
    HKEY created = nullptr;
    LSTATUS status = ::RegCreateKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                       KEY_SET_VALUE, nullptr, &created, nullptr);
    if (status != ERROR_SUCCESS) ThrowWin32Error(L"RegCreateKeyExW HKCU\\" + keyPath, static_cast<DWORD>(status));
    const UniqueKey key(created);

    const DWORD bytes = static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t));
    status = ::RegSetValueExW(key.get(), kCaptureFolderValueName, 0, REG_SZ,
                              reinterpret_cast<const BYTE*>(folder.c_str()), bytes);
    if (status != ERROR_SUCCESS)
        ThrowWin32Error(L"RegSetValueExW " + std::wstring(kCaptureFolderValueName), static_cast<DWORD>(status));
}

std::wstring ReadCaptureFolder(const std::wstring& defaultFolder) {
    return ReadCaptureFolderAt(kSettingsKeyPath, defaultFolder);
}

void WriteCaptureFolder(const std::wstring& folder) { WriteCaptureFolderAt(kSettingsKeyPath, folder); }

}  // namespace pixgrab
