#include "e2e/desktop_opener.h"

#include <windows.h>

#include <chrono>

#include "support/files.h"
#include "support/unix_bridge.h"
#include "support/wait.h"
#include "win32/text.h"

namespace pixgrab::e2e {

using testing::ReadFileBytes;

OpenedLog::OpenedLog() {
    wchar_t value[1024] = {};
    const DWORD length = ::GetEnvironmentVariableW(L"PIXGRAB_OPENED_LOG", value, 1024);
    // A length of 0 means the variable is unset. A length of 1024 or more means it did not fit the
    // buffer. In both cases path_ stays empty and available() is false.
    if (length == 0 || length >= 1024) return;
    path_ = testing::WindowsPathOf(NarrowUtf8(value));
    // The log's current length. Later reads skip these bytes, so lines written by earlier tests
    // are not seen.
    if (path_) start_ = ReadFileBytes(*path_).size();
}

std::vector<std::string> OpenedLog::Lines() const {
    std::vector<std::string> lines;
    const std::string all = ReadFileBytes(*path_);
    // The min means that a log now shorter than start_ yields no lines.
    for (size_t begin = std::min(start_, all.size()); begin < all.size();) {
        size_t end = all.find('\n', begin);
        // A trailing fragment with no newline is left for a later call, so a line is returned only
        // once it is complete.
        if (end == std::string::npos) break;  // a line still being written
        lines.push_back(all.substr(begin, end - begin));
        begin = end + 1;
    }
    return lines;
}

std::optional<std::string> OpenedLog::Line(size_t index) const {
    std::vector<std::string> lines;
    // Lines is read again on each poll, for up to 20 s, until it holds index + 1 lines.
    testing::WaitUntil([&] { return (lines = Lines()).size() > index; }, std::chrono::seconds(20));
    if (lines.size() <= index) return std::nullopt;
    return lines[index];
}

std::optional<std::string> LocalPath(const std::string& opened) {
    const std::string scheme = "file://";
    // Anything that is not a file URL is kept as it is when it starts with '/'. Anything else,
    // including an empty string, gives nullopt.
    if (opened.rfind(scheme, 0) != 0) return opened.empty() || opened[0] != '/' ? std::nullopt : std::optional(opened);
    std::string path;
    for (size_t i = scheme.size(); i < opened.size(); ++i) {
        if (opened[i] == '%' && i + 2 < opened.size()) {
            path += static_cast<char>(std::stoi(opened.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            path += opened[i];
        }
    }
    return path;
}

DocumentsOpenThroughTheBridge::DocumentsOpenThroughTheBridge(const std::wstring& extension,
                                                             const std::wstring& documentClass)
    : extension_(extension), documentClass_(documentClass) {
    // Only the extension key's default value is checked, so an extension that already maps to some
    // class is left alone.
    if (::RegGetValueW(HKEY_CLASSES_ROOT, extension_.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS) {
        addedExtension_ = ::RegSetKeyValueW(HKEY_CLASSES_ROOT, extension_.c_str(), nullptr, REG_SZ, documentClass_.c_str(),
                                            static_cast<DWORD>((documentClass_.size() + 1) * sizeof(wchar_t))) ==
                          ERROR_SUCCESS;
    }
    // The browser bridge is the class's program unless the prefix already has one for it.
    const std::wstring command = documentClass_ + L"\\shell\\open\\command";
    if (::RegGetValueW(HKEY_CLASSES_ROOT, command.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS) {
        static constexpr wchar_t kBridge[] = L"\"C:\\windows\\system32\\winebrowser.exe\" \"%1\"";
        // sizeof kBridge includes the terminating null, which the registry expects in a REG_SZ
        // byte count.
        addedClass_ = ::RegSetKeyValueW(HKEY_CLASSES_ROOT, command.c_str(), nullptr, REG_SZ, kBridge, sizeof kBridge) ==
                      ERROR_SUCCESS;
    }
}

DocumentsOpenThroughTheBridge::~DocumentsOpenThroughTheBridge() {
    // Each flag is true only when this object's write succeeded, so keys that existed before are
    // never deleted.
    if (addedExtension_) ::RegDeleteTreeW(HKEY_CLASSES_ROOT, extension_.c_str());
    if (addedClass_) ::RegDeleteTreeW(HKEY_CLASSES_ROOT, documentClass_.c_str());
}

}  // namespace pixgrab::e2e
