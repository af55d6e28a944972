#pragma once
// The folder chooser `explorar` as designed: its controls, and where its language texts go.

#include <span>

#include "ui/form_window.h"
#include "ui/layout.h"

namespace pixgrab {

std::span<const ControlSpec> FolderChooserLayout();

// The label, the two buttons and the title, in the order they are read.
std::span<const TextPlace> FolderChooserTexts();

// The client area, in twips.
inline constexpr int kChooserClientWidth = 4890;
inline constexpr int kChooserClientHeight = 3375;

}  // namespace pixgrab
