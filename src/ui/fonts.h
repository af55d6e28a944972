#pragma once
// The fonts a layout names, made for one DPI. Rebuilt whole when the window moves to a monitor
// with another DPI, so the old set stays alive until every control has the new one.

#include <windows.h>

#include "win32/handles.h"

namespace pixgrab {

enum class FontKind {
    Default,        // the system message font
    TahomaBold,     // Tahoma 9.75 pt bold
    TahomaRegular,  // Tahoma 9.75 pt
};

class FontSet {
public:
    FontSet() = default;
    // Throws Error when the system cannot make a font.
    explicit FontSet(UINT dpi);
    FontSet(FontSet&&) noexcept = default;
    FontSet& operator=(FontSet&&) noexcept = default;

    HFONT Get(FontKind kind) const noexcept;
    UINT dpi() const noexcept { return dpi_; }

private:
    UINT dpi_ = 0;
    UniqueFont message_;
    UniqueFont tahomaBold_;
    UniqueFont tahomaRegular_;
};

// A font of `hundredthsOfPoint` (975 for 9.75 pt) at `dpi`.
UniqueFont CreatePointFont(const wchar_t* face, int hundredthsOfPoint, int weight, UINT dpi);

}  // namespace pixgrab
