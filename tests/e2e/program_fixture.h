#pragma once
// A fresh copy of the program, started with no stored capture folder and an empty clipboard.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/main_ids.h"
#include "app/main_window.h"
#include "support/clipboard.h"
#include "support/files.h"
#include "support/program.h"
#include "support/setting_guard.h"
#include "support/wait.h"
#include "support/window_probes.h"

namespace pixgrab::e2e {

// The end-to-end tests are written in the words of the shared test support.
using namespace pixgrab::testing;

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override { StartProgram(); }

    // A fresh copy, started with the capture folder setting at `storedFolder` (none by default).
    void StartProgram(const ProgramCopy::Options& options = {},
                      const std::optional<std::wstring>& storedFolder = std::nullopt) {
        setting_.Clear();
        if (storedFolder) setting_.Set(*storedFolder);
        EmptyClipboardForTest();
        copy_ = std::make_unique<ProgramCopy>(options);
        program_ = std::make_unique<RunningProgram>(copy_->exe());
        main_ = program_->WaitForWindow(MainWindow::kClassName);
        ASSERT_NE(main_, nullptr) << "the main window did not appear";
    }

    HWND Control(UINT id) const { return FindControl(main_, id); }
    std::wstring CaptureFolder() const { return copy_->defaultCaptureFolder(); }
    std::vector<std::wstring> Captures() const { return FilesIn(CaptureFolder()); }
    // Waits for the number of captures to reach `count`.
    bool WaitForCaptures(size_t count) {
        return WaitUntil([&] { return Captures().size() >= count; }, kCaptureWait);
    }

    SettingGuard setting_;
    std::unique_ptr<ProgramCopy> copy_;
    std::unique_ptr<RunningProgram> program_;
    HWND main_ = nullptr;
};

}  // namespace pixgrab::e2e
