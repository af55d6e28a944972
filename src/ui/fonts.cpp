/*
 * Makes the fonts a window uses at one DPI: the system message font taken from the non-client
 * metrics for that DPI, and Tahoma bold and regular at a fixed point size turned into pixels.
 * FontSet owns the three handles, and Get hands one out by FontKind.
 */
#include "ui/fonts.h"

#include <cwchar>

#include "win32/dpi.h"
#include "win32/errors.h"

namespace pixgrab {
namespace {

constexpr int kTahomaSize = 975;  // 9.75 pt, the size the classic forms designer offered

UniqueFont CreateFromLogFont(const LOGFONTW& logFont) {
    UniqueFont font(::CreateFontIndirectW(&logFont));
    if (!font) ThrowLastError(std::wstring(L"Cannot create the font ") + logFont.lfFaceName);
    return font;
}

}  // namespace

UniqueFont CreatePointFont(const wchar_t* face, int hundredthsOfPoint, int weight, UINT dpi) {
    LOGFONTW logFont{};
    // Negative, so the height is the character height rather than the cell height; at 96 DPI, 975
    // × 96 / 7200 gives 13 pixels, at 144 DPI 19.5, which MulDiv rounds to 20.
    logFont.lfHeight = -::MulDiv(hundredthsOfPoint, static_cast<int>(dpi), 72 * 100);
    logFont.lfWeight = weight;
    logFont.lfCharSet = DEFAULT_CHARSET;
    logFont.lfQuality = CLEARTYPE_QUALITY;
    // At most LF_FACESIZE - 1 characters are copied, so the last one stays the zero from
    // logFont{}.
    wcsncpy(logFont.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFromLogFont(logFont);
}

FontSet::FontSet(UINT dpi)
    : dpi_(dpi),
      message_(CreateFromLogFont(NonClientMetricsForDpi(dpi).lfMessageFont)),
      tahomaBold_(CreatePointFont(L"Tahoma", kTahomaSize, FW_BOLD, dpi)),
      tahomaRegular_(CreatePointFont(L"Tahoma", kTahomaSize, FW_NORMAL, dpi)) {}

HFONT FontSet::Get(FontKind kind) const noexcept {
    switch (kind) {
        case FontKind::TahomaBold: return tahomaBold_.get();
        case FontKind::TahomaRegular: return tahomaRegular_.get();
        // Default, and any value outside the enum, falls through to the message font.
        case FontKind::Default: break;
    }
    return message_.get();
}

}  // namespace pixgrab
