// The base of the library's short-lived popup windows that carry windowless controls,
// above all the drop-down of the combo boxes. A close sibling of MDialog (the same two
// bases, an embedded paint manager, controls made by class name, the same message
// dispatch) that reports to a parent object, closes itself when it loses activation, is
// always a tool window and has its colour key on by default. Its table of handlers and
// their bodies are the popups' shared ones (MPopupWindowBase).
#pragma once

#include <windows.h>

#include <cstddef>

#include "CRect.h"
#include "CString.h"
#include "MObject.h"
#include "MPopupWindowBase.h"
#include "PaintManager.h"
#include "PeltraExport.h"

class MControl;

class PELTRA_API MPopupWnd : public MPopupWindowBase {
public:
    MPopupWnd();
    // Destroys a window that still exists first, so that no window is left bound to the
    // freed object; then the paint manager frees the controls.
    ~MPopupWnd() override;

    // ---- Window part: the slots whose bodies need the paint manager or the parent ----
    LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    BOOL OnInitDialog() override;
    MObject* GetParent() override;

    // ---- MObject part ----
    LRESULT OnControlUpdate(CRect rect, BOOL erase, MControl* control) override;

    // ---- Parent ----
    void SetParent(MObject* parent) { m_pParent = parent; }
    // The parent control's OnMessage(0, code, wParam, lParam) and its result; 0 without a
    // parent or with a parent that is not a control.
    LRESULT SendMessageToParent(UINT code, UINT wParam, LPARAM lParam);

    // ---- Controls ----
    MControl* CreateControl(const wchar_t* className, UINT id, CRect rc, const wchar_t* title, BOOL visible,
                            BOOL enabled);
    MControl* CreateArea(const wchar_t* className, UINT id, CRect rc, const wchar_t* title, BOOL visible,
                         BOOL enabled);
    MControl* GetControl(UINT id);

    // ---- Background and window look ----
    BOOL LoadBKImage(CString fileName);
    BOOL LoadBKImage(UINT resId, CString resType);
    void SetBackMode(enumBackMode mode, int corner);
    void SetScrollResID(UINT vertical, UINT horizontal);
    void SetLayeredWindow(BOOL layered);
    // With the construction defaults: a layered window whose colour 0xF1F1F1 is transparent.
    void SetupBackTranslucent();

protected:
    MObject* m_pParent = nullptr;
    PaintManager m_PaintManager;
    COLORREF m_clrKey = 0xF1F1F1;
    int m_nAlpha = 255;

    friend struct MPopupWndLayout;
};

// The members follow the two bases at once, in declared order: the shared popup base
// adds none.
struct MPopupWndLayout {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    static_assert(offsetof(MPopupWnd, m_pParent) == offsetof(MPopupMembersStart, first));
    static_assert(offsetof(MPopupWnd, m_PaintManager) ==
                  MPopupMembersStart::Follow(offsetof(MPopupWnd, m_pParent) + sizeof(void*), alignof(PaintManager)));
    static_assert(offsetof(MPopupWnd, m_clrKey) == offsetof(MPopupWnd, m_PaintManager) + sizeof(PaintManager));
    static_assert(offsetof(MPopupWnd, m_nAlpha) == offsetof(MPopupWnd, m_clrKey) + sizeof(COLORREF));
#pragma GCC diagnostic pop
};
