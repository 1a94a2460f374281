/*
 * Hosts windowless rich edit services inside a skinned panel: the services hold, edit and draw the
 * text, while this code draws the frame and tip and places the scroll bars. InitControl creates
 * the host that connects the two; until then m_pHost is null and the methods work on stored values
 * alone. Text changes come back as EN_CHANGE through OnTxNotify, which refreshes m_strTitle, and
 * that copy decides whether the tip is drawn. A paint puts down the cached background first and
 * lets the services draw over it.
 */
#include "MRichEdit.h"


#include "ButtonStrip.h"
#include "CTxtWinHost.h"
#include "CTxtWinHost.h"
#include "ControlFactory.h"
#include "MRender.h"
#include "MScroll.h"
#include "PaintManager.h"
#include "UniqueHandle.h"

namespace {

// The title from the creation arguments becomes the tip of an empty field, not its text.
MControl* CreateRichEdit(const ControlCreateArgs& a) {
    return new MRichEdit(a.parent, a.id, a.rect, a.title, a.visible, a.enabled);
}

const ControlRegistration kWindowRichEdit(ControlFactory::Window(), L"MRichEdit", &CreateRichEdit);
const ControlRegistration kPanelRichEdit(MPanel::Factory(), L"MRichEdit", &CreateRichEdit);

constexpr Gdiplus::ARGB kTipColour = 0xFF808080;
constexpr int kFrameCorner = 4;
// The services' event mask: EN_CHANGE, dropped files and links.
constexpr DWORD kEventMask = ENM_CHANGE | ENM_DROPFILES | ENM_LINK;

}  // namespace

MRichEdit::MRichEdit(MObject* parent, UINT id, CRect rect, const wchar_t* tip, BOOL visible, BOOL enabled)
    : MPanel(parent, id, rect, visible), m_strTip(tip ? tip : L"") {
    m_bEnabled = enabled;
    // The look state is also the index of the skin cell: 0 is the plain look, 2 focused and 3
    // disabled.
    if (!enabled) m_nLookState = 3;
    SetAlignment(1);
    SetTabStop(1);
}

MRichEdit::~MRichEdit() {
    // The services may still move the caret while they are released.
    if (m_pHost) m_pHost->Release();
    // Cleared before the control leaves the window's lists, so a call arriving during that step
    // finds no host and does not touch the released one.
    m_pHost = nullptr;
    // Leaves the window's lists (the drawn caret among them) while it is still whole.
    PaintManager::OnControlDestroyed(m_pManager, this);
}

// Takes 0xRRGGBB and returns a COLORREF, which holds red in the low byte: 0xFF8000 becomes
// 0x0080FF. On a layered window pure black is first raised to 0x000001, so the text colour there
// is not zero.
COLORREF MRichEdit::TextColorRef(DWORD rgb, bool layered) {
    if (layered && (rgb & 0x00FFFFFF) == 0) rgb = 0x000001;
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

void MRichEdit::InitControl(PaintManager* manager) {
    MPanel::InitControl(manager);
    if (m_bInitialised) return;
    SetFont();
    // The host gets its starting style and text from this structure, so whatever was stored in
    // m_dwStyle and m_strTitle before now takes effect here.
    CREATESTRUCTW create = {};
    create.style = static_cast<LONG>(m_dwStyle);
    create.lpszName = m_strTitle.GetString();
    CreateTxtWinHost(&create, this, &m_pHost);
    if (m_pHost) {
        // The skin is painted beneath the text, so the host is made transparent and the services
        // are told that the back style changed.
        m_pHost->SetHostFlag(CTxtWinHost::kTransparent, 1);
        ITextServices* services = m_pHost->GetTextServices();
        services->OnTxPropertyBitsChange(TXTBIT_BACKSTYLECHANGE, 0);
        // Clears all language options, automatic font switching among them, so the services do not
        // swap the chosen font by themselves.
        Send(EM_SETLANGOPTIONS, 0, 0);
        // Without ENM_CHANGE no EN_CHANGE would arrive, and m_strTitle and the tip would no longer
        // follow what is typed.
        Send(EM_SETEVENTMASK, 0, kEventMask);
        ApplyLimit();
        if (FAILED(services->OnTxInPlaceActivate(nullptr))) m_pHost->SetHostFlag(CTxtWinHost::kInPlaceActive, 0);
        // Repeats the layout: a SetControlRect made before the host existed only stored the
        // rectangle.
        SetControlRect(m_rect);
    }
    // Set even if no host could be made, so a later call does not try again.
    m_bInitialised = 1;
}

// ---- Properties ----

void MRichEdit::SetMultiLine(BOOL multiLine) {
    // Changes only the stored style, which reaches the host when InitControl creates it.
    if (multiLine)
        m_dwStyle |= ES_MULTILINE;
    else
        m_dwStyle &= ~static_cast<DWORD>(ES_MULTILINE);
}

void MRichEdit::SetRich(BOOL rich) {
    m_bRich = rich;
    if (!m_pHost) return;
    // The host is changed before the services are notified, so if they query it in response they
    // find the new value. The setters below keep the same order.
    m_pHost->SetHostFlag(CTxtWinHost::kRichText, rich);
    m_pHost->GetTextServices()->OnTxPropertyBitsChange(TXTBIT_RICHTEXT, rich ? TXTBIT_RICHTEXT : 0);
}

void MRichEdit::SetReadOnly(BOOL readOnly) {
    m_bReadOnly = readOnly;
    if (!m_pHost) return;
    const DWORD style = m_pHost->GetStyle();
    m_pHost->SetStyle(readOnly ? style | ES_READONLY : style & ~static_cast<DWORD>(ES_READONLY));
    m_pHost->GetTextServices()->OnTxPropertyBitsChange(TXTBIT_READONLY, readOnly ? TXTBIT_READONLY : 0);
}

void MRichEdit::SetWordWrap(BOOL wrap) {
    m_bWordWrap = wrap;
    if (!m_pHost) return;
    m_pHost->SetHostFlag(CTxtWinHost::kWordWrap, wrap);
    m_pHost->GetTextServices()->OnTxPropertyBitsChange(TXTBIT_WORDWRAP, wrap ? TXTBIT_WORDWRAP : 0);
}

void MRichEdit::SetPassword(BOOL password) {
    m_bPassword = password;
    const DWORD flag = ES_PASSWORD;
    // The flag is kept in the stored style for a host created later, and below also in the live
    // host's style and the services' property bits.
    m_dwStyle = password ? m_dwStyle | flag : m_dwStyle & ~flag;
    if (!m_pHost) return;
    const DWORD style = m_pHost->GetStyle();
    m_pHost->SetStyle(password ? style | flag : style & ~flag);
    m_pHost->GetTextServices()->OnTxPropertyBitsChange(TXTBIT_USEPASSWORD, password ? TXTBIT_USEPASSWORD : 0);
}

void MRichEdit::SetLimitText(int limit) {
    m_nLimitText = limit;
    if (!m_pHost) return;
    // Zero or a negative limit stands for 32767, here and in ApplyLimit.
    m_pHost->SetMaxLength(limit > 0 ? limit : 32767);
    m_pHost->GetTextServices()->OnTxPropertyBitsChange(TXTBIT_MAXLENGTHCHANGE, TXTBIT_MAXLENGTHCHANGE);
    ApplyLimit();
}

// Wine's services never ask the host for the maximum length again; they are told.
void MRichEdit::ApplyLimit() { Send(EM_EXLIMITTEXT, 0, m_nLimitText > 0 ? m_nLimitText : 32767); }

void MRichEdit::SetTextPadding(RECT padding) {
    m_rcPadding = padding;
    RequestRepaint();
}

BOOL MRichEdit::SetIconImage(const wchar_t* file, int cells) {
    if (!m_pManager || !file) return 0;
    ImgResInfo* info = m_pManager->AddImgResInfo(file, cells);
    // Checked before any member changes, so a failed load keeps the icon set earlier.
    if (!info || !info->image) return 0;
    m_pIconImage = info->image;
    m_nIconWidth = info->width;
    m_nIconHeight = info->height;
    m_nIconCells = cells;
    RequestRepaint();
    return 1;
}

void MRichEdit::SetTextColor(Gdiplus::Color color) {
    MPanel::SetTextColor(color);
    // Stored as 0xRRGGBB without alpha. The adjustment for layered windows is made only on the
    // value passed to the host, so the stored colour stays exact.
    m_dwTextColor = (static_cast<DWORD>(color.GetR()) << 16) | (static_cast<DWORD>(color.GetG()) << 8) | color.GetB();
    if (m_pHost) m_pHost->SetColor(TextColorRef(m_dwTextColor, m_pManager && m_pManager->IsLayered()));
}

void MRichEdit::SetTextFont(CString face) {
    MPanel::SetTextFont(face);
    SetFont();
}

// Creates a new font on each call, so the caller owns the handle and must delete it.
HFONT MRichEdit::GetDefaultFont() {
    LOGFONTW lf = {};
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
    lstrcpynW(lf.lfFaceName, m_strFontName.GetString(), LF_FACESIZE);
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfHeight = -m_nFontWidth;
    if (m_fontStyle & Gdiplus::FontStyleBold) lf.lfWeight += FW_BOLD;
    if (m_fontStyle & Gdiplus::FontStyleUnderline) lf.lfUnderline = TRUE;
    if (m_fontStyle & Gdiplus::FontStyleItalic) lf.lfItalic = TRUE;
    return ::CreateFontIndirectW(&lf);
}

void MRichEdit::SetFont() {
    SetFont(m_strFontName.GetString(), m_nFontWidth, (m_fontStyle & Gdiplus::FontStyleBold) != 0,
            (m_fontStyle & Gdiplus::FontStyleUnderline) != 0, (m_fontStyle & Gdiplus::FontStyleItalic) != 0);
}

void MRichEdit::SetFont(const wchar_t* face, int size, BOOL bold, BOOL underline, BOOL italic) {
    if (!m_pHost) return;
    LOGFONTW lf = {};
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
    lstrcpynW(lf.lfFaceName, face ? face : L"", LF_FACESIZE);
    lf.lfCharSet = DEFAULT_CHARSET;
    // A negative height asks GDI for the character height in pixels, not the taller cell height
    // that includes internal leading.
    lf.lfHeight = -size;
    if (bold) lf.lfWeight += FW_BOLD;
    lf.lfUnderline = underline ? TRUE : FALSE;
    lf.lfItalic = italic ? TRUE : FALSE;
    // The handle is deleted when this method returns, so the host must take what it needs from it
    // during the call.
    const GdiObject<HFONT> font(::CreateFontIndirectW(&lf));
    m_pHost->SetFont(font.Get());
}

// ---- Layout ----

CRect MRichEdit::PaddedRect(const CRect& rect) const {
    return CRect(rect.left + m_rcPadding.left, rect.top + m_rcPadding.top, rect.right - m_rcPadding.right,
                 rect.bottom - m_rcPadding.bottom);
}

// The vertical bar along the text's right edge (always, or only while it is shown),
// the horizontal one along its bottom when the style scrolls sideways.
void MRichEdit::PlaceBars(CRect& text, bool vertical, bool verticalAlways, int verticalGap) {
    // Narrows the caller's rectangle to make room for the bar and the gap. With a right edge of
    // 200, a bar size of 12 and a gap of 10, the bar spans 188 to 200 and the text ends at 178.
    if (vertical && (verticalAlways || m_pScrollV->IsVisible())) {
        m_pScrollV->SetControlRect(CRect(text.right - m_nScrollSize, text.top, text.right, text.bottom));
        text.right -= m_nScrollSize + verticalGap;
    }
    // Placed after the vertical bar has narrowed the text, so the two do not overlap in the
    // corner. The text's height is not reduced.
    if (m_dwStyle & (WS_HSCROLL | ES_AUTOHSCROLL))
        m_pScrollH->SetControlRect(CRect(text.left, text.bottom - m_nScrollSize, text.right, text.bottom));
}

void MRichEdit::SetControlRect(CRect rect) {
    m_rect = rect;
    if (!m_pHost) return;
    CRect text = PaddedRect(rect);
    PlaceBars(text, IsMultiLine(), false, 10);
    m_pHost->SetClientRect(&text);
}

// ---- Drawing ----

void MRichEdit::DrawBackground(HDC& dc, int narrower, bool withTip) {
    // The tip is part of the same cached strip, so without a skin image neither is drawn.
    if (!m_pImage) return;
    const int w = m_rect.Width() - narrower;
    const int h = m_rect.Height();
    if (w <= 0 || h <= 0) return;
    if (!m_bUpdate) {
        // One strip holds all four looks side by side. At a width of 100 it is 400 wide, and the
        // disabled look starts at x = 300.
        UpdateMemDC(dc, 4 * w, h);
        HDC memory = m_memSurface.Dc();
        if (!memory) return;
        // Each cell starts as a copy of what is already on the target under the control, so
        // see-through parts of the skin show it. The parent must therefore have been drawn before.
        for (int i = 0; i < 4; ++i) ::BitBlt(memory, i * w, 0, w, h, dc, m_rect.left, m_rect.top, SRCCOPY);
        Gdiplus::Graphics graphics(memory);
        for (int i = 0; i < 4; ++i)
            button_strip::DrawSkinCell(graphics, m_pImage, m_nImageWidth, m_nImageHeight, i,
                                       CRect(i * w, 0, (i + 1) * w, h), kFrameCorner);
        m_bTipDrawn = withTip && m_strTitle.IsEmpty() && !m_strTip.IsEmpty();
        if (m_bTipDrawn) {
            Gdiplus::FontFamily* family = GetFontFamily(m_strFontName.GetString());
            Gdiplus::Font font(family ? family : Gdiplus::FontFamily::GenericSansSerif(),
                               static_cast<Gdiplus::REAL>(m_nFontWidth), m_fontStyle, Gdiplus::UnitPixel);
            Gdiplus::SolidBrush brush{Gdiplus::Color(kTipColour)};
            Gdiplus::StringFormat format(Gdiplus::StringFormatFlagsNoWrap | Gdiplus::StringFormatFlagsMeasureTrailingSpaces);
            format.SetAlignment(Gdiplus::StringAlignmentNear);
            format.SetLineAlignment(m_bTipCentred ? Gdiplus::StringAlignmentCenter : Gdiplus::StringAlignmentNear);
            graphics.SetTextRenderingHint(m_textHint);
            // Drawn into every cell, so the tip stays in place when the look changes without the
            // strip being rebuilt.
            for (int i = 0; i < 4; ++i) {
                Gdiplus::RectF area(static_cast<Gdiplus::REAL>(i * w + m_rcPadding.left),
                                    static_cast<Gdiplus::REAL>(m_rcPadding.top + (m_bTipCentred ? 2 : 0)),
                                    static_cast<Gdiplus::REAL>(w - m_rcPadding.left - m_rcPadding.right),
                                    static_cast<Gdiplus::REAL>(h - m_rcPadding.top - m_rcPadding.bottom));
                graphics.DrawString(m_strTip.GetString(), m_strTip.GetLength(), &font, area, &format, &brush);
            }
        }
    }
    // A state outside 0 to 3 falls back to the plain cell, which keeps the copy inside the strip.
    const int cell = m_nLookState < 0 || m_nLookState > 3 ? 0 : m_nLookState;
    ShowCache(dc, m_rect.left, m_rect.top, w, h, m_memSurface, cell * w, 0);
}

void MRichEdit::DrawServices(HDC& dc, CRect clip) {
    if (!m_pHost) return;
    const CRect client = m_pHost->GetClientRect();
    RECTL bounds{client.left, client.top, client.right, client.bottom};
    // The services draw scrolled text past the bounds; nothing may leave the text area.
    const int saved = ::SaveDC(dc);
    ::IntersectClipRect(dc, client.left, client.top, client.right, client.bottom);
    m_pHost->GetTextServices()->TxDraw(DVASPECT_CONTENT, 0, nullptr, nullptr, dc, nullptr, &bounds, nullptr, &clip,
                                       nullptr, 0, TXTVIEW_ACTIVE);
    ::RestoreDC(dc, saved);
}

void MRichEdit::DrawControl(HDC& dc, CRect clip) {
    // Must come first: it copies whole pixels onto the target and would wipe out text drawn
    // earlier.
    DrawBackground(dc, 0, true);
    DrawServices(dc, clip);
}

// ---- Focus, enabling, timers ----

void MRichEdit::SetLookState(int state) {
    if (state == m_nLookState) return;
    m_nLookState = state;
    // The strip already holds the other looks, so a new state only selects another cell.
    UpdateControl(FALSE, FALSE);
}

void MRichEdit::ActivateServices(BOOL focus) {
    if (!m_pHost) return;
    ITextServices* services = m_pHost->GetTextServices();
    // Activation precedes the focus message so that the services are in place when they receive
    // it.
    services->OnTxInPlaceActivate(nullptr);
    LRESULT ignored = 0;
    services->TxSendMessage(focus ? WM_SETFOCUS : WM_KILLFOCUS, 0, 0, &ignored);
    m_bFocused = focus ? 1 : 0;
}

// The services get the focus message on every call, but the repaint and the result 1 depend on the
// look changing. Focusing a control already in state 2 returns 0.
BOOL MRichEdit::SetControlFocus(BOOL focus) {
    const int old = m_nLookState;
    m_nLookState = focus ? 2 : 0;
    ActivateServices(focus);
    if (old == m_nLookState) return 0;
    UpdateControl(FALSE, FALSE);
    return 1;
}

void MRichEdit::SetControlEnabled(BOOL enabled) {
    if (!m_bEnabled == !enabled) return;
    m_bEnabled = enabled;
    m_nLookState = enabled ? 0 : 3;
    if (m_pHost) {
        // The manager's colour is a COLORREF, so the lambda swaps it back to 0xRRGGBB, the order
        // TextColorRef expects. The fallback grey reads the same either way.
        const DWORD rgb = enabled ? m_dwTextColor : [](COLORREF c) {
            return static_cast<DWORD>((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
        }(m_pManager ? m_pManager->GetDefaultEnabledColor() : 0x808080);
        // Black is raised to 0x000001 here for any window, which is why the layered argument can
        // be false.
        m_pHost->SetColor(TextColorRef(rgb ? rgb : 0x000001, false));
    }
    UpdateControl(TRUE, FALSE);
}

// A host timer's tick goes to the services as their own WM_TIMER.
BOOL MRichEdit::OnControlTimer() {
    if (!m_pHost || !m_pManager) return 0;
    LRESULT ignored = 0;
    // The key goes along as wParam, as in a real WM_TIMER, and tells the services which of their
    // timers ticked.
    m_pHost->GetTextServices()->TxSendMessage(WM_TIMER, m_pManager->GetTickingTimerKey(), 0, &ignored);
    return 0;
}

// ---- Text ----

void MRichEdit::UpdateTitleFromText(const CString& text) {
    // The tip appears or disappears only when the text turns empty or stops being empty, so typing
    // a second letter requests no repaint here.
    if (!m_strTip.IsEmpty() && text.IsEmpty() != m_strTitle.IsEmpty()) {
        // Assigned before the request, so a paint it causes already sees the new text.
        m_strTitle = text;
        RequestRepaint();
    }
    m_strTitle = text;
}

void MRichEdit::SetControlTitle(const wchar_t* text) {
    UpdateTitleFromText(text ? text : L"");
    if (!m_pHost) return;
    // The range 0 to -1 selects the whole text, which EM_REPLACESEL then replaces. Its FALSE
    // argument keeps the change out of the undo list.
    CHARRANGE all{0, -1};
    Send(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&all));
    Send(EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(m_strTitle.GetString()));
}

CString MRichEdit::GetControlTitle() {
    if (!m_pHost) return m_strTitle;
    // Code page 1200 is UTF-16, so the count is in wchar_t units.
    GETTEXTLENGTHEX length{GTL_DEFAULT, 1200};
    const LRESULT count = Send(EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length), 0);
    if (count <= 0) return CString();
    // One extra zeroed element keeps the text terminated. GETTEXTEX wants the size in bytes: 5
    // characters need 6 elements, passed as 12 bytes.
    std::unique_ptr<wchar_t[]> buffer(new wchar_t[count + 1]());
    GETTEXTEX get{static_cast<DWORD>((count + 1) * sizeof(wchar_t)), GT_DEFAULT, 1200, nullptr, nullptr};
    Send(EM_GETTEXTEX, reinterpret_cast<WPARAM>(&get), reinterpret_cast<LPARAM>(buffer.get()));
    return CString(buffer.get());
}

BOOL MRichEdit::OnTxViewChanged(BOOL) { return 1; }

HRESULT MRichEdit::OnTxNotify(DWORD code, void*) {
    // Reads the full text back from the services, since the notification code alone does not carry
    // it.
    if (code == EN_CHANGE) UpdateTitleFromText(GetControlTitle());
    return S_OK;
}

// ---- Messages to the services ----

HRESULT MRichEdit::TxSendMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // Without a host the answer is 1, which FAILED does not count as an error, and *result is left
    // untouched.
    if (!m_pHost) return 1;
    LRESULT ignored = 0;
    return m_pHost->GetTextServices()->TxSendMessage(msg, wParam, lParam, result ? result : &ignored);
}

// Returns 0 when there is no host, so a caller cannot tell that from a message whose result is 0.
LRESULT MRichEdit::Send(UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    TxSendMessage(msg, wParam, lParam, &result);
    return result;
}
