// The main window as the capture engine and the image browser see it: the capture folder, the
// format choice, the held picture and its preview, the notices, and the list of images.

#include <algorithm>

#include "app/format_options.h"
#include "app/main_ids.h"
#include "app/main_window.h"
#include "imaging/image_loader.h"
#include "ui/preview_box.h"
#include "win32/errors.h"
#include "win32/paths.h"

namespace pixgrab {

std::wstring MainWindow::CaptureFolder() {
    HWND camino = Control(ids::folderBox);
    std::wstring text(static_cast<size_t>(::GetWindowTextLengthW(camino)) + 1, L'\0');
    text.resize(static_cast<size_t>(::GetWindowTextW(camino, text.data(), static_cast<int>(text.size()))));
    return text;
}

void MainWindow::SetCaptureFolder(const std::wstring& folder) {
    ::SetWindowTextW(Control(ids::folderBox), folder.c_str());
    // The list takes its folder back from camino, so the two never disagree. It is read on another
    // thread and filled when ready.
    imageList_->SetPath(CaptureFolder());
}

FormatChoice MainWindow::Format() { return ReadFormatChoice(layout()); }

namespace {
const Picture kNoPicture;
}  // namespace

const Picture& MainWindow::HeldPicture() const noexcept { return heldPicture_ ? *heldPicture_ : kNoPicture; }

void MainWindow::ShowPicture(std::shared_ptr<const Picture> picture) {
    heldPicture_ = std::move(picture);
    notice_.clear();  // whatever could not be shown before is no longer in view
    ShowNotices();
    PaintHeldPicture();
}

void MainWindow::PaintHeldPicture() {
    for (UINT box : {ids::preview, ids::heldPicture}) PreviewBox::From(Control(box)).SetPicture(heldPicture_.get());
}

// In the band, and while the window is hidden in the tray, where the band cannot be seen, in a
// balloon over the icon too: once for each failure, as the band shows it once.
void MainWindow::ShowCaptureFailure(const std::wstring& message) {
    const bool another = message != captureFailure_;
    captureFailure_ = message;
    ShowNotices();
    if (another && tray_) tray_->ShowNotice(message);
}

// A capture saved: the failure is over, and the next one is told again.
void MainWindow::ClearCaptureFailure() {
    captureFailure_.clear();
    ShowNotices();
    if (tray_) tray_->ClearNotice();
}

// A capture saved into the folder the list shows takes its place there, without the folder being
// read again; a folder chosen since then keeps its own list.
void MainWindow::AddToList(const std::wstring& path) { imageList_->AddFile(path); }

void MainWindow::ShowNotices() {
    std::wstring text = captureFailure_;
    if (!text.empty() && !notice_.empty()) text += L"\n";
    text += notice_;
    PreviewBox::From(Control(ids::preview)).SetNotice(std::move(text));
}

// A click in limagenes: the file is read at the size the preview shows it, off the window's
// thread, and shown if it can be read; if not, the preview keeps what it showed and says why.
void MainWindow::ShowSelectedImage() {
    std::wstring name = imageList_->SelectedName();
    if (name.empty() || !previewReader_) return;
    // As the list has always done it: camino, one backslash, the name (a drive root gives two,
    // which the file system reads as one).
    const std::wstring path = CaptureFolder() + L"\\" + name;
    RECT box{};
    ::GetClientRect(Control(ids::preview), &box);
    const SIZE fit{std::max<LONG>(box.right, 1), std::max<LONG>(box.bottom, 1)};
    const unsigned request = ++previewAsked_;
    previewReader_->Post([this, request, name, path, fit] {
        std::shared_ptr<const Picture> picture;
        std::wstring failure;
        try {
            picture = std::make_shared<const Picture>(LoadPictureFile(path, fit));
        } catch (const Error& error) {
            failure = name + L": " + error.message();
        } catch (const std::bad_alloc&) {
            failure = name + L": Not enough memory to read the image";
        }
        windowTasks_->Post([this, request, picture, failure] { ShowReadPreview(request, picture, failure); });
    });
}

void MainWindow::ShowReadPreview(unsigned request, std::shared_ptr<const Picture> picture, const std::wstring& failure) {
    if (request != previewAsked_) return;  // the user has clicked another file since
    previewShown_ = request;
    if (picture) {
        heldPicture_ = std::move(picture);
        notice_.clear();
    } else {
        notice_ = failure;
    }
    ShowNotices();
    PaintHeldPicture();
}

}  // namespace pixgrab
