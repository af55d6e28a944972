#include "app/format_options.h"

#include "forms/scroll_bar.h"

namespace pixgrab {

void ShowFormatOptions(const Layout& layout, OutputFormat format) {
    layout.EnableWithContents(L"Frame3", format == OutputFormat::Jpeg);
}

FormatChoice ReadFormatChoice(const Layout& layout) {
    FormatChoice choice;
    bool bmp = ::SendMessageW(layout.Control(L"opbmp"), BM_GETCHECK, 0, 0) == BST_CHECKED;
    choice.format = bmp ? OutputFormat::Bmp : OutputFormat::Jpeg;
    choice.quality = ScrollBarValue(layout.Control(L"calidad"));
    choice.progressive = static_cast<int>(::SendMessageW(layout.Control(L"progresivo"), BM_GETCHECK, 0, 0));
    return choice;
}

}  // namespace pixgrab
