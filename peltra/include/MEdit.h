// The library's text field: a windowless control drawn from a four-state skin with its
// text (or a grey hint while it is empty) and an optional icon at its right end. While
// the user types, a real Win32 Edit, CEditWnd, lies over the text area and reports every
// change back to the field.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <memory>

#include "InPlaceEditKeys.h"
#include "MControlFont.h"
#include "MWindow.h"
#include "PeltraExport.h"
#include "SharedImages.h"
#include "UniqueHandle.h"

class MEdit;

// The edit window of one MEdit: a superclassed "Edit" (class "FSEditWindow"), built once
// per field. It deletes itself when its window is destroyed, clearing the field's pointer.
class PELTRA_API CEditWnd : public MWindow {
public:
    explicit CEditWnd(MEdit* owner);
    ~CEditWnd() override;

    const wchar_t* GetWindowClassName() const override { return L"FSEditWindow"; }
    const wchar_t* GetSuperClassName() const override { return L"Edit"; }
    LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnDestroyMessage(HWND hwnd) override;

    // Builds the window over the field's text area with the field's settings.
    BOOL Setup();
    void SetOwner(MEdit* owner) { m_pOwner = owner; }
    BOOL GetCaretPhase() const { return m_bCaretPhase; }
    // A font the field replaced while this window used it; deleted with the window.
    void KeepRetiredFont(HFONT font);

protected:
    void OnTextChanged();

    MEdit* m_pOwner;
    GdiObject<HBRUSH> m_hBrush;
    BOOL m_bReady = 0;
    BOOL m_bCaretPhase = 0;

private:
    GdiObject<HFONT> m_hRetiredFont;
    // The field's font at the shown size, over a window shown scaled.
    GdiObject<HFONT> m_hShownFont;
    EditKeys m_keys;
};

class PELTRA_API MEdit : public MControlFont {
public:
    // The default password character: U+25CF, a black circle.
    static constexpr wchar_t kPasswordChar = 0x25CF;

    MEdit(MObject* parent, UINT id, CRect rect, const wchar_t* hint, BOOL visible, BOOL enabled);
    ~MEdit() override;

    void DrawControl(HDC& dc, CRect clip) override;
    BOOL SetControlFocus(BOOL focus) override;
    void SetControlRect(CRect rect) override;
    void SetControlEnabled(BOOL enabled) override;
    // Its strip holds the disabled cell (grey text) beside the normal, hover and focused ones.
    bool KeepsEnabledAndDisabledLooks() const override { return true; }
    BOOL OnControlMouseMove(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonUp(UINT flags, CPoint pt) override;
    BOOL OnControlKeyDown(UINT vk, UINT repeat, UINT flags) override;
    // NULL raises LibraryFailure; a new text also goes into a live edit window.
    void SetControlTitle(const wchar_t* text) override;
    // Closes the edit first, so the typed text is returned.
    CString GetControlTitle() override;

    // ---- Modes and settings (those that shape the edit window apply to its creation,
    // which happens once per field) ----
    void EnablePassWord(BOOL enable) { m_bPassWord = enable; }
    BOOL IsPassWordMode() const { return m_bPassWord; }
    void SetPassWordChar(wchar_t c) { m_chPassWord = c; }
    wchar_t GetPassWordChar() const { return m_chPassWord; }
    void EnableMultLine(BOOL enable) { m_bMultLine = enable; }
    BOOL IsMultLineMode() const { return m_bMultLine; }
    // A read-only field never opens its edit window.
    void SetReadOnly(BOOL readOnly) { m_bReadOnly = readOnly; }
    BOOL IsReadOnly() const { return m_bReadOnly; }
    void SetNumberOnly(BOOL numberOnly) { m_bNumberOnly = numberOnly; }
    BOOL IsNumberOnly() const { return m_bNumberOnly; }
    // With 0 the edit window discards typed characters.
    void EnableCharMessage(BOOL enable) { m_bCharMessage = enable; }
    BOOL GetCharMessage() const { return m_bCharMessage; }
    void SetLimitText(int limit) { m_nLimitText = limit; }
    int GetLimitText() const { return m_nLimitText; }
    void SetEditBKColor(COLORREF colour) { m_clrEditBk = colour; }
    COLORREF GetEditBKColor() const { return m_clrEditBk; }
    // The text colour without alpha.
    COLORREF GetEditTextColor() const;
    void SetTipInfo(const wchar_t* hint) { m_strTipInfo = hint ? hint : L""; }
    // The font later edit windows get (a live one keeps its own).
    void SetEditFont(const wchar_t* face, int size, BOOL bold, BOOL underline, BOOL italic);
    void SetEditFont();
    // The edit font, made on first use from the control's face, size and style.
    HFONT GetDefaultFont();
    // An icon strip of the skin folder at the right end; 0 (and no icon) when it cannot
    // be loaded.
    BOOL SetIconImage(const wchar_t* file, int count);
    void SetTextRect(CRect rect);
    CRect GetTextRect();
    CRect CalcTextRect(BOOL force);

    // ---- Text ----
    // NULL raises LibraryFailure; no repaint, no notification.
    void SetEditText(const wchar_t* text);
    // The edit window's text while it is shown, else the title.
    CString GetEditText();
    CString GetTitleEx() const { return m_strTitle; }

    // ---- Edit window ----
    void ShowEdit();
    void HideEdit();
    void SetEditWindow(CEditWnd* edit) { m_pEdit = edit; }
    CEditWnd* GetEditWindow() const { return m_pEdit; }
    BOOL IsEditFocused();
    HWND GetEditHwnd();
    int GetState() const { return m_nState; }
    int GetIconState() const { return m_nIconState; }
    CRect GetIconRect() const { return m_rcIcon; }

protected:
    friend class CEditWnd;
    // The edit window lost the input focus to another window: the edit closes.
    void OnEditFocusLost();
    void PlaceIcon();
    bool IsOnIcon(CPoint pt) const { return m_pIconImage && m_rcIcon.PtInRect(pt); }

    CString m_strTipInfo;
    BOOL m_bPassWord = 0;
    BOOL m_bMultLine = 0;
    BOOL m_bReadOnly = 0;
    BOOL m_bNumberOnly = 0;
    BOOL m_bCharMessage = 1;
    int m_nLimitText = 120;
    wchar_t m_chPassWord = kPasswordChar;
    COLORREF m_clrEditBk = 0x222527;  // 0xFFFFFFFF: the edit keeps the system's colours
    GdiObject<HFONT> m_hEditFont;
    int m_nState = 0;  // 0 normal, 1 hover, 2 editing, 3 disabled: the cell shown
    int m_nFrameCorner = 4;
    SharedImages::Image m_pIconImage;
    int m_nIconWidth = 0;  // one cell
    int m_nIconHeight = 0;
    int m_nIconCount = 4;
    CRect m_rcIcon;
    CRect m_rcText;
    BOOL m_bOwnTextRect = 0;
    int m_nIconState = 0;  // 0 normal, 1 hover, 2 pressed
    CEditWnd* m_pEdit = nullptr;
};
