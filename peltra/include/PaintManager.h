// The engine of one library window: owns the window's top-level controls (areas and
// controls), creates controls by class name, finds them by id, keeps the window's image
// cache and private fonts, and holds the window-level state that painting, input,
// timers and drag and drop work on.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "CRect.h"
#include "CString.h"
#include "DragDrop.h"
#include "MShadow.h"
#include "MTimer.h"
#include "PeltraExport.h"
#include "ScopedLock.h"
#include "SharedImages.h"
#include "UniqueHandle.h"

class FontFileView;
class MAirBladder;
class MControl;
class MObject;
class MRichEdit;
class MWindow;
class ChangedParts;
class PaintArea;
class BitmapDc;

// One cached image of a window: controls copy the image pointer and the cell size and
// never free them. The decoded image is shared with every other window that loaded the
// same file or resource; the entry holds it for this window. A file image stays until
// every request for it has been let go (PaintManager::LetGoImgResInfo).
struct PELTRA_API ImgResInfo {
    Gdiplus::Image* image = nullptr;  // the held image, drawn by the controls
    SharedImages::Image holder;
    int width = 0;   // width of one cell: image width / cell count
    int height = 0;
    int count = 1;   // cell count of the first request
    CString name;    // skin file name of a file image
    UINT resID = 0;  // resource id of a resource image
    int requests = 0;  // requests of a file image not let go yet

    ImgResInfo() = default;
    ~ImgResInfo();
    ImgResInfo(const ImgResInfo&) = delete;
    ImgResInfo& operator=(const ImgResInfo&) = delete;
};

// How the window's background image is drawn.
enum enumBackMode {
    BACK_MODE_IMAGE = 0,  // at its own size from the top-left corner
    BACK_MODE_FRAME = 1,  // as a nine-grid over the client area with the corner size
};

// Level of an overlay message; stored with the message.
enum MsgLevel : int {};

// Kind of the balloon message window: 4 keeps it up; every other kind hides it 5 seconds
// after its message last changed.
enum AIRBLADDER_TYPE : int {
    AIRBLADDER_TYPE_STAY = 4,
    AIRBLADDER_TYPE_TIMED = 5,  // what the buttons pass
};
// Placement of the balloon against its anchor point; any other value gives an empty window.
enum AIRBLADDER_MODE : int {
    AIRBLADDER_MODE_BELOW_RIGHT = 1,  // right of and below the point
    AIRBLADDER_MODE_LEFT = 2,
    AIRBLADDER_MODE_BELOW = 3,        // what dialogs use
    AIRBLADDER_MODE_ABOVE = 4,        // centred above the point, text centred
    AIRBLADDER_MODE_RIGHT = 5,        // also stays up when the focus goes
};

class PELTRA_API PaintManager : public MTimer, public CIDropTarget {
public:
    PaintManager();
    ~PaintManager() override;
    PaintManager(const PaintManager&) = delete;
    PaintManager& operator=(const PaintManager&) = delete;

    // Life cycle.
    void Init(HWND window, MWindow* owner);
    void DestroyData();
    void PostNcDestroy();
    void OnDestroyMessage(HWND window);

    BOOL OnCreate();
    BOOL OnSize();
    BOOL OnNcHitTest();
    BOOL OnNcCalcSize();
    BOOL OnNcPaint();
    BOOL OnWindowPosChanging();
    BOOL OnDestroy();
    BOOL OnMouseHover();
    BOOL OnWindowPosChanged(WINDOWPOS* pos);
    BOOL OnGetMinMaxInfo(MINMAXINFO* info);

    // Controls.
    MControl* CreateControl(UINT kind, MObject* parent, const wchar_t* className, UINT id, CRect rect,
                            const wchar_t* title, BOOL visible, BOOL enabled);
    MControl* CreateArea(MObject* parent, const wchar_t* className, UINT id, CRect rect, const wchar_t* title,
                         BOOL visible, BOOL enabled);
    MControl* CreateControl(MObject* parent, const wchar_t* className, UINT id, CRect rect, const wchar_t* title,
                            BOOL visible, BOOL enabled);
    MControl* GetControl(UINT id);
    std::vector<MControl*>* GetControls() { return &m_controls; }
    // The lock that guards GetControls(); held while the list is walked.
    CriticalSection& GetControlsLock() { return m_controlsLock; }
    void RemoveControl(MControl* control);
    void ClearAreaControls();
    void ClearControls();
    void ClearAllControls();

    // Window accessors and settings.
    HDC GetPaintDC() const { return m_hDC; }
    HWND GetPaintWnd() const { return m_hWnd; }
    MWindow* GetMDialog() { return m_pOwner; }
    HWND GetToolTipWnd() const { return m_hWnd; }
    void GetClientRect(CRect& rect);
    // A picture of the client area's size (rows bottom-up, as a paint's) made for the
    // window, into which controls are drawn unseen ahead of being shown; false when the
    // picture could not be made. `client` gets the client rectangle. The window's own kept
    // surface, as large, becomes the picture (or is let go first when it cannot): a
    // window draws ahead while it is at rest, two pictures of the whole client area held
    // at once made the process's peak, and a new one costs the first touch of each of its
    // pages (about 15 ms under Wine). The window's next paint draws what it shows anew,
    // as after ReleaseIdleSurface.
    bool MakeClientCanvas(BitmapDc& canvas, CRect& client);
    // Such a picture handed back when its drawing is over or given up: it becomes the
    // window's surface again while the window has made none meanwhile (its pixels then
    // count as changed everywhere, drawn anew by the paints that show them, and it is let
    // go when the window stays idle); else it is freed. The canvas is left empty.
    void ReturnClientCanvas(BitmapDc& canvas);
    // Frees the kept surface (when one is held): the next paint makes it again, drawing
    // what that paint shows; the other parts are drawn by the paints that need them.
    void ReleaseIdleSurface();
    // The window's areas and controls drawn unseen into such a picture over a plain fill
    // (a window built ahead of its first showing): each keeps the picture it makes for
    // the first paint, which then only puts them together.
    void DrawControlsUnseen(COLORREF fill);
    void GetWindowRect(CRect& rect);
    void GetClientSize(int& cx, int& cy);
    void SetWindowMaxSize(int cx, int cy);
    void SetWindowMixSize(int cx, int cy);
    void GetWindowMinSize(int& cx, int& cy);
    void GetWindowManSize(int& cx, int& cy);
    void SetLayeredWindow(BOOL layered) { m_bLayered = layered; }
    // A window kept hidden between its shows (a dialog built once) frees its surface
    // when hidden: shown again, it is put together anew from its controls' kept pictures.
    void SetReleaseSurfaceWhenHidden(bool release) { m_releaseSurfaceWhenHidden = release; }
    BOOL IsLayered() const { return m_bLayered; }
    void EnableWndDrag(BOOL enable) { m_bWndDrag = enable; }
    LRESULT SendMessageW(UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT PostMessageW(UINT msg, WPARAM wParam, LPARAM lParam);
    void SetBackColor(COLORREF fill, COLORREF frame);
    void SetBackMode(enumBackMode mode, int corner);
    BOOL LoadBKImage(CString fileName);
    BOOL LoadBKImage(UINT resourceId, CString type);
    void SetCaptionRect(CRect rect) { m_rcCaption = rect; }
    CRect GetCaptionRect() const { return m_rcCaption; }
    void SetScrollResID(UINT vertical, UINT horizontal);
    UINT GetScrollVID() const { return m_nScrollVID; }
    UINT GetScrollHID() const { return m_nScrollHID; }
    COLORREF GetDefaultEnabledColor() const { return m_clrDisabledText; }
    void SetDefaultEnabledColor(COLORREF color) { m_clrDisabledText = color; }
    int GetTooltipCtrlID() const { return m_nTooltipCtrlID; }
    void SetTooltipCtrlID(int id) { m_nTooltipCtrlID = id; }

    // The window's drop shadow. Each setter answers 1 when the value is accepted and 0
    // when it is out of range (nothing changes); an accepted value redraws a shown shadow.
    void CreateShadow(BOOL show, bool reregister);
    BOOL SetSize(int size);
    BOOL SetSharpness(UINT sharpness);
    BOOL SetDarkness(UINT darkness);
    BOOL SetPosition(int x, int y);
    BOOL SetShadowColor(COLORREF color);
    // The nine-grid image; the corner sizes change only when none of them is negative.
    void SetShadowImage(const wchar_t* fileName, CRect corners);
    void SetShadowImage(UINT resourceId, CRect corners);
    void SetShadowShow(BOOL show);
    void DisableShadow(BOOL disable);

    // Painting and repaint requests.
    LRESULT OnControlUpdate(CRect rect, BOOL rebuild, MControl* control);
    void Invalidate();
    void InvalidateRect(CRect rect, BOOL erase);
    // Records that the picture changed in `rect` (the whole window when null) without
    // asking for a paint: the next paint that covers it draws it again instead of copying
    // the kept surface.
    void MarkChanged(const RECT* rect);
    // A repaint request for `window` from code that holds no manager: marks the change
    // in the window's manager, if it has one, and invalidates (the whole client when null).
    static void RequestRepaint(HWND window, const RECT* rect, BOOL erase);
    // The window's scale changed: every drawing its controls keep (their texts sized for
    // the old factor) is made anew at the next paint, which draws the whole window. UI
    // thread.
    static void ForgetKeptDrawings(HWND window);
    // The library windows `owner` owns (a dialog it keeps hidden between opens, a popup).
    static std::vector<HWND> OwnedWindows(HWND owner);
    BOOL OnPaint();
    void DrawControl(HDC& dc, CRect clip);
    void DrawBackImage(Gdiplus::Graphics& graphics, CRect rect);
    void DrawCaret(HDC dc, const CRect& clip);
    void SetMessage(CString text, CRect rect, MsgLevel level);
    void SetProgress(int percent, CString text, CRect rect);
    BOOL CreateCaret(HBITMAP bitmap, int width, int height);
    BOOL ShowCaret(BOOL show);
    BOOL SetCaretPos(MRichEdit* owner, int x, int y);
    MRichEdit* GetCurrentCaretObject() const { return m_pCaretOwner; }
    // Part of a control (relative to its top-left corner) rendered into a new 32-bit
    // bitmap that the caller owns; NULL for a NULL control or when it cannot be created.
    HBITMAP GetDropBitmap(MControl* control, const CRect& part, DWORD unused);

    // Observes every paint: called with the finished off-screen surface (bottom-up
    // 32-bit pixels, cx x cy) and the part of it shown (the update rectangle; the whole
    // client area for a layered window), right before it is copied to the screen. NULL
    // stops observing. For tests and measurements.
    using PaintObserver = void (*)(PaintManager* manager, HDC surface, const BYTE* bits, int cx, int cy,
                                   const CRect& update);
    static void SetPaintObserver(PaintObserver observer);
    // The control drawn last over any part of `area` (window client pixels), or null when
    // none draws there; a paint of a part that control covers from its kept picture draws
    // only it.
    MControl* TopControlAt(const CRect& area);
    // Copies `dest`'s size of `source` (a 32-bit bottom-up DIB section) from (sourceX,
    // sourceY) to `dest` of the window's surface by rows of memory, as BitBlt SRCCOPY
    // would but without a GDI call: only while a paint draws the controls into the
    // surface through `target` with a plain rectangle as the clip (the part outside it is
    // left alone). False, nothing copied, in every other case: the caller uses GDI.
    bool CopyIntoSurface(HDC target, const CRect& dest, const BitmapDc& source, int sourceX, int sourceY);

    // Message entry, mouse and key routing, focus and tooltip.
    LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    BOOL PreTranslateMessage(MSG* msg);
    BOOL OnMouseMove(UINT flags, CPoint pt);
    BOOL OnMouseLeave(WPARAM wParam, LPARAM lParam);
    BOOL OnLButtonDown(UINT flags, CPoint pt);
    // The top-level control a press at the point goes to (the last drawn visible control
    // that responds there), or null when the press lands on the window itself.
    MControl* ControlAt(UINT flags, CPoint pt);
    BOOL OnLButtonUp(UINT flags, CPoint pt);
    BOOL OnLButtonDblClk(UINT flags, CPoint pt);
    BOOL OnRButtonDown(UINT flags, CPoint pt);
    BOOL OnRButtonUp(UINT flags, CPoint pt);
    BOOL OnRButtonDblClk(UINT flags, CPoint pt);
    BOOL OnMouseWheel(UINT keys, short delta, CPoint screenPoint);
    BOOL OnKeyDown(UINT vk, LPARAM lParam);
    BOOL OnKeyUp(UINT vk, LPARAM lParam);
    BOOL OnNcActivate(BOOL active);
    void LetGoOfPointer();
    HWND SetCapture();
    BOOL ReleaseCapture();
    BOOL IsCaptured() const { return m_bCaptured; }
    void SetFocusControl(MControl* control);
    MControl* GetFocusControl() const { return m_pFocusControl; }
    MControl* GetHoverControl() const { return m_pHoverControl; }
    MControl* GetNextFocusableControl();
    MControl* GetPrevFocusableControl();
    // A control was shown, hidden or moved over this part of the client area: once the
    // messages waiting now are handled, the hover state follows the pointer there again
    // (a pointer that has not moved gives no mouse move of its own).
    void RequestHoverRefresh(const CRect& changed);
    void SetTooltip(const wchar_t* text, CRect rect);
    void ClearTooltip();
    // Makes the tooltip window, inactive and without text, ahead of the first hover that
    // needs it: the first one loads the common controls, which a hover would wait for.
    void PrepareTooltip();
    int SetAirBladderMsg(const wchar_t* text, POINT pt, AIRBLADDER_TYPE type, AIRBLADDER_MODE mode);
    int ShowAirBladder(BOOL show, int key);

    // Timers. The fast timer ticks the fast-timer controls at the period SetMTimer gives;
    // its system timer sleeps after a tick in which no running, visible control had work,
    // so an idle window is not woken, and WakeFastTimer (any thread) starts it again when
    // work may have begun. A control has work unless it said otherwise with
    // SetFastTimerWork (any thread; work that begins wakes the timer).
    void SetMTimer(UINT period);
    int KillMTimer(UINT id);
    void KillMTimer();
    void OnMTimer(UINT id) override;
    void WakeFastTimer();
    // Wakes it for a control shown: only when a running control has work.
    void WakeFastTimerForShownWork();
    void SetFastTimerWork(MControl* control, BOOL work);
    // Whether the fast timer's system timer runs now, and its ticks so far.
    BOOL IsFastTimerAwake() const { return m_uMTimerId.load() != 0 ? 1 : 0; }
    UINT GetFastTimerTicks() const { return m_uFastTimerTicks.load(); }
    BOOL AddMTimer(MControl* control);
    BOOL DeleteFSTimer(MControl* control);
    BOOL SetTimer(MControl* control, UINT key, UINT elapse);
    BOOL KillTimer(MControl* control, UINT key);
    void KillTimer(MControl* control);
    void ClearTimers();
    void OnTimer(UINT id);
    // While a per-control timer ticks: the key the control started it with.
    UINT GetTickingTimerKey() const { return m_uTickingKey; }
    using MTimer::KillTimer;
    using MTimer::SetTimer;

    // Drag and drop. The window is registered as a drop target until it is destroyed;
    // the manager holds a reference of its own on its drop target for its whole life.
    BOOL InitDragDrop();
    void OnDragOver(POINTL pt) override;
    bool OnDrop(FORMATETC* format, STGMEDIUM& medium, DWORD* effect) override;

    // Image cache.
    ImgResInfo* AddImgResInfo(const wchar_t* fileName, int count);
    ImgResInfo* AddImgResInfo(UINT resourceId, CString type, int count, BOOL fromApplication);
    // One request of the file image (an AddImgResInfo of it) is let go: its requester
    // draws it no more. The entry, and the decoded image unless another window holds it,
    // is freed with the last request (a large background shown no longer, for one).
    void LetGoImgResInfo(const wchar_t* fileName);
    void ClearImgResInfo();

    // Private fonts.
    Gdiplus::FontFamily* AddTempFont(const wchar_t* faceName, const wchar_t* filePath);
    Gdiplus::FontFamily* AddTempFont(const wchar_t* faceName, UINT resourceId);
    void AddGDITempFont(UINT resourceId);
    Gdiplus::FontFamily* FindTempFont(const wchar_t* faceName);
    void ClearTempFont();

    // Called by a control that is being destroyed: it leaves every list of the manager
    // that refers to it (hover, focus, fast timers, per-control timers). Nothing happens
    // when the manager no longer exists.
    static void OnControlDestroyed(PaintManager* manager, MControl* control);
    // Called right before a control is deleted: it and its descendants leave the
    // fast-timer list, waiting for a tick in progress, so that no tick reaches a control
    // whose destruction has begun. Nothing happens when the manager no longer exists.
    static void RetireControl(PaintManager* manager, MControl* control);

protected:
    friend class MControl;

    // A private font family together with the collection it comes from.
    struct TempFont {
        // The font file the collection was made from; it outlives the collection.
        std::shared_ptr<const FontFileView> file;
        std::unique_ptr<Gdiplus::PrivateFontCollection> collection;
        std::unique_ptr<Gdiplus::FontFamily> family;
    };
    // One per-control window timer.
    struct ControlTimer {
        HWND window;
        UINT key;
        UINT id;
        BOOL stopped;
        MControl* control;
    };

    void LoadPrivateFonts();
    // Holds the image as the window's background (none for null); 1 when there is one.
    BOOL HoldBKImage(SharedImages::Image image);
    Gdiplus::FontFamily* StoreTempFont(const wchar_t* faceName, std::unique_ptr<Gdiplus::PrivateFontCollection> fonts,
                                       std::shared_ptr<const FontFileView> file = nullptr);
    ImgResInfo* AddResourceImage(std::map<UINT, std::unique_ptr<ImgResInfo>>& cache, HMODULE module, UINT resourceId,
                                 const CString& type, int count);
    // A repaint request that arrived on another thread (a fast-timer tick); the later
    // controls it covers are found on the UI thread before the next paint.
    struct PendingUpdate {
        MControl* control;
        CRect rect;
    };
    // The window's own timers: message hold, fade, progress animation, caret blink.
    enum : UINT {
        TIMER_MSG_HOLD = 66,
        TIMER_MSG_FADE = 88,
        TIMER_PROGRESS = 99,
        TIMER_CARET = 6553,
        TIMER_SURFACE_IDLE = 6554
    };
    // How long a window's kept surface outlives its last paint. The system keeps its own
    // picture of the window, so a window left alone shows the same without the surface;
    // the next paint draws what it must show into a new one, and the rest when a later
    // paint needs it; paints in a row keep it.
    static constexpr UINT kSurfaceIdleMs = 1500;

    void DeleteControlList(std::vector<MControl*>& list, CriticalSection& lock);
    void ForgetControl(MControl* control);
    void RemoveFastTimerSubtree(MControl* root);
    // Removes the fast-timer entries the predicate picks; returns how many went.
    size_t EraseFastTimers(const std::function<bool(MControl*)>& doomed);
    bool HasFastTimerWork(const MControl* control);
    // Stops the fast timer from its own tick unless a wake came meanwhile.
    void SleepFastTimer(UINT id);
    // Forgets the fast timer's system timer and period; the id to kill, 0 for none.
    UINT ForgetFastTimer();
    // Painting helpers.
    bool OnWindowThread() const;
    void MarkControlsAbove(MControl* control, const CRect& rect, CRect& area);
    void ApplyPendingUpdates();
    // The plain background or the background image, in the parts only (region: the
    // same parts as a region, NULL when they are one rectangle). The plain background
    // leaves out `holes` (rectangles apart from one another), which the paint covers
    // whole otherwise.
    void DrawBackground(BYTE* bits, int cx, int cy, const std::vector<CRect>& parts, HRGN region,
                        const std::vector<CRect>& holes = {});
    // The background and the controls in `clip` (the area's rectangle), with the
    // controls' caches copied straight into the surface.
    void DrawDirect(HDC& dc, BYTE* bits, int cx, int cy, const std::vector<CRect>& parts, const CRect& clip,
                    const PaintArea& area);
    // The top-level entries that the paint of `clip` will find drawing first, each over
    // its whole rect, from its valid cache as it did at its last paint: the background
    // under them needs no drawing. They are marked as counted on. `drawn` receives the
    // rect around every visible entry and the controls in it, in drawing order; `beneath`
    // those of them in `clip` that the counted-on rects leave uncovered (clipped).
    std::vector<MControl*> ExpectWholeCaches(const CRect& clip, std::vector<CRect>& drawn, std::vector<CRect>& beneath);
    // Whether every entry counted on copied its whole cache again; an entry that did not
    // is no longer counted on, one whose cache was rebuilt meanwhile (from pixels the
    // paint had not drawn) is marked stale.
    bool ConfirmWholeCaches(const std::vector<MControl*>& expected);
    // The background, the controls, the caret and the message overlay drawn into the
    // surface inside `area` only.
    void DrawArea(HDC dc, BYTE* bits, int cx, int cy, const PaintArea& area, const CRect& client);
    // A paint of one rectangle that a control shows whole from the picture it keeps (the
    // lighting picture's changed keys), with nothing over it: drawn from that picture
    // straight to the window, not through the kept surface (one copy of the part fewer);
    // the part stays marked changed. False when the paint is not such a one.
    bool PaintKeptPictureStraight(HDC windowDc, const PaintArea& area, const CRect& update);
    // Grows the area by the rects of stale controls.
    void AddStaleRects(PaintArea& area, const std::vector<CRect>& stale);
    // The rects of the controls meeting the area whose caches are stale.
    std::vector<CRect> StaleControlRects(const PaintArea& area);
    // The areas, then the controls, each drawn with `clip` when its rect meets `area`
    // (every one meeting `clip` when there is no area).
    void DrawControlsIn(HDC& dc, const CRect& clip, const PaintArea* area);
    // Frees the kept off-screen surface when the client area has another size now.
    void ReleaseSurfaceOfOtherSize();
    // The kept surface as the window shows it: made when it was let go (or never made),
    // and every part marked changed drawn into it; false when it cannot be made.
    bool HoldSurface(HDC reference);
    void DrawMessageOverlay(Gdiplus::Graphics& graphics);
    HBITMAP RenderControlPart(MControl* control, const CRect& clip, CSize canvas, const CRect& copy, DWORD color);
    HBITMAP GenerateBitmap(MControl* control, const CRect& rect, DWORD color);
    void StartWindowTimer(UINT id, UINT elapse);
    void StopWindowTimer(UINT id);
    void OnMessageTimer(UINT id);
    UINT NextControlTimerId();
    // Input helpers.
    static UINT ModifierCode();
    bool IsHoverTarget(UINT flags, CPoint pt) const;
    void TrackMouse();
    // The walk of the top-level controls that makes the last one under the point the
    // hover control; each of them sees the move and drops its own hover state.
    void PickHoverControl(UINT flags, CPoint pt);
    // A press under a still pointer: the hover control is chosen where the press lands.
    void HoverAtPress(UINT flags, CPoint pt);
    void RefreshHoverFromPointer();
    void LoseFocusToPress();
    BOOL ReleaseButton(BOOL (MControl::*release)(UINT, CPoint), UINT flags, CPoint pt);
    BOOL DoubleClickButton(BOOL (MControl::*doubleClick)(UINT, CPoint), UINT flags, CPoint pt);
    template <class Visit>
    bool ForEachControl(Visit visit);
    MControl* FindFocusable(bool forward);
    void UpdateTooltipText(const wchar_t* text);
    bool CreateTooltipWindow();
    void RunDragSequence();
    void RevokeDropTarget();
    // Hands a dropped picture to the target window (STM_SETIMAGE) and deletes the picture
    // it held before; true when the window keeps the new one.
    bool GiveDroppedPicture(HBITMAP picture);
    // STM_SETIMAGE and STM_GETIMAGE of the window, answered as a picture control does.
    LRESULT AnswerImageMessage(UINT msg, WPARAM wParam, LPARAM lParam);

    MWindow* m_pOwner = nullptr;
    BOOL m_bInit = 0;
    HWND m_hWnd = nullptr;
    HDC m_hDC = nullptr;
    COLORREF m_clrFill = 0x3C3C3C;
    COLORREF m_clrFrame = 0x120F0A;
    CRect m_rcCaption;
    int m_nMaxCx = 0;
    int m_nMaxCy = 0;
    int m_nMinCx = 0;
    int m_nMinCy = 0;
    int m_nDragX = 0;
    int m_nDragY = 0;
    BOOL m_bDragPending = 0;
    GdiObject<HBITMAP> m_hDragBitmap;
    // The window's picture set with STM_SETIMAGE (the last dropped one).
    GdiObject<HBITMAP> m_hDroppedBitmap;
    HWND m_hDropRegistered = nullptr;
    BOOL m_bLayered = 0;
    bool m_releaseSurfaceWhenHidden = false;
    // The surface was let go while the window was idle (UI thread only): the window still
    // shows its picture, so the next paint draws only what it must show, into a new
    // surface whose other parts stay marked changed.
    bool m_surfaceLetGo = false;
    Gdiplus::Image* m_pBkImage = nullptr;  // the background image, held by m_bkImageHolder
    SharedImages::Image m_bkImageHolder;
    int m_nBkWidth = 0;
    int m_nBkHeight = 0;
    MShadow m_shadow;
    CString m_strMsgText;
    MsgLevel m_msgLevel{};
    int m_nMsgAlpha = 0;
    int m_nMsgProgress = 0;
    int m_nMsgProgressTarget = 0;
    CString m_strMsgFont = L"AlibabaPuHuiTi-ExtraBold";
    CRect m_rcMsg;
    // The fast timer's system timer (0 while it sleeps) and the period it runs at (0
    // when the window wants no fast timer); changed under m_fastTimerRunLock.
    std::atomic<UINT> m_uMTimerId{0};
    UINT m_uFastTimerPeriod = 0;
    CriticalSection m_fastTimerRunLock;
    // Set by a wake: the tick that sees it does not let the timer sleep.
    std::atomic<bool> m_bFastTimerWoken{false};
    std::atomic<UINT> m_uFastTimerTicks{0};
    // Fast-timer controls that said they have no work, under their own lock (the tick
    // holds the fast-timer lock while a control changes its answer).
    std::vector<const MControl*> m_idleFastTimers;
    CriticalSection m_idleFastTimersLock;
    UINT m_uLastControlTimerId = 4096;
    BOOL m_bMouseTracking = 0;
    BOOL m_bLButtonDown = 0;
    BOOL m_bCaptured = 0;
    BOOL m_bWndDrag = 1;
    BOOL m_bInPosChanged = 0;
    UINT m_nScrollVID = 0;
    UINT m_nScrollHID = 0;
    COLORREF m_clrDisabledText = 0x808080;
    MControl* m_pHoverControl = nullptr;
    MControl* m_pFocusControl = nullptr;
    int m_nTooltipCtrlID = 0;
    HWND m_hTooltipWnd = nullptr;
    MAirBladder* m_pAirBladder = nullptr;
    int m_nAirBladderKey = 0;
    std::vector<MControl*> m_areas;
    std::vector<MControl*> m_controls;
    std::vector<MControl*> m_fastTimers;
    CriticalSection m_areasLock;
    CriticalSection m_controlsLock;
    CriticalSection m_fastTimerLock;
    // Threads waiting to change the fast-timer list. A tick that runs longer than the
    // period would otherwise hold the list's lock almost without a break.
    std::atomic<int> m_fastTimerEditors{0};
    enumBackMode m_backMode = BACK_MODE_IMAGE;
    int m_nCorner = 4;
    CRect m_rcCaret;
    BOOL m_bCaretDrawn = 0;
    BOOL m_bCaretShown = 0;
    MRichEdit* m_pCaretOwner = nullptr;
    std::map<CString, std::unique_ptr<ImgResInfo>> m_fileImages;
    std::map<UINT, std::unique_ptr<ImgResInfo>> m_appImages;
    std::map<UINT, std::unique_ptr<ImgResInfo>> m_libImages;
    CriticalSection m_imagesLock;
    std::vector<ControlTimer> m_controlTimers;
    UINT m_uTickingKey = 0;
    CriticalSection m_timerLock;
    std::map<CString, TempFont> m_fonts;
    std::vector<HANDLE> m_gdiFonts;
    CriticalSection m_fontsLock;
    std::vector<PendingUpdate> m_pendingUpdates;
    CriticalSection m_pendingLock;
    // Where controls changed since the hover state last followed the pointer; the
    // refresh is posted once for all of them (UI thread only).
    CRect m_rcHoverChanges;
    BOOL m_bHoverRefreshPosted = 0;
    // The off-screen surface of the window, a bottom-up 32-bit DIB section kept between
    // paints and made again for another client size or after it was let go (kSurfaceIdleMs
    // without a paint): the first touch of fresh surface memory costs more than a whole
    // paint into a kept one (UI thread only).
    std::unique_ptr<BitmapDc> m_surface;
    // Where paints went from a control's kept picture straight to the window (see
    // PaintKeptPictureStraight).
    CRect m_straightPainted;
    // Where the picture changed since it was last drawn into the surface (any thread).
    std::unique_ptr<ChangedParts> m_changed;
    // The surface the controls are being drawn into while CopyIntoSurface may write to
    // it directly: its DC, pixels, size and the clip rectangle the paint set (dc null
    // otherwise; UI thread only).
    struct DirectSurface {
        HDC dc = nullptr;
        BYTE* bits = nullptr;
        int cx = 0;
        int cy = 0;
        CRect clip;
    };
    DirectSurface m_direct;
    // Where the kept surface holds the plain background for certain: everywhere outside
    // `drawn`, the places the window's entries (with the controls in them), the caret
    // and the message overlay may draw in, as they were at the last paint of the whole
    // client area with the same colours and size. A paint of one rectangle with other
    // places, and every other kind of paint, forgets it (UI thread only).
    struct PlainBackground {
        bool known = false;
        int cx = 0;
        int cy = 0;
        COLORREF fill = 0;
        COLORREF frame = 0;
        std::vector<CRect> drawn;
    };
    PlainBackground m_plainBackground;
};
