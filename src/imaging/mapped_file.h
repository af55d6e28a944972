#pragma once
// A file's bytes, read-only, through a mapping: nothing is copied, and only the pages a decoder
// touches are read. While the view is held the file cannot be cut shorter, so the bytes stay there;
// others may still read, write or delete it, as they could while the loader read it before.

#include <cstdint>
#include <span>
#include <string>

#include "win32/handles.h"

namespace pixgrab {

class MappedFile {
public:
    // Throws Error: "The file was not found", "The file cannot be opened" (with the system's
    // reason), "The file is empty".
    explicit MappedFile(const std::wstring& path);

    std::span<const uint8_t> bytes() const noexcept { return {static_cast<const uint8_t*>(view_.get()), size_}; }

private:
    UniqueMappedView view_;
    size_t size_ = 0;
};

}  // namespace pixgrab
