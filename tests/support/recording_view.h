#pragma once
// The main window as the capture cycle sees it, reduced to a folder, a fixed format and a record
// of what the cycle reported: for tests and benches that run the real clipboard and writers.

#include <string>
#include <utility>
#include <vector>

#include "capture/capture_cycle.h"

namespace pixgrab::testing {

class RecordingView : public CaptureView {
public:
    RecordingView(std::wstring folder, FormatChoice format) : folder_(std::move(folder)), format_(format) {}
    std::wstring CaptureFolder() override { return folder_; }
    FormatChoice Format() override { return format_; }
    void ShowPicture(Picture picture) override { held_ = std::move(picture); }
    const Picture& HeldPicture() override { return held_; }
    void ShowCaptureFailure(const std::wstring& message) override { failures.push_back(message); }
    void ClearCaptureFailure() override {}
    void RefreshList() override { ++refreshes; }

    std::vector<std::wstring> failures;
    int refreshes = 0;

private:
    std::wstring folder_;
    FormatChoice format_;
    Picture held_;
};

}  // namespace pixgrab::testing
