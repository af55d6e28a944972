#pragma once
// The file list kept in step with its folder. The folder is read on a thread of its own and the box
// filled a slice at a time, so a folder of 100,000 files never stops the window; a watch on the
// folder adds, removes and renames names as other programs change it, through the system's change
// notifications; a file the program writes itself is put in its place without reading the folder.

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/file_list.h"
#include "win32/folder_watch.h"
#include "win32/task_queue.h"

namespace pixgrab {

class WatchedFileList {
public:
    // Names read or reported at most this many to a window task, so the window answers in between.
    static constexpr size_t kFillSlice = 5000;
    static constexpr size_t kEditSlice = 250;

    // `window` receives the results as posted tasks: it must route kWindowTaskMessage to
    // WindowTasks::Run. The list starts with no folder.
    WatchedFileList(HWND listBox, HWND window, std::wstring pattern);
    // Stop().
    ~WatchedFileList();
    WatchedFileList(const WatchedFileList&) = delete;
    WatchedFileList& operator=(const WatchedFileList&) = delete;

    // Another folder empties the list at once and fills it once read; the same folder is read again,
    // keeping the scroll position and the selected name.
    void SetPath(const std::wstring& folder);
    const std::wstring& path() const noexcept { return list_.path(); }

    // A file the program wrote (a full path): put in its place when it is in the list's folder. A
    // folder that the write has only now made is watched from now on, and read once.
    void AddFile(const std::wstring& path);
    // A name the program removed, or found gone.
    void RemoveName(const std::wstring& name);

    std::wstring SelectedName() const { return list_.SelectedName(); }
    bool Select(const std::wstring& name) { return list_.Select(name); }
    const std::vector<std::wstring>& names() const noexcept { return list_.names(); }
    // No reading or filling is under way: what the list shows is the folder as last read, with
    // every change reported since.
    bool Settled() const noexcept { return !loading_; }
    // The folder shown is watched: there is a watch, the system has not ended it, and the folder is
    // the one it was made on.
    bool Watching() const { return watch_ && watch_->watching() && StillTheFolder(watch_->identity()); }

    // Ends the watch and the reading; the list keeps what it shows and changes no more.
    void Stop();

private:
    void Watch(const std::wstring& folder);
    // A new watch on the folder shown, and the folder read again, when it can be watched now.
    void Rewatch();
    void Read(const std::wstring& folder, bool sameFolder);
    void OnRead(unsigned generation, const std::wstring& folder, std::vector<std::wstring> names, bool sameFolder);
    void FillSlice(unsigned generation);
    void FinishLoading();
    void OnEdits(unsigned generation, std::vector<FileListEdit> edits);
    void OnLost(unsigned generation);
    // Runs `task` on the window's thread, unless this list is gone or stopped by then. Called from
    // any thread: the watch's, the reader's and the window's own.
    void PostToWindow(std::function<void()> task);

    FileList list_;
    WindowTasks window_;
    std::unique_ptr<TaskThread> reader_;
    std::unique_ptr<FolderWatch> watch_;
    // Tasks already posted to the window hold it weakly: they do nothing once the list is gone.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    bool started_ = false;
    bool stopped_ = false;
    unsigned generation_ = 0;  // one per folder shown, so late results of an earlier one are dropped
    bool loading_ = false;
    bool readAgain_ = false;  // changes were lost while a read was under way
    std::vector<FileListEdit> queued_;  // changes that came while reading or filling
    std::shared_ptr<const std::vector<std::wstring>> filling_;
    size_t filled_ = 0;
};

// The list edits that folder changes make, for the files of `folder` that `pattern` takes: names
// that came (and are still there, of a listed kind), went, or were renamed.
std::vector<FileListEdit> EditsFromChanges(const std::wstring& folder, const NamePattern& pattern,
                                           const std::vector<FolderChange>& changes);

}  // namespace pixgrab
