#pragma once
// The main window `principal` as designed: its controls, and where its language texts go.

#include <span>

#include "ui/form_window.h"
#include "ui/layout.h"

namespace pixgrab {

std::span<const ControlSpec> MainLayout();

// The texts of the window, its menu bar and its tray menu, in the order they are read.
std::span<const TextPlace> MainWindowTexts();

// The image list's menu: texts that language files may lack (see AddedTexts).
std::span<const TextPlace> CaptureMenuTexts();

// The client area below the menu bar, in twips.
inline constexpr int kMainClientWidth = 8295;
inline constexpr int kMainClientHeight = 6240;

}  // namespace pixgrab
