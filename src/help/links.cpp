/*
 * Maps each Help-menu link command to a target string and hands it to the shell through a
 * ShellOpener built from the library and entry-point names in Options. The constructor fills any
 * unset hook with the real program folder, language lookup and MessageBoxW, so each can be
 * replaced. Open first forms and hands over the target; only if that throws does it read the error
 * texts and show the box. Exceptions from either stage are swallowed.
 */
#include "help/links.h"

#include "win32/program_folder.h"
#include "win32/errors.h"
#include "win32/product.h"
#include "i18n/language_file.h"

namespace pixgrab {

std::wstring LinkTarget(LinkCommand command, const ProgramFolderSource& programFolder) {
    switch (command) {
        case LinkCommand::Help:
            return programFolder() + kHelpPageSuffix;
        case LinkCommand::History:
            return std::wstring(product::kMakerHomePage) + kHistoryPageSuffix;
        case LinkCommand::HomePage:
            return product::kMakerHomePage;
        case LinkCommand::Partner:
            return kPartnerSite;
    }
    // Reached only for a value outside the four enumerators, such as a cast integer; Open catches
    // it and shows the error01 box.
    throw Error(L"unknown link command");
}

std::wstring_view LinkErrorKey(LinkCommand command) noexcept {
    // Only Help uses error02; the three web commands share error01.
    return command == LinkCommand::Help ? L"error02" : L"error01";
}

LinkOpener::LinkOpener() : LinkOpener(Options{}) {}

LinkOpener::LinkOpener(Options options)
    : options_(std::move(options)), shell_(ShellOpenerSource{options_.library, options_.entryPoint}) {
    // These defaults are set after shell_ is built and do not affect it.
    if (!options_.programFolder) options_.programFolder = ProgramFolder;
    if (!options_.lookup) options_.lookup = LookUpText;
    if (!options_.messageBox) {
        options_.messageBox = [](HWND owner, const std::wstring& text, const std::wstring& title, UINT style) {
            return ::MessageBoxW(owner, text.c_str(), title.c_str(), style);
        };
    }
}

void LinkOpener::Open(LinkCommand command, HWND owner) noexcept {
    try {
        const std::wstring target = LinkTarget(command, options_.programFolder);
        // The shell reports its own failures (a missing page, no associated program) itself.
        shell_.Execute(nullptr, L"Open", target, L"", SW_SHOWDEFAULT);
        // Skips the error box; the shell's own result is not examined.
        return;
    } catch (...) {
    }
    try {
        ShowFailure(command, owner);
    } catch (...) {
        // A failure while telling of a failure has nowhere left to go.
    }
}

void LinkOpener::ShowFailure(LinkCommand command, HWND owner) const {
    // The text is read before the title; a lookup that ends the process does so before any box
    // appears.
    const std::wstring text = options_.lookup(L"errores", LinkErrorKey(command));
    const std::wstring title = options_.lookup(kLinkErrorTitleKey.section, kLinkErrorTitleKey.key);
    options_.messageBox(owner, text, product::kTitlePrefix + title, MB_OK | MB_ICONERROR);
}

}  // namespace pixgrab
