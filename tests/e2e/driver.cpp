/*
 * Test-side driving of the program as a separate process. It sets up a copy of the executable with
 * its companion files in a fresh temporary folder, starts it, and finds its windows by class.
 * Tests then feed it through the real clipboard and observe the files, registry value, window text
 * and screen pixels that result. Setup steps that cannot go on throw std::runtime_error through
 * Fail, with the Windows error code appended. Waiting is done by polling: WaitUntil checks a
 * condition every 100 ms up to a deadline, and WaitForWindow, WaitForMessageBox and RunUnixCommand
 * are built on it.
 */
#include "e2e/driver.h"

#include <algorithm>
#include <stdexcept>
#include <thread>

#include "win32/text.h"

namespace pixgrab::e2e {
namespace {

// The HKEY_CURRENT_USER key and value that SettingGuard reads, writes and clears.
constexpr wchar_t kSettingKey[] = L"Software\\DidaDiverez\\ruta";
constexpr wchar_t kSettingValue[] = L"imagenes";

// GetLastError is read while the message is built, so Fail must be called straight after the
// failing call, before anything else can overwrite the error code.
[[noreturn]] void Fail(const std::wstring& what) {
    throw std::runtime_error(NarrowUtf8(what + L" (error " + std::to_wstring(::GetLastError()) + L")"));
}

// FALSE lets the copy overwrite an existing destination file.
void CopyOrFail(const std::wstring& from, const std::wstring& to) {
    if (!::CopyFileW(from.c_str(), to.c_str(), FALSE)) Fail(L"cannot copy " + from + L" to " + to);
}

class ClipboardScope {
public:
    // The program under test may hold the clipboard open at that moment. Opening is tried 100
    // times, 20 ms apart (about 2 s), with no owner window, before failing.
    ClipboardScope() {
        for (int attempt = 0; attempt < 100 && !open_; ++attempt) {
            open_ = ::OpenClipboard(nullptr) != FALSE;
            if (!open_) ::Sleep(20);
        }
        if (!open_) Fail(L"the clipboard cannot be opened");
    }
    ClipboardScope(const ClipboardScope&) = delete;
    ClipboardScope& operator=(const ClipboardScope&) = delete;
    // The destructor runs only when the constructor did not throw, so CloseClipboard always pairs
    // with a successful OpenClipboard.
    ~ClipboardScope() { ::CloseClipboard(); }

private:
    bool open_ = false;
};

}  // namespace

// The folder of the running test executable, without a trailing backslash. ProgramCopy takes the
// program's files from here.
std::wstring BinFolder() {
    std::wstring path(MAX_PATH, L'\0');
    DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    path.resize(length);
    return path.substr(0, path.find_last_of(L'\\'));
}

TempFolder::TempFolder(const std::wstring& hint) {
    wchar_t base[MAX_PATH];
    ::GetTempPathW(MAX_PATH, base);
    // The counter is shared by every TempFolder in this process, giving names like
    // "<temp>vpg-program-1234-1". GetTempPathW's result ends in a backslash, so the hint is
    // appended directly. When a name already exists the counter moves on and tries again; any
    // other error throws.
    static unsigned counter = 0;
    for (;;) {
        path_ = std::wstring(base) + hint + L"-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                std::to_wstring(++counter);
        if (::CreateDirectoryW(path_.c_str(), nullptr)) break;
        if (::GetLastError() != ERROR_ALREADY_EXISTS) Fail(L"cannot create " + path_);
    }
}

// Removal errors are ignored, so a destructor never throws.
TempFolder::~TempFolder() { RemoveTree(path_); }

// Works depth first. Attributes are reset first so read-only entries can be deleted, subfolders
// are emptied recursively, and the folder itself is removed last. Failures are ignored, leaving
// whatever could not be removed.
void RemoveTree(const std::wstring& path) {
    WIN32_FIND_DATAW entry;
    UniqueFind find(::FindFirstFileW((path + L"\\*").c_str(), &entry));
    if (find) {
        do {
            std::wstring name = entry.cFileName;
            if (name == L"." || name == L"..") continue;
            std::wstring child = path + L"\\" + name;
            ::SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(child);
            } else {
                ::DeleteFileW(child.c_str());
            }
        } while (::FindNextFileW(find.get(), &entry));
    }
    // The search handle is closed first, so no handle into the folder stays open while it is
    // removed.
    find.reset();
    ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    ::RemoveDirectoryW(path.c_str());
}

void WriteFileBytes(const std::wstring& path, const std::string& bytes) {
    // CREATE_ALWAYS replaces any existing file. A share mode of 0 keeps other openers out while it
    // is written.
    UniqueFile file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) Fail(L"cannot create " + path);
    DWORD written = 0;
    // Empty bytes give an empty file without calling WriteFile. A short write counts as a failure.
    if (!bytes.empty() && (!::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
                           written != bytes.size())) {
        Fail(L"cannot write " + path);
    }
}

std::string ReadFileBytes(const std::wstring& path) {
    // A missing file reads as empty, which lets a caller poll until a file appears, as
    // RunUnixCommand does with its status file.
    if (!FileExists(path)) return {};
    // Read and write sharing lets the file be read while another process still has it open for
    // writing.
    UniqueFile file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) Fail(L"cannot open " + path);
    LARGE_INTEGER size{};
    ::GetFileSizeEx(file.get(), &size);
    std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
    DWORD read = 0;
    if (!bytes.empty() && !::ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr)) {
        Fail(L"cannot read " + path);
    }
    // The result is cut to the bytes actually read, in case the file shrank after its size was
    // taken.
    bytes.resize(read);
    return bytes;
}

bool FileExists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Returns plain files only, sorted by name, for a folder given with or without a trailing
// backslash. A missing folder gives an empty list.
std::vector<std::wstring> FilesIn(const std::wstring& folder) {
    std::vector<std::wstring> names;
    std::wstring pattern = folder;
    if (!pattern.empty() && pattern.back() != L'\\') pattern += L'\\';
    WIN32_FIND_DATAW entry;
    UniqueFind find(::FindFirstFileW((pattern + L"*").c_str(), &entry));
    if (!find) return names;
    do {
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(entry.cFileName);
    } while (::FindNextFileW(find.get(), &entry));
    std::sort(names.begin(), names.end());
    return names;
}

ProgramCopy::ProgramCopy() : ProgramCopy(Options{}) {}

ProgramCopy::ProgramCopy(const Options& options) : temp_(L"vpg-program") {
    folder_ = temp_.path() + L"\\" + options.subfolder;
    if (!::CreateDirectoryW(folder_.c_str(), nullptr)) Fail(L"cannot create " + folder_);
    const std::wstring bin = BinFolder();
    CopyOrFail(bin + L"\\VexaPixgrab.exe", exe());
    if (options.withEncoder) CopyOrFail(bin + L"\\DIjpg.dll", folder_ + L"\\DIjpg.dll");
    if (options.languageFile) {
        if (!options.languageFile->empty()) WriteFileBytes(folder_ + L"\\idioma.lng", *options.languageFile);
    } else {
        CopyOrFail(bin + L"\\idioma.lng", folder_ + L"\\idioma.lng");
    }
    // The help page is copied only when it exists beside the test binary, so builds without it
    // still run.
    if (FileExists(bin + L"\\ayuda\\ayuda.htm")) {
        ::CreateDirectoryW((folder_ + L"\\ayuda").c_str(), nullptr);
        CopyOrFail(bin + L"\\ayuda\\ayuda.htm", folder_ + L"\\ayuda\\ayuda.htm");
    }
}

// Records the value, or its absence, at construction. The destructor writes it back or deletes the
// value, so each test leaves the setting as it found it.
SettingGuard::SettingGuard() { saved_ = Get(); }

SettingGuard::~SettingGuard() {
    if (saved_) {
        Set(*saved_);
    } else {
        Clear();
    }
}

// Errors are ignored, so clearing an absent value is not a failure.
void SettingGuard::Clear() { ::RegDeleteKeyValueW(HKEY_CURRENT_USER, kSettingKey, kSettingValue); }

void SettingGuard::Set(const std::wstring& value) {
    LSTATUS status = ::RegSetKeyValueW(HKEY_CURRENT_USER, kSettingKey, kSettingValue, REG_SZ, value.c_str(),
                                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    if (status != ERROR_SUCCESS) Fail(L"cannot store the capture folder setting");
}

std::optional<std::wstring> SettingGuard::Get() const {
    DWORD bytes = 0;
    // The first call passes no buffer and only asks for the size in bytes, terminator included. An
    // absent value gives nullopt.
    if (::RegGetValueW(HKEY_CURRENT_USER, kSettingKey, kSettingValue, RRF_RT_REG_SZ, nullptr, nullptr, &bytes) !=
        ERROR_SUCCESS) {
        return std::nullopt;
    }
    std::wstring value(bytes / sizeof(wchar_t), L'\0');
    if (::RegGetValueW(HKEY_CURRENT_USER, kSettingKey, kSettingValue, RRF_RT_REG_SZ, nullptr, value.data(), &bytes) !=
        ERROR_SUCCESS) {
        return std::nullopt;
    }
    // Cuts at the first null. "C:\x" comes back as 10 bytes, which is 5 characters counting the
    // terminator, and is trimmed to 4.
    value.resize(wcsnlen(value.c_str(), value.size()));
    return value;
}

RunningProgram::RunningProgram(const std::wstring& exe) {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    // The path is quoted so spaces are allowed, and no arguments follow. CreateProcessW needs a
    // writable command line, hence data() of a std::wstring.
    std::wstring commandLine = L"\"" + exe + L"\"";
    if (!::CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &info)) {
        Fail(L"cannot start " + exe);
    }
    ::CloseHandle(info.hThread);
    process_.reset(info.hProcess);
    processId_ = info.dwProcessId;
    ::WaitForInputIdle(info.hProcess, 10000);
}

RunningProgram::~RunningProgram() {
    // A program still running when the object goes, for example after a failed assertion, is
    // terminated with exit code 99 rather than left behind.
    if (!HasExited()) Kill();
}

// EnumWindows visits top-level windows only. The first window owned by this process whose class
// matches case-insensitively is returned, and returning FALSE stops the walk. visibleOnly skips
// hidden windows. The result is nullptr when none matches.
HWND RunningProgram::FindWindowOfClass(const wchar_t* className, bool visibleOnly) const {
    struct Search {
        DWORD processId;
        const wchar_t* className;
        bool visibleOnly;
        HWND found;
    } search{processId_, className, visibleOnly, nullptr};
    ::EnumWindows(
        [](HWND window, LPARAM parameter) -> BOOL {
            auto* s = reinterpret_cast<Search*>(parameter);
            DWORD owner = 0;
            ::GetWindowThreadProcessId(window, &owner);
            if (owner != s->processId) return TRUE;
            if (s->visibleOnly && !::IsWindowVisible(window)) return TRUE;
            wchar_t name[256];
            ::GetClassNameW(window, name, 256);
            if (_wcsicmp(name, s->className) != 0) return TRUE;
            s->found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND RunningProgram::WaitForWindow(const wchar_t* className, std::chrono::milliseconds timeout) {
    HWND found = nullptr;
    // Also stops when the process has exited, returning nullptr in that case rather than waiting
    // out the timeout.
    WaitUntil([&] { return (found = FindWindowOfClass(className)) != nullptr || HasExited(); }, timeout);
    return found;
}

bool RunningProgram::HasExited() const { return ::WaitForSingleObject(process_.get(), 0) == WAIT_OBJECT_0; }

bool RunningProgram::WaitForExit(std::chrono::milliseconds timeout) {
    return ::WaitForSingleObject(process_.get(), static_cast<DWORD>(timeout.count())) == WAIT_OBJECT_0;
}

DWORD RunningProgram::ExitCode() const {
    // STILL_ACTIVE is returned while the process runs, or if the query fails.
    DWORD code = STILL_ACTIVE;
    ::GetExitCodeProcess(process_.get(), &code);
    return code;
}

void RunningProgram::Kill() {
    ::TerminateProcess(process_.get(), 99);
    ::WaitForSingleObject(process_.get(), 5000);
}

// The condition is evaluated before the deadline is checked, so it runs at least once even with a
// zero timeout. A condition that is already true returns without sleeping.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

std::wstring WindowText(HWND window) {
    wchar_t buffer[1024] = {};
    DWORD_PTR length = 0;
    ::SendMessageTimeoutW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 5000, &length);
    return std::wstring(buffer, wcsnlen(buffer, 1024));
}

RECT ClientRectOnScreen(HWND window) {
    RECT rect{};
    ::GetClientRect(window, &rect);
    ::MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

RECT ChildRectInParentClient(HWND child, HWND parent) {
    RECT rect{};
    ::GetWindowRect(child, &rect);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

UINT DpiOf(HWND window) {
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    // GetDpiForWindow is looked up at run time so the code still runs where user32 lacks it. When
    // it is absent or returns 0, the screen's horizontal DPI is used.
    auto getDpi = reinterpret_cast<GetDpiForWindowFn>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    UINT dpi = getDpi ? getDpi(window) : 0;
    if (dpi == 0) {
        WindowDc dc(nullptr);
        dpi = static_cast<UINT>(::GetDeviceCaps(dc.get(), LOGPIXELSX));
    }
    return dpi;
}

// There are 1440 twips to an inch, so 300 twips at 96 dpi gives 300 * 96 / 1440 = 20 pixels.
// MulDiv rounds the result.
int TwipsToPixels(int twips, UINT dpi) { return ::MulDiv(twips, static_cast<int>(dpi), 1440); }

// Builds a CF_DIB block, a BITMAPINFOHEADER followed by 32-bit rows, and makes it the clipboard's
// only content.
void PutPictureOnClipboard(const Picture& picture) {
    const size_t pixelBytes = static_cast<size_t>(picture.width()) * static_cast<size_t>(picture.height()) * 4;
    UniqueGlobal memory(::GlobalAlloc(GMEM_MOVEABLE, sizeof(BITMAPINFOHEADER) + pixelBytes));
    if (!memory) Fail(L"no memory for the clipboard image");
    {
        GlobalLockScope<BYTE> data(memory.get());
        BITMAPINFOHEADER header{};
        header.biSize = sizeof(header);
        header.biWidth = picture.width();
        header.biHeight = picture.height();  // bottom-up, as screenshots arrive
        header.biPlanes = 1;
        header.biBitCount = 32;
        header.biCompression = BI_RGB;
        header.biSizeImage = static_cast<DWORD>(pixelBytes);
        memcpy(data.get(), &header, sizeof(header));
        BYTE* rows = data.get() + sizeof(header);
        const size_t rowBytes = static_cast<size_t>(picture.width()) * 4;
        for (int y = 0; y < picture.height(); ++y) {
            // Bottom-up storage puts picture row 0 last. With height 3, row 0 goes to stored row 2
            // and row 2 to stored row 0.
            memcpy(rows + static_cast<size_t>(picture.height() - 1 - y) * rowBytes, picture.row(y), rowBytes);
        }
    }
    ClipboardScope clipboard;
    ::EmptyClipboard();
    if (!::SetClipboardData(CF_DIB, memory.get())) Fail(L"cannot put the image on the clipboard");
    // Released only after SetClipboardData succeeded. On failure Fail throws first and the
    // UniqueGlobal still frees the block.
    memory.release();  // the clipboard owns it now
}

void PutTextOnClipboard(const std::wstring& text) {
    UniqueGlobal memory(::GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t)));
    {
        GlobalLockScope<wchar_t> data(memory.get());
        // The copy includes the terminating null, which CF_UNICODETEXT needs.
        memcpy(data.get(), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    }
    ClipboardScope clipboard;
    ::EmptyClipboard();
    if (!::SetClipboardData(CF_UNICODETEXT, memory.get())) Fail(L"cannot put text on the clipboard");
    memory.release();
}

std::optional<std::wstring> ClipboardText() {
    ClipboardScope clipboard;
    HANDLE data = ::GetClipboardData(CF_UNICODETEXT);
    if (!data) return std::nullopt;
    GlobalLockScope<wchar_t> text(data);
    if (!text.get()) return std::nullopt;
    // Reads up to the first null, but never beyond text.size() / sizeof(wchar_t) characters.
    return std::wstring(text.get(), wcsnlen(text.get(), text.size() / sizeof(wchar_t)));
}

// CountClipboardFormats needs no open clipboard, so this never waits on another process's hold.
bool ClipboardHoldsAnything() { return ::CountClipboardFormats() > 0; }

void EmptyClipboardForTest() {
    ClipboardScope clipboard;
    ::EmptyClipboard();
}

// Red follows x and green follows y, each offset by the seed, while blue alternates 0xF0 and 0x20
// in 16-pixel blocks. For example, x = 255 in a 256-wide picture with seed 1 gives r = (255 + 40)
// & 0xFF = 39. The max(1, ...) avoids division by zero for a width or height of 1.
Picture MakeTestPicture(int width, int height, uint32_t seed) {
    Picture picture = Picture::Create(width, height);
    for (int y = 0; y < height; ++y) {
        uint32_t* row = picture.row(y);
        for (int x = 0; x < width; ++x) {
            uint32_t r = (x * 255 / std::max(1, width - 1) + seed * 40) & 0xFF;
            uint32_t g = (y * 255 / std::max(1, height - 1) + seed * 90) & 0xFF;
            uint32_t b = ((x / 16 + y / 16 + seed) % 2) ? 0xF0 : 0x20;  // sharp blocks like text
            row[x] = (r << 16) | (g << 8) | b;
        }
    }
    return picture;
}

// Returns -1 when not running under Wine or when the shell cannot start, -2 when no status arrives
// within the timeout, and otherwise the command's exit status.
int RunUnixCommand(const std::wstring& commandLine, std::chrono::milliseconds timeout) {
    // Wine starts Unix programs but hands back no process handle to wait on, so the shell leaves
    // the exit code in a file when the command is done.
    TempFolder temp(L"vpg-unix");
    const std::wstring marker = temp.path() + L"\\status";
    using UnixNameFn = char*(CDECL*)(const wchar_t*);
    // wine_get_unix_file_name is a Wine-specific kernel32 export, so its absence means the tests
    // are not running under Wine.
    auto unixName = reinterpret_cast<UnixNameFn>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!unixName) return -1;
    char* markerPath = unixName(marker.c_str());
    if (!markerPath) return -1;
    const std::wstring unixMarker = WidenUtf8(markerPath);
    ::HeapFree(::GetProcessHeap(), 0, markerPath);

    // The parentheses make $? the status of the whole command line. "xdotool key a" becomes
    // /bin/sh -c "(xdotool key a); echo $? > '/tmp/.../status'". A double quote inside commandLine
    // would end the -c argument early.
    std::wstring line = L"/bin/sh -c \"(" + commandLine + L"); echo $? > '" + unixMarker + L"'\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
        return -1;
    }
    if (info.hThread) ::CloseHandle(info.hThread);
    if (info.hProcess) ::CloseHandle(info.hProcess);
    // The status file is empty or missing until the shell has finished, since echo runs only after
    // the command.
    if (!WaitUntil([&] { return !ReadFileBytes(marker).empty(); }, timeout)) return -2;
    // atoi stops at echo's newline, so "0\n" gives 0.
    return std::atoi(ReadFileBytes(marker).c_str());
}

std::optional<MessageBoxSeen> FindMessageBox(const RunningProgram& program) {
    // Standard message boxes have the dialog class #32770, so any dialog of that class in the
    // program is taken as the box.
    HWND box = program.FindWindowOfClass(L"#32770");
    if (!box) return std::nullopt;
    MessageBoxSeen seen;
    seen.window = box;
    seen.title = WindowText(box);
    // The box's title comes from its own window; the message text comes from that child control
    // when it exists.
    if (HWND text = ::GetDlgItem(box, 0xFFFF)) seen.text = WindowText(text);
    return seen;
}

std::optional<MessageBoxSeen> WaitForMessageBox(const RunningProgram& program, std::chrono::milliseconds timeout) {
    std::optional<MessageBoxSeen> seen;
    // Gives nullopt when the timeout passes or the program exits with no box found.
    WaitUntil([&] { return (seen = FindMessageBox(program)).has_value() || program.HasExited(); }, timeout);
    return seen;
}

void PressMessageBoxButton(HWND box, int buttonId) {
    ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(buttonId, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(box, buttonId)));
}

bool IsResponsive(HWND window, std::chrono::milliseconds timeout) {
    DWORD_PTR result = 0;
    // WM_NULL does nothing, so a reply only shows that the window's thread is pumping messages.
    // SMTO_ABORTIFHUNG returns at once for a window the system already deems hung.
    return ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, static_cast<UINT>(timeout.count()),
                                 &result) != 0;
}

std::vector<std::wstring> ListBoxItems(HWND list) {
    std::vector<std::wstring> items;
    const LRESULT count = ::SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT length = ::SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
        // An LB_ERR length, for example from an item removed meanwhile, ends the list early.
        if (length == LB_ERR) break;
        std::wstring text(static_cast<size_t>(length) + 1, L'\0');
        const LRESULT copied =
            ::SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
        // The returned length excludes the null, so the extra slot is trimmed; an LB_ERR copy
        // leaves an empty entry.
        text.resize(copied == LB_ERR ? 0 : static_cast<size_t>(copied));
        items.push_back(std::move(text));
    }
    return items;
}

ScreenPixels ReadClientPixels(HWND window) {
    ScreenPixels result;
    RECT client{};
    ::GetClientRect(window, &client);
    result.width = client.right;
    result.height = client.bottom;
    if (result.width <= 0 || result.height <= 0) return result;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = result.width;
    // A negative height gives top-down rows, so pixels[y * width + x] is the pixel at (x, y) of
    // the client area.
    info.bmiHeader.biHeight = -result.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    UniqueBitmap bitmap(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    UniqueMemoryDc memory(::CreateCompatibleDC(nullptr));
    if (!bitmap || !memory) Fail(L"cannot read the window's pixels");
    {
        SelectionScope selection(memory.get(), bitmap.get());
        // Under Wine another process's window DC cannot be read (BitBlt fails) and PrintWindow
        // gives black; the screen's DC gives what is really shown there.
        const RECT onScreen = ClientRectOnScreen(window);
        WindowDc screen(nullptr);
        const BOOL ok = screen && ::BitBlt(memory.get(), 0, 0, result.width, result.height, screen.get(),
                                          onScreen.left, onScreen.top, SRCCOPY);
        if (!ok) Fail(L"cannot copy the window's pixels");
        ::GdiFlush();
    }
    const auto* pixels = static_cast<const uint32_t*>(bits);
    result.pixels.assign(pixels, pixels + static_cast<size_t>(result.width) * static_cast<size_t>(result.height));
    // Clears the top byte so comparisons use only the RGB channels.
    for (uint32_t& pixel : result.pixels) pixel &= 0x00FFFFFF;
    return result;
}

bool ClipboardHoldsPicture() {
    // Needs no open clipboard. True when either bitmap format can be read.
    return ::IsClipboardFormatAvailable(CF_BITMAP) || ::IsClipboardFormatAvailable(CF_DIB);
}

}  // namespace pixgrab::e2e
