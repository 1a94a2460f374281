// What the library's in-place edit windows share: each is a superclassed system "Edit"
// placed over a windowless control, set up the same way, coloured through the parent
// window's reflected WM_CTLCOLOR* messages and reporting its text changes through the
// reflected WM_COMMAND.
#pragma once

#include <windows.h>

#include "CRect.h"
#include "MWindow.h"

class PaintManager;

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

// Font, text limit, text, no modification mark and both margins 0.
void Prepare(MWindow& edit, HFONT font, int limit, const wchar_t* text);
// Shown without activation, focused, all its text selected.
void ShowFocused(MWindow& edit);

// The answer to a reflected WM_CTLCOLOREDIT / WM_CTLCOLORSTATIC: 0 for kSystemColours,
// else a transparent background, the text colour and the brush of the background
// colour (made on first use into `brush`, which the caller deletes).
LRESULT AnswerColour(WPARAM dc, HBRUSH& brush, COLORREF back, COLORREF text);

// A reflected WM_COMMAND: EN_UPDATE repaints the whole edit without erasing; answers
// true for EN_CHANGE, the text change the caller handles.
bool IsTextChange(HWND edit, WPARAM wParam);

// A font from the LOGFONT of the stock DEFAULT_GUI_FONT with the face (cut to 31
// characters), DEFAULT_CHARSET, the height, the weight raised by 700 when bold, and the
// underline and italic flags. The caller owns it.
HFONT MakeEditFont(const wchar_t* face, LONG height, bool bold, bool underline, bool italic);
// Copies a face name into a LOGFONT's face field: at most 31 characters, terminated.
void CopyFaceName(wchar_t (&target)[LF_FACESIZE], const wchar_t* face);

}  // namespace in_place_edit
