/*
 * Hosts the windowless rich edit services for an MRichEdit, which has no window of its own.
 * CreateTxtWinHost builds the host, and Init fills in formats and flags before it creates the
 * services, because they query the host while they start. Afterwards the owner pushes fonts,
 * colours and rectangles in through the setters, which store them and notify the services. The
 * services call back through the Tx methods for drawing, scrolling, caret, timers and notices, and
 * these are passed to the owner or its PaintManager. In a layered window the caret goes through
 * the manager and repaints cover the whole window.
 */
#include "CTxtWinHost.h"

#include <cwchar>

#include "GdiScope.h"
#include "MRichEdit.h"
#include "MScroll.h"
#include "PaintManager.h"
#include "WindowScale.h"

// Not in MinGW's uuid library; the same values as the system's headers.
extern "C" const IID IID_ITextServices = {0x8d33f740, 0xcf58, 0x11ce, {0xa8, 0x9d, 0x00, 0xaa, 0x00, 0x6c, 0xad, 0xc5}};
extern "C" const IID IID_ITextHost = {0xc5bdd8d0, 0xd26e, 0x11ce, {0xa8, 0x9d, 0x00, 0xaa, 0x00, 0x6c, 0xad, 0xc5}};

namespace {

constexpr wchar_t kServicesLibrary[] = L"Msftedit.dll";
const wchar_t* g_servicesLibrary = kServicesLibrary;

// The style bits that TxGetScrollBars passes on to the services.
constexpr DWORD kScrollStyles = WS_VSCROLL | WS_HSCROLL | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_DISABLENOSCROLL;
// The ids under which the owner's scroll bars are found as child controls.
constexpr int kVerticalBar = 1;
constexpr int kHorizontalBar = 2;

// Font height in pixels (negative: character height) to twips at the DC's resolution.
LONG HeightInTwips(LONG height, int logPixelsY) { return logPixelsY ? height * -1440 / logPixelsY : 0; }

}  // namespace

// Only the pointer is kept, so the name must outlive later host creations. Null restores the
// default, and hosts that already exist keep their services.
void CTxtWinHost::SetServicesLibrary(const wchar_t* name) { g_servicesLibrary = name ? name : kServicesLibrary; }

CTxtWinHost::CTxtWinHost() = default;

CTxtWinHost::~CTxtWinHost() {
    if (m_pServices) {
        // The services can call back while they deactivate and go, so both steps happen while the
        // host is still whole.
        m_pServices->OnTxInPlaceDeactivate();
        m_pServices->Release();
        m_pServices = nullptr;
    }
}

// On success the caller receives the host with one reference, to be given back through Release. On
// failure the result is 0 and the pointer stays null.
BOOL CreateTxtWinHost(const CREATESTRUCTW* create, MRichEdit* owner, CTxtWinHost** host) {
    if (!host) return 0;
    *host = nullptr;
    auto* made = new CTxtWinHost();
    if (!made->Init(owner, create)) {
        // The destructor also releases services that Init had already obtained, as when setting
        // the first text fails.
        delete made;
        return 0;
    }
    *host = made;
    return 1;
}

BOOL CTxtWinHost::Init(MRichEdit* owner, const CREATESTRUCTW* create) {
    // The owner comes first because both the character format and the resolution are read through
    // it.
    m_pOwner = owner;
    m_nRef = 1;
    InitDefaultCharFormat();
    InitDefaultParaFormat();
    m_dwStyle = ES_MULTILINE;
    SetHostFlag(kRichText, owner && owner->IsRich());
    // A limit of 0 or less counts as not set and becomes 32767.
    if (owner) m_nMaxLength = owner->GetLimitText() > 0 ? owner->GetLimitText() : 32767;
    if (create) {
        // The caller's style replaces the multi-line default as a whole, so ES_MULTILINE must be
        // in it if it is wanted.
        m_dwStyle = static_cast<DWORD>(create->style);
        // Lines wrap only when the style has no horizontal scrolling.
        if (!(m_dwStyle & (ES_AUTOHSCROLL | WS_HSCROLL))) m_dwFlags |= kWordWrap;
        if (m_dwStyle & ES_CENTER)
            m_paraFormat.wAlignment = PFA_CENTER;
        else if (m_dwStyle & ES_RIGHT)
            m_paraFormat.wAlignment = PFA_RIGHT;
    }
    m_dwFlags |= kInPlaceActive;
    // The controls draw their own background. Wine's services read the back style only
    // when they are created, so the host is transparent from the start.
    m_dwFlags |= kTransparent;

    // The library stays loaded for the life of the process.
    HMODULE library = ::LoadLibraryW(g_servicesLibrary);
    if (!library) return 0;
    auto create_services =
        reinterpret_cast<PCreateTextServices>(reinterpret_cast<void*>(::GetProcAddress(library, "CreateTextServices")));
    if (!create_services) return 0;
    IUnknown* unknown = nullptr;
    // The services take this object as their host and may query it during the call, so everything
    // above must be set before.
    if (FAILED(create_services(nullptr, this, &unknown)) || !unknown) return 0;
    void* services = nullptr;
    const HRESULT asked = unknown->QueryInterface(IID_ITextServices, &services);
    // The queried interface holds its own reference, so the first one is given back whether the
    // query worked or not.
    unknown->Release();
    if (FAILED(asked) || !services) return 0;
    m_pServices = static_cast<ITextServices*>(services);
    // Null or empty text is skipped; the services start empty anyway.
    if (create && create->lpszName && *create->lpszName && FAILED(m_pServices->TxSetText(create->lpszName))) return 0;
    return 1;
}

void CTxtWinHost::SetHostFlag(DWORD flag, BOOL on) {
    if (on)
        m_dwFlags |= flag;
    else
        m_dwFlags &= ~flag;
}

// ---- Formats ----

int CTxtWinHost::LogPixels(int axis) const {
    // The paint DC is preferred, so that sizes match the surface the text is drawn on. Without
    // one, the screen's resolution is used.
    PaintManager* manager = m_pOwner ? m_pOwner->GetManager() : nullptr;
    HDC dc = manager ? manager->GetPaintDC() : nullptr;
    if (dc) return ::GetDeviceCaps(dc, axis);
    WindowDc screen(nullptr);
    return ::GetDeviceCaps(screen.Dc(), axis);
}

void CTxtWinHost::InitDefaultCharFormat() {
    m_charFormat = CHARFORMAT2W{};
    m_charFormat.cbSize = sizeof(CHARFORMAT2W);
    m_charFormat.dwMask =
        CFM_SIZE | CFM_COLOR | CFM_FACE | CFM_OFFSET | CFM_CHARSET | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE;
    // Without an owner the format keeps its mask, but height, face and colour stay zero.
    if (!m_pOwner) return;
    // The holder keeps the font just for this call; what is needed from it is copied into lf. With
    // no font, lf stays zero.
    const GdiObject<HFONT> font(m_pOwner->GetDefaultFont());
    LOGFONTW lf = {};
    if (font) ::GetObjectW(font.Get(), sizeof(lf), &lf);
    // A height of -16 at 96 dpi gives 16 * 1440 / 96 = 240 twips, which is 12 points.
    m_charFormat.yHeight = HeightInTwips(lf.lfHeight, LogPixels(LOGPIXELSY));
    m_charFormat.yOffset = 0;
    if (lf.lfWeight >= FW_BOLD) m_charFormat.dwEffects |= CFE_BOLD;
    if (lf.lfItalic) m_charFormat.dwEffects |= CFE_ITALIC;
    if (lf.lfUnderline) m_charFormat.dwEffects |= CFE_UNDERLINE;
    m_charFormat.bCharSet = lf.lfCharSet;
    m_charFormat.bPitchAndFamily = lf.lfPitchAndFamily;
    // At most 31 characters are copied; the terminator is there because the structure was cleared
    // above.
    wcsncpy(m_charFormat.szFaceName, lf.lfFaceName, LF_FACESIZE - 1);
    m_charFormat.crTextColor = MRichEdit::TextColorRef(m_pOwner->GetTextColorRGB(), IsLayered());
}

void CTxtWinHost::InitDefaultParaFormat() {
    m_paraFormat = PARAFORMAT2{};
    m_paraFormat.cbSize = sizeof(PARAFORMAT2);
    m_paraFormat.dwMask = PFM_ALL;
    m_paraFormat.wAlignment = PFA_LEFT;
    m_paraFormat.cTabCount = 1;
    // Twips: 720 is half an inch.
    m_paraFormat.rgxTabs[0] = 720;
}

void CTxtWinHost::SetFont(HFONT font) {
    // A null font leaves the present format unchanged.
    if (!font) return;
    LOGFONTW lf = {};
    ::GetObjectW(font, sizeof(lf), &lf);
    m_charFormat.yHeight = HeightInTwips(lf.lfHeight, LogPixels(LOGPIXELSY));
    if (lf.lfWeight >= FW_BOLD) m_charFormat.dwEffects |= CFE_BOLD;
    if (lf.lfItalic) m_charFormat.dwEffects |= CFE_ITALIC;
    if (lf.lfUnderline) m_charFormat.dwEffects |= CFE_UNDERLINE;
    m_charFormat.bCharSet = lf.lfCharSet;
    m_charFormat.bPitchAndFamily = lf.lfPitchAndFamily;
    wcsncpy(m_charFormat.szFaceName, lf.lfFaceName, LF_FACESIZE - 1);
    // The structure is reused here, not cleared, so a face name of full length needs its
    // terminator written.
    m_charFormat.szFaceName[LF_FACESIZE - 1] = 0;
    ApplyCharFormat();
}

// Wine's services do not read the default character format again on the change bit;
// the format is also given to them for the default and the text they hold.
void CTxtWinHost::ApplyCharFormat() {
    // Before the services exist the stored format is enough: they fetch it through
    // TxGetCharFormat.
    if (!m_pServices) return;
    m_pServices->OnTxPropertyBitsChange(TXTBIT_CHARFORMATCHANGE, TXTBIT_CHARFORMATCHANGE);
    LRESULT ignored = 0;
    for (WPARAM which : {static_cast<WPARAM>(SCF_DEFAULT), static_cast<WPARAM>(SCF_ALL)})
        m_pServices->TxSendMessage(EM_SETCHARFORMAT, which, reinterpret_cast<LPARAM>(&m_charFormat), &ignored);
}

void CTxtWinHost::SetColor(COLORREF colour) {
    m_charFormat.crTextColor = colour;
    ApplyCharFormat();
}

void CTxtWinHost::SetClientRect(const RECT* rect) {
    if (!rect) return;
    // Rectangle and extent are both stored before the notice, because the services read them back
    // during it.
    m_rcClient = *rect;
    // The extent is in hundredths of a millimetre, 2540 to the inch: 200 pixels at 96 dpi become
    // 5292.
    m_sizelExtent.cx = ::MulDiv(m_rcClient.right - m_rcClient.left, 2540, LogPixels(LOGPIXELSX));
    m_sizelExtent.cy = ::MulDiv(m_rcClient.bottom - m_rcClient.top, 2540, LogPixels(LOGPIXELSY));
    // Wine's services take a new client rect only from the client-rect bit.
    constexpr DWORD kChanged = TXTBIT_VIEWINSETCHANGE | TXTBIT_CLIENTRECTCHANGE;
    if (m_pServices) m_pServices->OnTxPropertyBitsChange(kChanged, kChanged);
}

CRect CTxtWinHost::GetClientRect() const { return CRect(m_rcClient); }

// ---- Window ----

HWND CTxtWinHost::Window() const {
    PaintManager* manager = m_pOwner ? m_pOwner->GetManager() : nullptr;
    HWND window = manager ? manager->GetPaintWnd() : nullptr;
    // A handle whose window is already destroyed counts as no window, so callers need only test
    // for null.
    return window && ::IsWindow(window) ? window : nullptr;
}

bool CTxtWinHost::IsLayered() const {
    PaintManager* manager = m_pOwner ? m_pOwner->GetManager() : nullptr;
    // True only with an owner and a manager. The caret methods rely on this and use both without a
    // test in the layered case.
    return manager && manager->IsLayered();
}

// ---- IUnknown ----

HRESULT STDMETHODCALLTYPE CTxtWinHost::QueryInterface(REFIID riid, void** object) {
    if (!object) return E_POINTER;
    // Answers for its two interfaces alone; success adds a reference that the caller must release.
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_ITextHost)) {
        AddRef();
        *object = static_cast<ITextHost*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE CTxtWinHost::AddRef() { return static_cast<ULONG>(++m_nRef); }

ULONG STDMETHODCALLTYPE CTxtWinHost::Release() {
    // The count is copied because the member no longer exists after the delete.
    const LONG left = --m_nRef;
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
}

// ---- ITextHost ----

HDC CTxtWinHost::TxGetDC() {
    // The DC stays the manager's, which is why TxReleaseDC has nothing to free.
    PaintManager* manager = m_pOwner ? m_pOwner->GetManager() : nullptr;
    return manager ? manager->GetPaintDC() : nullptr;
}

INT CTxtWinHost::TxReleaseDC(HDC) { return 1; }

void CTxtWinHost::SetBarVisible(int barId, BOOL show) {
    MControl* bar = m_pOwner ? m_pOwner->GetControl(barId) : nullptr;
    // Compares truth values, so differing nonzero values count as equal. A bar already in the
    // wanted state is not repainted.
    if (!bar || !bar->IsVisible() == !show) return;
    bar->SetControlVisible(show);
    bar->UpdateControl(TRUE, TRUE);
}

WINBOOL CTxtWinHost::TxShowScrollBar(INT bar, WINBOOL show) {
    if (bar == SB_VERT || bar == SB_BOTH) SetBarVisible(kVerticalBar, show);
    if (bar == SB_HORZ || bar == SB_BOTH) SetBarVisible(kHorizontalBar, show);
    // A vertical bar shown or hidden changes the width of the text area. The new layout
    // may make the services ask again; that request changes no width and is not repeated.
    if (bar == SB_VERT && m_pOwner && !m_bRelayout) {
        // SetRect with the unchanged rectangle repeats the owner's layout for the new text width.
        // The flag must be up during the call, since the request may come back here.
        m_bRelayout = true;
        m_pOwner->SetRect(m_pOwner->GetRect());
        m_bRelayout = false;
    }
    return 1;
}

WINBOOL CTxtWinHost::TxEnableScrollBar(INT bars, INT arrows) {
    // A bar with both arrows disabled is hidden instead of greyed; other values show it.
    const BOOL show = arrows != ESB_DISABLE_BOTH;
    if (bars == SB_VERT || bars == SB_BOTH) SetBarVisible(kVerticalBar, show);
    if (bars == SB_HORZ || bars == SB_BOTH) SetBarVisible(kHorizontalBar, show);
    return 1;
}

WINBOOL CTxtWinHost::TxSetScrollRange(INT bar, LONG minPos, INT maxPos, WINBOOL) {
    if (!m_pOwner || (bar != SB_VERT && bar != SB_HORZ)) return 1;
    const bool vertical = bar == SB_VERT;
    // The cast is unchecked, so only an MScroll may carry these two ids.
    auto* scroll = static_cast<MScroll*>(m_pOwner->GetControl(vertical ? kVerticalBar : kHorizontalBar));
    if (!scroll) return 1;
    const LONG span = maxPos - minPos;
    const LONG room = vertical ? m_rcClient.bottom - m_rcClient.top : m_rcClient.right - m_rcClient.left;
    // The bar appears only if the text does not fit: a span of 500 in a text area 200 high shows
    // it, while a span of 200 hides it.
    if (span > room) {
        scroll->SetScrollMaxRange(span);
        SetBarVisible(vertical ? kVerticalBar : kHorizontalBar, 1);
    } else {
        SetBarVisible(vertical ? kVerticalBar : kHorizontalBar, 0);
    }
    return 1;
}

WINBOOL CTxtWinHost::TxSetScrollPos(INT bar, INT pos, WINBOOL) {
    if (!m_pOwner) return 1;
    if (bar == SB_VERT) {
        auto* scroll = static_cast<MScroll*>(m_pOwner->GetControl(kVerticalBar));
        // A bar that reports a change in progress keeps its own position, so the services' answer
        // does not overwrite it.
        if (!scroll || scroll->IsChangeing()) return 1;
        scroll->SetScrollCurrentPosEx(pos);
        scroll->UpdateControl(TRUE, TRUE);
        // The vertical bar is shown along with its new position; for the horizontal one,
        // visibility is left to the range and show requests.
        SetBarVisible(kVerticalBar, 1);
    } else if (bar == SB_HORZ) {
        auto* scroll = static_cast<MScroll*>(m_pOwner->GetControl(kHorizontalBar));
        if (!scroll || scroll->IsChangeing()) return 1;
        scroll->SetScrollCurrentPos(pos);
        scroll->UpdateControl(TRUE, TRUE);
    }
    return 1;
}

void CTxtWinHost::TxInvalidateRect(LPCRECT rect, WINBOOL) {
    HWND window = Window();
    if (!window) return;
    // A layered window is asked to repaint as a whole. Otherwise the given part is enough, and
    // null stands for the full text area.
    if (IsLayered())
        PaintManager::RequestRepaint(window, nullptr, TRUE);
    else
        PaintManager::RequestRepaint(window, rect ? rect : &m_rcClient, FALSE);
}

void CTxtWinHost::TxViewChange(WINBOOL update) {
    // The owner is asked first and can suppress the repaint by returning 0.
    if (!m_pOwner || !m_pOwner->OnTxViewChanged(update)) return;
    HWND window = Window();
    if (!window) return;
    if (IsLayered())
        PaintManager::RequestRepaint(window, nullptr, TRUE);
    else
        PaintManager::RequestRepaint(window, &m_rcClient, FALSE);
}

WINBOOL CTxtWinHost::TxCreateCaret(HBITMAP bitmap, INT width, INT height) {
    m_nCaretWidth = width;
    m_nCaretHeight = height;
    HWND window = Window();
    // Without a window this yields 0, which is returned only in the unlayered case.
    const BOOL created = window ? ::CreateCaret(window, bitmap, width, height) : 0;
    if (IsLayered()) {
        // The system caret stays for input-method placement; the visible one is drawn.
        // A width of 0 means the system's border width, as CreateCaret takes it (Wine's
        // services ask for 0).
        m_pOwner->GetManager()->CreateCaret(bitmap, width > 0 ? width : ::GetSystemMetrics(SM_CXBORDER), height);
        return 1;
    }
    return created;
}

WINBOOL CTxtWinHost::TxShowCaret(WINBOOL show) {
    SetHostFlag(kCaretShown, show);
    if (!IsLayered()) {
        HWND window = Window();
        return show ? ::ShowCaret(window) : ::HideCaret(window);
    }
    PaintManager* manager = m_pOwner->GetManager();
    // An owner that is read-only, hidden or disabled gets no drawn caret, even if the services ask
    // for one. The request still counts as done.
    if (manager->GetCurrentCaretObject() == m_pOwner &&
        (m_pOwner->IsReadOnly() || !m_pOwner->IsVisible() || !m_pOwner->IsEnabled())) {
        manager->ShowCaret(FALSE);
        return 1;
    }
    // The window stops the blink of an owner that lost the focus without being told; a
    // new show starts it again from hidden.
    if (show == 1) manager->ShowCaret(FALSE);
    return manager->ShowCaret(show == 1);
}

WINBOOL CTxtWinHost::TxSetCaretPos(INT x, INT y) {
    if (IsLayered()) {
        // The owner goes along with the position, so the manager knows whose caret it is.
        m_pOwner->GetManager()->SetCaretPos(m_pOwner, x, y);
        return 1;
    }
    return ::SetCaretPos(x, y);
}

WINBOOL CTxtWinHost::TxSetTimer(UINT id, UINT timeout) {
    m_dwFlags |= kTimerRunning;
    // Timers belong to the manager and are kept by owner and id, so TxKillTimer must pass the same
    // pair. Without a manager the request fails.
    PaintManager* manager = m_pOwner ? m_pOwner->GetManager() : nullptr;
    return manager && manager->SetTimer(m_pOwner, id, timeout) == 1;
}

void CTxtWinHost::TxKillTimer(UINT id) {
    PaintManager* manager = m_pOwner ? m_pOwner->GetManager() : nullptr;
    if (manager) manager->KillTimer(m_pOwner, id);
    m_dwFlags &= ~kTimerRunning;
}

// No pixels are moved; scrolled text appears through the repaints that TxViewChange and
// TxInvalidateRect request.
void CTxtWinHost::TxScrollWindowEx(INT, INT, LPCRECT, LPCRECT, HRGN, LPRECT, UINT) {}

void CTxtWinHost::TxSetCapture(WINBOOL capture) {
    if (HWND window = Window()) {
        if (capture)
            ::SetCapture(window);
        else
            ::ReleaseCapture();
    }
    // Recorded even without a window, so the flag follows what the services asked for.
    SetHostFlag(kCaptured, capture);
}

void CTxtWinHost::TxSetFocus() {
    // The focus goes to the owner as a control, since it has no window that could take it.
    if (m_pOwner) m_pOwner->SetControlFocus(1);
}

void CTxtWinHost::TxSetCursor(HCURSOR cursor, WINBOOL) { ::SetCursor(cursor); }

// The services work in the coordinates of the composed window, so points are converted through
// WindowScale here and in TxClientToScreen.
WINBOOL CTxtWinHost::TxScreenToClient(LPPOINT pt) { return WindowScale::ScreenToComposed(Window(), pt); }

WINBOOL CTxtWinHost::TxClientToScreen(LPPOINT pt) { return WindowScale::ComposedToScreen(Window(), pt); }

HRESULT CTxtWinHost::TxActivate(LONG*) { return S_OK; }

HRESULT CTxtWinHost::TxDeactivate(LONG) { return S_OK; }

HRESULT CTxtWinHost::TxGetClientRect(LPRECT rect) {
    // The getters from here on skip a null target and still return S_OK.
    if (rect) *rect = m_rcClient;
    return S_OK;
}

HRESULT CTxtWinHost::TxGetViewInset(LPRECT rect) {
    // No inset: the owner has already taken its padding off the client rectangle.
    if (rect) *rect = RECT{0, 0, 0, 0};
    return S_OK;
}

HRESULT CTxtWinHost::TxGetCharFormat(const CHARFORMATW** format) {
    // The services get a pointer to the member, not a copy, so it must live as long as they do.
    // The cast works because the larger structure begins with the fields of CHARFORMATW and cbSize
    // tells its size.
    if (format) *format = reinterpret_cast<const CHARFORMATW*>(&m_charFormat);
    return S_OK;
}

HRESULT CTxtWinHost::TxGetParaFormat(const PARAFORMAT** format) {
    if (format) *format = reinterpret_cast<const PARAFORMAT*>(&m_paraFormat);
    return S_OK;
}

// Pure black would vanish in a layered window; one step of red stands in for it.
COLORREF CTxtWinHost::TxGetSysColor(int index) {
    const COLORREF colour = ::GetSysColor(index);
    return colour == 0 ? 0x000001 : colour;
}

HRESULT CTxtWinHost::TxGetBackStyle(TXTBACKSTYLE* style) {
    if (style) *style = (m_dwFlags & kTransparent) ? TXTBACK_TRANSPARENT : TXTBACK_OPAQUE;
    return S_OK;
}

HRESULT CTxtWinHost::TxGetMaxLength(DWORD* length) {
    if (length) *length = static_cast<DWORD>(m_nMaxLength);
    return S_OK;
}

HRESULT CTxtWinHost::TxGetScrollBars(DWORD* bars) {
    // Other style bits, such as the alignment, are masked out of the answer.
    if (bars) *bars = m_dwStyle & kScrollStyles;
    return S_OK;
}

// The control's own character, so that a password field never shows its text.
HRESULT CTxtWinHost::TxGetPasswordChar(TCHAR* c) {
    if (c) *c = m_pOwner ? m_pOwner->GetPassWordChar() : MRichEdit::kPasswordChar;
    return S_OK;
}

HRESULT CTxtWinHost::TxGetAcceleratorPos(LONG* cp) {
    if (cp) *cp = m_nAccelPos;
    return S_OK;
}

HRESULT CTxtWinHost::TxGetExtent(LPSIZEL extent) {
    // The size in hundredths of a millimetre that SetClientRect worked out.
    if (extent) *extent = m_sizelExtent;
    return S_OK;
}

HRESULT CTxtWinHost::OnTxCharFormatChange(const CHARFORMATW*) { return S_OK; }

HRESULT CTxtWinHost::OnTxParaFormatChange(const PARAFORMAT*) { return S_OK; }

HRESULT CTxtWinHost::TxGetPropertyBits(DWORD mask, DWORD* bits) {
    DWORD result = (m_dwFlags & kRichText) ? TXTBIT_RICHTEXT : 0;
    if (m_dwStyle & ES_MULTILINE) result |= TXTBIT_MULTILINE;
    if (m_dwStyle & ES_READONLY) result |= TXTBIT_READONLY;
    if (m_dwStyle & ES_PASSWORD) result |= TXTBIT_USEPASSWORD;
    // The sense is reversed: the selection is hidden without focus unless the style has
    // ES_NOHIDESEL.
    if (!(m_dwStyle & ES_NOHIDESEL)) result |= TXTBIT_HIDESELECTION;
    if (m_dwFlags & kAutoWordSel) result |= TXTBIT_AUTOWORDSEL;
    if (m_dwFlags & kWordWrap) result |= TXTBIT_WORDWRAP;
    if (m_dwFlags & kAllowBeep) result |= TXTBIT_ALLOWBEEP;
    if (m_dwFlags & kSaveSelection) result |= TXTBIT_SAVESELECTION;
    // Only the requested bits are returned: a multi-line read-only field asked for TXTBIT_READONLY
    // answers with that bit alone.
    if (bits) *bits = result & mask;
    return S_OK;
}

HRESULT CTxtWinHost::TxNotify(DWORD code, void* data) {
    if (code == EN_REQUESTRESIZE && data) {
        const RECT& wanted = static_cast<REQRESIZE*>(data)->rc;
        // The wanted right and bottom serve as width and height from the present corner: with the
        // corner at 50, 16, a request of 200 by 40 gives 50, 16, 250, 56.
        const RECT resized{m_rcClient.left, m_rcClient.top, m_rcClient.left + wanted.right,
                           m_rcClient.top + wanted.bottom};
        SetClientRect(&resized);
    }
    // The owner hears of the notice after the resize, so it already finds the new rectangle.
    // Controls such as CSpinButton take their text changes from this call.
    if (m_pOwner) m_pOwner->OnTxNotify(code, data);
    return S_OK;
}

// The host offers no input context, so the release below has nothing to do.
HIMC CTxtWinHost::TxImmGetContext() { return nullptr; }

void CTxtWinHost::TxImmReleaseContext(HIMC) {}

HRESULT CTxtWinHost::TxGetSelectionBarWidth(LONG* width) {
    if (width) *width = m_nSelBarWidth;
    return S_OK;
}
