/*
 * Shows a small modal help window with a heading, three paragraphs and one close button for one of
 * three kinds. Show creates and centres the window and then runs it modally; InitUI fills it with
 * texts whose ids are computed from m_kind, so the kind must be set before then. A click on the
 * button and the dialog keys both end in DoOK.
 */
#include "CustomKeyDKSTipsDlg.h"

#include "CArea.h"
#include "DialogKeys.h"
#include "LanguageText.h"
#include "MButton.h"
#include "MText.h"

namespace {
constexpr DWORD kWindowStyle = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
// COLORREF keeps blue in the high byte and ARGB keeps red there; these greys have equal channels,
// so the order only matters once a tint is used.
constexpr COLORREF kBackColor = 0xF7F7F7;
constexpr COLORREF kFrameColor = 0x646464;
constexpr Gdiplus::ARGB kLineColor = 0xFF969696;
constexpr UINT kClickCode = 2;
constexpr int kFirstHeading = 720;
constexpr int kFirstBody = 723;

CString Text(int id) { return GetLanguageText(L"KB.DIALOG", id); }
// An unknown kind falls back to 1, which keeps the computed text ids between 720 and 731.
int ValidKind(int kind) { return kind >= 1 && kind <= 3 ? kind : 1; }
}  // namespace

CString CustomKeyDKSTipsDlg::HeadingText(int kind) { return Text(kFirstHeading + ValidKind(kind) - 1); }

// Each kind owns three consecutive texts: kind 3 starts at 723 + 3 * 2 = 729 and uses 729 to 731.
CString CustomKeyDKSTipsDlg::BodyText(int kind) {
    const int first = kFirstBody + 3 * (ValidKind(kind) - 1);
    CString body;
    body.Format(L"%s\n\n%s\n\n%s", Text(first).GetString(), Text(first + 1).GetString(), Text(first + 2).GetString());
    return body;
}

HWND CustomKeyDKSTipsDlg::CreateTipsWindow(HWND owner) {
    HWND window = Create(owner, L"CustomKeyDKSTipsDlg", kWindowStyle, 0, CRect(0, 0, 500, 400));
    CenterWindow();
    return window;
}

UINT CustomKeyDKSTipsDlg::Show(HWND owner) {
    CreateTipsWindow(owner);
    return ShowModal(5);
}

BOOL CustomKeyDKSTipsDlg::OnInitDialog() {
    MDialog::OnInitDialog();
    EnableWndDrag(FALSE);
    m_PaintManager.SetBackColor(kBackColor, kFrameColor);
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW);
    return 1;
}

void CustomKeyDKSTipsDlg::InitUI(CRect client) {
    // The body stands for the whole set of controls: once it exists, a repeated call must not
    // create them again.
    if (GetControl(kIdBody)) return;
    const int w = client.right - client.left;
    const int h = client.bottom - client.top;
    if (auto* heading = dynamic_cast<MControlFont*>(
            CreateControl(L"MText", kIdHeading, CRect(20, 15, w - 20, 45), HeadingText(m_kind), TRUE, TRUE))) {
        heading->SetAlignment(1);
        heading->SetFont(L"SourceHanSansCN-Bold", 16, Gdiplus::FontStyleBold);
    }
    // Both pairs must deduce to the same type, or the braced list does not compile.
    for (const auto& [id, top] : {std::pair{kIdTopLine, 60}, std::pair{kIdBottomLine, h - 60}}) {
        if (auto* line = dynamic_cast<CRoundArea*>(CreateControl(L"CRoundArea", id, CRect(20, top, w - 20, top + 2), L"", TRUE, TRUE))) {
            line->SetColor(Gdiplus::Color(kLineColor));
        }
    }
    if (auto* body = dynamic_cast<MText*>(
            CreateControl(L"MText", kIdBody, CRect(20, 80, w - 20, h - 60), BodyText(m_kind), TRUE, TRUE))) {
        // BodyText separates its paragraphs with line breaks, so the control has to accept several
        // lines.
        body->EnableMultiLine(TRUE);
        body->SetFont(L"SourceHanSansCN-Regular", 14, Gdiplus::FontStyleRegular);
    }
    if (auto* close = dynamic_cast<MButton*>(
            CreateControl(L"MButton", kIdClose, CRect(w / 2 - 50, h - 50, w / 2 + 50, h - 20), Text(20), TRUE, TRUE))) {
        close->SetImage(L"btn_apply.png", 4);
        close->SetTextColor(Gdiplus::Color(0xFFFFFFFF));
    }
}

// The window has a fixed size.
void CustomKeyDKSTipsDlg::UISize(CRect) {}

// Esc and Enter close the help as its only button does.
BOOL CustomKeyDKSTipsDlg::PreTranslateMessage(MSG* msg) {
    if (msg && DialogKeyOf(*msg, m_hWnd) != DialogKey::kNone) {
        DoOK();
        return 1;
    }
    return MDialog::PreTranslateMessage(msg);
}

LRESULT CustomKeyDKSTipsDlg::OnMessage(UINT ctrlId, UINT code, WPARAM, LPARAM) {
    // Other notifications return 0; a click returns 1 even when it is not on the close button.
    if (code != kClickCode) return 0;
    if (ctrlId == kIdClose) DoOK();
    return 1;
}
