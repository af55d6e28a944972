// Copies that their program marks as not for clipboard monitors (password managers mark theirs)
// are left alone on the real clipboard; an unmarked one, or one allowed into the clipboard history,
// is captured.

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>

#include "capture/clipboard_reader.h"
#include "capture/system_capture.h"
#include "support/clipboard.h"
#include "support/dib.h"
#include "support/files.h"
#include "support/recording_view.h"
#include "support/temp_folder.h"
#include "support/test_pictures.h"
#include "win32/handles.h"

namespace pixgrab {
namespace {

struct Marker {
    const char* name;
    const wchar_t* format;  // null: no marker
    DWORD value;            // the DWORD the marker holds
    bool taken;
};

class ClipboardPrivacy : public ::testing::TestWithParam<Marker> {};

TEST_P(ClipboardPrivacy, DecidesWhetherACopyIsCaptured) {
    const Marker& marker = GetParam();
    testing::TempFolder folder;
    UniqueWindow owner(::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr));
    testing::RecordingView view(folder.path(), {OutputFormat::Bmp, 75, 0});
    SystemCapture capture(owner.get(), view, testing::BinFolder() + L"\\DIjpg.dll");

    ASSERT_TRUE(::OpenClipboard(owner.get()));
    ::EmptyClipboard();
    UniqueGlobal dib = testing::DibOf(testing::SeededPicture(30, 20, 4));
    if (::SetClipboardData(CF_DIB, dib.get())) dib.release();
    if (marker.format) {
        UniqueGlobal value(::GlobalAlloc(GMEM_MOVEABLE, sizeof(DWORD)));
        std::memcpy(GlobalLockScope<BYTE>(value.get()).get(), &marker.value, sizeof(DWORD));
        if (::SetClipboardData(::RegisterClipboardFormatW(marker.format), value.get())) value.release();
    }
    ::CloseClipboard();

    capture.Tick();
    capture.Finish(std::chrono::seconds(30));
    EXPECT_EQ(testing::FilesIn(folder.path(), L"*.bmp").size(), marker.taken ? 1u : 0u);
    EXPECT_EQ(view.shown != nullptr, marker.taken) << "a private copy is not even previewed";
    EXPECT_EQ(ClipboardHasImage(), !marker.taken) << "a private copy is not emptied off the clipboard either";
    EXPECT_TRUE(view.failures.empty());
    testing::EmptyClipboardForTest();
}

INSTANTIATE_TEST_SUITE_P(
    Markers, ClipboardPrivacy,
    ::testing::Values(Marker{"None", nullptr, 0, true},
                      Marker{"ExcludedFromMonitoring", L"ExcludeClipboardContentFromMonitorProcessing", 0, false},
                      Marker{"ViewerIgnore", L"Clipboard Viewer Ignore", 0, false},
                      Marker{"NotForTheHistory", L"CanIncludeInClipboardHistory", 0, false},
                      Marker{"AllowedInTheHistory", L"CanIncludeInClipboardHistory", 1, true}),
    [](const ::testing::TestParamInfo<Marker>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pixgrab
