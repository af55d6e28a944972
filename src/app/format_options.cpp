/*
 * Ties the format option buttons to the JPEG settings frame, and reads the whole format choice
 * back from the controls.
 */
#include "app/format_options.h"

#include "app/main_ids.h"
#include "ui/scroll_bar.h"

namespace pixgrab {

void ShowFormatOptions(const Layout& layout, OutputFormat format) {
    layout.EnableWithContents(ids::jpegFrame, format == OutputFormat::Jpeg);
}

FormatChoice ReadFormatChoice(const Layout& layout) {
    FormatChoice choice;
    const auto checked = [&](UINT id) { return ::SendMessageW(layout.Control(id), BM_GETCHECK, 0, 0) == BST_CHECKED; };
    // BMP is tested before PNG, so BMP wins if both report checked; with neither checked the
    // choice falls back to JPEG.
    choice.format = checked(ids::bmpOption) ? OutputFormat::Bmp
                    : checked(ids::pngOption) ? OutputFormat::Png
                                              : OutputFormat::Jpeg;
    choice.quality = ScrollBarValue(layout.Control(ids::qualityBar));
    // The raw BM_GETCHECK state is kept as it is: 1 when checked, 0 when not.
    choice.progressive = static_cast<int>(::SendMessageW(layout.Control(ids::progressiveCheck), BM_GETCHECK, 0, 0));
    return choice;
}

}  // namespace pixgrab
