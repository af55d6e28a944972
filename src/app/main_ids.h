#pragma once
// The ids of the main window's menus, menu commands and controls, in one place. The form's own
// names stay beside them, as they stay in the layout and menu tables. Command ids start above IDOK
// and IDCANCEL, which the dialog keys Enter and Escape send and nothing here answers.

#include <windows.h>

namespace pixgrab::ids {

enum MenuId : UINT {
    // The menus themselves: only the menu tables and the text table name them.
    fileMenu = 90,  // archivo
    optionsMenu,    // mopciones
    helpMenu,       // ayuda
    trayMenu,       // mPopupSys, never in the bar
    captureMenu,    // the image list's menu, never in the bar
    // Menu bar commands
    exitNow = 100,    // mnusalir
    startCapture,     // mnuiniciar
    stopCapture,      // mnuparar
    openHelp,         // mnuverayuda (F1)
    openHistory,      // mnuhistorial
    openHomePage,     // mnusitioweb
    openPartnerSite,  // mnuvialnet
    showAbout,        // mnuacercade
    // Tray menu commands
    trayRestore = 200,  // mPopRestore
    trayStart,          // mPopStart
    trayStop,           // mPopStop
    trayExit,           // mPopExit
    // The image list's menu commands
    openCapture = 300,
    showCaptureInFolder,
    copyCapturePath,
    deleteCapture,
};

enum ControlId : UINT {
    previewFrame = 1000,  // frvisor
    listFrame,            // panel
    preview,              // visor
    formatFrame,          // Frame1
    jpegOption,           // opjpg
    bmpOption,            // opbmp
    folderFrame,          // Frame2
    folderBox,            // camino
    browseButton,         // explorarb
    jpegFrame,            // Frame3
    qualityBar,           // calidad
    progressiveLabel,     // Label1
    progressiveCheck,     // progresivo
    imageList,            // limagenes
    heldPicture,          // visor2
    formatOptions,        // Picture2: groups the format options, no window of its own
    browseBox,            // Picture3: holds explorarb, no window of its own
    topRule,              // Line1
    pngOption,            // opng: PNG beside the form's two formats
};

}  // namespace pixgrab::ids
