#pragma once
// What a process holds, for tests that look for leaks: the Windows counters, and under Wine (where
// those read 0) the Linux process's own figures.

#include <windows.h>

#include <string>

namespace pixgrab::testing {

struct ProcessFigures {
    DWORD gdiObjects = 0;
    DWORD userObjects = 0;
    DWORD handles = 0;
    long long memoryKb = -1;  // RssAnon of the Linux process under Wine, private bytes on Windows; -1 unknown
    int descriptors = -1;     // open file descriptors of the Linux process, under Wine only
};

// Figures of a process of this machine; `process` needs PROCESS_QUERY_INFORMATION.
ProcessFigures MeasureProcess(HANDLE process);

// One line for the test's output.
std::string DescribeFigures(const ProcessFigures& figures);

}  // namespace pixgrab::testing
