#pragma once
// One folder watched, on a thread of its own, through the system's change notifications
// (ReadDirectoryChangesW): names that come, go, are renamed or change their attributes, reported as
// they happen. Nothing is polled: the thread sleeps until the system or the owner wakes it.

#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "win32/handles.h"

namespace pixgrab {

// Which folder a path led to when it was watched: its volume and its file index.
struct FolderIdentity {
    std::wstring path;
    DWORD volume = 0;
    DWORD indexHigh = 0;
    DWORD indexLow = 0;
};

// The path still leads to that folder: it was neither taken away nor replaced by another of the
// same name. Asks the file system, so it costs a few calls: not for the window's thread.
bool StillTheFolder(const FolderIdentity& identity);

struct FolderChange {
    enum class Kind { Added, Removed, Modified, RenamedFrom, RenamedTo };
    Kind kind;
    std::wstring name;  // within the folder
    friend bool operator==(const FolderChange&, const FolderChange&) = default;
};

class FolderWatch {
public:
    // Called on the watcher's thread with each batch of changes, in the order they happened. `lost`
    // says the system could not keep up (too many changes at once) or the folder went away: what
    // happened since the last batch is unknown and the folder must be read again. After a batch
    // whose folder went away no more come.
    using Sink = std::function<void(std::vector<FolderChange> changes, bool lost)>;

    // Starts watching `folder`. Throws Error when it cannot be watched (missing, not a folder, no
    // rights).
    FolderWatch(const std::wstring& folder, Sink sink);
    // Stops the thread and waits for it; no batch is reported after this returns.
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // False once the system ended the watch, as Windows does when the folder goes away.
    bool watching() const noexcept { return watching_.load(); }
    // The folder watched. Wine ends no watch when its folder goes: a folder deleted and made again
    // under the same name is another folder, with no watch on it (see StillTheFolder).
    const FolderIdentity& identity() const noexcept { return identity_; }

private:
    void Run() noexcept;
    // Asks the system for the next changes; from the first call on, it keeps them until read.
    bool Issue();
    bool Ask();
    // One wait for the changes asked for; false once the thread should end.
    bool WaitForChanges();
    void Report(std::vector<FolderChange> changes, bool lost) noexcept;

    Sink sink_;
    UniqueFile directory_;
    UniqueKernelHandle changed_;  // the read's completion event
    UniqueKernelHandle stop_;
    OVERLAPPED overlapped_{};  // the read under way
    FolderIdentity identity_;
    std::vector<DWORD> buffer_;  // DWORD-aligned, as the system requires
    std::atomic<bool> watching_{true};
    std::thread thread_;
};

// The records of one ReadDirectoryChangesW buffer as changes.
std::vector<FolderChange> ParseFolderChanges(const void* buffer, size_t bytes);

}  // namespace pixgrab
