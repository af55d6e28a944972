#pragma once
// The folder chooser's control ids, with the form's own names beside them. They start well above
// IDOK and IDCANCEL, which the dialog keys Enter and Escape send and nothing in the chooser answers.

#include <windows.h>

namespace pixgrab::chooser_ids {

enum ControlId : UINT {
    driveList = 1100,  // Drive1
    folderList,        // Dir1
    promptLabel,       // Label2
    acceptButton,      // aceptar
    cancelButton,      // cancelar
};

}  // namespace pixgrab::chooser_ids
