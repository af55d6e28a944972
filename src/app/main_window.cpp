#include "app/main_window.h"

#include <commctrl.h>

#include "app/added_texts.h"
#include "app/format_options.h"
#include "app/main_ids.h"
#include "app/main_layout.h"
#include "app/resource_ids.h"
#include "app/settings.h"
#include "capture/capture_publisher.h"
#include "capture/system_capture.h"
#include "i18n/language_file.h"
#include "ui/preview_box.h"
#include "ui/scroll_bar.h"
#include "win32/clipboard.h"
#include "win32/dpi.h"
#include "win32/errors.h"
#include "win32/product.h"
#include "win32/program_folder.h"
#include "win32/task_queue.h"

namespace pixgrab {
namespace {

constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX;
constexpr DWORD kExStyle = 0;
constexpr const wchar_t* kDesignTitle = L"Capturando Imágenes Fácilmente";
constexpr const wchar_t* kImagePattern = L"*.jpg;*.bmp;*.png";
constexpr const wchar_t* kEncoderLibrary = L"\\DIjpg.dll";
// The end of the program, or of the Windows session, waits this long at most for the captures
// already taken to be saved; whatever is still unwritten stays on the clipboard.
constexpr std::chrono::seconds kFinishCapturesTimeout{10};

HICON LoadProgramIcon(HINSTANCE instance, int metricX, int metricY) {
    auto icon = static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(IDI_PIXGRAB), IMAGE_ICON,
                                                ::GetSystemMetrics(metricX), ::GetSystemMetrics(metricY), LR_SHARED));
    return icon ? icon : ::LoadIconW(nullptr, IDI_APPLICATION);
}

}  // namespace

MainWindow::MainWindow(HINSTANCE instance, Options options)
    : FormWindow(MainLayout(), instance),
      trayBalloon_(options.trayBalloon),
      links_(std::move(options.links)),
      captureActions_(std::move(options.shell)) {}

MainWindow::~MainWindow() {
    if (hwnd()) ::DestroyWindow(hwnd());
}

std::unique_ptr<MainWindow> MainWindow::Create(HINSTANCE instance, Options options) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &WindowBase::Proc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadProgramIcon(instance, SM_CXICON, SM_CYICON);
    windowClass.hIconSm = LoadProgramIcon(instance, SM_CXSMICON, SM_CYSMICON);
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kClassName;
    RegisterClassOnce(windowClass);

    const bool captureTimer = options.captureTimer;
    std::unique_ptr<MainWindow> window(new MainWindow(instance, std::move(options)));
    window->accelerators_ = CreateMainAccelerators();
    std::wstring title = std::wstring(product::kTitlePrefix) + kDesignTitle;
    window->CreateWindowObject(kClassName, title.c_str(), kStyle, kExStyle, RECT{0, 0, 0, 0}, nullptr,
                               nullptr, instance);
    window->Load();
    window->PlaceCentered();
    // Capture is on from the start; only now, so no tick can come while the window still loads.
    if (captureTimer) window->captureSwitch_->TurnOnAtStartUp();
    return window;
}

LRESULT MainWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (tray_ && tray_->HandleMessage(message, lParam)) return 0;
    static constexpr MessageRoute<MainWindow> routes[] = {
        {WM_CREATE, &MainWindow::OnCreate},
        {WM_PAINT, &MainWindow::OnPaint},
        {WM_PRINTCLIENT, &MainWindow::OnPrintClient},
        {WM_COMMAND, &MainWindow::OnCommand},
        {WM_HSCROLL, &MainWindow::OnHScroll},
        {WM_TIMER, &MainWindow::OnTimer},
        {WM_CLIPBOARDUPDATE, &MainWindow::OnClipboardUpdate},
        {kWindowTaskMessage, &MainWindow::OnWindowTask},
        {WM_QUERYENDSESSION, &MainWindow::OnQueryEndSession},
        {WM_ENDSESSION, &MainWindow::OnEndSession},
        {WM_CTLCOLORSTATIC, &MainWindow::OnCtlColorStatic},
        {WM_DPICHANGED, &MainWindow::OnDpiChanged},
        {WM_SIZE, &MainWindow::OnSize},
        {WM_CONTEXTMENU, &MainWindow::OnContextMenu},
        {WM_DESTROY, &MainWindow::OnDestroy},
    };
    return Route(routes, message, wParam, lParam);
}

// The window's creation: the common controls, then an empty clipboard, so that nothing copied
// before the program started is ever saved; then the controls as designed.
LRESULT MainWindow::OnCreate(WPARAM, LPARAM) {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&controls);
    // A clipboard another program holds open cannot be emptied; capture goes on all the same.
    ClearClipboard(hwnd());

    CreateControls();
    menus_.AttachBarTo(hwnd());
    ::SendMessageW(Control(ids::jpegOption), BM_SETCHECK, BST_CHECKED, 0);
    SetScrollBarRange(Control(ids::qualityBar), kQualityMinimum, kQualityMaximum, kQualityStart);
    imageList_.emplace(Control(ids::imageList), hwnd(), kImagePattern);
    captureSwitch_.emplace(hwnd());
    windowTasks_ = std::make_unique<WindowTasks>(hwnd());
    previewReader_ = std::make_unique<TaskThread>();
    capture_ = std::make_unique<SystemCapture>(hwnd(), *this, ProgramFolder() + kEncoderLibrary);
    tray_.emplace(hwnd(), LoadProgramIcon(instance(), SM_CXSMICON, SM_CYSMICON), menus_.tray(), ::Shell_NotifyIconA,
                  trayBalloon_);
    return 0;
}

// The load, after creation and before the window is first shown: texts, then the capture folder
// and its list.
void MainWindow::Load() {
    ApplyTexts(MainWindowTexts(), LookUpText);
    ApplyTexts(CaptureMenuTexts(), OptionalTextLookup(AddedTexts()));
    ::DrawMenuBar(hwnd());
    // Shown exactly as stored; a folder that does not exist yet is made by the first capture.
    SetCaptureFolder(ReadCaptureFolder(DefaultCaptureFolder()));
    // A run that ended in a crash may have left a capture half written under its temporary name.
    RemoveCaptureLeftovers(CaptureFolder());
}

void MainWindow::SetMenuText(UINT id, const std::wstring& text) { menus_.SetCaption(id, text); }

// Sized so the client area below the menu bar is exactly as designed, and centred on the screen.
void MainWindow::PlaceCentered() {
    const UINT dpi = WindowDpi(hwnd());
    const SIZE client{TwipsToPixels(kMainClientWidth, dpi), TwipsToPixels(kMainClientHeight, dpi)};
    RECT frame = WindowRectForClient(client, kStyle, kExStyle, true, dpi);
    int width = frame.right - frame.left;
    int height = frame.bottom - frame.top;
    ::SetWindowPos(hwnd(), nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);

    // A menu bar that wraps onto a second line takes client height: give it back.
    RECT actual{};
    ::GetClientRect(hwnd(), &actual);
    width += client.cx - actual.right;
    height += client.cy - actual.bottom;

    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    ::GetMonitorInfoW(::MonitorFromWindow(hwnd(), MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& screen = monitor.rcMonitor;
    int left = screen.left + (screen.right - screen.left - width) / 2;
    int top = screen.top + (screen.bottom - screen.top - height) / 2;
    ::SetWindowPos(hwnd(), nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void MainWindow::Show(int showCommand) {
    ::ShowWindow(hwnd(), showCommand);
    ::UpdateWindow(hwnd());
}

bool MainWindow::PreTranslate(MSG& message) {
    if (!IsOwnMessage(message)) return false;
    if (accelerators_ && ::TranslateAcceleratorW(hwnd(), accelerators_.get(), &message)) return true;
    if (PreTranslateListKey(message)) return true;
    return ::IsDialogMessageW(hwnd(), &message) != FALSE;
}

LRESULT MainWindow::OnPaint(WPARAM, LPARAM) {
    PaintScope paint(hwnd());
    if (paint.dc()) layout().PaintLines(paint.dc(), dpi());
    return 0;
}

LRESULT MainWindow::OnPrintClient(WPARAM wParam, LPARAM) {
    layout().PaintLines(reinterpret_cast<HDC>(wParam), dpi());
    return 0;
}

LRESULT MainWindow::OnHScroll(WPARAM wParam, LPARAM lParam) {
    auto bar = reinterpret_cast<HWND>(lParam);
    if (bar && bar == Control(ids::qualityBar)) {
        ApplyScrollRequest(bar, LOWORD(wParam), kQualitySmallChange, kQualityLargeChange);
    }
    return 0;
}

LRESULT MainWindow::OnTimer(WPARAM wParam, LPARAM lParam) {
    if (wParam != kCaptureTimerId) return Default(WM_TIMER, wParam, lParam);
    if (capture_) capture_->Tick();
    return 0;
}

// Every change of the clipboard while capture is on; the listener is off while it is stopped.
LRESULT MainWindow::OnClipboardUpdate(WPARAM, LPARAM) {
    if (capture_ && IsCaptureOn()) capture_->Look();
    return 0;
}

// The capture threads' results: the preview, the list, the notices, the clipboard emptied.
LRESULT MainWindow::OnWindowTask(WPARAM, LPARAM lParam) {
    WindowTasks::Run(lParam);
    return 0;
}

LRESULT MainWindow::OnQueryEndSession(WPARAM, LPARAM) { return TRUE; }

// The Windows session ends: the captures already taken are saved first.
LRESULT MainWindow::OnEndSession(WPARAM wParam, LPARAM) {
    if (wParam) FinishCaptures();
    return 0;
}

void MainWindow::FinishCaptures() {
    if (captureSwitch_) captureSwitch_->TurnOff();
    if (capture_) capture_->Finish(kFinishCapturesTimeout);
}

bool MainWindow::IsCaptureIdle() const noexcept { return !capture_ || capture_->Idle(); }

// camino cannot be typed into, but it is still a text field: it keeps the text field's colours.
LRESULT MainWindow::OnCtlColorStatic(WPARAM wParam, LPARAM lParam) {
    if (reinterpret_cast<HWND>(lParam) != Control(ids::folderBox) || !::IsWindowEnabled(reinterpret_cast<HWND>(lParam))) {
        return Default(WM_CTLCOLORSTATIC, wParam, lParam);
    }
    auto dc = reinterpret_cast<HDC>(wParam);
    ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
    ::SetBkColor(dc, ::GetSysColor(COLOR_WINDOW));
    return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_WINDOW));
}

LRESULT MainWindow::OnSize(WPARAM wParam, LPARAM lParam) {
    if (wParam == SIZE_MINIMIZED) MinimiseToTray();
    return Default(WM_SIZE, wParam, lParam);
}

LRESULT MainWindow::OnDestroy(WPARAM, LPARAM) {
    previewReader_.reset();
    FinishCaptures();
    // The captures' results are in; the list's watch and reader end with the window.
    if (imageList_) imageList_->Stop();
    OnUnload();
    ::PostQuitMessage(0);
    return 0;
}

void MainWindow::OnHandlerFailure(const std::wstring& message) noexcept {
    WindowBase::OnHandlerFailure(message);
    try {
        notice_ = message;
        ShowNotices();
    } catch (...) {
        // The preview itself is gone (the window is closing): the debugger output above remains.
    }
}

}  // namespace pixgrab
