// The key-function popup: a borderless window with the full-keyboard key palette. A click
// on a key posts WM_KEYFUNC_PICKED with a heap KeyFuncItemData to the owner window (which
// frees it); the popup stays open until it loses the activation, then slides out downward
// and ends with cancel.
#pragma once

#include <windows.h>

#include "MDialog.h"

class KeyGridPalette;

class CustomKeyFuncCtrlDlg : public MDialog {
public:
    static constexpr UINT kPaletteId = 0;
    // The slide-out when the popup loses the activation (short, it holds the UI thread).
    static constexpr DWORD kSlideOutMs = 300;

    CustomKeyFuncCtrlDlg() = default;
    ~CustomKeyFuncCtrlDlg() override = default;

    LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    BOOL OnInitDialog() override;
    void InitUI(CRect client) override;
    void UISize(CRect) override {}
    LRESULT OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) override;
    BOOL OnNcActivate(BOOL active) override;

    // The palette's current entry to the owner; nothing without one. A record the owner
    // cannot be sent is freed here.
    void PostPickedFunction();
    KeyGridPalette* Palette() const { return m_pPalette; }

private:
    KeyGridPalette* m_pPalette = nullptr;   // owned by the paint manager
};
