// The main window as the capture cycle and the image browser see it: the capture folder, the
// format choice, the held picture and its preview, the notices, and the list of images.

#include "app/format_options.h"
#include "app/main_ids.h"
#include "app/main_window.h"
#include "win32/errors.h"
#include "imaging/image_loader.h"
#include "ui/preview_box.h"

namespace pixgrab {

std::wstring MainWindow::CaptureFolder() {
    HWND camino = Control(ids::folderBox);
    std::wstring text(static_cast<size_t>(::GetWindowTextLengthW(camino)) + 1, L'\0');
    text.resize(static_cast<size_t>(::GetWindowTextW(camino, text.data(), static_cast<int>(text.size()))));
    return text;
}

void MainWindow::SetCaptureFolder(const std::wstring& folder) {
    ::SetWindowTextW(Control(ids::folderBox), folder.c_str());
    // The list takes its folder back from camino, so the two never disagree.
    imageList_->SetPath(CaptureFolder());
}

FormatChoice MainWindow::Format() { return ReadFormatChoice(layout()); }

void MainWindow::ShowPicture(Picture picture) {
    heldPicture_ = std::move(picture);
    notice_.clear();  // whatever could not be shown before is no longer in view
    ShowNotices();
    PreviewBox::From(Control(ids::preview)).Repaint();
}

void MainWindow::ShowCaptureFailure(const std::wstring& message) {
    captureFailure_ = message;
    ShowNotices();
}

void MainWindow::ClearCaptureFailure() {
    captureFailure_.clear();
    ShowNotices();
}

void MainWindow::RefreshList() { imageList_->Refresh(); }

void MainWindow::ShowNotices() {
    std::wstring text = captureFailure_;
    if (!text.empty() && !notice_.empty()) text += L"\n";
    text += notice_;
    PreviewBox::From(Control(ids::preview)).SetNotice(std::move(text));
}

// A click in limagenes: the file is shown if it can be read; if not, the preview keeps what it
// showed and says why.
void MainWindow::ShowSelectedImage() {
    std::wstring name = imageList_->SelectedName();
    if (name.empty()) return;
    // As the list has always done it: camino, one backslash, the name (a drive root gives two,
    // which the file system reads as one).
    std::wstring path = CaptureFolder() + L"\\" + name;
    try {
        heldPicture_ = LoadPictureFile(path);
        notice_.clear();
    } catch (const Error& error) {
        notice_ = name + L": " + error.message();
    }
    ShowNotices();
    PreviewBox::From(Control(ids::preview)).Repaint();
}

}  // namespace pixgrab
