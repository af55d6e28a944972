#include "app/main_layout.h"

#include "app/command_ids.h"

namespace pixgrab {
namespace {

using enum ControlType;
using enum FontKind;

// In tab order. Positions and sizes in twips from the container's top-left corner. The two
// borderless picture boxes only group and offset their children. WS_GROUP on every focusable
// control but opbmp keeps the two option buttons one group; no button is a default button.
constexpr ControlSpec kMainLayout[] = {
    // name         type           container    text                       left  top   width height tab id              style                                  exStyle font        hidden
    {L"frvisor",    Frame,         nullptr,     L" Visor de Imágenes ",    120,  120,  4815, 3975,  0,  ids::frvisor,    0,                                     0,      Default,       false},
    {L"panel",      Frame,         nullptr,     L" Listado de Imágenes ",  5040, 120,  3135, 3975,  1,  ids::panel,      0,                                     0,      Default,       false},
    {L"visor",      PictureBox,    L"frvisor",  L"",                       120,  240,  4575, 3570,  2,  ids::visor,      WS_BORDER,                             0,      Default,       false},
    {L"Frame1",     Frame,         nullptr,     L" Formato ",              120,  4200, 1935, 855,   3,  ids::Frame1,     0,                                     0,      Default,       false},
    {L"Picture2",   Container,     L"Frame1",   L"",                       120,  240,  1695, 375,   4,  0,               0,                                     0,      Default,       false},
    {L"opjpg",      OptionButton,  L"Picture2", L"JPG",                    960,  120,  735,  255,   5,  ids::opjpg,      WS_GROUP | WS_TABSTOP,                 0,      TahomaBold,    false},
    {L"opbmp",      OptionButton,  L"Picture2", L"BMP",                    120,  120,  735,  255,   6,  ids::opbmp,      0,                                     0,      TahomaBold,    false},
    {L"Frame2",     Frame,         nullptr,     L" Guardar en: ",          2160, 4200, 6015, 855,   7,  ids::Frame2,     0,                                     0,      Default,       false},
    {L"camino",     TextBox,       L"Frame2",   L"",                       120,  360,  4575, 285,   8,  ids::camino,     ES_READONLY | WS_GROUP | WS_TABSTOP,   0,      Default,       false},
    {L"Picture3",   Container,     L"Frame2",   L"",                       4800, 240,  1095, 495,   9,  0,               0,                                     0,      Default,       false},
    {L"explorarb",  CommandButton, L"Picture3", L"&Explorar",              120,  120,  975,  285,   10, ids::explorarb,  WS_GROUP | WS_TABSTOP,                 0,      Default,       false},
    {L"Frame3",     Frame,         nullptr,     L" Compresión JPG ",       120,  5160, 4815, 970,   11, ids::Frame3,     0,                                     0,      Default,       false},
    {L"calidad",    HScrollBar,    L"Frame3",   L"",                       120,  480,  3135, 255,   12, ids::calidad,    WS_GROUP | WS_TABSTOP,                 0,      Default,       false},
    {L"Label1",     Label,         L"Frame3",   L"Progresivo:",            3360, 480,  975,  255,   13, ids::Label1,     0,                                     0,      TahomaRegular, false},
    // Only the box shows: Label1 stands for its text.
    {L"progresivo", CheckBox,      L"Frame3",   L"",                       4440, 480,  255,  255,   14, ids::progresivo, WS_GROUP | WS_TABSTOP,                 0,      Default,       false},
    {L"limagenes",  FileListBox,   L"panel",    L"",                       120,  240,  2895, 3600,  15, ids::limagenes,  WS_GROUP | WS_TABSTOP,                 0,      Default,       false},
    {L"visor2",     PictureBox,    nullptr,     L"",                       5520, 5520, 735,  375,   16, ids::visor2,     WS_BORDER,                             0,      Default,       true},
    // A rule along the top of the client area, under the menu bar; longer than the client area is wide.
    {L"Line1",      Line,          nullptr,     L"",                       0,    0,    8430, 0,     -1, 0,               0,                                     0,      Default,       false},
};

}  // namespace

std::span<const ControlSpec> MainLayout() { return kMainLayout; }

}  // namespace pixgrab
