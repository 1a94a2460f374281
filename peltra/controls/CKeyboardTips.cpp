#include "CKeyboardTips.h"

#include <cwchar>

#include "MRender.h"
#include "Manager.h"

namespace {

// Each of the three lines is drawn centred on one line of its rectangle, ending in an
// ellipsis when too long.
constexpr UINT kLineFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_WORD_ELLIPSIS;
constexpr COLORREF kHeadingColour = 0xE6E6E6;
constexpr COLORREF kLineColour = 0xFFFFFF;
constexpr COLORREF kFrameColour = 0x505050;
constexpr COLORREF kFillColour = 0x141414;

// The stock GUI font with the library's default face (at most 31 characters) and the
// given height in pixels.
HFONT CreateTipFont(int pixels) {
    LOGFONTW font{};
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
    const CString face = Manager::GetFontName();
    wcsncpy(font.lfFaceName, face.GetString(), LF_FACESIZE - 1);
    font.lfFaceName[LF_FACESIZE - 1] = L'\0';
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfHeight = -pixels;
    return ::CreateFontIndirectW(&font);
}

}  // namespace

CKeyboardTips::CKeyboardTips()
    : m_format(Gdiplus::StringFormatFlagsNoWrap | Gdiplus::StringFormatFlagsMeasureTrailingSpaces) {
    m_format.SetAlignment(Gdiplus::StringAlignmentCenter);
    m_format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
}

CKeyboardTips::~CKeyboardTips() = default;

BOOL CKeyboardTips::OnInitDialog() {
    LoadTempFont();
    return 1;
}

BOOL CKeyboardTips::LoadTempFont() { return m_fontFamily.Load() ? 1 : 0; }

BOOL CKeyboardTips::OnKillFocus(HWND) { return HideOnFocusLoss(m_mode == AIRBLADDER_MODE_RIGHT); }

int CKeyboardTips::SetAirBladderMsg(const wchar_t* first, const wchar_t* second, const wchar_t* third,
                                    POINT anchor) {
    // Called while the pointer moves over the keyboard picture: bad texts are refused
    // rather than thrown.
    if (!first) return 0;
    if (m_strFirst == first) {
        if (!second) return 0;
        if (m_strSecond == second && m_strThird == CString(third) && m_ptAnchor.x == anchor.x &&
            m_ptAnchor.y == anchor.y) {
            return 1;
        }
    }
    m_strFirst = first;
    m_strSecond = second;
    m_strThird = third;
    m_ptAnchor = anchor;
    m_type = AIRBLADDER_TYPE_TIMED;
    m_mode = AIRBLADDER_MODE_ABOVE;
    AutoFit();
    return 1;
}

void CKeyboardTips::AutoFit() {
    if (m_strFirst.IsEmpty()) return;
    const CRect above(m_ptAnchor.x - kWidth / 2, m_ptAnchor.y - kHeight, m_ptAnchor.x - kWidth / 2 + kWidth,
                      m_ptAnchor.y);
    PlaceAround(above, m_ptAnchor);
    OnPaint();
}

HFONT CKeyboardTips::GetGDIFont11() {
    if (!m_hHeadingFont) m_hHeadingFont.Reset(CreateTipFont(14));
    return m_hHeadingFont.Get();
}

HFONT CKeyboardTips::GetGDIFont2() {
    if (!m_hLargeFont) m_hLargeFont.Reset(CreateTipFont(18));
    return m_hLargeFont.Get();
}

BOOL CKeyboardTips::OnPaint() {
    return PaintPicture(false, [this](HDC dc, BYTE*, int cx, int cy) {
        MRender::FillSolidRect(dc, 0, 0, cx, cy, kFrameColour);
        // One pixel of frame at the left and top, two at the right and bottom.
        const RECT inside = {1, 1, cx - 2, cy - 2};
        MRender::FillSolidRect(dc, &inside, kFillColour);
        if (m_strFirst.IsEmpty()) return;
        CRect heading(10, 10, cx - 20, 23);
        MRender::DrawTextW(dc, heading, m_strFirst, kHeadingColour, GetGDIFont11(), kLineFormat);
        CRect middle(10, 39, cx - 20, 59);
        MRender::DrawTextW(dc, middle, m_strSecond, kLineColour, GetGDIFont11(), kLineFormat);
        CRect bottom(10, 67, cx - 20, 87);
        MRender::DrawTextW(dc, bottom, m_strThird, kLineColour, GetGDIFont2(), kLineFormat);
    });
}

BOOL CKeyboardTips::LoadBKImage(CString file) { return m_background.LoadSkinFile(file); }
BOOL CKeyboardTips::LoadBKImage(UINT id, CString type) { return m_background.LoadResource(id, type); }

void CKeyboardTips::SetBackMode(enumBackMode mode, int corner) {
    m_nBackMode = mode;
    m_nCorner = corner;
}
