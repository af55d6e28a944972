#pragma once
// The ids of the main window's menu commands and controls, in one place. They start above
// IDOK and IDCANCEL, which the dialog keys Enter and Escape send and nothing here answers.

#include <windows.h>

namespace pixgrab::ids {

enum CommandId : UINT {
    // Menu bar
    mnusalir = 100,
    mnuiniciar,
    mnuparar,
    mnuverayuda,
    mnuhistorial,
    mnusitioweb,
    mnuvialnet,
    mnuacercade,
    // Tray menu
    mPopRestore = 200,
    mPopStart,
    mPopStop,
    mPopExit,
    // Controls
    frvisor = 1000,
    panel,
    visor,
    Frame1,
    opjpg,
    opbmp,
    Frame2,
    camino,
    explorarb,
    Frame3,
    calidad,
    Label1,
    progresivo,
    limagenes,
    visor2,
};

}  // namespace pixgrab::ids
