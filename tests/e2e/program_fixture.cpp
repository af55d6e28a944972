/*
 * Finds a control of a main window by its control ID, walking all its descendant windows and
 * stopping at the first match; null when no window has that ID.
 */
#include "e2e/program_fixture.h"

namespace pixgrab::e2e {

HWND FindControl(HWND main, UINT id) {
    struct Search {
        UINT id;
        HWND found;
    } search{id, nullptr};
    ::EnumChildWindows(
        main,
        [](HWND child, LPARAM parameter) -> BOOL {
            auto* s = reinterpret_cast<Search*>(parameter);
            if (static_cast<UINT>(::GetDlgCtrlID(child)) != s->id) return TRUE;
            s->found = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace pixgrab::e2e
