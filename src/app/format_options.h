#pragma once
// The output format options: BMP or JPEG, and for JPEG the quality and the progressive flag.

#include "capture/capture_engine.h"
#include "ui/layout.h"

namespace pixgrab {

// A format option clicked: the JPEG settings (Frame3 and everything in it) can be used only while
// JPEG is chosen. Their values stay as they are.
void ShowFormatOptions(const Layout& layout, OutputFormat format);

// The choice as the controls hold it now: BMP when opbmp is set, PNG when opng is, JPEG otherwise.
FormatChoice ReadFormatChoice(const Layout& layout);

// The JPEG quality scroll bar's range and starting value.
inline constexpr int kQualityMinimum = 0;
inline constexpr int kQualityMaximum = 100;
inline constexpr int kQualityStart = 75;
// Arrow and trough clicks both move the quality by one.
inline constexpr int kQualitySmallChange = 1;
inline constexpr int kQualityLargeChange = 1;

}  // namespace pixgrab
