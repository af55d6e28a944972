#include "dialogs/folder_chooser_layout.h"

#include "dialogs/chooser_ids.h"

namespace pixgrab {
namespace {

using enum ControlType;
using enum FontKind;
using namespace chooser_ids;

// In tab order: the drive list first, so it has the focus when the chooser opens. Positions and
// sizes in twips from the client area's top-left corner. Neither button is a default button.
constexpr ControlSpec kChooserLayout[] = {
    // id          name         type           container    text                                                                      left  top   width height tab style                  exStyle font        hidden
    {driveList,    L"Drive1",   DriveList,     kClientArea, L"",                                                                      120,  1560, 855,  315,   0,  WS_GROUP | WS_TABSTOP, 0,      Default,    false},
    {folderList,   L"Dir1",     DirectoryList, kClientArea, L"",                                                                      1080, 720,  3735, 1890,  1,  WS_GROUP | WS_TABSTOP, 0,      Default,    false},
    {promptLabel,  L"Label2",   Label,         kClientArea, L"Seleccione el directorio donde desea guardar las imágenes capturadas:", 120,  120,  4575, 495,   2,  0,                     0,      TahomaBold, false},
    {acceptButton, L"aceptar",  CommandButton, kClientArea, L"&Aceptar",                                                              720,  2880, 1455, 375,   3,  WS_GROUP | WS_TABSTOP, 0,      Default,    false},
    {cancelButton, L"cancelar", CommandButton, kClientArea, L"&Cancelar",                                                             2520, 2880, 1455, 375,   4,  WS_GROUP | WS_TABSTOP, 0,      Default,    false},
};

// The chooser's language texts, read at every opening in this order: the title last.
constexpr TextPlace kChooserTexts[] = {
    {promptLabel, L"etiquetas", L"etiqueta06"},
    {acceptButton, L"botones", L"boton01"},
    {cancelButton, L"botones", L"boton02"},
    {kWindowTitle, L"titulos", L"titulo03"},
};

}  // namespace

std::span<const ControlSpec> FolderChooserLayout() { return kChooserLayout; }

std::span<const TextPlace> FolderChooserTexts() { return kChooserTexts; }

}  // namespace pixgrab
