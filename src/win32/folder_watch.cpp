#include "win32/folder_watch.h"

#include <cstring>

#include "win32/errors.h"
#include "win32/paths.h"

namespace pixgrab {
namespace {

// Names coming and going, and hidden or system attributes set or cleared. Writes into a file are
// left out: a capture being written would report every block.
constexpr DWORD kWatched = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_ATTRIBUTES;
// 64 KiB holds about a thousand changes of capture-sized names; the system's limit for a folder
// on a network share.
constexpr size_t kBufferBytes = 64 * 1024;

FolderChange::Kind KindOf(DWORD action) {
    switch (action) {
        case FILE_ACTION_ADDED: return FolderChange::Kind::Added;
        case FILE_ACTION_REMOVED: return FolderChange::Kind::Removed;
        case FILE_ACTION_RENAMED_OLD_NAME: return FolderChange::Kind::RenamedFrom;
        case FILE_ACTION_RENAMED_NEW_NAME: return FolderChange::Kind::RenamedTo;
        default: return FolderChange::Kind::Modified;
    }
}

UniqueKernelHandle NewEvent(bool manualReset) {
    UniqueKernelHandle event(::CreateEventW(nullptr, manualReset, FALSE, nullptr));
    if (!event) ThrowLastError(L"CreateEventW");
    return event;
}

// The folder's identity as the open handle has it; false when the handle is no folder's.
bool IdentityOf(HANDLE folder, FolderIdentity& identity) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (!::GetFileInformationByHandle(folder, &information)) return false;
    identity.volume = information.dwVolumeSerialNumber;
    identity.indexHigh = information.nFileIndexHigh;
    identity.indexLow = information.nFileIndexLow;
    return (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

bool StillTheFolder(const FolderIdentity& identity) {
    const UniqueFile now(::CreateFileW(WithLongPathPrefix(identity.path).c_str(), FILE_READ_ATTRIBUTES,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    FolderIdentity found;
    return now && IdentityOf(now.get(), found) && found.volume == identity.volume &&
           found.indexHigh == identity.indexHigh && found.indexLow == identity.indexLow;
}

std::vector<FolderChange> ParseFolderChanges(const void* buffer, size_t bytes) {
    std::vector<FolderChange> changes;
    const auto* first = static_cast<const unsigned char*>(buffer);
    for (size_t offset = 0; offset + offsetof(FILE_NOTIFY_INFORMATION, FileName) <= bytes;) {
        FILE_NOTIFY_INFORMATION record;
        std::memcpy(&record, first + offset, offsetof(FILE_NOTIFY_INFORMATION, FileName));
        const size_t nameAt = offset + offsetof(FILE_NOTIFY_INFORMATION, FileName);
        if (nameAt + record.FileNameLength > bytes) break;  // a record cut short: nothing more to trust
        std::wstring name(record.FileNameLength / sizeof(wchar_t), L'\0');
        std::memcpy(name.data(), first + nameAt, name.size() * sizeof(wchar_t));
        changes.push_back({KindOf(record.Action), std::move(name)});
        if (record.NextEntryOffset == 0) break;
        offset += record.NextEntryOffset;
    }
    return changes;
}

FolderWatch::FolderWatch(const std::wstring& folder, Sink sink)
    : sink_(std::move(sink)), buffer_(kBufferBytes / sizeof(DWORD)) {
    directory_.reset(::CreateFileW(WithLongPathPrefix(folder).c_str(), FILE_LIST_DIRECTORY,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr));
    if (!directory_) ThrowLastError(L"Cannot watch " + folder);
    identity_.path = folder;
    if (!IdentityOf(directory_.get(), identity_)) ThrowWin32Error(L"Cannot watch " + folder, ERROR_DIRECTORY);
    changed_ = NewEvent(true);
    stop_ = NewEvent(true);
    // The first read is asked for here, before the constructor returns: changes are kept only from
    // then on, and the owner reads the folder only once its watch stands.
    if (!Issue()) ThrowLastError(L"Cannot watch " + folder);
    thread_ = std::thread([this] { Run(); });
}

FolderWatch::~FolderWatch() {
    ::SetEvent(stop_.get());
    if (thread_.joinable()) thread_.join();
}

void FolderWatch::Run() noexcept {
    while (WaitForChanges()) {
    }
    watching_ = false;
}

bool FolderWatch::Issue() {
    overlapped_ = OVERLAPPED{};
    overlapped_.hEvent = changed_.get();
    ::ResetEvent(changed_.get());
    return ::ReadDirectoryChangesW(directory_.get(), buffer_.data(), static_cast<DWORD>(buffer_.size() * sizeof(DWORD)),
                                   FALSE, kWatched, nullptr, &overlapped_, nullptr) != FALSE;
}

bool FolderWatch::WaitForChanges() {
    const HANDLE waits[] = {changed_.get(), stop_.get()};
    const DWORD woken = ::WaitForMultipleObjects(2, waits, FALSE, INFINITE);
    if (woken != WAIT_OBJECT_0) {
        // The read must end before its buffer and event may go.
        ::CancelIoEx(directory_.get(), &overlapped_);
        DWORD ignored = 0;
        ::GetOverlappedResult(directory_.get(), &overlapped_, &ignored, TRUE);
        return false;
    }
    DWORD bytes = 0;
    if (!::GetOverlappedResult(directory_.get(), &overlapped_, &bytes, FALSE)) {
        const DWORD error = ::GetLastError();
        Report({}, true);
        // Too many changes for the buffer, or the read ended with the thread that asked for it
        // first: the watch goes on. Anything else ends it.
        return (error == ERROR_NOTIFY_ENUM_DIR || error == ERROR_OPERATION_ABORTED) && Ask();
    }
    if (bytes == 0) {
        // No bytes: the system dropped the changes it could not hold, or the folder itself went.
        Report({}, true);
        return ::GetFileAttributesW(WithLongPathPrefix(identity_.path).c_str()) != INVALID_FILE_ATTRIBUTES && Ask();
    }
    // The next read is asked for before these changes are handed on, so none falls in between.
    std::vector<FolderChange> changes = ParseFolderChanges(buffer_.data(), bytes);
    const bool asked = Ask();
    Report(std::move(changes), false);
    return asked;
}

// The next read; when the system refuses it (the folder is gone, or no longer readable) the
// owner reads the folder again and finds out.
bool FolderWatch::Ask() {
    if (Issue()) return true;
    Report({}, true);
    return false;
}

void FolderWatch::Report(std::vector<FolderChange> changes, bool lost) noexcept {
    try {
        sink_(std::move(changes), lost);
    } catch (...) {
        // The owner handles its own failures; one that escapes must not end the watch.
    }
}

}  // namespace pixgrab
