#pragma once
// Resource ids shared by the resource script and the code: plain macros, as the resource compiler
// reads them.

// The program's icon: the window, the tray and the folder chooser all show it.
#define IDI_PIXGRAB 1
