#pragma once
// The folder chooser's control ids. They start well above IDOK and IDCANCEL, which the dialog keys
// Enter and Escape send and nothing in the chooser answers.

#include <windows.h>

namespace pixgrab::chooser_ids {

enum ControlId : UINT {
    Drive1 = 1100,
    Dir1,
    Label2,
    aceptar,
    cancelar,
};

}  // namespace pixgrab::chooser_ids
