#pragma once
// The Help menu's four link commands: each hands one document or web address to the shell, which
// opens it in the user's browser or viewer. A failure to hand it over shows one error box; nothing
// ever leaves a command.

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

#include "i18n/language_file.h"
#include "win32/shell_opener.h"
#include "win32/text.h"

namespace pixgrab {

enum class LinkCommand { Help, History, HomePage, Partner };

inline constexpr wchar_t kHelpPageSuffix[] = L"\\ayuda\\ayuda.htm";
inline constexpr wchar_t kHistoryPageSuffix[] = L"/historial.php?programa=vexapixgrab";
inline constexpr wchar_t kPartnerSite[] = L"https://www.vialnet.example";
inline constexpr wchar_t kPartnerMenuCaption[] = L"&vialnet.example";

using ProgramFolderSource = std::function<std::wstring()>;

// What the command hands to the shell. Only the help page asks for the program folder, and joins
// its suffix without a separator check: at a drive root the result has two backslashes.
std::wstring LinkTarget(LinkCommand command, const ProgramFolderSource& programFolder);

// The key, in section "errores", of the text shown when the command fails.
std::wstring_view LinkErrorKey(LinkCommand command) noexcept;
// The error box's title: the product's title prefix, then this text.
inline constexpr LanguageKey kLinkErrorTitleKey{L"titulos", L"titulo04"};

class LinkOpener {
public:
    using MessageBoxFunction =
        std::function<int(HWND owner, const std::wstring& text, const std::wstring& title, UINT style)>;

    struct Options {
        // Where the shell's opener is found by name, on first use.
        std::wstring library = L"shell32.dll";
        std::string entryPoint = "ShellExecuteW";
        ProgramFolderSource programFolder;  // default: the real program folder
        TextLookup lookup;                  // default: the language file
        MessageBoxFunction messageBox;      // default: MessageBoxW
    };

    LinkOpener();
    explicit LinkOpener(Options options);
    LinkOpener(const LinkOpener&) = delete;
    LinkOpener& operator=(const LinkOpener&) = delete;

    // Runs one link command. The shell's own result is not examined; only a target that cannot be
    // formed or an opener that cannot be found shows the error box, owned by owner.
    void Open(LinkCommand command, HWND owner) noexcept;

private:
    void ShowFailure(LinkCommand command, HWND owner) const;

    Options options_;
    ShellOpener shell_;
};

}  // namespace pixgrab
