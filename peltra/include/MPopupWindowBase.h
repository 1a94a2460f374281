// The window part that the library's popups with windowless controls share: the combo
// drop-down's base MPopupWnd, the popup menu MenuWnd and the key-function menu MenuExWnd.
// It holds their table of virtual operations, slot for slot in the order the three lay
// it out, and the default bodies: close on deactivation or on request, the tool-window
// style at creation, the layout run after a resize and the frame refresh after a move.
// It has no data members, so each derived class keeps its own member order right after
// the two bases, MWindow first and MObject second; a derived class gives the paint
// manager and the parent object (OnWindowMessage, OnInitDialog, OnControlUpdate,
// GetParent), which live at different places in each.
#pragma once

#include <windows.h>

#include <cstddef>

#include "CRect.h"
#include "MObject.h"
#include "MWindow.h"
#include "PeltraExport.h"

class MControl;
class PaintManager;

class PELTRA_API MPopupWindowBase : public MWindow, public MObject {
public:
    MPopupWindowBase();
    ~MPopupWindowBase() override;

    // ---- Window part, in table order ----
    // 0: the paint manager is not asked.
    BOOL PreTranslateMessage(MSG* msg) override;
    virtual MObject* GetParent() = 0;
    virtual void InitUI(CRect client);
    virtual void UISize(CRect client);
    // 0.
    virtual LRESULT OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam);
    // Posts WM_CLOSE with the same values to the popup; 1.
    virtual LRESULT OnUserCloseWindow(WPARAM wParam, LPARAM lParam);
    // Posts WM_CLOSE (0, 0) to the popup.
    virtual void CloseWindow();
    // Caption and sizing frame off; the extended style becomes WS_EX_TOOLWINDOW alone.
    virtual BOOL OnCreate(CREATESTRUCTW* create);
    // UISize with the client rectangle (at any size), then the client area is
    // invalidated without erasing; 0.
    virtual BOOL OnSize(UINT type, int cx, int cy);
    // Unless said otherwise the handlers do nothing and answer 0.
    virtual BOOL OnMouseMove(UINT flags, CPoint pt);
    virtual BOOL OnMouseLeave(UINT flags, LPARAM lParam);
    virtual BOOL OnMouseHover(UINT flags, LPARAM lParam);
    virtual BOOL OnMouseWheel(UINT keys, short delta, CPoint pt);
    virtual BOOL OnLButtonDown(UINT flags, CPoint pt);
    virtual BOOL OnLButtonUp(UINT flags, CPoint pt);
    virtual BOOL OnLButtonDblClk(UINT flags, CPoint pt);
    virtual BOOL OnRButtonDown(UINT flags, CPoint pt);
    virtual BOOL OnRButtonUp(UINT flags, CPoint pt);
    virtual BOOL OnRButtonDblClk(UINT flags, CPoint pt);
    virtual BOOL OnKeyDown(UINT vk, UINT repeat, UINT flags);
    virtual BOOL OnNcHitTest(CPoint pt);
    virtual BOOL OnGetMinMaxInfo(MINMAXINFO* info);
    virtual BOOL OnNcCalcSize(BOOL calcValid, NCCALCSIZE_PARAMS* params);
    // Losing activation closes the popup: a click anywhere outside it ends it. 1.
    virtual BOOL OnNcActivate(BOOL active);
    virtual BOOL OnWindowPosChanging(WINDOWPOS* pos);
    // The frame is recomputed, the window told its place and size (WM_MOVE, WM_SIZE),
    // and OnSize runs once more; 1.
    virtual BOOL OnWindowPosChanged(WINDOWPOS* pos);
    virtual BOOL OnPaint();
    virtual void OnTimer(UINT id);
    virtual BOOL OnNcPaint();
    // 1; the default window procedure then destroys the window.
    virtual BOOL OnClose();
    // 0: the window does not delete its object.
    virtual BOOL PostNcDestroy();
    virtual BOOL OnDestroy();

    // ---- MObject part ----
    // A control's notification: the popup's OnMessage with the same values.
    LRESULT OnBaseMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) override;

protected:
    // The bodies the derived classes' own slots forward to, with their paint manager.
    LRESULT RouteMessage(PaintManager& paint, UINT msg, WPARAM wParam, LPARAM lParam);
    // Binds the paint manager, switches window dragging off and runs InitUI; 1.
    BOOL InitPopup(PaintManager& paint);
    // A rounded-rectangle window region with corner ellipses of the given diameter.
    void SetupRegion(int diameter);
    bool HasHandle() const;
};

// Where the first member of a class with the popups' two bases lies when nothing stands
// between them and it: the derived popups' layout asserts compare against it, so that
// the shared base can never shift their members.
struct MPopupMembersStart : MWindow, MObject {
    void* first;

    // Where a member of the given alignment lies after a member that ends at `end`.
    static constexpr std::size_t Follow(std::size_t end, std::size_t alignment) {
        return (end + alignment - 1) / alignment * alignment;
    }
};
