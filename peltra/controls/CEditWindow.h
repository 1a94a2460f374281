// The in-place edit window of the list controls: a superclassed "Edit" (class
// "FSEditWindow") that a list places over one of its rows while the user types. The
// owning list creates it on its first edit, moves, shows and hides it for later edits,
// and stores the address of its own pointer to it in the owner's reference: when the
// window ends the object deletes itself and writes NULL there, so the owner never
// deletes it twice. Internal to the library.
#pragma once

#include <windows.h>

#include <functional>
#include <utility>

#include "CRect.h"
#include "InPlaceEditKeys.h"
#include "MControlFont.h"
#include "MWindow.h"
#include "UniqueHandle.h"

class CEditWindow : public MWindow {
public:
    CEditWindow() = default;
    ~CEditWindow() override;

    const wchar_t* GetWindowClassName() const override { return L"FSEditWindow"; }
    const wchar_t* GetSuperClassName() const override { return L"Edit"; }
    LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnDestroyMessage(HWND hwnd) override;

    // Creates and shows the edit over the owner: at rect (client coordinates of the
    // owner's window; an empty rect places it over the owner's middle), or as a popup at
    // screen coordinates over a layered window. Focused with all its text selected.
    BOOL CreateEdit(MControlFont* owner, CRect rect);
    // The owner's font at the size the owner draws its text in, made once and kept.
    HFONT GetEditFont();

    void SetOwnerReference(CEditWindow** reference) { m_ppOwnerRef = reference; }
    void SetNumberOnly(BOOL numberOnly) { m_bNumberOnly = numberOnly; }
    void SetLimitText(int limit) { m_nLimitText = limit; }
    // 0xFFFFFFFF leaves the edit in the system's colours.
    void SetBackColor(COLORREF colour) { m_clrBack = colour; }
    void SetTextColor(COLORREF colour) { m_clrText = colour; }
    // What Tab (Shift+Tab: backward) does in the edit; without a handler it ends the edit.
    void SetTabHandler(std::function<void(bool backward)> onTab) { m_onTab = std::move(onTab); }
    MControlFont* GetOwner() const { return m_pOwner; }
    BOOL IsCreated() const { return m_bCreated; }

private:
    void OnTextChanged();
    // Ends the edit on Enter or Esc as a click elsewhere does: the owner loses the focus,
    // which closes the editor and stores what it holds.
    void EndEdit();

    MControlFont* m_pOwner = nullptr;
    GdiObject<HBRUSH> m_hBrush;
    BOOL m_bCreated = 0;
    BOOL m_bNumberOnly = 0;
    int m_nLimitText = 120;
    COLORREF m_clrBack = 0xD2D2D2;
    COLORREF m_clrText = 0x000AFB;
    GdiObject<HFONT> m_hFont;
    // The owner's font at the shown size, over a window shown scaled.
    GdiObject<HFONT> m_hShownFont;
    CEditWindow** m_ppOwnerRef = nullptr;
    EditKeys m_keys;
    std::function<void(bool)> m_onTab;
};
