#pragma once
// The window of the folder chooser `explorar`: its controls from the layout table, its load
// (texts, then both lists at the process's current directory), the drive change, opening a folder,
// accept and cancel. The modal loop around it is OpenFolderChooser's.

#include <windows.h>

#include <memory>
#include <string>

#include "dialogs/directory_list.h"
#include "dialogs/drive_list.h"
#include "dialogs/folder_chooser.h"
#include "ui/form_window.h"

namespace pixgrab {

class FolderChooserWindow final : public FormWindow {
public:
    // Creates and loads the chooser over `owner`, not yet shown. Throws Error when it cannot be made.
    static std::unique_ptr<FolderChooserWindow> Create(HWND owner, FolderChooserHost& host, HINSTANCE instance);
    // Closes the chooser if it is still open.
    ~FolderChooserWindow() override;

    // Disables the owner, shows the chooser and puts the focus on the drive list.
    void ShowModal();
    // The dialog keys for the message loop: Tab and the access keys move; Enter on the directory
    // list opens the highlighted folder; otherwise Enter and Escape reach no button. True when the
    // message was used up.
    bool PreTranslate(MSG& message);
    // Enables the owner again first, so that activation returns to it, then destroys the window.
    void Close();

private:
    static const CommandRoute<FolderChooserWindow> kCommandRoutes[];

    FolderChooserWindow(HWND owner, FolderChooserHost& host, HINSTANCE instance);

    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnCreate(WPARAM, LPARAM);
    LRESULT OnCommand(WPARAM, LPARAM);
    LRESULT OnMeasureItem(WPARAM, LPARAM);
    LRESULT OnDrawItem(WPARAM, LPARAM);
    LRESULT OnActivate(WPARAM, LPARAM);
    LRESULT OnClose(WPARAM, LPARAM);
    void OnDpiApplied() override;

    void Load();
    void TakeOwnerIcons();
    void PlaceOverOwner();
    void ShowError(const std::wstring& message);

    // Handlers.
    void ChangeDrive();
    void OpenHighlighted();
    void Accept();
    void Cancel();

    HWND owner_;
    FolderChooserHost& host_;
    DriveList drives_;
    DirectoryList directory_;
    HWND lastFocus_ = nullptr;
    bool ownerDisabled_ = false;
};

}  // namespace pixgrab
