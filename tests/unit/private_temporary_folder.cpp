/*
 * Points TMP at a folder made for the test and puts the earlier value back on destruction. Remove
 * and Restore delete and remake that folder while TMP still names it.
 */
#include "unit/private_temporary_folder.h"

#include <windows.h>

#include "win32/errors.h"

namespace pixgrab::testing {

PrivateTemporaryFolder::PrivateTemporaryFolder(std::wstring path) : path_(std::move(path)) {
    wchar_t previous[MAX_PATH];
    const DWORD length = ::GetEnvironmentVariableW(L"TMP", previous, MAX_PATH);
    // Zero, or a length of MAX_PATH or more, keeps no previous value, so the destructor then
    // deletes TMP.
    if (length > 0 && length < MAX_PATH) previous_.emplace(previous, length);
    if (!::CreateDirectoryW(path_.c_str(), nullptr)) ThrowLastError(L"cannot create " + path_);
    if (!::SetEnvironmentVariableW(L"TMP", path_.c_str())) ThrowLastError(L"cannot point TMP at " + path_);
}

PrivateTemporaryFolder::~PrivateTemporaryFolder() {
    ::SetEnvironmentVariableW(L"TMP", previous_ ? previous_->c_str() : nullptr);
}

bool PrivateTemporaryFolder::Remove() { return ::RemoveDirectoryW(path_.c_str()) != FALSE; }

void PrivateTemporaryFolder::Restore() { ::CreateDirectoryW(path_.c_str(), nullptr); }

}  // namespace pixgrab::testing
