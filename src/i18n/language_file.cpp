#include "i18n/language_file.h"

#include <windows.h>

#include <array>

#include "win32/errors.h"
#include "win32/program_folder.h"
#include "win32/product.h"

namespace pixgrab {

std::wstring LanguageFilePath() { return ProgramFolder() + L"\\idioma.lng"; }

std::optional<std::wstring> LookUpTextIn(const std::wstring& path, std::wstring_view section, std::wstring_view key) {
    // The wide reader decodes a file without a byte-order mark in the ANSI code page, which is the
    // file's format, while the path stays UTF-16 so the program folder may have any name.
    const std::wstring sectionName(section);
    const std::wstring keyName(key);
    std::array<wchar_t, kLanguageValueBufferSize> buffer{};
    const DWORD count = ::GetPrivateProfileStringW(sectionName.c_str(), keyName.c_str(), L"", buffer.data(),
                                                   static_cast<DWORD>(buffer.size()), path.c_str());
    if (count == 0) return std::nullopt;
    // The count alone decides where the value ends.
    return std::wstring(buffer.data(), count);
}

std::wstring LanguageFileErrorMessage() {
    return std::wstring(
               L"Error al leer una clave del fichero de idiomas.\r\n"
               L"Reinstale la aplicación o verifique el archivo de idiomas.\r\n"
               L"Si el problema persiste, contacte con el autor\r\n") +
           product::kMakerHomePage;
}

void FailOnLanguageFile() {
    // The active window of this thread is the main window (or a dialog of ours) when one is up.
    ::MessageBoxW(::GetActiveWindow(), LanguageFileErrorMessage().c_str(), kLanguageFileErrorTitle,
                  MB_OK | MB_ICONERROR);
    ::ExitProcess(kLanguageFileErrorExitCode);
}

std::wstring LookUpText(std::wstring_view section, std::wstring_view key) {
    std::optional<std::wstring> value = LookUpTextIn(LanguageFilePath(), section, key);
    if (!value) FailOnLanguageFile();
    return std::move(*value);
}

std::wstring LookUpTextOr(std::wstring_view section, std::wstring_view key, std::wstring_view fallback) {
    return LookUpTextIn(LanguageFilePath(), section, key).value_or(std::wstring(fallback));
}

TextLookup OptionalTextLookup(std::span<const OptionalText> texts) {
    return [texts](std::wstring_view section, std::wstring_view key) {
        for (const OptionalText& text : texts) {
            if (text.key == LanguageKey{section, key}) return LookUpTextOr(section, key, text.english);
        }
        throw Error(L"No built-in text for " + std::wstring(section) + L"/" + std::wstring(key));
    };
}

}  // namespace pixgrab
