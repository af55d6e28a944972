#pragma once
// The controls of the main window `principal`, as designed.

#include <span>

#include "forms/layout.h"

namespace pixgrab {

std::span<const ControlSpec> MainLayout();

// The client area below the menu bar, in twips.
inline constexpr int kMainClientWidth = 8295;
inline constexpr int kMainClientHeight = 6240;

}  // namespace pixgrab
