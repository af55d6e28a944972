#pragma once
// The one setting the program keeps between runs: the capture folder, in the per-user registry at
// HKEY_CURRENT_USER\Software\DidaDiverez\ruta, value "imagenes" (REG_SZ). Nothing else in the
// program touches the registry.

#include <string>

namespace pixgrab {

// Under HKEY_CURRENT_USER: application "DidaDiverez", section "ruta".
inline constexpr wchar_t kSettingsKeyPath[] = L"Software\\DidaDiverez\\ruta";
inline constexpr wchar_t kCaptureFolderValueName[] = L"imagenes";

// The program folder + "\imagenes\": worked out anew at each start while no folder was chosen.
std::wstring DefaultCaptureFolder();

// The stored capture folder exactly as stored (no backslash added, an empty text stays empty), or
// the default when the key or the value is missing or the value is not a REG_SZ text.
std::wstring ReadCaptureFolder(const std::wstring& defaultFolder);

// Stores the capture folder, creating the keys as needed. Throws pixgrab::Error on failure.
void WriteCaptureFolder(const std::wstring& folder);

// The same against another key under HKEY_CURRENT_USER, so tests can use a scratch key.
std::wstring ReadCaptureFolderAt(const std::wstring& keyPath, const std::wstring& defaultFolder);
void WriteCaptureFolderAt(const std::wstring& keyPath, const std::wstring& folder);

}  // namespace pixgrab
