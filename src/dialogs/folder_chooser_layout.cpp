#include "dialogs/folder_chooser_layout.h"

#include "dialogs/chooser_ids.h"

namespace pixgrab {
namespace {

using enum ControlType;
using enum FontKind;
namespace ids = chooser_ids;

// In tab order: the drive list first, so it has the focus when the chooser opens. Positions and
// sizes in twips from the client area's top-left corner. Neither button is a default button.
constexpr ControlSpec kChooserLayout[] = {
    // name        type           container text                                                                      left  top   width height tab id             style                  exStyle font        hidden
    {L"Drive1",   DriveList,     nullptr,  L"",                                                                      120,  1560, 855,  315,   0,  ids::Drive1,   WS_GROUP | WS_TABSTOP, 0,      Default,    false},
    {L"Dir1",     DirectoryList, nullptr,  L"",                                                                      1080, 720,  3735, 1890,  1,  ids::Dir1,     WS_GROUP | WS_TABSTOP, 0,      Default,    false},
    {L"Label2",   Label,         nullptr,  L"Seleccione el directorio donde desea guardar las imágenes capturadas:", 120,  120,  4575, 495,   2,  ids::Label2,   0,                     0,      TahomaBold, false},
    {L"aceptar",  CommandButton, nullptr,  L"&Aceptar",                                                              720,  2880, 1455, 375,   3,  ids::aceptar,  WS_GROUP | WS_TABSTOP, 0,      Default,    false},
    {L"cancelar", CommandButton, nullptr,  L"&Cancelar",                                                             2520, 2880, 1455, 375,   4,  ids::cancelar, WS_GROUP | WS_TABSTOP, 0,      Default,    false},
};

}  // namespace

std::span<const ControlSpec> FolderChooserLayout() { return kChooserLayout; }

}  // namespace pixgrab
