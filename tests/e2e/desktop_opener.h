#pragma once
// What the program hands to the desktop under Wine: the shell's opener gives documents and web
// addresses to Wine's browser bridge, which hands them on to the desktop's opener. A stand-in opener
// first on PATH (tests/stand-ins/xdg-open) writes what it was given, one line per call, to the file
// named by PIXGRAB_OPENED_LOG.

#include <optional>
#include <string>
#include <vector>

namespace pixgrab::e2e {

// The opener's log: the lines written since it was made.
class OpenedLog {
public:
    OpenedLog();
    // PIXGRAB_OPENED_LOG is set (scripts/run-tests sets it).
    bool available() const { return path_.has_value(); }
    std::vector<std::string> Lines() const;
    // The line at `index` among those written since, waiting for it; nullopt when none came.
    std::optional<std::string> Line(size_t index) const;

private:
    std::optional<std::wstring> path_;
    size_t start_ = 0;
};

// A local file as the opener gets it: Wine's browser bridge turns the path into a file URL. Its Unix
// path, nullopt when it is neither a file URL nor a Unix path.
std::optional<std::string> LocalPath(const std::string& opened);

// A kind of document opened by Wine's browser bridge while the scope lasts, as on a desktop that has
// a program for it: a test's prefix may have none (no HTML engine, no image viewer). `extension`
// with its dot; `documentClass` the class name it gets when it has none.
class DocumentsOpenThroughTheBridge {
public:
    DocumentsOpenThroughTheBridge(const std::wstring& extension, const std::wstring& documentClass);
    ~DocumentsOpenThroughTheBridge();
    DocumentsOpenThroughTheBridge(const DocumentsOpenThroughTheBridge&) = delete;
    DocumentsOpenThroughTheBridge& operator=(const DocumentsOpenThroughTheBridge&) = delete;

private:
    std::wstring extension_;
    std::wstring documentClass_;
    bool addedExtension_ = false;
    bool addedClass_ = false;
};

}  // namespace pixgrab::e2e
