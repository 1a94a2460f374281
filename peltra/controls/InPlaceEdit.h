// What the library's in-place edit windows share: each is a superclassed system "Edit"
// placed over a windowless control, set up the same way, coloured through the parent
// window's reflected WM_CTLCOLOR* messages and reporting its text changes through the
// reflected WM_COMMAND.
#pragma once

#include <windows.h>

#include "CRect.h"
#include "InPlaceEditKeys.h"
#include "MControl.h"
#include "MControlFont.h"
#include "MWindow.h"
#include "PaintManager.h"
#include "UniqueHandle.h"

namespace in_place_edit {

// WM_COMMAND, WM_CTLCOLOREDIT and WM_CTLCOLORSTATIC as the parent window reflects them.
constexpr UINT kReflectedCommand = WM_COMMAND + 0x2000;
constexpr UINT kReflectedColorEdit = WM_CTLCOLOREDIT + 0x2000;
constexpr UINT kReflectedColorStatic = WM_CTLCOLORSTATIC + 0x2000;
// The paint manager's caret blink timer.
constexpr UINT kCaretTimer = 6553;
// A background colour that leaves the edit in the system's colours.
constexpr COLORREF kSystemColours = 0xFFFFFFFF;

// A layered window shows no child windows: over one the edit is a popup at screen
// coordinates. Moves place onto the screen and answers true for a layered window.
bool PlaceOverLayered(PaintManager* manager, CRect& place);
// The window style of a single-line edit (ES_AUTOHSCROLL) over the manager's window:
// WS_CHILD, or WS_POPUP | WS_VISIBLE over a layered window (place then moved too).
DWORD ChildOrPopupStyle(PaintManager* manager, CRect& place);
// The alignment style bits for a horizontal alignment of 0 left, 1 centre, 2 right.
DWORD AlignmentStyle(UINT horizontal);

// The font of an edit that writes text as the control draws it: the face at an em of
// `size` pixels (GDI+ draws a control's text in an em of its size in pixels).
LONG EditFontHeight(int size);
// The top and bottom of an edit showing one line of the control's text where GDI+ draws
// that line centred in a row from `rowTop`, `rowHeight` high: the edit's text then stands
// where the row's text stood. Without the face: the line of the size centred in the row.
void PlaceOnRowLine(CRect& place, MControlFont& control, int rowTop, int rowHeight);
// Font, text limit, text, no modification mark and both margins 0. Over a window shown
// scaled the edit lies where its control is shown, so it takes the font at the shown size
// too: a copy of `font` scaled by the window's factor, made into `shownFont`, which the
// edit keeps as long as its window lives.
void Prepare(MWindow& edit, HFONT font, int limit, const wchar_t* text, GdiObject<HFONT>& shownFont);
// Shown without activation, focused, all its text selected.
void ShowFocused(MWindow& edit);

// The answer to a reflected WM_CTLCOLOREDIT / WM_CTLCOLORSTATIC: 0 for kSystemColours,
// else a transparent background, the text colour and the brush of the background
// colour (made on first use into `brush`, which the caller owns).
LRESULT AnswerColour(WPARAM dc, GdiObject<HBRUSH>& brush, COLORREF back, COLORREF text);

// A reflected WM_COMMAND: EN_UPDATE repaints the whole edit without erasing; answers
// true for EN_CHANGE, the text change the caller handles.
bool IsTextChange(HWND edit, WPARAM wParam);

// The messages every in-place edit answers alike; true when `answer` is the reply, false
// when the message goes on to the Edit:
// - the caret timer (when caretPhase is given) toggles the phase and repaints;
// - WM_PRINT over a layered window is answered 0: a popup edit there prints nothing;
// - the reflected WM_COMMAND calls onTextChange() for EN_CHANGE and goes on;
// - the reflected colour messages are answered as AnswerColour does.
template <typename OnTextChange>
bool AnswerShared(HWND edit, UINT msg, WPARAM wParam, PaintManager* manager, GdiObject<HBRUSH>& brush, COLORREF back,
                  COLORREF text, BOOL* caretPhase, LRESULT& answer, OnTextChange onTextChange) {
    switch (msg) {
    case WM_TIMER:
        if (!caretPhase || wParam != kCaretTimer) return false;
        *caretPhase = !*caretPhase;
        ::InvalidateRect(edit, nullptr, FALSE);
        answer = 0;
        return true;
    case WM_PRINT:
        if (!manager || !manager->IsLayered()) return false;
        answer = 0;
        return true;
    case kReflectedCommand:
        if (IsTextChange(edit, wParam)) onTextChange();
        return false;
    case kReflectedColorEdit:
    case kReflectedColorStatic:
        answer = AnswerColour(wParam, brush, back, text);
        return true;
    default:
        return false;
    }
}

// AnswerShared for an edit whose owner gives the manager and the colours
// (GetEditBKColor, GetEditTextColor); without an owner, the system's colours.
template <typename Owner, typename OnTextChange>
bool AnswerForOwner(HWND edit, UINT msg, WPARAM wParam, Owner* owner, GdiObject<HBRUSH>& brush, BOOL* caretPhase,
                    LRESULT& answer, OnTextChange onTextChange) {
    return AnswerShared(edit, msg, wParam, owner ? owner->GetManager() : nullptr, brush,
                        owner ? owner->GetEditBKColor() : kSystemColours, owner ? owner->GetEditTextColor() : 0,
                        caretPhase, answer, onTextChange);
}

// The typed text of the edit, when it differs from the owner's, stored in the owner, who
// then reports the change (code 26) and is repainted.
template <typename Owner>
void StoreTypedText(MWindow& edit, Owner& owner) {
    CString text;
    edit.GetWindowTextW(text);
    if (text == owner.GetTitleEx()) return;
    owner.SetEditText(text);
    owner.SendMessageW(BMC_EDIT_CHANGED, 0, 0);
    owner.UpdateControl(TRUE, FALSE);
}

// Ends an edit as a click elsewhere does: the owner loses the focus, which closes the
// editor and keeps what was typed; the keys go back to the owner's window.
void EndEdit(HWND edit, MControl& owner);
// Tab in a field's edit: ends the edit as EndEdit does, then gives the focus to the next
// (backward: previous) visible, enabled tab stop of the same kind and parent in the
// window's order, going round from the last to the first (a text field opens its edit
// as it takes the focus). A field alone in its group keeps the keys in the window.
void EndEditAndMoveOn(HWND edit, MControl& owner, bool backward);

// Ends an owner's edit window object exactly once: a live window deletes its object as
// it ends (told first that the owner is going), an object without a window is deleted
// here. The owner's pointer is cleared.
template <typename Edit>
void EndEditWindow(Edit*& edit) {
    Edit* ending = edit;
    if (!ending) return;
    edit = nullptr;
    ending->SetOwner(nullptr);
    HWND window = ending->GetSafeHwnd();
    if (window && ::IsWindow(window))
        ::DestroyWindow(window);
    else
        delete ending;
}

// A font from the LOGFONT of the stock DEFAULT_GUI_FONT with the face (cut to 31
// characters), DEFAULT_CHARSET, the height, the weight raised by 700 when bold, and the
// underline and italic flags. The caller owns it.
HFONT MakeEditFont(const wchar_t* face, LONG height, bool bold, bool underline, bool italic);
// Copies a face name into a LOGFONT's face field: at most 31 characters, terminated.
void CopyFaceName(wchar_t (&target)[LF_FACESIZE], const wchar_t* face);

}  // namespace in_place_edit
