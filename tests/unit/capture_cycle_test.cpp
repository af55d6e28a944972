/*
 * Runs CaptureCycle's Tick with hand-made clipboard, clock, file, writer and view objects that all
 * log into one shared Journal, so each test can check both what happened and in what order. A tick
 * that finds an image is expected to take, preview, write, empty-if-unchanged and refresh, in that
 * order. The tests also cover an empty or busy clipboard, the format being read at each tick,
 * numbered names when a file already exists, and failures that keep the image on the clipboard
 * with one notice. A newer image arriving mid-write and a tick reentered from inside another are
 * covered too. Each test gets a fresh fixture, so the journal and every flag start clean.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "capture/capture_cycle.h"
#include "win32/errors.h"

namespace pixgrab {
namespace {

// Every fake writes what happened into one shared journal, so the order can be checked.
using Journal = std::vector<std::string>;

// Fills every pixel with one colour, so reading pixel (0,0) later is enough to tell which capture
// reached the writer or the preview.
Picture SolidPicture(int width, int height, uint32_t colour) {
    Picture picture = Picture::Create(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) picture.row(y)[x] = colour;
    return picture;
}

class FakeClipboard : public CaptureClipboard {
public:
    explicit FakeClipboard(Journal& journal) : journal_(journal) {}
    // Busy wins over hasImage, so a busy clipboard reports Busy even when an image is there. With
    // neither flag set, the Reading keeps its default status and no picture. Only a taken reading
    // carries the sequence number that EmptyIfUnchanged is later given.
    Reading Take() override {
        journal_.push_back("take");
        Reading reading;
        if (busy) {
            reading.status = Status::Busy;
        } else if (hasImage) {
            reading.status = Status::Taken;
            reading.picture = SolidPicture(4, 3, colour);
            reading.sequence = sequence;
        }
        return reading;
    }
    // Empties only when the number seen at take time still matches, so an image put after the take
    // survives. The sequence is not advanced here.
    void EmptyIfUnchanged(DWORD seen) override {
        journal_.push_back("empty-if-unchanged");
        if (seen == sequence) hasImage = false;
    }
    // Another program puts a new image there.
    void PutImage(uint32_t newColour) {
        hasImage = true;
        colour = newColour;
        ++sequence;
    }

    bool hasImage = false;
    bool busy = false;
    uint32_t colour = 0x123456;
    DWORD sequence = 1;

private:
    Journal& journal_;
};

class FakeClock : public CaptureClock {
public:
    // Counts calls, so tests can check that the clock is read once per saved capture and never
    // when nothing was taken.
    SYSTEMTIME Now() override {
        ++reads;
        return now;
    }
    // Fields in SYSTEMTIME order: year, month, day of week, day, hour, minute, second,
    // milliseconds. Tests change only wSecond to get a new file name.
    SYSTEMTIME now{2026, 12, 0, 6, 14, 30, 5, 0};
    int reads = 0;
};

class FakeFiles : public CaptureFiles {
public:
    bool Exists(const std::wstring& path) override { return existing.count(path) != 0; }
    void EnsureFolder(const std::wstring& folder) override {
        // Throwing before anything is written lets a test make the cycle fail without the writer
        // ever being called.
        if (!folderCanBeMade) throw Error(L"The capture folder cannot be created: Access denied", ERROR_ACCESS_DENIED);
        ensured.push_back(folder);
    }
    std::set<std::wstring> existing;
    std::vector<std::wstring> ensured;
    bool folderCanBeMade = true;
};

class FakeWriter : public CaptureWriter {
public:
    FakeWriter(Journal& journal, FakeFiles& files) : journal_(journal), files_(files) {}
    // The journal entry comes before the possible throw, so a failed write still shows as write.
    // Only a successful write adds its path to files_.existing, which is how the next capture in
    // the same second gets a numbered name.
    void Write(const Picture& picture, const std::wstring& path, const FormatChoice& format) override {
        journal_.push_back("write");
        if (failWith != 0) throw Error(L"Access is denied", failWith);
        // Keeps just the first pixel, which is enough because every test picture is one solid
        // colour.
        written.push_back({path, format.format, format.quality, format.progressive, picture.row(0)[0]});
        files_.existing.insert(path);
    }
    struct Written {
        std::wstring path;
        OutputFormat format;
        int quality;
        int progressive;
        uint32_t firstPixel;
    };
    std::vector<Written> written;
    DWORD failWith = 0;

private:
    Journal& journal_;
    FakeFiles& files_;
};

class FakeView : public CaptureView {
public:
    explicit FakeView(Journal& journal) : journal_(journal) {}
    std::wstring CaptureFolder() override { return folder; }
    FormatChoice Format() override { return format; }
    // Moves the picture into held, which HeldPicture returns; the failure test reads it to prove
    // the preview still shows the unsaved capture.
    void ShowPicture(Picture picture) override {
        journal_.push_back("preview");
        held = std::move(picture);
    }
    const Picture& HeldPicture() override { return held; }
    // failureOnShow stays true until ClearCaptureFailure is called, while failures grows by one
    // per notice; the once-only tests check both.
    void ShowCaptureFailure(const std::wstring& message) override {
        journal_.push_back("failure-shown");
        failures.push_back(message);
        failureOnShow = true;
    }
    void ClearCaptureFailure() override { failureOnShow = false; }
    void RefreshList() override { journal_.push_back("refresh"); }

    // Has no trailing backslash; the success test expects EnsureFolder to receive it with one
    // added.
    std::wstring folder = L"C:\\capturas";
    FormatChoice format;
    Picture held;
    std::vector<std::wstring> failures;
    bool failureOnShow = false;

private:
    Journal& journal_;
};

class CaptureCycleTest : public testing::Test {
protected:
    Journal journal;
    FakeClipboard clipboard{journal};
    FakeClock clock;
    FakeFiles files;
    FakeWriter writer{journal, files};
    FakeView view{journal};
    // Declared after every object it is given, so all of them are constructed before the cycle, by
    // declaration order.
    CaptureCycle cycle{view, clipboard, clock, writer, files};
};

// With no image, only the take happens: no preview, no write, and the clock is never read.
TEST_F(CaptureCycleTest, NoImageOnTheClipboardChangesNothing) {
    cycle.Tick();
    EXPECT_EQ(journal, (Journal{"take"}));
    EXPECT_TRUE(view.held.empty());
    EXPECT_EQ(clock.reads, 0);
}

// The write comes before the clipboard is emptied, so the image leaves the clipboard only once it
// is on disk; the list refresh comes last.
TEST_F(CaptureCycleTest, ImageIsPreviewedWrittenThenClipboardEmptiedThenListRefreshed) {
    clipboard.PutImage(0xABCDEF);
    cycle.Tick();
    EXPECT_EQ(journal, (Journal{"take", "preview", "write", "empty-if-unchanged", "refresh"}));
    ASSERT_EQ(writer.written.size(), 1u);
    // The expected name is day, month and year, an underscore, then hour, minute and second, none
    // zero-padded, with the default format's extension.
    EXPECT_EQ(writer.written[0].path, L"C:\\capturas\\6122026_14305.jpg");
    EXPECT_EQ(writer.written[0].firstPixel, 0xABCDEFu);
    EXPECT_FALSE(clipboard.hasImage);
    EXPECT_EQ(files.ensured, (std::vector<std::wstring>{L"C:\\capturas\\"}));
    EXPECT_EQ(clock.reads, 1);
}

// Changing view.format between the two ticks changes the second file's extension, quality and
// progressive flag, so the cycle must read Format at each capture. wSecond moves from 5 to 6, so
// the two names differ.
TEST_F(CaptureCycleTest, FormatIsReadAtEveryCapture) {
    view.format = {OutputFormat::Bmp, 75, 0};
    clipboard.PutImage(1);
    cycle.Tick();
    view.format = {OutputFormat::Jpeg, 40, 1};
    clipboard.PutImage(2);
    clock.now.wSecond = 6;
    cycle.Tick();
    ASSERT_EQ(writer.written.size(), 2u);
    EXPECT_EQ(writer.written[0].path, L"C:\\capturas\\6122026_14305.bmp");
    EXPECT_EQ(writer.written[0].format, OutputFormat::Bmp);
    EXPECT_EQ(writer.written[1].path, L"C:\\capturas\\6122026_14306.jpg");
    EXPECT_EQ(writer.written[1].quality, 40);
    EXPECT_EQ(writer.written[1].progressive, 1);
}

// The bare name and copy (2) are taken, so the first capture becomes (3). The writer then records
// (3) as existing, so the second capture, in the same second, becomes (4).
TEST_F(CaptureCycleTest, ExistingNamesGetANumberLikeExplorerCopies) {
    files.existing = {L"C:\\capturas\\6122026_14305.jpg", L"C:\\capturas\\6122026_14305 (2).jpg"};
    clipboard.PutImage(1);
    cycle.Tick();
    clipboard.PutImage(2);
    cycle.Tick();
    ASSERT_EQ(writer.written.size(), 2u);
    EXPECT_EQ(writer.written[0].path, L"C:\\capturas\\6122026_14305 (3).jpg");
    EXPECT_EQ(writer.written[1].path, L"C:\\capturas\\6122026_14305 (4).jpg");
}

// Three ticks with the write denied: the image stays on the clipboard, one notice is shown, and
// nothing is refreshed.
TEST_F(CaptureCycleTest, FailedWriteKeepsTheImageAndIsShownOnceUntilItSucceeds) {
    writer.failWith = ERROR_ACCESS_DENIED;
    clipboard.PutImage(0x00FF00);
    for (int tick = 0; tick < 3; ++tick) {
        cycle.Tick();
        clock.now.wSecond++;  // a new name every tick: the failure must still be shown once
    }
    EXPECT_TRUE(clipboard.hasImage) << "a capture that was not written must stay on the clipboard";
    EXPECT_EQ(view.failures.size(), 1u);
    EXPECT_TRUE(view.failureOnShow);
    EXPECT_NE(view.failures[0].find(L"C:\\capturas\\6122026_14305.jpg"), std::wstring::npos) << "names the file";
    EXPECT_NE(view.failures[0].find(L"Access is denied"), std::wstring::npos) << "gives the system's reason";
    // Checks every journal entry from all three failed ticks.
    for (const auto& step : journal) EXPECT_NE(step, "refresh");
    EXPECT_EQ(view.held.row(0)[0], 0x00FF00u) << "the preview still shows the capture";

    writer.failWith = 0;  // the folder became writable
    // Clearing the journal lets the retry be compared against the full, ordinary tick sequence.
    journal.clear();
    cycle.Tick();
    EXPECT_EQ(journal, (Journal{"take", "preview", "write", "empty-if-unchanged", "refresh"}));
    EXPECT_FALSE(clipboard.hasImage);
    // A successful write clears the notice left by the earlier failures.
    EXPECT_FALSE(view.failureOnShow);
    ASSERT_EQ(writer.written.size(), 1u);

    // A later, new failure is shown again.
    writer.failWith = ERROR_DISK_FULL;
    clipboard.PutImage(3);
    // Because the last success cleared the notice, this different failure counts as new and raises
    // a second notice.
    cycle.Tick();
    EXPECT_EQ(view.failures.size(), 2u);
}

// When EnsureFolder throws, the writer is never reached, the image stays, and the notice carries
// the error's text.
TEST_F(CaptureCycleTest, FolderThatCannotBeMadeKeepsTheImage) {
    files.folderCanBeMade = false;
    clipboard.PutImage(7);
    cycle.Tick();
    EXPECT_TRUE(clipboard.hasImage);
    EXPECT_TRUE(writer.written.empty());
    ASSERT_EQ(view.failures.size(), 1u);
    EXPECT_NE(view.failures[0].find(L"Access denied"), std::wstring::npos);
}

TEST_F(CaptureCycleTest, NewerImageArrivingDuringTheWriteIsNotThrownAway) {
    class RacingWriter : public CaptureWriter {
    public:
        RacingWriter(FakeClipboard& clipboard, FakeFiles& files) : clipboard_(clipboard), files_(files) {}
        void Write(const Picture&, const std::wstring& path, const FormatChoice&) override {
            // PutImage bumps the sequence here, so the cycle's EmptyIfUnchanged call, which
            // carries the number seen at take, no longer matches and the newer image stays.
            clipboard_.PutImage(0x999999);  // Print Screen pressed again while the file is written
            files_.existing.insert(path);
        }

    private:
        FakeClipboard& clipboard_;
        FakeFiles& files_;
    } racing(clipboard, files);
    // A separate cycle is needed because the fixture's cycle is bound to the journal-keeping
    // writer.
    CaptureCycle racingCycle(view, clipboard, clock, racing, files);
    clipboard.PutImage(1);
    racingCycle.Tick();
    EXPECT_TRUE(clipboard.hasImage);
    EXPECT_EQ(clipboard.colour, 0x999999u);
}

// A busy clipboard ends the tick right after the take, with no notice; the image is taken on the
// next tick, once the clipboard is free.
TEST_F(CaptureCycleTest, BusyClipboardSkipsTheTick) {
    clipboard.PutImage(1);
    clipboard.busy = true;
    cycle.Tick();
    EXPECT_EQ(journal, (Journal{"take"}));
    EXPECT_TRUE(view.failures.empty());
    clipboard.busy = false;
    cycle.Tick();
    EXPECT_EQ(writer.written.size(), 1u);
}

TEST_F(CaptureCycleTest, TickDuringATickDoesNothing) {
    // A modal loop inside a tick dispatches the timer again.
    class ReenteringView : public FakeView {
    public:
        using FakeView::FakeView;
        void ShowPicture(Picture picture) override {
            FakeView::ShowPicture(std::move(picture));
            // Calls Tick on the same cycle while the outer tick is still inside ShowPicture. The
            // test expects one take and one write overall, so this inner call must do nothing.
            if (inner) inner->Tick();
        }
        CaptureCycle* inner = nullptr;
    } reentering(journal);
    CaptureCycle outer(reentering, clipboard, clock, writer, files);
    // Set after construction, because the cycle needs the view before the view can point back at
    // it.
    reentering.inner = &outer;
    clipboard.PutImage(1);
    outer.Tick();
    EXPECT_EQ(writer.written.size(), 1u);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "take"), 1);
}

}  // namespace
}  // namespace pixgrab
