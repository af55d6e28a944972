#include "ui/watched_file_list.h"

#include <algorithm>

#include "win32/errors.h"
#include "win32/paths.h"

namespace pixgrab {

std::vector<FileListEdit> EditsFromChanges(const std::wstring& folder, const NamePattern& pattern,
                                           const std::vector<FolderChange>& changes) {
    using Kind = FolderChange::Kind;
    std::vector<FileListEdit> edits;
    // Whether a name is listed is asked of the folder as it is now, not as it was at the change:
    // a name that came and went within one batch is never shown, and a later batch brings the rest.
    const auto listed = [&](const std::wstring& name) { return IsListedFile(folder, name, pattern); };
    for (size_t i = 0; i < changes.size(); ++i) {
        const FolderChange& change = changes[i];
        switch (change.kind) {
            case Kind::Added:
                if (listed(change.name)) edits.push_back({FileListEdit::Kind::Add, change.name, {}});
                break;
            case Kind::Removed:
                edits.push_back({FileListEdit::Kind::Remove, change.name, {}});
                break;
            case Kind::Modified:
                // Attributes changed: a file made hidden leaves the list, one made visible joins it.
                edits.push_back({listed(change.name) ? FileListEdit::Kind::Add : FileListEdit::Kind::Remove, change.name, {}});
                break;
            case Kind::RenamedFrom:
                if (i + 1 < changes.size() && changes[i + 1].kind == Kind::RenamedTo) {
                    const std::wstring& newName = changes[++i].name;
                    if (listed(newName)) {
                        edits.push_back({FileListEdit::Kind::Rename, change.name, newName});
                    } else {
                        edits.push_back({FileListEdit::Kind::Remove, change.name, {}});
                    }
                } else {
                    edits.push_back({FileListEdit::Kind::Remove, change.name, {}});  // moved out of the folder
                }
                break;
            case Kind::RenamedTo:  // moved in from elsewhere
                if (listed(change.name)) edits.push_back({FileListEdit::Kind::Add, change.name, {}});
                break;
        }
    }
    return edits;
}

WatchedFileList::WatchedFileList(HWND listBox, HWND window, std::wstring pattern)
    : list_(listBox, std::move(pattern)), window_(window), reader_(std::make_unique<TaskThread>()) {}

WatchedFileList::~WatchedFileList() { Stop(); }

void WatchedFileList::Stop() {
    stopped_ = true;
    watch_.reset();
    if (reader_) reader_->Stop();
}

void WatchedFileList::PostToWindow(std::function<void()> task) {
    window_.Post([alive = std::weak_ptr<int>(alive_), this, task = std::move(task)] {
        if (alive.expired() || stopped_) return;
        task();
    });
}

void WatchedFileList::SetPath(const std::wstring& folder) {
    if (stopped_) return;
    const bool sameFolder = started_ && SameFolder(folder, list_.path());
    started_ = true;
    if (!sameFolder) {
        ++generation_;
        queued_.clear();
        filling_.reset();
        list_.StartFill(folder);
    }
    // Watched before it is read, so that nothing done in between is missed: a change both read and
    // reported is applied twice, which changes nothing the second time.
    Watch(folder);
    Read(folder, sameFolder);
}

void WatchedFileList::Watch(const std::wstring& folder) {
    watch_.reset();
    const unsigned generation = generation_;
    auto sink = [this, generation, folder, pattern = NamePattern(list_.pattern())](std::vector<FolderChange> changes,
                                                                                   bool lost) {
        // On the watch's thread: the folder is asked about the names here, never on the window's.
        if (lost) {
            PostToWindow([this, generation] { OnLost(generation); });
            return;
        }
        std::vector<FileListEdit> edits = EditsFromChanges(folder, pattern, changes);
        for (size_t at = 0; at < edits.size(); at += kEditSlice) {
            const auto first = edits.begin() + static_cast<ptrdiff_t>(at);
            const auto last = edits.begin() + static_cast<ptrdiff_t>(std::min(edits.size(), at + kEditSlice));
            PostToWindow([this, generation, slice = std::vector<FileListEdit>(first, last)]() mutable {
                OnEdits(generation, std::move(slice));
            });
        }
    };
    try {
        watch_ = std::make_unique<FolderWatch>(folder, std::move(sink));
    } catch (const Error&) {
        // A folder that is not there yet (the first capture makes it) or cannot be read: the list
        // shows what a read finds, and a capture saved there starts the watch.
    }
}

void WatchedFileList::Read(const std::wstring& folder, bool sameFolder) {
    loading_ = true;
    readAgain_ = false;
    const unsigned generation = generation_;
    reader_->Post([this, generation, folder, sameFolder, pattern = list_.pattern()] {
        // On the reader's thread: nothing of the list is touched here.
        auto names = ListMatchingFiles(folder, pattern);
        PostToWindow([this, generation, folder, sameFolder, names = std::move(names)]() mutable {
            OnRead(generation, folder, std::move(names), sameFolder);
        });
    });
}

void WatchedFileList::OnRead(unsigned generation, const std::wstring& folder, std::vector<std::wstring> names,
                             bool sameFolder) {
    if (generation != generation_) return;
    if (sameFolder) {
        list_.SetListing(folder, std::move(names));
        FinishLoading();
        return;
    }
    filling_ = std::make_shared<const std::vector<std::wstring>>(std::move(names));
    filled_ = 0;
    FillSlice(generation);
}

void WatchedFileList::FillSlice(unsigned generation) {
    if (generation != generation_ || !filling_) return;
    const size_t count = std::min(kFillSlice, filling_->size() - filled_);
    list_.Append(std::span<const std::wstring>(filling_->data() + filled_, count));
    filled_ += count;
    if (filled_ < filling_->size()) {
        PostToWindow([this, generation] { FillSlice(generation); });
        return;
    }
    filling_.reset();
    FinishLoading();
}

void WatchedFileList::FinishLoading() {
    if (readAgain_) {
        Read(list_.path(), true);
        return;
    }
    loading_ = false;
    std::vector<FileListEdit> queued = std::move(queued_);
    queued_.clear();
    list_.Apply(queued);
}

void WatchedFileList::OnEdits(unsigned generation, std::vector<FileListEdit> edits) {
    if (generation != generation_) return;
    if (loading_) {
        queued_.insert(queued_.end(), std::make_move_iterator(edits.begin()), std::make_move_iterator(edits.end()));
        return;
    }
    list_.Apply(edits);
}

void WatchedFileList::OnLost(unsigned generation) {
    if (generation != generation_) return;
    if (loading_) {
        readAgain_ = true;
        return;
    }
    Read(list_.path(), true);
}

void WatchedFileList::AddFile(const std::wstring& path) {
    if (stopped_ || !started_ || !SameFolder(FolderOfFilePath(path), list_.path())) return;
    const size_t slash = path.find_last_of(L"\\/");
    const std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    OnEdits(generation_, {{FileListEdit::Kind::Add, name, {}}});
    if (!watch_ || !watch_->watching()) {
        Rewatch();
        return;
    }
    // Wine ends no watch when its folder goes, and the capture may have made the folder anew:
    // whether the watch still stands is asked off the window's thread, which only hears of a change.
    reader_->Post([this, identity = watch_->identity(), generation = generation_] {
        if (StillTheFolder(identity)) return;
        PostToWindow([this, generation] {
            if (generation == generation_) Rewatch();
        });
    });
}

void WatchedFileList::Rewatch() {
    Watch(list_.path());
    if (watch_ && !loading_) Read(list_.path(), true);
}

void WatchedFileList::RemoveName(const std::wstring& name) {
    if (stopped_) return;
    OnEdits(generation_, {{FileListEdit::Kind::Remove, name, {}}});
}

}  // namespace pixgrab
