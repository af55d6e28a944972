#pragma once
// The capture folder on disk.

#include <string>

namespace pixgrab {

// Creates `folder` and any missing parents. Throws Error when a part cannot be created or is a file.
void CreateFolderTree(const std::wstring& folder);

}  // namespace pixgrab
