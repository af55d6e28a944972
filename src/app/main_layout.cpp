#include "app/main_layout.h"

#include "app/added_texts.h"
#include "app/main_ids.h"

namespace pixgrab {
namespace {

using enum ControlType;
using enum FontKind;
using namespace ids;

// In tab order. Positions and sizes in twips from the container's top-left corner. The two
// borderless picture boxes only group and offset their children. WS_GROUP on every focusable
// control but opbmp keeps the two option buttons one group; no button is a default button.
constexpr ControlSpec kMainLayout[] = {
    // id              name           type           container      text                       left  top   width height tab style                                  exStyle font           hidden
    {previewFrame,     L"frvisor",    Frame,         kClientArea,   L" Visor de Imágenes ",    120,  120,  4815, 3975,  0,  0,                                     0,      Default,       false},
    {listFrame,        L"panel",      Frame,         kClientArea,   L" Listado de Imágenes ",  5040, 120,  3135, 3975,  1,  0,                                     0,      Default,       false},
    {preview,          L"visor",      PictureBox,    previewFrame,  L"",                       120,  240,  4575, 3570,  2,  WS_BORDER,                             0,      Default,       false},
    {formatFrame,      L"Frame1",     Frame,         kClientArea,   L" Formato ",              120,  4200, 1935, 855,   3,  0,                                     0,      Default,       false},
    // The three formats in two rows, so that every caption has its room at any scale.
    {formatOptions,    L"Picture2",   Container,     formatFrame,   L"",                       120,  200,  1695, 585,   4,  0,                                     0,      Default,       false},
    {jpegOption,       L"opjpg",      OptionButton,  formatOptions, L"JPG",                    960,  0,    735,  255,   5,  WS_GROUP | WS_TABSTOP,                 0,      TahomaBold,    false},
    {bmpOption,        L"opbmp",      OptionButton,  formatOptions, L"BMP",                    120,  0,    735,  255,   6,  0,                                     0,      TahomaBold,    false},
    {pngOption,        L"opng",       OptionButton,  formatOptions, L"PNG",                    120,  330,  735,  255,   7,  0,                                     0,      TahomaBold,    false},
    {folderFrame,      L"Frame2",     Frame,         kClientArea,   L" Guardar en: ",          2160, 4200, 6015, 855,   8,  0,                                     0,      Default,       false},
    {folderBox,        L"camino",     TextBox,       folderFrame,   L"",                       120,  360,  4575, 285,   9,  ES_READONLY | WS_GROUP | WS_TABSTOP,   0,      Default,       false},
    {browseBox,        L"Picture3",   Container,     folderFrame,   L"",                       4800, 240,  1095, 495,   10, 0,                                     0,      Default,       false},
    {browseButton,     L"explorarb",  CommandButton, browseBox,     L"&Explorar",              120,  120,  975,  285,   11, WS_GROUP | WS_TABSTOP,                 0,      Default,       false},
    {jpegFrame,        L"Frame3",     Frame,         kClientArea,   L" Compresión JPG ",       120,  5160, 4815, 970,   12, 0,                                     0,      Default,       false},
    // Label1 is wide enough for "Progressive:" in Tahoma at any scale, and right-aligned so its
    // text stays beside the box it names; calidad gave it the room.
    {qualityBar,       L"calidad",    HScrollBar,    jpegFrame,     L"",                       120,  480,  2775, 255,   13, WS_GROUP | WS_TABSTOP,                 0,      Default,       false},
    {progressiveLabel, L"Label1",     Label,         jpegFrame,     L"Progresivo:",            3000, 480,  1335, 255,   14, SS_RIGHT,                              0,      TahomaRegular, false},
    // Only the box shows: Label1 stands for its text.
    {progressiveCheck, L"progresivo", CheckBox,      jpegFrame,     L"",                       4440, 480,  255,  255,   15, WS_GROUP | WS_TABSTOP,                 0,      Default,       false},
    {imageList,        L"limagenes",  FileListBox,   listFrame,     L"",                       120,  240,  2895, 3600,  16, WS_GROUP | WS_TABSTOP,                 0,      Default,       false},
    {heldPicture,      L"visor2",     PictureBox,    kClientArea,   L"",                       5520, 5520, 735,  375,   17, WS_BORDER,                             0,      Default,       true},
    // A rule along the top of the client area, under the menu bar; longer than the client area is wide.
    {topRule,          L"Line1",      Line,          kClientArea,   L"",                       0,    0,    8430, 0,     -1, 0,                                     0,      Default,       false},
};

// Every language text of the main window and its menus, in the order the load reads them. Both
// menus' Start, Stop and exit entries read their own copy of the shared keys.
constexpr TextPlace kMainTexts[] = {
    {previewFrame, L"marcos", L"marco01"},
    {listFrame, L"marcos", L"marco02"},
    {formatFrame, L"marcos", L"marco03"},
    {folderFrame, L"marcos", L"marco04"},
    {jpegFrame, L"marcos", L"marco05"},
    {browseButton, L"botones", L"boton03"},
    {progressiveLabel, L"etiquetas", L"etiqueta01"},
    {kWindowTitle, L"titulos", L"titulo01"},
    {fileMenu, L"menus", L"menu01"},
    {helpMenu, L"menus", L"menu06"},
    {optionsMenu, L"menus", L"menu03"},
    {exitNow, L"menus", L"menu02"},
    {openHistory, L"menus", L"menu07"},
    {openHelp, L"menus", L"menu05"},
    {showAbout, L"menus", L"menu09"},
    {openHomePage, L"menus", L"menu08"},
    {startCapture, L"menus", L"menu10"},
    {stopCapture, L"menus", L"menu11"},
    {trayStart, L"menus", L"menu10"},
    {trayStop, L"menus", L"menu11"},
    {trayRestore, L"menus", L"menu04"},
    {trayExit, L"menus", L"menu02"},
};

constexpr TextPlace kCaptureMenuTexts[] = {
    {openCapture, added_texts::kOpen.section, added_texts::kOpen.key},
    {showCaptureInFolder, added_texts::kShowInFolder.section, added_texts::kShowInFolder.key},
    {copyCapturePath, added_texts::kCopyPath.section, added_texts::kCopyPath.key},
    {deleteCapture, added_texts::kDelete.section, added_texts::kDelete.key},
};

}  // namespace

std::span<const ControlSpec> MainLayout() { return kMainLayout; }

std::span<const TextPlace> MainWindowTexts() { return kMainTexts; }

std::span<const TextPlace> CaptureMenuTexts() { return kCaptureMenuTexts; }

}  // namespace pixgrab
