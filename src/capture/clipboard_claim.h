#pragma once
// Two running copies of the program hear of the same clipboard change at the same moment; only one
// of them may take the picture, or it would be saved twice. The copies share one number, the last
// clipboard sequence number taken, in a small named memory block of the user's session.

#include <windows.h>

#include "win32/handles.h"

namespace pixgrab {

class ClipboardClaim {
public:
    ClipboardClaim();
    ClipboardClaim(const ClipboardClaim&) = delete;
    ClipboardClaim& operator=(const ClipboardClaim&) = delete;

    // True for the first copy that claims `sequence` (and again for that copy, which may have to
    // try more than once), false for every other. Without the shared block (the system refused it)
    // every claim succeeds: a lone copy loses nothing.
    bool Claim(DWORD sequence) noexcept;
    // The clipboard sequence number some copy of the program claimed last; 0 when none did.
    DWORD LastClaimed() const noexcept;

private:
    UniqueKernelHandle mapping_;
    UniqueMappedView view_;
};

}  // namespace pixgrab
