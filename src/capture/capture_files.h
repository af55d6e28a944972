#pragma once
// The file system as the capture cycle uses it.

#include <string>

#include "capture/capture_cycle.h"

namespace pixgrab {

class SystemFiles : public CaptureFiles {
public:
    bool Exists(const std::wstring& path) override;
    void EnsureFolder(const std::wstring& folder) override;
};

// Creates `folder` and any missing parents. Throws Error when a part cannot be created or is a file.
void CreateFolderTree(const std::wstring& folder);

}  // namespace pixgrab
