// Nothing written where it does not belong: a run that captures a few images and closes leaves
// only those captures behind, in the capture folder; nothing in the temporary folder, the user's
// application data, the drive roots or the working folder, and nothing in the settings store
// (the one setting is written only when the folder chooser accepts a folder).

#include <algorithm>
#include <map>

#include "e2e/program_fixture.h"
#include "support/image_files.h"
#include "support/test_pictures.h"
#include "win32/product.h"
#include "win32/text.h"

namespace pixgrab::e2e {
namespace {

// Path (or registry key and value) -> what it holds: size and last write for files.
using Snapshot = std::map<std::wstring, std::wstring>;

// Empty when the variable is unset (length 0), or when its value needs MAX_PATH or more
// characters, in which case the call returns the size it needs rather than a length.
std::wstring Folder(const wchar_t* variable) {
    wchar_t value[MAX_PATH];
    const DWORD length = ::GetEnvironmentVariableW(variable, value, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::wstring(value, length) : std::wstring();
}

// Drops trailing backslashes but never goes below three characters, so a drive root keeps its own:
// "C:\\Temp\\" becomes "C:\\Temp", and "C:\\" stays as it is.
std::wstring Trimmed(std::wstring path) {
    while (path.size() > 3 && path.back() == L'\\') path.pop_back();
    return path;
}

// The entries under `folder` down to `depth` levels, leaving out the folders in `skip`.
void AddTree(Snapshot& snapshot, const std::wstring& folder, int depth, const std::vector<std::wstring>& skip = {}) {
    const std::wstring base = Trimmed(folder);
    WIN32_FIND_DATAW entry;
    UniqueFind find(::FindFirstFileW((base + (base.back() == L'\\' ? L"*" : L"\\*")).c_str(), &entry));
    if (!find) return;
    do {
        const std::wstring name = entry.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::wstring path = base + (base.back() == L'\\' ? L"" : L"\\") + name;
        // Skip entries are matched case-insensitively against the whole built path, so they must
        // be given without a trailing backslash.
        if (std::any_of(skip.begin(), skip.end(), [&](const std::wstring& s) { return _wcsicmp(s.c_str(), path.c_str()) == 0; }))
            continue;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            snapshot[path] = L"<folder>";
            // Reparse points are recorded but not entered, so a junction cannot lead the walk into
            // another tree or back into this one.
            if (depth > 1 && !(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                AddTree(snapshot, path, depth - 1, skip);
        } else {
            // A file's entry holds its size and its last write time in 100-nanosecond units, so a
            // rewrite that keeps the same size still shows as changed.
            const ULARGE_INTEGER written{{entry.ftLastWriteTime.dwLowDateTime, entry.ftLastWriteTime.dwHighDateTime}};
            snapshot[path] = std::to_wstring((uint64_t{entry.nFileSizeHigh} << 32) | entry.nFileSizeLow) + L" bytes, " +
                             std::to_wstring(written.QuadPart);
        }
    } while (::FindNextFileW(find.get(), &entry));
}

void AddRegistryTree(Snapshot& snapshot, HKEY root, const std::wstring& path) {
    HKEY opened = nullptr;
    if (::RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return;
    const UniqueKey key(opened);
    // The key itself is recorded, so a key created empty still shows as new; every entry is
    // labelled HKCU whatever root is passed.
    snapshot[L"HKCU\\" + path] = L"<key>";
    // The lengths are in-out, so they are reset on each pass; the first call that does not succeed
    // ends the enumeration.
    for (DWORD index = 0;; ++index) {
        wchar_t name[16384];
        DWORD nameLength = 16384, type = 0;
        BYTE data[4096];
        DWORD dataLength = sizeof data;
        if (::RegEnumValueW(key.get(), index, name, &nameLength, nullptr, &type, data, &dataLength) != ERROR_SUCCESS)
            break;
        std::wstring held = std::to_wstring(type) + L":";
        // The value's type and every data byte, in decimal, make up the text that is compared, so
        // any change in type or content counts.
        for (DWORD i = 0; i < dataLength; ++i) held += std::to_wstring(data[i]) + L" ";
        snapshot[L"HKCU\\" + path + L" [" + std::wstring(name, nameLength) + L"]"] = held;
    }
    for (DWORD index = 0;; ++index) {
        wchar_t name[256];
        DWORD nameLength = 256;
        if (::RegEnumKeyExW(key.get(), index, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        AddRegistryTree(snapshot, root, path + L"\\" + std::wstring(name, nameLength));
    }
}

// What changed from `before` to `after`: new, changed and gone entries, one per line.
std::vector<std::wstring> Changes(const Snapshot& before, const Snapshot& after) {
    std::vector<std::wstring> changes;
    for (const auto& [path, held] : after) {
        const auto earlier = before.find(path);
        if (earlier == before.end()) {
            changes.push_back(L"new: " + path);
        } else if (earlier->second != held) {
            changes.push_back(L"changed: " + path);
        }
    }
    // A second pass over before finds what after no longer holds; the result comes in map order,
    // with new and changed entries before gone ones.
    for (const auto& [path, held] : before)
        if (!after.count(path)) changes.push_back(L"gone: " + path);
    return changes;
}

std::string Listed(const std::vector<std::wstring>& lines) {
    std::string text;
    for (const std::wstring& line : lines) text += "\n  " + NarrowUtf8(line);
    return text;
}

class FootprintEndToEnd : public ProgramTest {
protected:
    // Does nothing, so the test itself clears the setting, makes the copy and takes both snapshots
    // before it starts the program.
    void SetUp() override {}

    // Everything the program could touch, except its own copy's folder.
    Snapshot Elsewhere() const {
        Snapshot snapshot;
        // The parent of the copy's folder is left out of the temporary folders; ProgramFolder
        // checks the copy on its own.
        const std::wstring copyRoot = copy_->folder().substr(0, copy_->folder().find_last_of(L'\\'));
        AddTree(snapshot, Folder(L"TEMP"), 8, {copyRoot});
        // TMP is walked only when it names a different folder from TEMP, so the same tree is not
        // listed twice.
        if (Trimmed(Folder(L"TMP")) != Trimmed(Folder(L"TEMP"))) AddTree(snapshot, Folder(L"TMP"), 8, {copyRoot});
        AddTree(snapshot, Folder(L"APPDATA"), 8);
        // If TEMP lies under LOCALAPPDATA, it was already walked above with the copy's parent left
        // out; skipping it here keeps the copy out of this walk too.
        AddTree(snapshot, Folder(L"LOCALAPPDATA"), 8, {Trimmed(Folder(L"TEMP"))});
        wchar_t current[MAX_PATH];
        ::GetCurrentDirectoryW(MAX_PATH, current);
        AddTree(snapshot, current, 1);
        // The first three characters of the working folder, its drive root such as "C:\\", walked
        // one level deep.
        AddTree(snapshot, std::wstring(current, 3), 1);
        AddTree(snapshot, L"C:\\", 1);
        AddRegistryTree(snapshot, HKEY_CURRENT_USER, std::wstring(L"Software\\") + product::kMaker);
        return snapshot;
    }

    Snapshot ProgramFolder() const {
        Snapshot snapshot;
        AddTree(snapshot, copy_->folder(), 8);
        return snapshot;
    }
};

TEST_F(FootprintEndToEnd, ACaptureRunLeavesOnlyTheCapturesInTheCaptureFolder) {
    // The setting store and the clipboard are emptied before the snapshots, so the run starts with
    // nothing stored and nothing waiting to be captured.
    setting_.Clear();
    EmptyClipboardForTest();
    copy_ = std::make_unique<ProgramCopy>();
    const Snapshot programBefore = ProgramFolder();
    const Snapshot elsewhereBefore = Elsewhere();

    program_ = std::make_unique<RunningProgram>(copy_->exe());
    main_ = program_->WaitForWindow(MainWindow::kClassName);
    ASSERT_NE(main_, nullptr);
    // A JPEG of a single pixel, a BMP, and a JPEG again.
    PutPictureOnClipboard(SeededPicture(1, 1, 1));
    ASSERT_TRUE(WaitForCaptures(1));
    ::SendMessageW(Control(ids::bmpOption), BM_CLICK, 0, 0);
    PutPictureOnClipboard(SeededPicture(333, 77, 2));
    ASSERT_TRUE(WaitForCaptures(2));
    ::SendMessageW(Control(ids::jpegOption), BM_CLICK, 0, 0);
    PutPictureOnClipboard(SeededPicture(40, 30, 3));
    ASSERT_TRUE(WaitForCaptures(3));
    ::PostMessageW(main_, WM_CLOSE, 0, 0);
    // The after snapshots are taken only once the program has ended, so writes made while it
    // closes are seen.
    ASSERT_TRUE(program_->WaitForExit(std::chrono::seconds(15))) << "the program did not close";

    const std::vector<std::wstring> captures = Captures();
    ASSERT_EQ(captures.size(), 3u);
    // AddTree records the capture folder itself without a trailing backslash, then each capture as
    // folder plus name, so CaptureFolder() must end in a backslash.
    std::vector<std::wstring> expected = {L"new: " + Trimmed(CaptureFolder())};
    for (const std::wstring& name : captures) expected.push_back(L"new: " + CaptureFolder() + name);
    std::vector<std::wstring> changes = Changes(programBefore, ProgramFolder());
    std::sort(expected.begin(), expected.end());
    std::sort(changes.begin(), changes.end());
    EXPECT_EQ(changes, expected) << "in the program folder:" << Listed(changes);

    const std::vector<std::wstring> elsewhere = Changes(elsewhereBefore, Elsewhere());
    EXPECT_TRUE(elsewhere.empty()) << "outside the capture folder:" << Listed(elsewhere);

    int singlePixels = 0;
    for (const std::wstring& name : captures) {
        // Only names ending in lower-case ".jpg" are read; of the two JPEG captures, only the 1 by
        // 1 picture should decode to a single pixel.
        if (name.size() < 4 || name.compare(name.size() - 4, 4, L".jpg") != 0) continue;
        const testing::JpegFile jpeg = testing::ReadJpegFile(CaptureFolder() + name);
        singlePixels += jpeg.image.width == 1 && jpeg.image.height == 1;
    }
    EXPECT_EQ(singlePixels, 1) << "the single pixel's JPEG";
}

}  // namespace
}  // namespace pixgrab::e2e
