/*
 * Draws and fills the chooser's owner-drawn folder list from a DirectoryModel. Show lists a folder
 * on disk and replaces the model only once the listing has succeeded; Refill then loads one list
 * row per model entry in the same order, so a row's itemID indexes entries() directly in Draw. The
 * folder glyphs are plain polygons sized at 96 DPI and scaled to the window's DPI, and the
 * highlight covers only the name, not the whole row.
 */
#include "dialogs/directory_list.h"

#include <algorithm>

#include "dialogs/folder_listing.h"
#include "win32/dpi.h"
#include "win32/errors.h"
#include "win32/handles.h"

namespace pixgrab {
namespace {

// Sizes at 96 DPI, scaled to the window's.
constexpr int kGlyphWidth = 16;
// The glyph is 16 by 13 at 96 DPI; kIndent is the step per depth level, kGap the space around the
// name.
constexpr int kGlyphHeight = 13;
constexpr int kIndent = 10;
constexpr int kGap = 4;

// A dark outline around a mid-tone back and a lighter front flap.
constexpr COLORREF kFolderOutline = RGB(150, 110, 20);
constexpr COLORREF kFolderBack = RGB(240, 196, 72);
constexpr COLORREF kFolderFront = RGB(255, 226, 130);

// MulDiv rounds: a 13 px height at 144 DPI becomes 20, and 16 px becomes 24.
int Scaled(int pixelsAt96, UINT dpi) { return ::MulDiv(pixelsAt96, static_cast<int>(dpi), kDefaultDpi); }

void FillPolygon(HDC dc, const POINT* points, int count, COLORREF fill) {
    UniquePen pen(::CreatePen(PS_SOLID, 1, kFolderOutline));
    UniqueBrush brush(::CreateSolidBrush(fill));
    // When either GDI object cannot be made the shape is skipped rather than drawn with whatever
    // pen and brush the DC already holds.
    if (!pen || !brush) return;
    // The scopes are declared after the pen and brush, so they end first while both objects still
    // exist.
    SelectionScope penScope(dc, pen.get());
    SelectionScope brushScope(dc, brush.get());
    ::Polygon(dc, points, count);
}

// A folder drawn with plain shapes so it stays sharp at any DPI; an open one shows its front flap
// tilted away.
void DrawFolder(HDC dc, int left, int top, UINT dpi, bool open) {
    const int width = Scaled(kGlyphWidth, dpi);
    const int height = Scaled(kGlyphHeight, dpi);
    const int tab = Scaled(3, dpi);
    const int right = left + width - 1;
    const int bottom = top + height - 1;
    // The back's outline rises into a tab over the left half and runs flat at tab height over the
    // right.
    const POINT back[] = {{left, top + tab},       {left + tab, top},  {left + width / 2 - tab, top},
                          {left + width / 2, top + tab}, {right, top + tab}, {right, bottom}, {left, bottom}};
    FillPolygon(dc, back, static_cast<int>(std::size(back)), kFolderBack);
    if (open) {
        // The open flap starts just above half height and leans right by the tab width, so it
        // looks tilted away.
        const int lid = top + height / 2 - Scaled(1, dpi);
        const POINT front[] = {{left + tab, lid}, {right + tab, lid}, {right, bottom}, {left, bottom}};
        FillPolygon(dc, front, static_cast<int>(std::size(front)), kFolderFront);
    } else {
        // The closed flap starts two tab heights down, leaving the tab and a strip of the back in
        // view.
        const POINT front[] = {{left, top + 2 * tab}, {right, top + 2 * tab}, {right, bottom}, {left, bottom}};
        FillPolygon(dc, front, static_cast<int>(std::size(front)), kFolderFront);
    }
}

}  // namespace

void DirectoryList::Show(const std::wstring& folder) {
    std::wstring normalized = NormalizeFolderPath(folder);
    // An empty result means the path was not full; ListSubfolders can throw as well, and in both
    // cases model_ is left untouched.
    if (normalized.empty()) throw Error(L"Not a full folder path: " + folder);
    std::vector<std::wstring> subfolders = ListSubfolders(normalized);
    model_ = DirectoryModel(normalized, std::move(subfolders));
    Refill();
}

void DirectoryList::ShowWithoutSubfolders(const std::wstring& folder) {
    // Not normalized here: the DirectoryModel constructor does it.
    model_ = DirectoryModel(folder, {});
    Refill();
}

void DirectoryList::OpenHighlighted() {
    // With nothing highlighted this is LB_ERR, -1, which PathToOpen answers with an empty path, so
    // nothing opens.
    LRESULT index = ::SendMessageW(list_, LB_GETCURSEL, 0, 0);
    std::wstring folder = model_.PathToOpen(static_cast<int>(index));
    if (!folder.empty()) Show(folder);
}

void DirectoryList::Refill() {
    ::SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
    ::SendMessageW(list_, LB_RESETCONTENT, 0, 0);
    for (const DirectoryEntry& entry : model_.entries()) {
        ::SendMessageW(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.name.c_str()));
    }
    ::SendMessageW(list_, LB_SETCURSEL, static_cast<WPARAM>(model_.currentIndex()), 0);
    ::SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(list_, nullptr, TRUE);
}

UINT DirectoryList::RowHeight(HFONT font, UINT dpi) {
    // 16 px scaled is the fallback when no DC or font is available or the metrics cannot be read.
    int text = Scaled(16, dpi);
    if (WindowDc screen(nullptr); screen && font) {
        SelectionScope selection(screen.get(), font);
        TEXTMETRICW metrics{};
        if (::GetTextMetricsW(screen.get(), &metrics)) text = metrics.tmHeight;
    }
    // Rows are as tall as the text or the glyph, whichever is taller, plus 2 px: a 15 px font at
    // 96 DPI gives max(15, 13) + 2 = 17.
    return static_cast<UINT>(std::max(text, Scaled(kGlyphHeight, dpi)) + Scaled(2, dpi));
}

void DirectoryList::Draw(const DRAWITEMSTRUCT& item, UINT dpi) const {
    // itemID is -1 when an empty list draws only its focus; an index past the model is skipped
    // too.
    if (item.itemID == static_cast<UINT>(-1) || item.itemID >= model_.entries().size()) return;
    const DirectoryEntry& entry = model_.entries()[item.itemID];
    HDC dc = item.hDC;
    const RECT& row = item.rcItem;
    ::FillRect(dc, &row, ::GetSysColorBrush(COLOR_WINDOW));

    // Each depth level moves the glyph right: depth 2 at 96 DPI puts it 2 + 20 = 22 px from the
    // row's left.
    const int glyphLeft = row.left + Scaled(2, dpi) + entry.depth * Scaled(kIndent, dpi);
    const int glyphTop = row.top + (row.bottom - row.top - Scaled(kGlyphHeight, dpi)) / 2;
    // Ancestors and the current folder are drawn open, subfolders closed.
    DrawFolder(dc, glyphLeft, glyphTop, dpi, entry.kind != DirectoryEntryKind::Subfolder);

    // Only the name is highlighted, as in the classic list.
    RECT text = row;
    text.left = glyphLeft + Scaled(kGlyphWidth + kGap, dpi);
    SIZE extent{};
    ::GetTextExtentPoint32W(dc, entry.name.c_str(), static_cast<int>(entry.name.size()), &extent);
    // The highlight spans the name plus a gap, clipped to the row for long names.
    text.right = std::min<LONG>(row.right, text.left + extent.cx + Scaled(kGap, dpi));
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    ::FillRect(dc, &text, ::GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    RECT inner = text;
    // The text starts half a gap into the highlight so it has a margin on both sides.
    inner.left += Scaled(kGap, dpi) / 2;
    ::DrawTextW(dc, entry.name.c_str(), static_cast<int>(entry.name.size()), &inner,
                DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    if (item.itemState & ODS_FOCUS) ::DrawFocusRect(dc, &text);
}

}  // namespace pixgrab
