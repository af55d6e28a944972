#pragma once
// The main window as the capture engine sees it, reduced to a folder, a fixed format and a record
// of what the engine reported: for tests and benches that run the real clipboard and writers.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "capture/capture_engine.h"

namespace pixgrab::testing {

class RecordingView : public CaptureView {
public:
    RecordingView(std::wstring folder, FormatChoice format) : folder_(std::move(folder)), format_(format) {}
    std::wstring CaptureFolder() override { return folder_; }
    FormatChoice Format() override { return format_; }
    void ShowPicture(std::shared_ptr<const Picture> picture) override { shown = std::move(picture); }
    void ShowCaptureFailure(const std::wstring& message) override { failures.push_back(message); }
    void ClearCaptureFailure() override {}
    void AddToList(const std::wstring& path) override { listed.push_back(path); }

    std::shared_ptr<const Picture> shown;
    std::vector<std::wstring> failures;
    std::vector<std::wstring> listed;

private:
    std::wstring folder_;
    FormatChoice format_;
};

}  // namespace pixgrab::testing
