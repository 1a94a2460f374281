// The windowless control: a rectangle in the client area of a window, a parent object,
// and two lists of child controls. The window's paint manager feeds it mouse, key and
// timer events and paints it; the control passes events on to its children, reports to
// its parent through OnBaseMessage and asks it for repaints through OnControlUpdate.
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

#include "CRect.h"
#include "CString.h"
#include "GdiScope.h"
#include "MObject.h"
#include "PeltraExport.h"
#include "ScopedLock.h"
#include "UniqueHandle.h"

class PaintManager;

// A position relative to a span [a, b].
struct FS_POSITION_ITEM {
    int mode;      // 0 offset from the start, 1 offset from the centre, 2 percentage of the span
    BOOL reverse;  // measure from the end, or to the left of the centre
    float value;
};

// Notification codes that controls pass to their parent's OnBaseMessage.
enum BaseMessageCode : UINT {
    BMC_LBUTTON_DOWN = 1,     // left button pressed; a tab or row selected by a press
    BMC_CLICK = 2,            // click completed, item chosen or value committed
    BMC_DBLCLK = 3,           // double click on an item
    BMC_RBUTTON_UP = 5,       // right button released
    BMC_KEY_CHANGE = 7,       // check or selection changed by a key or a menu row
    BMC_POSITION_DRAG = 8,    // position changed while dragging
    BMC_ITEM_PRESS = 9,       // an item, or a tab's own button, pressed
    BMC_ITEM_DELETE = 18,     // an item's delete or clear mark clicked
    BMC_DROPDOWN_CLOSED = 22, // a drop-down window closed (to the owning control, id 0)
    BMC_EDIT_CHANGED = 26,    // edit text changed
    BMC_COLOR_PICKING = 27,   // colour changed while picking
    BMC_SPIN_CHANGED = 28,    // spin value changed
    BMC_EDIT_HIDDEN = 29,     // in-place editor hidden
    BMC_EDIT_SHOWN = 30,      // in-place editor shown
    BMC_EDIT_CLICKED = 31,    // edit field clicked
    BMC_IMAGE_SAVED = 32,     // image saved
    BMC_ITEM_EDIT = 35,       // edit icon of a row clicked
};

class PELTRA_API MControl : public MObject {
public:
    MControl(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled, BOOL response);
    ~MControl() override;
    MControl(const MControl&) = delete;
    MControl& operator=(const MControl&) = delete;

    const wchar_t* GetClassNameW() const override;

    // Virtual operations, in the order of the table.
    virtual void InitControl(PaintManager* manager);
    virtual BOOL IsDragDrop();
    virtual BOOL PtInRect(CPoint pt);
    virtual void DrawControl(HDC& dc, CRect clip) = 0;
    virtual BOOL DrawSubControls(HDC& dc, CRect clip);
    virtual BOOL IsDraw(CPoint pt);
    virtual void SetUpdate(BOOL valid, DWORD value);
    virtual BOOL SetControlFocus(BOOL focus);
    virtual void InitUI(CRect rect);
    virtual BOOL OnMousePointChange(CPoint& pt);
    virtual BOOL OnCheckMouseResponse(UINT flags, CPoint pt);
    virtual LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam);
    virtual void SetControlRect(CRect rect);
    virtual void SetControlVisible(BOOL visible);
    virtual void SetControlWndVisible(BOOL visible);
    virtual void SetControlEnabled(BOOL enabled);
    virtual BOOL OnControlTimer();
    virtual HBITMAP GetControlDropBitmap();
    virtual BOOL OnControlMouseMove(UINT flags, CPoint pt);
    virtual BOOL OnControlSetCursor(UINT flags, CPoint pt);
    virtual BOOL OnControlLButtonDown(UINT flags, CPoint pt);
    virtual BOOL OnControlLButtonUp(UINT flags, CPoint pt);
    virtual BOOL OnControlLButtonDblClk(UINT flags, CPoint pt);
    virtual BOOL OnControlScroll(int kind, UINT direction, CPoint pt);
    virtual BOOL OnControlRButtonDown(UINT flags, CPoint pt);
    virtual BOOL OnControlRButtonUp(UINT flags, CPoint pt);
    virtual BOOL OnControlRButtonDblClk(UINT flags, CPoint pt);
    virtual BOOL OnControlKeyDown(UINT vk, UINT repeat, UINT flags);
    virtual void OnPositionChange();
    virtual void InvalidateRect(const RECT* rect, BOOL erase);
    // A control being hidden frees the drawing caches of its own (kept pictures, stamps);
    // the library frees the cache surfaces every control has. The base keeps none.
    virtual void ReleaseOwnDrawingCaches();
    // Frees every drawing this control and every control and area in it keep: each draws
    // itself anew when it is next drawn (the window's scale changed, which sizes texts).
    void ForgetKeptDrawings();
    // The control's page went out of view (a tab strip's other page is shown): frees
    // what the control can draw again without changing what it shows when the page
    // comes back. The base keeps everything.
    virtual void ReleaseSpareDrawingCaches();
    // Keeps compactly what this control and every control and area in it keep to be shown
    // again, where they are out of view (their page hidden, or drawn ahead): each unpacks
    // it when it is next drawn. The window does this when it goes idle.
    void PackDrawingsOutOfView();
    // This control's own part of it; the base keeps nothing packed.
    virtual void PackOwnDrawingOutOfView();
    // The control drawn last over any part of `area` among this control and those in it
    // (a control in it is drawn after it), or null when none of them is visible there. A
    // control that draws the controls in it elsewhere than at their rectangles answers
    // itself.
    virtual MControl* TopControlAt(const CRect& area);
    // True when the control alone paints every pixel of `area` from the picture it keeps,
    // so that nothing beneath it needs drawing there. The base: false.
    virtual bool CoversFromKeptPicture(const CRect& area);
    // True when the drawing the control keeps holds its disabled look beside its enabled
    // ones (the state-strip buttons): enabling or disabling it then shows another part of
    // that drawing instead of drawing it anew. The base: false.
    virtual bool KeepsEnabledAndDisabledLooks() const { return false; }
    // True when DrawSubControls draws the controls in it one after the other at their
    // rectangles, as the base does, so that DrawPiece may stop between two of them.
    virtual bool DrawsControlsInTurn() const { return true; }
    // Adds the rectangles of this control and of those in it, visible and meeting the
    // part (meets(rect)), whose drawing caches are stale.
    void CollectStaleRects(const std::function<bool(const CRect&)>& meets, std::vector<CRect>& stale);
    // The rectangle around this control and every control in it, shown or not: where
    // its Draw may draw.
    CRect BoundsWithChildren();

    // Placement, visibility and enabled state; each asks the parent for a repaint.
    void SetRect(CRect rect);
    void SetRect(int x, int y, int cx, int cy);
    void SetVisible(BOOL visible);
    void SetVisible(BOOL visible, BOOL update);
    void SetEnabled(BOOL enabled);
    void UpdateControl(BOOL rebuild, BOOL force);
    void UpdateControl(CRect rect, BOOL force, BOOL rebuild);
    void UpdateAControl(BOOL rebuild, BOOL force);

    void SetManager(PaintManager* manager);
    void SetParent(MObject* parent) { m_pParent = parent; }
    MObject* GetParantObject() const { return m_pParent; }
    PaintManager* GetManager() const { return m_pManager; }
    // The size (pixels) to draw a text of `size` at so that the control's window, shown
    // scaled down, still shows it readable (WindowScale::ReadableTextSize).
    int ReadableTextSize(int size) const;
    UINT GetControlID() const { return m_nID; }
    CRect GetRect() const { return m_rect; }
    BOOL IsVisible() const { return m_bVisible; }
    BOOL IsEnabled() const { return m_bEnabled; }
    std::vector<MControl*>* GetControls() { return &m_controls; }
    // The lock that guards GetControls(); held while the list is walked.
    CriticalSection& GetControlsLock() { return m_controlsLock; }
    BOOL IsParentVisible();

    // Children.
    MControl* GetControl(UINT id);
    BOOL RemoveControl(MControl* child);
    void RemoveAllControl();

    // Flags.
    void SetDragDrop(BOOL dragDrop) { m_bDragDrop = dragDrop; }
    void SetRresponse(BOOL response) { m_bResponse = response; }
    BOOL GetRresponse() const { return m_bResponse; }
    void SetTabStop(BOOL tabStop) { m_bTabStop = tabStop; }
    BOOL IsTabStop() const { return m_bTabStop; }
    BOOL GetDblClk() const { return m_bDblClk; }
    BOOL IsFocused() const { return m_bFocused; }
    BOOL GetUpdate() const { return m_bUpdate; }
    // Starting the timer wakes the window's fast timer.
    void SetRunTimer(BOOL run);
    BOOL IsRunTimer() const { return m_bRunTimer; }

    // Fast-timer ticks from the window's multimedia timer.
    void AddMTimer();
    // Tells the window's fast timer whether this fast-timer control has work (it animates
    // or has a change pending); a control never told so always has. Work that begins wakes
    // the timer, which sleeps while no running, visible control has any.
    void SetFastTimerWork(BOOL work);
    void WakeFastTimer();

    // Tooltip and cursor.
    void SetTooltip(const wchar_t* text) { m_strTooltip = text; }
    CString GetTooltip() const { return m_strTooltip; }
    void SetTooltip(CString text, CRect rect);
    void ClearTooltip();
    void SetTooltipCtrlID(int) {}
    int GetTooltipCtrlID() { return 0; }
    BOOL SetCursorEx(const wchar_t* name);

    // Focus.
    HBITMAP GetDropBitmap();
    BOOL IsFocusControl();
    void OnFocus(BOOL focus);
    MControl* GetFocusControl(MControl*) { return nullptr; }
    MControl* GetNextFocusableControl(MControl* control);
    MControl* GetPrevFocusableControl(MControl* control);

    // Notifies the parent: its OnBaseMessage with this control's id.
    LRESULT SendMessageW(UINT code, WPARAM wParam, LPARAM lParam);

    // Drawing cache: a memory DC as large as the control, redrawn only when invalid. The
    // cache is a 32-bit DIB section, so a paint can copy its pixels without GDI.
    void UpdateMemDC(HDC& dc, int cx, int cy);
    // The cells of the cache's strip drawn so far (bit n: cell n), for the strips whose
    // cells are drawn when first shown (DrawCellStripOnDemand). UI thread only.
    unsigned GetStripCellsDrawn() const { return m_stripCellsDrawn; }
    void SetStripCellsDrawn(unsigned cells) { m_stripCellsDrawn = cells; }
    // Copies w x h of `cache` from (sourceX, sourceY) to (x, y) of target, as a BitBlt
    // SRCCOPY would: row by row straight into the window's surface while the paint
    // manager allows it (see PaintManager::CopyIntoSurface), through GDI otherwise.
    void ShowCache(HDC target, int x, int y, int w, int h, const BitmapDc& cache, int sourceX, int sourceY);
    void UpdateAnimateDC(HDC& dc, int cx, int cy);

    // Event entry points called by the window and by parents.
    BOOL OnMouseMove(UINT flags, CPoint pt);
    BOOL OnLButtonDown(UINT flags, CPoint pt);
    BOOL OnLButtonUp(UINT flags, CPoint pt);
    BOOL OnLButtonDblClk(UINT flags, CPoint pt);
    BOOL OnRButtonDown(UINT flags, CPoint pt);
    BOOL OnRButtonUp(UINT flags, CPoint pt);
    BOOL OnRButtonDblClk(UINT flags, CPoint pt);
    BOOL OnScroll(int kind, UINT direction, CPoint pt);
    BOOL OnKeyDown(UINT vk, UINT repeat, UINT flags);
    BOOL OnKeyUp(UINT vk, UINT repeat, UINT flags);
    BOOL OnTimer();
    void Draw(HDC& dc, CRect clip);
    // Draw spread over several calls, for a drawing that must give way between them: the
    // first piece (`next` 0) draws the areas and the control's own drawing, each piece
    // then the controls in it from the `next`th on, and stops after a control once
    // `enough` says so. Returns where the next piece starts, or kDrawnWhole. A control
    // that draws the controls in it its own way is drawn whole in one piece.
    // `stopNow`, when given, says that the user's input waits: a control whose own
    // drawing is long (a keyboard picture's keys) stops within it (StopsForInput), and
    // the piece ends before that control, which the next piece draws again from its start.
    static constexpr size_t kDrawnWhole = static_cast<size_t>(-1);
    size_t DrawPiece(HDC& dc, CRect clip, size_t next, const std::function<bool()>& enough,
                     const std::function<bool()>& stopNow = {});
    // Asked between the steps of a long drawing: true when it is drawn in a piece whose
    // `stopNow` says to stop (the drawing then ends unfinished, and its control draws it
    // whole again when next drawn). Always false in an ordinary paint.
    static bool StopsForInput();

protected:
    // The areas beneath the control and its own drawing: Draw without the controls in it.
    void DrawAreasAndOwn(HDC& dc, CRect clip);
    int PositionItem2Value(const FS_POSITION_ITEM& item, int a, int b);
    BOOL UseImageECM() const { return m_bImageECM; }
    BOOL IsKeyDown() const { return m_bKeyDown; }

    MObject* m_pParent;
    PaintManager* m_pManager = nullptr;
    UINT m_nID;
    CRect m_rect;
    BOOL m_bVisible;
    BOOL m_bEnabled;
    BOOL m_bDragDrop = 0;
    BOOL m_bResponse;
    BOOL m_bTabStop = 0;
    BOOL m_bDblClk = 0;
    BOOL m_bPressed = 0;
    BOOL m_bFocused = 0;
    BOOL m_bUpdate = 0;
    unsigned m_stripCellsDrawn = 0;
    BOOL m_bAnimateUpdate = 0;
    BOOL m_bRunTimer = 0;
    // Shortcut key and modifier code: OnControlKeyDown answers 1 for exactly this key.
    UINT m_nShortcutKey = 0;
    UINT m_nShortcutModifier = 0;
    // Running state of animated controls; the base leaves it 0.
    int m_nRun = 0;
    BOOL m_bImageECM = 0;
    BOOL m_bKeyDown = 0;

    // Areas: drawn before the control. Controls: drawn after it, and hit-tested.
    std::vector<MControl*> m_areas;
    CriticalSection m_areasLock;
    std::vector<MControl*> m_controls;
    CriticalSection m_controlsLock;
    // The child that currently receives mouse input.
    MControl* m_pHotControl = nullptr;

    BitmapDc m_memSurface;
    BitmapDc m_animateSurface;

    CString m_strTooltip;
    HCURSOR m_hCursor = nullptr;

private:
    friend class PaintManager;
    // The stop of a piece (DrawPiece) for the drawing of one control in it on this
    // thread: StopsForInput asks it, and Stopped tells whether the control heeded it.
    class PieceStop {
    public:
        explicit PieceStop(const std::function<bool()>& stopNow);
        ~PieceStop();
        PieceStop(const PieceStop&) = delete;
        PieceStop& operator=(const PieceStop&) = delete;
        bool Stopped() const;

    private:
        const std::function<bool()>* m_outer;
        bool m_outerStopped;
    };
    // What the window's paint manager learnt of this control's drawing: whether its Draw
    // copied its whole valid cache over its whole rect (ShowCache) when the window last
    // drew it, and in a paint that counted on it doing so again, whether it did.
    enum class WholeCacheShown : unsigned char {
        Unknown,
        Yes,       // at its last paint
        Expected,  // the paint under way counts on it
        Again,     // and it did
        Rebuilt,   // the paint under way counted on it, and its cache was rebuilt instead
    };
    WholeCacheShown m_wholeCacheShown = WholeCacheShown::Unknown;

    // The point a child receives: the scroll bars of a container (ids 1 and 2) get the
    // point before translation, every other child the translated one.
    static CPoint PointForChild(const MControl* child, CPoint original, CPoint translated);
    void TakeFocus();
    struct ButtonRoute;
    static const ButtonRoute kLeftButton;
    static const ButtonRoute kRightButton;
    BOOL RoutePress(const ButtonRoute& route, UINT flags, CPoint pt);
    BOOL RouteRelease(const ButtonRoute& route, UINT flags, CPoint pt);
    BOOL RouteDoubleClick(const ButtonRoute& route, UINT flags, CPoint pt);
    static void DeleteControls(std::vector<MControl*>& list, CriticalSection& lock);
};
