/*
 * Places an Edit window over a drawn control, gives it the control's font and colours, and returns
 * the keyboard focus when it ends. The placement helpers adjust the caller's rectangle and choose
 * the style before the window is created, while Prepare and ShowFocused work on the live window.
 * During editing, the colour and change helpers answer reflected messages. No state is kept here
 * between calls: scaled fonts and brushes go into handles the caller passes in and must keep alive
 * while the edit uses them.
 */
#include "InPlaceEdit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <typeinfo>
#include <vector>

#include "PaintManager.h"
#include "WindowScale.h"

namespace in_place_edit {

bool PlaceOverLayered(PaintManager* manager, CRect& place) {
    // Over a window shown scaled the edit goes where its control is shown.
    // (This file is also built into a test program, so only the exported calls are used.)
    if (manager) {
        const double factor = WindowScale::Factor(manager->GetPaintWnd());
        // Rounds outwards so the edit covers the whole shown control: at factor 0.5, (11, 21, 100,
        // 41) becomes (5, 10, 50, 21). The screen offset is added after this, because it must not
        // be scaled.
        if (factor < 1.0 && !place.IsRectEmpty()) {
            place = CRect(static_cast<int>(std::floor(place.left * factor)), static_cast<int>(std::floor(place.top * factor)),
                          static_cast<int>(std::ceil(place.right * factor)), static_cast<int>(std::ceil(place.bottom * factor)));
        }
    }
    // A child edit leaves here with place already scaled; only the move to screen coordinates is
    // left out.
    if (!manager || !manager->IsLayered()) return false;
    CRect window;
    manager->GetWindowRect(window);
    place.OffsetRect(window.left, window.top);
    return true;
}

DWORD ChildOrPopupStyle(PaintManager* manager, CRect& place) {
    return PlaceOverLayered(manager, place) ? WS_POPUP | WS_VISIBLE | ES_AUTOHSCROLL : WS_CHILD | ES_AUTOHSCROLL;
}

DWORD AlignmentStyle(UINT horizontal) {
    // Bit 1 is tested first, so a value with both bits set is centred.
    if (horizontal & 1) return ES_CENTER;
    if (horizontal & 2) return ES_RIGHT;
    return 0;
}

namespace {
// The font at `factor` of its size (its height and any width it gives), or NULL when it
// cannot be read.
HFONT ScaledFont(HFONT font, double factor) {
    LOGFONTW shape{};
    if (!font || !::GetObjectW(font, sizeof(shape), &shape)) return nullptr;
    const auto scale = [factor](LONG length) -> LONG {
        // Zero asks GDI for a default size, so it stays zero, and a nonzero length never shrinks
        // to it. The sign is kept because it tells GDI whether a height means the em or the cell:
        // -15 at 0.5 gives -8.
        if (length == 0) return 0;
        const auto scaled = static_cast<LONG>(std::lround(std::abs(length) * factor));
        return (length < 0 ? -1 : 1) * std::max<LONG>(1, scaled);
    };
    shape.lfHeight = scale(shape.lfHeight);
    shape.lfWidth = scale(shape.lfWidth);
    return ::CreateFontIndirectW(&shape);
}
}  // namespace

// A negative height makes GDI match the em rather than the cell. Sizes below 1 become -1, since 0
// would select a default height.
LONG EditFontHeight(int size) { return -std::max(1, size); }

void PlaceOnRowLine(CRect& place, MControlFont& control, int rowTop, int rowHeight) {
    const int size = std::max(1, control.GetFontWidth());
    const auto style = control.GetFontStyle();
    Gdiplus::FontFamily* family = control.GetFontFamily(control.GetTextFont());
    const double em = family ? family->GetEmHeight(style) : 0.0;
    // Also keeps the divisions below from dividing by zero when there is no family.
    if (em <= 0.0) {
        place.top = rowTop + (rowHeight - size) / 2;
        place.bottom = place.top + size;
        return;
    }
    // GDI+ centres the line's spacing in the row; the edit's line is the cell (ascent and
    // descent) from the same top.
    const double spacing = size * family->GetLineSpacing(style) / em;
    const double cell = size * (family->GetCellAscent(style) + family->GetCellDescent(style)) / em;
    // With size 20, em 1000, line spacing 1200 and ascent plus descent 1100, spacing is 24 and
    // cell 22. In a row at 100, 40 high, top is 108 and bottom 130.
    place.top = rowTop + static_cast<int>(std::lround((rowHeight - spacing) / 2.0));
    place.bottom = place.top + static_cast<int>(std::ceil(cell));
}

void Prepare(MWindow& edit, HFONT font, int limit, const wchar_t* text, GdiObject<HFONT>& shownFont) {
    const double factor = WindowScale::Factor(edit.GetParentHwnd());
    if (factor < 1.0) {
        shownFont.Reset(ScaledFont(font, factor));
        // If the copy cannot be made, the edit falls back to the unscaled font. WM_SETFONT does
        // not hand over ownership, so whichever font is used must outlive the window.
        if (shownFont) font = shownFont.Get();
    }
    edit.SendMessageW(WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    // The limit holds for what the user enters; it does not cut the text set on the next line.
    edit.SendMessageW(EM_LIMITTEXT, static_cast<WPARAM>(limit), 0);
    edit.SetWindowTextW(text);
    edit.SendMessageW(EM_SETMODIFY, FALSE, 0);
    edit.SendMessageW(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
}

void ShowFocused(MWindow& edit) {
    edit.ShowWindow(SW_SHOWNOACTIVATE);
    edit.SetFocus();
    // With everything selected, the first typed character replaces the old text.
    edit.SendMessageW(EM_SETSEL, 0, -1);
}

LRESULT AnswerColour(WPARAM dc, GdiObject<HBRUSH>& brush, COLORREF back, COLORREF text) {
    if (back == kSystemColours) return 0;
    HDC context = reinterpret_cast<HDC>(dc);
    ::SetBkMode(context, TRANSPARENT);
    ::SetTextColor(context, text & 0x00FFFFFF);
    // The brush is reused for later messages, so a different back colour shows only after the
    // caller has reset the brush.
    if (!brush) brush.Reset(::CreateSolidBrush(back));
    return reinterpret_cast<LRESULT>(brush.Get());
}

bool IsTextChange(HWND edit, WPARAM wParam) {
    if (HIWORD(wParam) == EN_UPDATE) ::InvalidateRect(edit, nullptr, FALSE);
    return HIWORD(wParam) == EN_CHANGE;
}

void EndEdit(HWND edit, MControl& owner) {
    PaintManager* manager = owner.GetManager();
    // The manager has to drop its own record of the focus; an owner it does not hold as focused is
    // told directly.
    if (manager && manager->GetFocusControl() == &owner)
        manager->SetFocusControl(nullptr);
    else
        owner.SetControlFocus(FALSE);
    // Checked after the owner has lost the focus: if the keys have already gone to another window
    // they are left there. The handle is only compared, so it may be dead by now.
    if (manager && ::GetFocus() == edit) ::SetFocus(manager->GetPaintWnd());
}

namespace {
// The next field of the owner's group: the siblings of its own kind (a page's R, G and B
// edits) in the panel that holds it, else among the window's own controls, going round
// from the last to the first.
MControl* NextField(PaintManager& manager, const MControl& owner, bool backward) {
    auto* panel = dynamic_cast<MControl*>(owner.GetParantObject());
    // Held until the function returns, so the list cannot change under the search by code that
    // takes the same lock.
    ScopedLock lock(panel ? panel->GetControlsLock() : manager.GetControlsLock());
    const std::vector<MControl*>& controls = panel ? *panel->GetControls() : *manager.GetControls();
    const auto at = std::find(controls.begin(), controls.end(), &owner);
    if (at == controls.end()) return nullptr;
    const auto fits = [&owner](const MControl* control) {
        // typeid compares the exact class, so a control of a derived class does not count as the
        // same kind.
        return control != &owner && typeid(*control) == typeid(owner) && control->GetParantObject() == owner.GetParantObject() &&
               control->IsVisible() && control->IsEnabled() && control->IsTabStop();
    };
    const size_t count = controls.size();
    const size_t from = static_cast<size_t>(at - controls.begin());
    for (size_t step = 1; step < count; ++step) {
        // Adding count before subtracting keeps the unsigned index from wrapping below zero: from
        // 1 of 5, backward visits 0, 4, 3, 2. Steps stop at count - 1, so the owner is not reached
        // again.
        MControl* control = controls[backward ? (from + count - step) % count : (from + step) % count];
        if (fits(control)) return control;
    }
    return nullptr;
}
}  // namespace

void EndEditAndMoveOn(HWND edit, MControl& owner, bool backward) {
    PaintManager* manager = owner.GetManager();
    // Chosen before the edit ends, and NextField's lock is released by the time the focus handlers
    // run.
    MControl* next = manager ? NextField(*manager, owner, backward) : nullptr;
    EndEdit(edit, owner);
    if (next) manager->SetFocusControl(next);
}

void CopyFaceName(wchar_t (&target)[LF_FACESIZE], const wchar_t* face) {
    target[0] = L'\0';
    // wcsncpy writes no terminator when the face fills all 31 places, hence the explicit one
    // below.
    if (face) wcsncpy(target, face, LF_FACESIZE - 1);
    target[LF_FACESIZE - 1] = L'\0';
}

HFONT MakeEditFont(const wchar_t* face, LONG height, bool bold, bool underline, bool italic) {
    // Fields not set below keep the stock font's values, or zero if it cannot be read.
    LOGFONTW font{};
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
    CopyFaceName(font.lfFaceName, face);
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfHeight = height;
    if (bold) font.lfWeight += FW_BOLD;
    font.lfUnderline = underline ? TRUE : FALSE;
    font.lfItalic = italic ? TRUE : FALSE;
    return ::CreateFontIndirectW(&font);
}

}  // namespace in_place_edit
