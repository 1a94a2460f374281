// The library's windowless rich text edit: a panel control whose text is edited, laid
// out and drawn by the system's rich text services through a CTxtWinHost, while the
// control draws a four-state background strip, a grey tip while it is empty, and lays
// out its two scroll-bar children. Without the services (no "Msftedit.dll") it still
// draws its background and tip and every operation answers its "without host" value.
// Notifications to the parent: 1 on a left press inside the enabled, writable control,
// 2 on the release inside after that press. Text changes are not notified.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>
#include <richedit.h>

#include <cstdio>
#include <memory>

#include "CRect.h"
#include "CString.h"
#include "MPanel.h"
#include "PeltraExport.h"

class CTxtWinHost;

class PELTRA_API MRichEdit : public MPanel {
public:
    // The default password character: U+25CF, a black circle.
    static constexpr wchar_t kPasswordChar = 0x25CF;
    // Context menu command ids (also taken as WM_COMMAND while focused).
    enum : UINT {
        ID_RICH_UNDO = 101,
        ID_RICH_CUT = 102,
        ID_RICH_COPY = 103,
        ID_RICH_PASTE = 104,
        ID_RICH_CLEAR = 105,
        ID_RICH_SELECTALL = 106,
        ID_RICH_REDO = 107,
    };

    MRichEdit(MObject* parent, UINT id, CRect rect, const wchar_t* tip, BOOL visible, BOOL enabled);
    ~MRichEdit() override;

    void InitControl(PaintManager* manager) override;
    void DrawControl(HDC& dc, CRect clip) override;
    BOOL SetControlFocus(BOOL focus) override;
    LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) override;
    void SetControlRect(CRect rect) override;
    void SetControlEnabled(BOOL enabled) override;
    BOOL OnControlTimer() override;
    BOOL OnControlMouseMove(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonUp(UINT flags, CPoint pt) override;
    BOOL OnControlScroll(int kind, UINT direction, CPoint pt) override;
    void SetTextFont(CString face) override;
    void SetTextColor(Gdiplus::Color color) override;
    void SetControlTitle(const wchar_t* text) override;
    CString GetControlTitle() override;

    // Added virtual operations.
    // The services' answer to a message; 1 without a host (the result is then untouched).
    virtual HRESULT TxSendMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual BOOL OnTxViewChanged(BOOL update);
    // EN_CHANGE: the typed text becomes the title (repainting when the tip comes or goes).
    virtual HRESULT OnTxNotify(DWORD code, void* data);

    // ---- Properties ----
    BOOL IsMultiLine() const { return (m_dwStyle & ES_MULTILINE) != 0; }
    void SetMultiLine(BOOL multiLine);
    BOOL IsWantTab() const { return m_bWantTab; }
    void SetWantTab(BOOL want) { m_bWantTab = want; }
    BOOL IsWantReturn() const { return m_bWantReturn; }
    void SetWantReturn(BOOL want) { m_bWantReturn = want; }
    BOOL IsWantCtrlReturn() const { return m_bWantCtrlReturn; }
    void SetWantCtrlReturn(BOOL want) { m_bWantCtrlReturn = want; }
    BOOL IsRich() const { return m_bRich; }
    void SetRich(BOOL rich);
    BOOL IsReadOnly() const { return m_bReadOnly; }
    void SetReadOnly(BOOL readOnly);
    BOOL GetWordWrap() const { return m_bWordWrap; }
    void SetWordWrap(BOOL wrap);
    BOOL GetPassword() const { return m_bPassword; }
    void SetPassword(BOOL password);
    void SetPassWordChar(wchar_t c) { m_chPassword = c; }
    wchar_t GetPassWordChar() const { return m_chPassword; }
    LONG GetWinStyle() const { return static_cast<LONG>(m_dwStyle); }
    void SetWinStyle(LONG style) { m_dwStyle = static_cast<DWORD>(style); }
    int GetLimitText() const { return m_nLimitText; }
    void SetLimitText(int limit);
    RECT GetTextPadding() const { return m_rcPadding; }
    void SetTextPadding(RECT padding);
    void SetAccumulateDBCMode(BOOL on) { m_bAccumulateDBC = on; }
    BOOL IsAccumulateDBCMode() const { return m_bAccumulateDBC; }
    void SetTipInfo(const wchar_t* tip) { m_strTip = tip ? tip : L""; }
    CString GetTipInfo() const { return m_strTip; }
    // An icon strip from the window's image cache; 0 without a manager or image.
    BOOL SetIconImage(const wchar_t* file, int cells);
    // The text colour as 0x00RRGGBB.
    DWORD GetTextColorRGB() const { return m_dwTextColor; }
    int GetLookState() const { return m_nLookState; }
    // A new font (the caller deletes it) of the control's face, size and style.
    HFONT GetDefaultFont();
    void SetFont();
    void SetFont(const wchar_t* face, int size, BOOL bold, BOOL underline, BOOL italic);
    // 0x00RRGGBB as the COLORREF the services draw with; in a layered window pure black
    // would vanish, so it becomes the darkest blue.
    static COLORREF TextColorRef(DWORD rgb, bool layered);

    // ---- Text services operations ----
    long GetTextLength(DWORD flags = GTL_DEFAULT);
    BOOL GetModify();
    void SetModify(BOOL modified);
    void GetSel(CHARRANGE& range);
    void GetSel(long& start, long& end);
    int SetSel(CHARRANGE& range);
    int SetSel(long start, long end);
    void ReplaceSel(const wchar_t* text, BOOL canUndo);
    void ReplaceSelW(const wchar_t* text, BOOL canUndo);
    CString GetSelText();
    int SetSelAll();
    int SetSelNone();
    BOOL GetZoom(int& num, int& den);
    BOOL SetZoom(int num, int den);
    BOOL SetZoomOff();
    WORD GetSelectionType();
    BOOL GetAutoURLDetect();
    BOOL SetAutoURLDetect(BOOL on);
    DWORD GetEventMask();
    DWORD SetEventMask(DWORD mask);
    // The text of [start, end); an end below 0 or past the text means its end.
    CString GetTextRange(long start, long end);
    void HideSelection(BOOL hide, BOOL permanent);
    void ScrollCaret();
    int InsertText(long pos, const wchar_t* text, BOOL canUndo);
    int AppendText(const wchar_t* text, BOOL canUndo);
    DWORD GetDefaultCharFormat(CHARFORMAT2W& format);
    DWORD GetSelectionCharFormat(CHARFORMAT2W& format);
    BOOL SetDefaultCharFormat(CHARFORMAT2W& format);
    BOOL SetSelectionCharFormat(CHARFORMAT2W& format);
    BOOL SetWordCharFormat(CHARFORMAT2W& format);
    DWORD GetParaFormat(PARAFORMAT2& format);
    BOOL SetParaFormat(PARAFORMAT2& format);
    BOOL CanUndo();
    BOOL CanRedo();
    BOOL CanPaste();
    BOOL Undo();
    BOOL Redo();
    // Removes the whole text, whatever is selected.
    void Clear();
    void Copy();
    void Cut();
    void Paste();
    int GetLineCount();
    CString GetLine(int line, int maxChars);
    int LineIndex(int line);
    int LineLength(int line);
    BOOL LineScroll(int lines, int chars);
    long LineFromChar(long pos);
    CPoint PosFromChar(UINT pos);
    int CharFromPos(CPoint pt);
    void EmptyUndoBuffer();
    UINT SetUndoLimit(UINT limit);
    void LineUp();
    void LineDown();
    void PageUp();
    void PageDown();
    void HomeUp();
    void EndDown();
    void LineLeft();
    void LineRight();
    void PageLeft();
    void PageRight();
    void HomeLeft();
    void EndRight();
    IDropTarget* GetTxDropTarget();
    BOOL SetDropAcceptFile(BOOL accept);

    // ---- Rich text streams ----
    // The number of characters moved; 0 when the file cannot be opened or the stream fails.
    unsigned long LoadRtf(const wchar_t* path);
    unsigned long SaveRtf(const wchar_t* path);
    long StreamIn(int format, EDITSTREAM& stream);
    long StreamOut(int format, EDITSTREAM& stream);
    // EDITSTREAM callbacks over a FILE* cookie: non-zero on a read or write error.
    static DWORD CALLBACK ReadRtfCallback(DWORD_PTR cookie, LPBYTE buffer, LONG count, LONG* done);
    static DWORD CALLBACK WriteRtfCallback(DWORD_PTR cookie, LPBYTE buffer, LONG count, LONG* done);

protected:
    friend class CTxtWinHost;

    LRESULT Send(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
    bool HasHost() const { return m_pHost != nullptr; }
    void ApplyLimit();
    void SetLookState(int state);
    // Services focus and the base's flag; used by focus changes and presses.
    void ActivateServices(BOOL focus);
    // The text rect from the padding; the bars are placed and the host told.
    CRect PaddedRect(const CRect& rect) const;
    void PlaceBars(CRect& text, bool vertical, bool verticalAlways, int verticalGap);
    void UpdateTitleFromText(const CString& text);
    // Draws the background strip (width less `narrower`) and, when `withTip`, the tip.
    void DrawBackground(HDC& dc, int narrower, bool withTip);
    void DrawServices(HDC& dc, CRect clip);
    LRESULT OnMouseWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    void ShowContextMenu(LPARAM lParam);
    unsigned long StreamFile(const wchar_t* path, bool save);

    int m_nLookState = 0;
    CTxtWinHost* m_pHost = nullptr;
    BOOL m_bWantTab = 1;
    BOOL m_bWantReturn = 1;
    BOOL m_bWantCtrlReturn = 1;
    BOOL m_bRich = 1;
    BOOL m_bReadOnly = 0;
    BOOL m_bPassword = 0;
    BOOL m_bWordWrap = 0;
    DWORD m_dwTextColor = 0x141414;
    int m_nLimitText = 256;
    DWORD m_dwStyle = WS_VSCROLL | ES_AUTOVSCROLL | ES_MULTILINE;
    BOOL m_bInitialised = 0;
    BOOL m_bAccumulateDBC = 0;
    CString m_strTip;
    RECT m_rcPadding{5, 5, 5, 5};
    wchar_t m_chPassword = kPasswordChar;
    Gdiplus::Image* m_pIconImage = nullptr;  // borrowed from the window's image cache
    int m_nIconWidth = 0;
    int m_nIconHeight = 0;
    int m_nIconCells = 1;
    // The tip: vertically centred and 2 px lower (the single-line field).
    BOOL m_bTipCentred = 0;
    // The tip was drawn into the cached picture (the text was empty then).
    BOOL m_bTipDrawn = 0;
};

// The single-line field: text vertically centred in its height.
class PELTRA_API MEditEx : public MRichEdit {
public:
    MEditEx(MObject* parent, UINT id, CRect rect, const wchar_t* tip, BOOL visible, BOOL enabled);
    ~MEditEx() override;
    void SetControlRect(CRect rect) override;
};

// The logon field: an icon, an underline and a label that floats to the top once there
// is text. Created by direct construction only.
class PELTRA_API CLogonEdit : public MRichEdit {
public:
    CLogonEdit(MObject* parent, UINT id, CRect rect, const wchar_t* tip, BOOL visible, BOOL enabled);
    ~CLogonEdit() override;
    void DrawControl(HDC& dc, CRect clip) override;
    void SetControlRect(CRect rect) override;
    BOOL OnControlMouseMove(UINT flags, CPoint pt) override;
};

// The numeric field: a value in [minimum, maximum] with up (id 30) and down (id 31)
// image buttons that step it with wrap-around and report code 28 to the parent.
class PELTRA_API CSpinButton : public MRichEdit {
public:
    enum : UINT { ID_SPIN_UP = 30, ID_SPIN_DOWN = 31 };

    CSpinButton(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled);
    ~CSpinButton() override;
    void InitControl(PaintManager* manager) override;
    void DrawControl(HDC& dc, CRect clip) override;
    LRESULT OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) override;
    void SetControlRect(CRect rect) override;
    void SetControlEnabled(BOOL enabled) override;
    HRESULT OnTxNotify(DWORD code, void* data) override;

    void SetCurValue(int value);
    int GetCurValue() const { return m_nValue; }
    void SetRange(int minimum, int maximum);
    int GetMinValue() const { return m_nMin; }
    int GetMaxValue() const { return m_nMax; }

private:
    void Step(int delta);
    void PlaceButtons();

    int m_nValue = 0;
    int m_nMin = 0;
    int m_nMax = 100;
};
