#pragma once
// The main window `principal`: the preview, the image list, the format options and the capture
// folder, the menus, and the capture timer that drives the capture cycle.

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/capture_actions.h"
#include "app/main_menu.h"
#include "capture/capture_engine.h"
#include "capture/capture_switch.h"
#include "dialogs/folder_chooser.h"
#include "help/links.h"
#include "imaging/picture.h"
#include "tray/tray_controller.h"
#include "ui/form_window.h"
#include "ui/watched_file_list.h"
#include "win32/handles.h"
#include "win32/task_queue.h"

namespace pixgrab {

class SystemCapture;

class MainWindow final : public FormWindow, public CaptureView, public FolderChooserHost {
public:
    static constexpr const wchar_t* kClassName = L"VexaPixgrabPrincipal";

    struct Options {
        // Capture is on from the start. Only tests that must keep the clipboard turn it off.
        bool captureTimer = true;
        // Where the Help menu's links go; tests point it at a stand-in for the shell.
        LinkOpener::Options links{};
        // Where the image list's Open and Show in folder go; tests point it at a stand-in too.
        ShellOpenerSource shell;
        // How a notice reaches the tray icon's balloon; tests see what would be sent.
        TrayBalloon::NotifyFunction trayBalloon = ::Shell_NotifyIconW;
    };

    // Creates and loads the window, not yet shown. Throws Error when it cannot be made.
    static std::unique_ptr<MainWindow> Create(HINSTANCE instance, Options options);
    static std::unique_ptr<MainWindow> Create(HINSTANCE instance) { return Create(instance, Options{}); }
    ~MainWindow() override;

    void Show(int showCommand);
    // Keyboard handling for the message loop: F1, then the dialog keys (Tab, arrows, access keys;
    // Enter and Escape reach no button). True when the message was used up.
    bool PreTranslate(MSG& message);

    HMENU MenuBar() const noexcept { return menus_.bar(); }
    HMENU TrayMenu() const { return menus_.tray(); }
    HMENU CaptureMenu() const { return menus_.captureMenu(); }
    // Timer1 is set.
    bool IsCaptureOn() const noexcept { return captureSwitch_ && captureSwitch_->on(); }
    // Nothing taken off the clipboard is still waiting to be saved.
    bool IsCaptureIdle() const noexcept;
    // A file clicked in the list is still being read for the preview.
    bool IsPreviewLoading() const noexcept { return previewShown_ != previewAsked_; }

    // Shows the folder in camino and lists its images, read on another thread.
    void SetCaptureFolder(const std::wstring& folder);
    // limagenes shows its folder as last read, with every change reported since.
    bool IsImageListSettled() const noexcept { return imageList_ && imageList_->Settled(); }
    // Told of every command the window carries out, before it runs.
    void SetCommandObserver(std::function<void(UINT id)> observer) { commandObserver_ = std::move(observer); }

    // CaptureView
    std::wstring CaptureFolder() override;
    FormatChoice Format() override;
    void ShowPicture(std::shared_ptr<const Picture> picture) override;
    void ShowPicture(Picture picture) { ShowPicture(std::make_shared<const Picture>(std::move(picture))); }
    // visor2's picture: the newest capture or the file clicked in the list.
    const Picture& HeldPicture() const noexcept;
    void ShowCaptureFailure(const std::wstring& message) override;
    void ClearCaptureFailure() override;
    void AddToList(const std::wstring& path) override;

    // FolderChooserHost: camino, then the stored setting, then the list. Throws Error when the
    // setting cannot be written; the folder is then still in use for this run.
    void AcceptCaptureFolder(const std::wstring& folder) override;

private:
    static const CommandRoute<MainWindow> kCommandRoutes[];

    MainWindow(HINSTANCE instance, Options options);

    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnHandlerFailure(const std::wstring& message) noexcept override;
    LRESULT OnCreate(WPARAM, LPARAM);
    LRESULT OnPaint(WPARAM, LPARAM);
    LRESULT OnPrintClient(WPARAM, LPARAM);
    LRESULT OnCommand(WPARAM, LPARAM);
    LRESULT OnHScroll(WPARAM, LPARAM);
    LRESULT OnTimer(WPARAM, LPARAM);
    LRESULT OnClipboardUpdate(WPARAM, LPARAM);
    LRESULT OnWindowTask(WPARAM, LPARAM);
    LRESULT OnQueryEndSession(WPARAM, LPARAM);
    LRESULT OnEndSession(WPARAM, LPARAM);
    LRESULT OnCtlColorStatic(WPARAM, LPARAM);
    LRESULT OnSize(WPARAM, LPARAM);
    LRESULT OnContextMenu(WPARAM, LPARAM);
    LRESULT OnDestroy(WPARAM, LPARAM);

    void Load();
    void SetMenuText(UINT id, const std::wstring& text) override;
    void PlaceCentered();
    void ShowNotices();
    void PaintHeldPicture();
    // A picture read for the preview (or why it could not be), unless a later click asked for another.
    void ShowReadPreview(unsigned request, std::shared_ptr<const Picture> picture, const std::wstring& failure);
    CaptureMenuPair MainMenuPair() const;
    CaptureMenuPair TrayMenuPair() const;

    // Commands.
    void ExitAtOnce();
    // No more captures are taken; those already taken are saved first, for 10 s at most.
    void FinishCaptures();
    void StartFromMainMenu();
    void StopFromMainMenu();
    void StartFromTray();
    void StopFromTray();
    void ChooseBmp();
    void ChooseJpeg();
    void ChoosePng();
    void ShowSelectedImage();

    // The image list's menu, keys and actions (main_list.cpp).
    bool PreTranslateListKey(const MSG& message);
    void OpenCaptureMenu(POINT screen);
    void OpenSelectedCapture();
    void ShowSelectedCaptureInFolder();
    void CopySelectedCapturePath();
    void DeleteSelectedCapture();
    void RunOnSelectedCapture(CaptureAction action);
    void AfterDeleting(const std::wstring& name);

    // Hooks for the work that comes next (main_hooks.cpp).
    void OpenHelpPage();       // mnuverayuda, F1
    void OpenHistoryPage();    // mnuhistorial
    void OpenHomePage();       // mnusitioweb
    void OpenPartnerSite();    // mnuvialnet
    void ShowAbout();          // mnuacercade
    void ChooseCaptureFolder();  // explorarb
    void RestoreFromTray();    // mPopRestore
    void ExitFromTray();       // mPopExit
    void MinimiseToTray();     // the window was minimised
    void OnUnload();           // the window is being destroyed

    MainMenus menus_;
    UniqueAccelerators accelerators_;
    std::optional<CaptureSwitch> captureSwitch_;
    std::optional<WatchedFileList> imageList_;
    std::unique_ptr<SystemCapture> capture_;
    std::shared_ptr<const Picture> heldPicture_;  // visor2's: the source of the preview
    std::wstring captureFailure_;
    std::wstring notice_;  // a file that cannot be shown, a command that failed
    std::function<void(UINT)> commandObserver_;
    std::optional<TrayController> tray_;
    TrayBalloon::NotifyFunction trayBalloon_;
    LinkOpener links_;
    // Files clicked in the list are read here, at the preview's size, off the window's thread.
    std::unique_ptr<WindowTasks> windowTasks_;
    std::unique_ptr<TaskThread> previewReader_;
    unsigned previewAsked_ = 0;
    unsigned previewShown_ = 0;
    CaptureActions captureActions_;
};

}  // namespace pixgrab
