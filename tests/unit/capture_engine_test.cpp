// The capture engine's order and failure paths, with fakes for the clipboard, the clock, the store
// and the window, and its three threads as queues the test steps by hand.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "capture/capture_engine.h"
#include "support/stepped_queue.h"
#include "win32/errors.h"
#include "win32/text.h"

namespace pixgrab {
namespace {

using testing::SteppedQueue;

// Every fake writes what happened into one shared journal, so the order can be checked.
using Journal = std::vector<std::string>;

// Solid pictures let FakeStore encode a capture as its first pixel and still tell every capture
// apart.
Picture SolidPicture(int width, int height, uint32_t colour) {
    Picture picture = Picture::Create(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) picture.row(y)[x] = colour;
    return picture;
}

class FakeClipboard : public CaptureClipboard {
public:
    explicit FakeClipboard(Journal& journal) : journal_(journal) {}
    DWORD Sequence() override { return sequence; }
    // Always returns the current sequence, even with no picture, so the engine can note what it
    // has seen. An unchanged number or an empty clipboard gives the default status. Otherwise the
    // checks run busy, then private, then size: width × height × 4 bytes above budgetBytes gives
    // OverBudget. For example, a 4 by 3 picture needs 48 bytes.
    Reading Take(DWORD seen, size_t budgetBytes) override {
        journal_.push_back("take");
        Reading reading;
        reading.sequence = sequence;
        if (sequence == seen || !hasImage) return reading;
        if (busy) {
            reading.status = Status::Busy;
        } else if (isPrivate) {
            reading.status = Status::Private;
        } else if (size_t(width) * height * 4 > budgetBytes) {
            reading.status = Status::OverBudget;
        } else {
            reading.status = Status::Taken;
            reading.picture = SolidPicture(width, height, colour);
        }
        return reading;
    }
    // A matching empty also bumps sequence, so emptying counts as a change of its own; the next
    // Take with the old number does not match again.
    void EmptyIfUnchanged(DWORD seen) override {
        journal_.push_back("empty-if-unchanged");
        if (seen != sequence) return;
        hasImage = false;
        ++sequence;
    }
    // Another program puts a picture there.
    void Put(uint32_t newColour, int newWidth = 4, int newHeight = 3) {
        hasImage = true;
        colour = newColour;
        width = newWidth;
        height = newHeight;
        ++sequence;
    }

    bool hasImage = false;
    bool busy = false;
    bool isPrivate = false;
    uint32_t colour = 0;
    int width = 4;
    int height = 3;
    DWORD sequence = 1;

private:
    Journal& journal_;
};

class FakeClock : public CaptureClock {
public:
    SYSTEMTIME Now() override { return now; }
    // Tests advance this by hand to move inside or past the engine's same-copy window; the date
    // and time in now stay fixed.
    uint64_t Milliseconds() override { return milliseconds; }
    SYSTEMTIME now{2026, 12, 0, 6, 14, 30, 5, 0};
    uint64_t milliseconds = 100000;
};

// Encodes a picture as its first pixel, and publishes into a set of names, numbering taken ones.
class FakeStore : public CaptureStore {
public:
    explicit FakeStore(Journal& journal) : journal_(journal) {}
    // The bytes are the first pixel's red, green and blue plus the quality, so a published file
    // can be traced to its capture and to the quality the encoder got. encodes counts calls, so a
    // test can prove nothing is encoded twice.
    EncodedCapture Encode(const Picture& picture, const FormatChoice& format) override {
        journal_.push_back("encode");
        ++encodes;
        if (jpegEncoderMissing && format.format == OutputFormat::Jpeg)
            throw Error(L"Cannot load the JPEG encoder DIjpg.dll", ERROR_MOD_NOT_FOUND);
        EncodedCapture encoded;
        const uint32_t first = picture.row(0)[0];
        encoded.bytes = {uint8_t(first >> 16), uint8_t(first >> 8), uint8_t(first), uint8_t(format.quality)};
        encoded.extension = format.format == OutputFormat::Bmp ? L".bmp" : L".jpg";
        return encoded;
    }
    // The name is the folder plus the capture's second; a taken name becomes (2), (3) and so on.
    // With ten captures all at second 5, the first is 5.jpg and the tenth 5 (10).jpg.
    std::wstring Publish(const EncodedCapture& capture, const std::wstring& folder, const SYSTEMTIME& when) override {
        journal_.push_back("publish");
        // Throws before any name is reserved, so a failed publish leaves names unchanged for the
        // retry.
        if (publishFailsWith != 0) throw Error(L"Cannot write the image file: Access is denied", publishFailsWith);
        const std::wstring stem = folder + L"\\" + std::to_wstring(when.wSecond);
        std::wstring path = stem + capture.extension;
        for (int copy = 2; names.count(path); ++copy) path = stem + L" (" + std::to_wstring(copy) + L")" + capture.extension;
        names.insert(path);
        published.push_back({path, capture.bytes});
        return path;
    }
    struct Published {
        std::wstring path;
        std::vector<uint8_t> bytes;
        // Rebuilds the colour from the first three bytes that Encode wrote.
        uint32_t colour() const { return uint32_t{bytes[0]} << 16 | uint32_t{bytes[1]} << 8 | bytes[2]; }
    };
    std::vector<Published> published;
    std::set<std::wstring> names;
    int encodes = 0;
    bool jpegEncoderMissing = false;
    DWORD publishFailsWith = 0;

private:
    Journal& journal_;
};

class FakeView : public CaptureView {
public:
    explicit FakeView(Journal& journal) : journal_(journal) {}
    std::wstring CaptureFolder() override { return folder; }
    FormatChoice Format() override { return format; }
    // Keeps the shared picture, so tests can read the preview's size and pixels after the engine
    // has moved on.
    void ShowPicture(std::shared_ptr<const Picture> picture) override {
        journal_.push_back("preview");
        shown = std::move(picture);
    }
    void ShowCaptureFailure(const std::wstring& message) override {
        journal_.push_back("failure-shown");
        failures.push_back(message);
        failureOnShow = true;
    }
    void ClearCaptureFailure() override { failureOnShow = false; }
    void AddToList(const std::wstring& path) override {
        journal_.push_back("list");
        listed.push_back(path);
    }

    std::wstring folder = L"C:\\capturas";
    FormatChoice format;
    std::shared_ptr<const Picture> shown;
    std::vector<std::wstring> failures;
    std::vector<std::wstring> listed;
    bool failureOnShow = false;

private:
    Journal& journal_;
};

class CaptureEngineTest : public ::testing::Test {
protected:
    // Replaces any earlier engine with one using these limits. Tests that need limits must call
    // this before engine(), which otherwise builds one with the defaults.
    CaptureEngine& Engine(CaptureLimits limits = {}) {
        engine_ = std::make_unique<CaptureEngine>(view, clipboard, clock, store,
                                                  CaptureEngine::Threads{taker, writer, window}, limits);
        return *engine_;
    }
    // Runs every thread until none has anything left to do.
    void Settle() { testing::Settle({&taker, &writer, &window}); }
    // Another program puts a picture on the clipboard, which announces the change.
    void Copy(uint32_t colour) {
        // Runs only the taker: the picture is taken, but the writer and window queues keep their
        // work until a test steps them or calls Settle.
        clipboard.Put(colour);
        engine().Look();
        taker.RunAll();
    }
    CaptureEngine& engine() { return engine_ ? *engine_ : Engine(); }
    std::vector<uint32_t> PublishedColours() const {
        std::vector<uint32_t> colours;
        for (const auto& file : store.published) colours.push_back(file.colour());
        return colours;
    }

    Journal journal;
    FakeClipboard clipboard{journal};
    FakeClock clock;
    FakeStore store{journal};
    FakeView view{journal};
    // Handed to the engine as its three threads; nothing queued on them runs until a test runs it.
    SteppedQueue taker, writer, window;
    // Declared last, so it is destroyed first, before the objects the engine was given.
    std::unique_ptr<CaptureEngine> engine_;
};

// An empty clipboard costs one take and leaves the engine Idle, with no preview.
TEST_F(CaptureEngineTest, NoPictureOnTheClipboardChangesNothing) {
    engine().Look();
    Settle();
    EXPECT_EQ(journal, (Journal{"take"}));
    EXPECT_EQ(view.shown, nullptr);
    EXPECT_TRUE(engine().Idle());
}

// The window shows the preview first. The writer then encodes and publishes, and only when the
// window runs again is the file listed and the clipboard emptied.
TEST_F(CaptureEngineTest, PictureIsPreviewedSavedThenListedAndOnlyThenEmptiedOffTheClipboard) {
    Copy(0xABCDEF);
    window.RunAll();
    EXPECT_EQ(journal, (Journal{"take", "preview"})) << "the preview comes before any disk work";
    ASSERT_NE(view.shown, nullptr);
    EXPECT_EQ(view.shown->row(0)[0], 0xABCDEFu);
    EXPECT_FALSE(engine().Idle());

    writer.RunAll();
    EXPECT_TRUE(clipboard.hasImage) << "still on the clipboard until the window hears it is saved";
    window.RunAll();
    EXPECT_EQ(journal, (Journal{"take", "preview", "encode", "publish", "list", "empty-if-unchanged"}));
    ASSERT_EQ(store.published.size(), 1u);
    EXPECT_EQ(store.published[0].path, L"C:\\capturas\\5.jpg");
    EXPECT_EQ(view.listed, (std::vector<std::wstring>{L"C:\\capturas\\5.jpg"}));
    EXPECT_FALSE(clipboard.hasImage);
    EXPECT_TRUE(engine().Idle());
}

// Ten copies are taken and queued before the writer runs, then saved in copy order. All fall in
// second 5, so the names run from 5.jpg to 5 (10).jpg.
TEST_F(CaptureEngineTest, ABurstIsSavedEveryPictureOnceInTheOrderItWasCopied) {
    std::vector<uint32_t> colours;
    for (uint32_t i = 1; i <= 10; ++i) {
        colours.push_back(i * 0x10101);
        Copy(colours.back());  // the writer has not run yet: every picture waits in the queue
    }
    Settle();
    EXPECT_EQ(PublishedColours(), colours);
    EXPECT_EQ(store.published[0].path, L"C:\\capturas\\5.jpg");
    EXPECT_EQ(store.published[9].path, L"C:\\capturas\\5 (10).jpg");
    EXPECT_EQ(view.shown->row(0)[0], colours.back()) << "the preview shows the newest";
    EXPECT_FALSE(clipboard.hasImage) << "the last one, once saved, is emptied off the clipboard";
}

// Five looks before the taker runs collapse into one waiting task and a single take.
TEST_F(CaptureEngineTest, LooksThatArriveBeforeTheTakerRunsMakeOneTake) {
    clipboard.Put(7);
    for (int i = 0; i < 5; ++i) engine().Look();
    EXPECT_EQ(taker.waiting(), 1u);
    Settle();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "take"), 1);
    EXPECT_EQ(store.published.size(), 1u);
}

// At idle the tick costs a look at the clipboard's number and wakes no thread.
TEST_F(CaptureEngineTest, ATickWithNothingNewOnTheClipboardWakesNoThread) {
    // Emptying after the save moves the sequence on, so one tick still looks. Later ticks see an
    // unchanged number and queue nothing, and a fresh put makes the next tick queue a take.
    Copy(1);
    Settle();
    engine().Tick();  // looks once at the clipboard its save emptied
    Settle();
    for (int tick = 0; tick < 3; ++tick) engine().Tick();
    EXPECT_EQ(taker.waiting(), 0u);
    EXPECT_EQ(writer.waiting(), 0u);
    clipboard.Put(2);
    engine().Tick();
    EXPECT_EQ(taker.waiting(), 1u) << "a new picture is looked at";
}

// The same pixels copied again 5 ms later, inside the same-copy window, give one file. The
// clipboard is still emptied, because the newer sequence number is taken as the saved picture's.
TEST_F(CaptureEngineTest, OneCopyWrittenTwiceGivesOneFileAndIsEmptiedUnderItsNewerNumber) {
    Copy(0x777777);
    clock.milliseconds += 5;
    Copy(0x777777);  // the same picture rewritten, or a second format added, a moment later
    Settle();
    EXPECT_EQ(PublishedColours(), (std::vector<uint32_t>{0x777777}));
    EXPECT_FALSE(clipboard.hasImage) << "the newer copy is the saved picture too";

    // Written again once the first is already saved and emptied: still the same copy, emptied too.
    clock.milliseconds += 5;
    Copy(0x777777);
    Settle();
    EXPECT_EQ(PublishedColours(), (std::vector<uint32_t>{0x777777}));
    EXPECT_FALSE(clipboard.hasImage);
}

// Past sameCopyMilliseconds, identical pixels count as a second capture and get a file of their
// own.
TEST_F(CaptureEngineTest, TheSamePictureCopiedLaterIsANewCapture) {
    Copy(0x123456);
    clock.milliseconds += CaptureLimits{}.sameCopyMilliseconds + 1;
    Copy(0x123456);  // the first is not saved yet, so the clipboard was not emptied in between
    Settle();
    EXPECT_EQ(store.published.size(), 2u);
}

// Each capture keeps the format chosen when it was taken, BMP and then JPEG at quality 40, while
// the folder is read at save time, so both files land in the changed folder.
TEST_F(CaptureEngineTest, FormatIsReadAtEachCaptureAndTheFolderWhenItIsSaved) {
    view.format = {OutputFormat::Bmp, 75, 0};
    Copy(1);
    view.format = {OutputFormat::Jpeg, 40, 1};
    Copy(2);
    view.folder = L"D:\\otra";
    engine().Look();  // the window shows another folder before the writer gets to them
    Settle();
    ASSERT_EQ(store.published.size(), 2u);
    EXPECT_EQ(store.published[0].path, L"D:\\otra\\5.bmp");
    EXPECT_EQ(store.published[1].path, L"D:\\otra\\5.jpg");
    EXPECT_EQ(store.published[1].bytes[3], 40) << "quality 40 reached the encoder";
}

// With publish denied, the first picture is encoded once and retried at each tick, while the two
// behind it wait unencoded. One notice stands across all the ticks even though the names change.
// Once publish works, all three are saved in order, encodes reaches 3, and Stuck and heldBytes
// reset.
TEST_F(CaptureEngineTest, AFailureThatPersistsKeepsEveryPictureShowsOneNoticeAndNeverEncodesTwice) {
    store.publishFailsWith = ERROR_ACCESS_DENIED;
    for (uint32_t colour : {1u, 2u, 3u}) Copy(colour);
    Settle();
    for (int tick = 0; tick < 4; ++tick) {
        clock.now.wSecond++;  // a new name every tick: the failure must still be shown once
        engine().Tick();
        Settle();
    }
    EXPECT_TRUE(store.published.empty());
    EXPECT_TRUE(clipboard.hasImage) << "a picture that was not saved stays on the clipboard";
    ASSERT_EQ(view.failures.size(), 1u);
    EXPECT_TRUE(view.failureOnShow);
    EXPECT_THAT(view.failures[0], ::testing::HasSubstr(L"Access is denied")) << "gives the system's reason";
    EXPECT_THAT(view.failures[0], ::testing::HasSubstr(L"C:\\capturas")) << "names the folder";
    EXPECT_EQ(store.encodes, 1) << "the pictures behind the first wait; none is encoded again";
    EXPECT_TRUE(engine().Stuck());
    EXPECT_GT(engine().heldBytes(), 0u);

    store.publishFailsWith = 0;  // the folder became writable
    engine().Tick();
    Settle();
    // Saved in copy order, with the two waiting pictures encoded only now.
    EXPECT_EQ(PublishedColours(), (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_EQ(store.encodes, 3);
    EXPECT_FALSE(view.failureOnShow);
    EXPECT_FALSE(clipboard.hasImage);
    EXPECT_FALSE(engine().Stuck());
    EXPECT_EQ(engine().heldBytes(), 0u);

    // A later, new failure is shown again.
    store.publishFailsWith = ERROR_DISK_FULL;
    // The success cleared the notice, so this new failure shows a second one.
    Copy(4);
    Settle();
    EXPECT_EQ(view.failures.size(), 2u);
}

// A missing JPEG encoder keeps the picture held and previewed. It is saved once the encoder works
// again, or, for a later picture, once BMP is chosen.
TEST_F(CaptureEngineTest, AMissingEncoderKeepsThePictureUntilItIsBackOrAnotherFormatIsChosen) {
    store.jpegEncoderMissing = true;
    Copy(0x00FF00);
    Settle();
    engine().Tick();
    Settle();
    EXPECT_TRUE(store.published.empty());
    EXPECT_TRUE(clipboard.hasImage);
    EXPECT_EQ(view.failures.size(), 1u);
    EXPECT_EQ(view.shown->row(0)[0], 0x00FF00u) << "the preview still shows the capture";

    store.jpegEncoderMissing = false;  // the library is put back
    engine().Tick();
    Settle();
    EXPECT_EQ(PublishedColours(), (std::vector<uint32_t>{0x00FF00}));

    store.jpegEncoderMissing = true;
    Copy(0x0000FF);
    Settle();
    view.format.format = OutputFormat::Bmp;  // the user chooses BMP to get it saved
    engine().Tick();
    Settle();
    ASSERT_EQ(store.published.size(), 2u);
    EXPECT_EQ(store.published[1].path, L"C:\\capturas\\5.bmp");
}

TEST_F(CaptureEngineTest, AFolderThatIsNoFullPathKeepsThePicture) {
    // None of these is a full path: empty, relative, rooted without a drive, and drive-relative.
    // Each keeps the picture, and the last notice names the reason.
    for (const wchar_t* folder : {L"", L"capturas", L"\\capturas", L"C:capturas"}) {
        view.folder = folder;
        Copy(9);
        Settle();
        // NarrowUtf8 puts the failing folder into the assertion message.
        EXPECT_TRUE(store.published.empty()) << NarrowUtf8(folder);
        EXPECT_TRUE(clipboard.hasImage) << NarrowUtf8(folder);
    }
    ASSERT_FALSE(view.failures.empty());
    EXPECT_THAT(view.failures.back(), ::testing::HasSubstr(L"not a full folder path"));
}

TEST_F(CaptureEngineTest, ANewerPictureArrivingDuringTheSaveIsNotThrownAway) {
    Copy(1);
    writer.RunAll();
    // The sequence moves past the number the save was made under before the window runs, so the
    // window's EmptyIfUnchanged leaves this newer picture.
    clipboard.Put(0x999999);  // Print Screen pressed again while the file was written
    window.RunAll();
    EXPECT_TRUE(clipboard.hasImage);
}

// Private content is never taken, previewed or emptied, even on a tick. Busy only delays: a later
// tick takes the picture with no notice.
TEST_F(CaptureEngineTest, PrivateAndBusyClipboardsAreLeftAloneBusyOnlyForNow) {
    clipboard.isPrivate = true;
    Copy(5);
    engine().Tick();
    Settle();
    EXPECT_EQ(view.shown, nullptr);
    EXPECT_TRUE(store.published.empty());
    EXPECT_TRUE(clipboard.hasImage) << "a password manager's copy is not emptied either";

    clipboard.isPrivate = false;
    clipboard.busy = true;
    Copy(6);
    Settle();
    EXPECT_TRUE(store.published.empty());
    clipboard.busy = false;
    engine().Tick();  // the safety net takes what the notification could not
    Settle();
    EXPECT_EQ(PublishedColours(), (std::vector<uint32_t>{6}));
    EXPECT_TRUE(view.failures.empty());
}

TEST_F(CaptureEngineTest, PastTheMemoryBoundAPictureWaitsOnTheClipboardForALaterLook) {
    CaptureLimits limits;
    // 50 bytes holds one 48-byte picture but not a second beside it (96).
    limits.budgetBytes = 4 * 3 * 4 + 2;  // room for one picture of 4 x 3, and little else
    Engine(limits);
    store.publishFailsWith = ERROR_DISK_FULL;
    Copy(1);
    Settle();
    Copy(2);  // does not fit beside the first, which is kept
    Settle();
    // The first picture's publish is failing, so it stays held and the second is left on the
    // clipboard, with the preview unchanged.
    EXPECT_EQ(view.shown->row(0)[0], 1u) << "the second was not taken";
    EXPECT_TRUE(clipboard.hasImage);

    store.publishFailsWith = 0;
    engine().Tick();  // saves the first and takes the second
    Settle();
    engine().Tick();
    Settle();
    EXPECT_EQ(PublishedColours(), (std::vector<uint32_t>{1, 2}));
}

// 16 bytes is under the 48 a 4 by 3 picture needs, yet with nothing held the picture is still
// taken and saved.
TEST_F(CaptureEngineTest, APictureLargerThanTheBoundIsStillTakenWhenNothingElseIsHeld) {
    CaptureLimits limits;
    limits.budgetBytes = 16;
    Engine(limits);
    Copy(3);
    Settle();
    EXPECT_EQ(PublishedColours(), (std::vector<uint32_t>{3}));
}

// A 64 by 16 picture with previewSide 8 is previewed at 8 by 2: the longer side becomes 8 and the
// other shrinks by the same factor, 16 × 8 / 64 = 2. The far corner keeps the colour.
TEST_F(CaptureEngineTest, AHugePictureIsPreviewedShrunk) {
    CaptureLimits limits;
    limits.previewSide = 8;
    Engine(limits);
    clipboard.Put(0x336699, 64, 16);
    engine().Look();
    Settle();
    ASSERT_NE(view.shown, nullptr);
    EXPECT_EQ(view.shown->width(), 8);
    EXPECT_EQ(view.shown->height(), 2);
    EXPECT_EQ(view.shown->row(1)[7], 0x336699u);
}

}  // namespace
}  // namespace pixgrab
