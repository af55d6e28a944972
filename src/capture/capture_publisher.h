#pragma once
// How a capture file appears in the capture folder: written under a temporary name of the
// program's own, read back, and only then given its name, which is never taken from another file.
// A capture therefore appears complete and verified, or not at all.

#include <cstdint>
#include <span>
#include <string>

namespace pixgrab {

// Writes `bytes` into a new file `stem` + `extension`, or `stem` + " (2)" + `extension`, " (3)"...
// when that name is taken, even by a file made at the same moment by another program. Returns the
// path. Throws Error with the system's message; no temporary file stays behind.
std::wstring PublishCaptureFile(std::span<const uint8_t> bytes, const std::wstring& folder, const std::wstring& stem,
                                const wchar_t* extension);

// The name pattern of the temporary files, "~VexaPixgrab-<process>-<number>.tmp".
std::wstring CaptureTempFilePattern();

// Removes the temporary files a crashed run of the program left in `folder`: those of processes
// that are no longer running, and nothing else. Returns how many it removed.
int RemoveCaptureLeftovers(const std::wstring& folder);

}  // namespace pixgrab
