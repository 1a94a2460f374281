// The host that the system's windowless rich text services (the ITextServices object of
// "Msftedit.dll") talk back to on behalf of a rich edit control. It maps every request
// onto the owning control, its window's paint manager (window, paint DC, caret, timers,
// invalidation) and the control's two scroll-bar children (vertical id 1, horizontal id 2).
// The interface is taken from the system header as it is: on 32-bit builds its methods are
// thiscall, which is what the system's services call.
#pragma once

#include <windows.h>
#include <richedit.h>
#include <textserv.h>

#include "CRect.h"
#include "PeltraExport.h"

class MRichEdit;

// Defined by the library (MinGW's uuid library lacks them).
extern "C" PELTRA_API const IID IID_ITextServices;
extern "C" PELTRA_API const IID IID_ITextHost;

class PELTRA_API CTxtWinHost : public ITextHost {
public:
    // Host flag bits.
    enum : DWORD {
        kAutoWordSel = 1u << 0,
        kWordWrap = 1u << 1,
        kAllowBeep = 1u << 2,
        kRichText = 1u << 3,
        kSaveSelection = 1u << 4,
        kInPlaceActive = 1u << 5,
        kTransparent = 1u << 6,
        kTimerRunning = 1u << 7,
        kCaptured = 1u << 8,
        kCaretShown = 1u << 9,
    };

    CTxtWinHost();
    CTxtWinHost(const CTxtWinHost&) = delete;
    CTxtWinHost& operator=(const CTxtWinHost&) = delete;

    // Builds the default formats, reads the creation record's style and text and creates
    // the services; false when the library, its entry point, the services or the initial
    // text fail.
    BOOL Init(MRichEdit* owner, const CREATESTRUCTW* create);

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // ITextHost, in slot order.
    HDC TxGetDC() override;
    INT TxReleaseDC(HDC dc) override;
    WINBOOL TxShowScrollBar(INT bar, WINBOOL show) override;
    WINBOOL TxEnableScrollBar(INT bars, INT arrows) override;
    WINBOOL TxSetScrollRange(INT bar, LONG minPos, INT maxPos, WINBOOL redraw) override;
    WINBOOL TxSetScrollPos(INT bar, INT pos, WINBOOL redraw) override;
    void TxInvalidateRect(LPCRECT rect, WINBOOL mode) override;
    void TxViewChange(WINBOOL update) override;
    WINBOOL TxCreateCaret(HBITMAP bitmap, INT width, INT height) override;
    WINBOOL TxShowCaret(WINBOOL show) override;
    WINBOOL TxSetCaretPos(INT x, INT y) override;
    WINBOOL TxSetTimer(UINT id, UINT timeout) override;
    void TxKillTimer(UINT id) override;
    void TxScrollWindowEx(INT dx, INT dy, LPCRECT scroll, LPCRECT clip, HRGN update, LPRECT updateRect,
                          UINT flags) override;
    void TxSetCapture(WINBOOL capture) override;
    void TxSetFocus() override;
    void TxSetCursor(HCURSOR cursor, WINBOOL text) override;
    WINBOOL TxScreenToClient(LPPOINT pt) override;
    WINBOOL TxClientToScreen(LPPOINT pt) override;
    HRESULT TxActivate(LONG* oldState) override;
    HRESULT TxDeactivate(LONG newState) override;
    HRESULT TxGetClientRect(LPRECT rect) override;
    HRESULT TxGetViewInset(LPRECT rect) override;
    HRESULT TxGetCharFormat(const CHARFORMATW** format) override;
    HRESULT TxGetParaFormat(const PARAFORMAT** format) override;
    COLORREF TxGetSysColor(int index) override;
    HRESULT TxGetBackStyle(TXTBACKSTYLE* style) override;
    HRESULT TxGetMaxLength(DWORD* length) override;
    HRESULT TxGetScrollBars(DWORD* bars) override;
    HRESULT TxGetPasswordChar(TCHAR* c) override;
    HRESULT TxGetAcceleratorPos(LONG* cp) override;
    HRESULT TxGetExtent(LPSIZEL extent) override;
    HRESULT OnTxCharFormatChange(const CHARFORMATW* format) override;
    HRESULT OnTxParaFormatChange(const PARAFORMAT* format) override;
    HRESULT TxGetPropertyBits(DWORD mask, DWORD* bits) override;
    HRESULT TxNotify(DWORD code, void* data) override;
    HIMC TxImmGetContext() override;
    void TxImmReleaseContext(HIMC context) override;
    HRESULT TxGetSelectionBarWidth(LONG* width) override;

    virtual ~CTxtWinHost();

    // ---- Used by the controls ----
    ITextServices* GetTextServices() const { return m_pServices; }
    // The text area in window client pixels; the extent follows in HIMETRIC.
    void SetClientRect(const RECT* rect);
    CRect GetClientRect() const;
    // The default character format from the font's face, height and effects.
    void SetFont(HFONT font);
    // The default character colour (a COLORREF; pure black is the caller's business).
    void SetColor(COLORREF colour);
    CHARFORMAT2W& GetCharFormat() { return m_charFormat; }
    PARAFORMAT2& GetParaFormat() { return m_paraFormat; }
    DWORD GetStyle() const { return m_dwStyle; }
    void SetStyle(DWORD style) { m_dwStyle = style; }
    DWORD GetHostFlags() const { return m_dwFlags; }
    void SetHostFlag(DWORD flag, BOOL on);
    void SetMaxLength(int length) { m_nMaxLength = length; }
    BOOL IsCaptured() const { return (m_dwFlags & kCaptured) != 0; }

    // Test seam: the library the next hosts load instead of "Msftedit.dll"; NULL restores it.
    static void SetServicesLibrary(const wchar_t* name);

private:
    HWND Window() const;
    bool IsLayered() const;
    int LogPixels(int axis) const;
    void InitDefaultCharFormat();
    void InitDefaultParaFormat();
    void SetBarVisible(int barId, BOOL show);
    void ApplyCharFormat();

    MRichEdit* m_pOwner = nullptr;
    LONG m_nRef = 0;
    ITextServices* m_pServices = nullptr;
    DWORD m_dwStyle = 0;
    DWORD m_dwFlags = 0;
    int m_nCaretWidth = 0;
    int m_nCaretHeight = 0;
    LONG m_nSelBarWidth = 0;
    int m_nMaxLength = 32767;
    RECT m_rcClient{0, 0, 0, 0};
    SIZEL m_sizelExtent{0, 0};
    CHARFORMAT2W m_charFormat{};
    PARAFORMAT2 m_paraFormat{};
    LONG m_nAccelPos = -1;
    bool m_bRelayout = false;
};

// Creates and initialises a host for the owner; the creation record (may be NULL) gives
// the style and the initial text. On failure *host is NULL and 0 is answered.
PELTRA_API BOOL CreateTxtWinHost(const CREATESTRUCTW* create, MRichEdit* owner, CTxtWinHost** host);
