#pragma once
// The controls of the folder chooser `explorar`, as designed.

#include <span>

#include "forms/layout.h"

namespace pixgrab {

std::span<const ControlSpec> FolderChooserLayout();

// The client area, in twips.
inline constexpr int kChooserClientWidth = 4890;
inline constexpr int kChooserClientHeight = 3375;

}  // namespace pixgrab
