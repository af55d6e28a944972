/*
 * Holds the built-in English for each text added after the first language files, and looks a key
 * up through OptionalTextLookup built over that table.
 */
#include "app/added_texts.h"

namespace pixgrab {
namespace {

using namespace added_texts;

// Each row pairs a key from added_texts with its English fallback; AddedTexts and AddedText both
// read this one table, so a new key gets its row here.
constexpr OptionalText kAddedTexts[] = {
    {kOpen, L"&Open"},
    {kShowInFolder, L"&Show in folder"},
    {kCopyPath, L"&Copy path"},
    {kDelete, L"&Delete"},
    {kOpenFailed, L"The capture could not be opened."},
    {kShowInFolderFailed, L"The capture could not be shown in its folder."},
    {kCopyPathFailed, L"The path of the capture could not be copied."},
    {kDeleteFailed, L"The capture could not be moved to the Recycle Bin."},
    {kCaptureGone, L"The capture is no longer in the folder."},
};

}  // namespace

std::span<const OptionalText> AddedTexts() { return kAddedTexts; }

// The lookup is built over the table anew at each call, then asked for the key's section and key.
std::wstring AddedText(const LanguageKey& key) { return OptionalTextLookup(kAddedTexts)(key.section, key.key); }

}  // namespace pixgrab
