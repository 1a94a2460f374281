// The keyboard picture: one key cap for every key record its owner adds, each at a
// rectangle in layout pixels, the layout centred (never scaled) in the control. Every key
// carries the magnetic switch's performance values in travel steps (one step is
// PRECISION[1] hundredths of a millimetre) and the live and calibration readings.
//
// Threads: the program's worker empties and refills the picture on every reconnect and
// writes live travel and calibration readings while the UI thread paints and edits it.
// The key-list lock guards the key vector, every record in it, the advanced-key
// selection, the layout size and the picture offset; it is recursive, and every operation
// that reads or walks the key vector or changes the offset takes it. A caller that empties
// and refills the picture holds it across the whole refill, so that no other thread sees
// the picture half filled. Repaint requests are made after it is released.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <atomic>
#include <cstddef>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "AdvancedKeyType.h"
#include "CaptionFitter.h"
#include "CutCaptionTips.h"
#include "KeyboardBackdrop.h"
#include "KeyboardKeyLooks.h"
#include "KeyboardStamps.h"
#include "PackedRows.h"
#include "CRect.h"
#include "CString.h"
#include "MPanel.h"
#include "RecordLayout.h"
#include "PeltraExport.h"
#include "ScopedLock.h"
#include "SharedImages.h"

class CKeyboardTips;

// Drawing and selection modes of the keyboard picture; any other value draws only the
// keyboard image.
enum KeyboardCtrlMode : int {
    NoneMode = 100,
    CustomMode = 101,
    AdvKeyMode = 102,
    LightMode = 103,
    UserLightMode = 104,
    PerfMode = 105,
    PerfCheckMode = 106,
};

// The keyboard's travel resolution, seven int32 values.
struct PRECISION {
    int value[7] = {2, 2, 1, 5, 1, 110, 25};
    // [0] snap step of pressed dead-zone handles, [1] the step in hundredths of a
    // millimetre, [2] adjustment increment, [3] minimum actuation, [4] and [5] minimum and
    // maximum rapid-trigger sensitivity, [6] maximum dead zone.
    int& operator[](int i) { return value[i]; }
    const int& operator[](int i) const { return value[i]; }
};
static_assert(sizeof(PRECISION) == 7 * sizeof(int));

// Full travel of every switch type, in hundredths of a millimetre.
constexpr int kKeyFullTravel = 350;

// An actuation (in steps of `step` hundredths of a millimetre) kept within the travel the
// dead zones leave: at least the top dead zone, else at most the full travel less the
// bottom dead zone. The one rule both the picture's and the program's dead-zone edits use.
constexpr int ActuationWithinDeadZones(int actuation, int topDeadZone, int bottomDeadZone, int step) {
    const int usable = kKeyFullTravel / step - bottomDeadZone;
    if (actuation < topDeadZone) return topDeadZone;
    return actuation > usable ? usable : actuation;
}

// One key. The program reads these records in place, so the field order and widths are
// part of the library's interface.
struct KEY_INFO {
    int index;              // position in the key list when it was added
    int code;               // key code (HID usage); by-code operations find the key by it
    CString name;           // label drawn on the cap
    CString desc;           // drawn instead of the name on an advanced key; tip's first text
    int type;               // 0, or the AdvancedKeyType bound to the key
    CString tip1;           // tip's second text
    CString tip2;           // tip's third text
    RECT rect;              // cap rectangle in layout pixels
    int checked;            // 1 when selected
    int reserved1;          // always 0
    DWORD color;            // COLORREF
    Gdiplus::Image* icon;   // kept by the keyboard control; null when none
    int iconWidth;
    int iconHeight;
    int switchType;         // 0-5
    int rapidTrigger;       // bits 0-3 mode (0 off), bits 4-7 flags
    int actuation;          // steps
    int pressSensitivity;   // steps
    int releaseSensitivity; // steps
    int deadZoneState;      // non-zero: dead zones on
    int topDeadZone;        // steps
    int bottomDeadZone;     // steps
    int liveTravel;         // 0 (up) to 40 (bottomed out)
    int calibrationTravel;  // 0 to 40
    int calibrationStatus;
    int calibrationDistance;  // hundredths of a millimetre
    int calibrationMaximum;   // the highest maximum reported so far
    int reserved2;          // always 0
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(KEY_INFO, index) == 0);
PELTRA_FIELD_FOLLOWS(KEY_INFO, index, code);
PELTRA_FIELD_FOLLOWS(KEY_INFO, code, name);
PELTRA_FIELD_FOLLOWS(KEY_INFO, name, desc);
PELTRA_FIELD_FOLLOWS(KEY_INFO, desc, type);
PELTRA_FIELD_FOLLOWS(KEY_INFO, type, tip1);
PELTRA_FIELD_FOLLOWS(KEY_INFO, tip1, tip2);
PELTRA_FIELD_FOLLOWS(KEY_INFO, tip2, rect);
PELTRA_FIELD_FOLLOWS(KEY_INFO, rect, checked);
PELTRA_FIELD_FOLLOWS(KEY_INFO, checked, reserved1);
PELTRA_FIELD_FOLLOWS(KEY_INFO, reserved1, color);
PELTRA_FIELD_FOLLOWS(KEY_INFO, color, icon);
PELTRA_FIELD_FOLLOWS(KEY_INFO, icon, iconWidth);
PELTRA_FIELD_FOLLOWS(KEY_INFO, iconWidth, iconHeight);
PELTRA_FIELD_FOLLOWS(KEY_INFO, iconHeight, switchType);
PELTRA_FIELD_FOLLOWS(KEY_INFO, switchType, rapidTrigger);
PELTRA_FIELD_FOLLOWS(KEY_INFO, rapidTrigger, actuation);
PELTRA_FIELD_FOLLOWS(KEY_INFO, actuation, pressSensitivity);
PELTRA_FIELD_FOLLOWS(KEY_INFO, pressSensitivity, releaseSensitivity);
PELTRA_FIELD_FOLLOWS(KEY_INFO, releaseSensitivity, deadZoneState);
PELTRA_FIELD_FOLLOWS(KEY_INFO, deadZoneState, topDeadZone);
PELTRA_FIELD_FOLLOWS(KEY_INFO, topDeadZone, bottomDeadZone);
PELTRA_FIELD_FOLLOWS(KEY_INFO, bottomDeadZone, liveTravel);
PELTRA_FIELD_FOLLOWS(KEY_INFO, liveTravel, calibrationTravel);
PELTRA_FIELD_FOLLOWS(KEY_INFO, calibrationTravel, calibrationStatus);
PELTRA_FIELD_FOLLOWS(KEY_INFO, calibrationStatus, calibrationDistance);
PELTRA_FIELD_FOLLOWS(KEY_INFO, calibrationDistance, calibrationMaximum);
PELTRA_FIELD_FOLLOWS(KEY_INFO, calibrationMaximum, reserved2);
#pragma GCC diagnostic pop

// One key picked in the advanced-key mode.
struct AdvKeySelection {
    int slot;  // 0 or 1
    int code;
};

class PELTRA_API KeyboardCtrl : public MPanel {
public:
    KeyboardCtrl(MObject* parent, UINT id, CRect rect, BOOL visible);
    ~KeyboardCtrl() override;

    // Gives the scroll bars the manager, then centres the layout in the control.
    void InitControl(PaintManager* manager) override;
    // Copies the kept picture; draws it first where it is stale (whole, or in the
    // performance and lighting modes only the keys whose look changed).
    void DrawControl(HDC& dc, CRect clip) override;
    // While its kept picture is valid the picture paints every pixel of its rectangle.
    bool CoversFromKeptPicture(const CRect& area) override;
    // Passes the four values on to the parent unchanged.
    LRESULT OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) override;
    // Stores the rectangle; recomputes the offset when the rectangle is not empty and the
    // layout has a size; repaints while visible.
    void SetControlRect(CRect rect) override;
    BOOL OnControlTimer() override;
    // A drawing cache cleared by anything but the picture's own repaint requests also
    // retakes the pixels beneath the picture at the next redraw.
    void SetUpdate(BOOL valid, DWORD value) override;
    BOOL OnControlMouseMove(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonUp(UINT flags, CPoint pt) override;
    BOOL OnControlRButtonDown(UINT flags, CPoint pt) override;
    BOOL OnControlRButtonUp(UINT flags, CPoint pt) override;
    // The shortcut rule of the plain control, not the panel's.
    BOOL OnControlKeyDown(UINT vk, UINT repeat, UINT flags) override;

    // ---- Layout and images ----
    // Stores the layout size; recomputes the offset when the rectangle is not empty. Both
    // this and SetControlRect change the size, the rectangle and the offset under the
    // key-list lock.
    void SetWidthAndHeight(int width, int height);
    // Each loads its image from the skin folder, releasing the old one first; a file that
    // cannot be loaded leaves no image and sizes 0. No repaint.
    void SetKeyboardImage(CString name);
    void SetKeyState1Image(CString name);  // badge strip of kBadgeCells cells
    void SetKeyState2Image(CString name);
    void SetKeyState3Image(CString name);

    // ---- Keys ----
    // Adds a key with the performance defaults; its index.
    int AddKeyItem(CString name, CString desc, int code, CRect rect, CString icon, int color);
    // Removes every key; hover and current index -1; the advanced-key selection stays.
    void ClearItem();
    // A copy of the key vector, taken under the lock. The records stay the control's and
    // live until ClearItem: a caller on another thread than the one that clears holds the
    // lock (KeyboardKeyLock) for as long as it uses them.
    std::vector<KEY_INFO*> GetKeyItems() {
        ScopedLock lock(m_keyLock);
        return m_keys;
    }
    // The first key with the code gets the name, type and first tip text. No repaint.
    void SetKeyItemInfo(int code, CString name, int type, CString tip1);
    // The first key with the code gets the text as name and description. No repaint.
    void SetKeyDesc(int code, CString text);
    void SetKeyboardCtrlMode(int mode);
    int GetKeyboardCtrlMode() const { return m_nMode; }
    // The first key with the code gets the colour (COLORREF). No repaint: RepaintChangedKeys
    // asks for one.
    void SetKeyColor(int code, DWORD color);
    // Whether the kept picture is held packed now (out of view: PackOwnDrawingOutOfView).
    bool KeepsPicturePacked() const { return !m_packedCanvas.Empty(); }
    // Asks for a repaint of the keys whose look changed since the last request (only
    // their places; in the modes other than the performance and the lighting mode, of
    // the whole picture). Any thread.
    void RepaintChangedKeys();
    // True from a repaint of changed keys being asked for until the picture has drawn
    // them: who hands the picture new values can wait for it to show the last ones.
    bool KeysAwaitRedraw() const { return m_keysChanged.load(); }
    // Every key gets the colour (COLORREF); repaints.
    void ResetAllItemsColor(DWORD color);
    // Mode 0: as ResetAllItemsColor; any other mode changes nothing.
    void SetLightModeColor(int mode, DWORD color);
    // Every checked key and the current key get the colour, which also becomes frame
    // select's toggle colour; repaints.
    void SetAllSelectColor(DWORD color);
    // Frame select's toggle colour, the one a click gives a key; no key changes.
    void SetToggleColor(DWORD color);
    // Stored as opaque ARGB; no mode draws it. No repaint.
    void SetKeyboardColor(DWORD color);
    void EnterCriSec() { m_keyLock.Enter(); }
    void LeaveCriSec() { m_keyLock.Leave(); }

    // ---- Performance values (steps of PRECISION[1] hundredths of a millimetre) ----
    // The configuration program keeps its keys' values in its performance page's own
    // model and only shows them here: it fills the keys with SetKeyPerfInfo(keys), shows
    // live travel with SetKeyActuation(code, travel) and calibration readings with
    // SetKeyCalibration / ResetKeyCalibration. The other editing operations below (the
    // checked keys' and every key's setters) are the library's own interface, which the
    // program does not call.
    // The key with the code gets all eight values; repaints when found.
    void SetKeyPerfInfo(int code, int switchType, int rapidTrigger, int actuation, int press, int release,
                        int topDeadZone, int bottomDeadZone, int deadZoneState);
    // The eight values of one key, by its code.
    struct KeyPerfValues {
        int code = 0;
        int switchType = 0;
        int rapidTrigger = 0;
        int actuation = 0;
        int press = 0;
        int release = 0;
        int topDeadZone = 0;
        int bottomDeadZone = 0;
        int deadZoneState = 0;
    };
    // As the call above for every entry, all under one hold of the lock and with one
    // repaint request for them all: a refill of many keys costs one pass over them.
    void SetKeyPerfInfo(const std::vector<KeyPerfValues>& keys);
    // Every checked key gets all eight values; repaints.
    void SetKeyPerfInfo(int switchType, int rapidTrigger, int actuation, int press, int release, int topDeadZone,
                        int bottomDeadZone, int deadZoneState);
    // Every checked key: the rapid-trigger mode (flag bits 4-7 kept) and six values; repaints.
    void SetKeyPerfInfo(int rapidTriggerMode, int actuation, int press, int release, int topDeadZone,
                        int bottomDeadZone, int deadZoneState);
    // Every key with the code gets the actuation; with modeOnly the rapid-trigger mode and
    // both sensitivities, else the whole rapid-trigger word; repaints.
    void SetKeyPerfInfo(int code, int rapidTrigger, int actuation, int press, int release, int modeOnly);
    // Every key gets the four values; repaints.
    void SetKeyPerfInfo(int rapidTrigger, int actuation, int press, int release);
    // Outputs untouched when no key has the code.
    void GetKeyPerfInfo(int code, int& rapidTrigger);
    void GetKeyPerfInfo(int code, int& switchType, int& rapidTrigger, int& actuation, int& press, int& release,
                        int& topDeadZone, int& bottomDeadZone, int& deadZoneState);
    // Every checked key's actuation; repaints even when none is checked.
    void SetKeyActuation(int actuation);
    // The key's live travel (0 to 40); repaints when found.
    void SetKeyActuation(int code, int liveTravel);
    // Every checked key: rapid-trigger mode and both sensitivities; repaints.
    void SetKeyRapidTrigger(int mode, int press, int release);
    // Every key: dead-zone state and bottom dead zone; repaints.
    void SetBottomrapidtrigger(int deadZoneState, int bottomDeadZone);
    // Every key's switch type; repaints.
    void SetKeyPerfSwitchType(int switchType);
    // Every checked key's switch type; repaints.
    void SetKeySwitchType(int switchType);
    // -1 with no checked key, the common switch type of the checked keys, -2 when they differ.
    int GetKeySwicthType();
    // Every checked key: actuation kept between the top dead zone and the full travel less
    // the bottom dead zone, then the three values; repaints.
    void SetDeadZoneValue(int topDeadZone, int bottomDeadZone, int deadZoneState);
    void SetDeadZoneState(int deadZoneState);
    // The key's calibration travel, status and distance; the maximum only rises. Repaints
    // when found.
    void SetKeyCalibration(int code, int travel, int status, int distance, int maximum);
    // Every key's calibration fields 0; repaints.
    void ResetKeyCalibration();
    void SetShowActuation(int show);
    // Rescales every key's distances to the new step; a step of 0 or less is refused.
    void SetPrecision(const PRECISION& precision);
    const PRECISION& GetPrecision() const { return m_precision; }

    // ---- Selection ----
    // The number of checked keys.
    int GetCheckItemCount();
    // The first key with the code gets checked = value. No repaint.
    void SetKeyCheck(int code, int value);
    // Every key's check inverted; no current key; repaints.
    void InvertSelectItem();
    // Every key unchecked; no current key; repaints.
    void ResetAllItemCheck();
    // Every key's check becomes value; no current key; the advanced-key selection is
    // emptied and the next pick goes to slot 0; repaints.
    void ResetAllItemCheck(int value);
    // The code of the first checked key; -1 when none is checked or its code is not a
    // key code (1 to 255).
    int GetSelectKey();
    // -1 also clears the current key and repaints. In AdvKeyMode the value (a key, or a
    // pair as GetCurrentKeyValue packs it) replaces the picked keys.
    void SetCurrentKeyValue(int value);
    // The code of the key last pressed; in AdvKeyMode the picked keys packed as
    // slot 1 code x 65536 + slot 0 code (0 with no pick).
    int GetCurrentKeyValue();
    // Removes the pick of the code: its slot while a pick remains, 0 when none remains,
    // -1 when no pick had the code and others remain.
    int DeleteSelectItem(int code);
    // Empties the advanced-key selection; the next pick goes to slot 0. No repaint.
    void ClearSelectItem();
    // The code of the first key under the point (window client coordinates), 0 when none;
    // repaints.
    int GetKeyCodeByPoint(CPoint pt);
    // Hover tracking while something is dragged over the picture.
    void DragMove(CPoint pt);

    // ---- Key tips ----
    // The first key with the code gets both tip texts. No repaint.
    void SetTipKey(int code, CString tip1, CString tip2);
    // Every key's tip texts emptied. No repaint.
    void ResetTipKey();
    // With tips enabled shows (or hides) the tip window above the cap, a rectangle in the
    // window's client coordinates; the window is made on first use.
    void SetTips(KEY_INFO* key, CRect cap, bool show);

    // ---- Selection settings (set by the program through these inline forms) ----
    int GetSelectKeyCount() { return static_cast<int>(m_advSelection.size()); }
    void SetAdvkeyType(int type) { m_nAdvKeyType = type; }
    void SetAdvKeySelectFlag(int flag) { m_nAdvKeySelectFlag = flag; }
    void EnableFrameSelect(int on) { m_nFrameSelect = on; }
    void EnableKBTips(bool on) { m_bTipsEnabled = on; }

    // Layout pixels in the offset (taken under the key-list lock); read by tests and the
    // drawing.
    POINT GetPictureOffset() const;
    SIZE GetBadgeCellSize() const { return {m_nState1CellWidth, m_nState1CellHeight}; }

    // Cells of the badge strip: DKS, MT, TGL, RS, SOCD, OKS.
    static constexpr int kBadgeCells = 6;

protected:
    // The rectangle moved by the picture offset (layout to control pixels); the caller
    // holds the lock.
    CRect GetRealRect(CRect rect);
    // The first key with the code, or null; the caller holds the lock.
    KEY_INFO* FindKey(int code);
    // Applies change to every key (checkedOnly: only the checked ones) under the lock.
    template <typename Change>
    void ForEachKey(bool checkedOnly, Change change);
    // The same, then a repaint request once the lock is released.
    template <typename Change>
    void ChangeKeys(bool checkedOnly, Change change);
    // Applies change to the first key with the code under the lock and asks for a
    // repaint; nothing, and no repaint, when no key has the code.
    template <typename Change>
    void ChangeKey(int code, Change change);
    // Asks the parent to repaint the control while it is visible.
    void RequestRepaint();
    // The keyboard image's layer for the picture's size begun ahead (BackdropLayers).
    void PrepareBackdropLayer();
    // After the `drawn`th key of a whole drawing of the keys: true when the drawing stops
    // there for the user's input (asked every few keys, while drawn ahead in pieces:
    // MControl::StopsForInput). The picture is then drawn whole again when next drawn.
    bool StopsAfterKey(size_t drawn);
    // True (and the picture left to be drawn whole again) when the drawing just made
    // stopped for the user's input.
    bool EndStoppedDrawing();
    // The canvas made again from its packed pixels, when they are of the picture's size.
    void UnpackCanvas(int width, int height);
    // The picture's own caches (canvas, backdrop, stamps, the looks drawn) go with the
    // control's when it is hidden.
    void ReleaseOwnDrawingCaches() override;
    // A picture out of view in a mode that draws every key again at each change (its
    // page relabels its keys when shown) frees its finished picture and keeps the
    // backdrop the next one is drawn over; the modes that redraw changed keys only keep
    // both, shown again as they are.
    void ReleaseSpareDrawingCaches() override;
    // Out of view, the kept picture is held packed (a few hundred kilobytes in place of
    // two megabytes), and unpacked by the next drawing.
    void PackOwnDrawingOutOfView() override;
    // Whether the mode draws again only the keys whose look changed.
    bool RedrawsChangedKeys() const { return m_nMode == PerfMode || m_nMode == LightMode; }
    // Applies change to the key under the lock the caller holds; in the modes that draw
    // changed keys only, the key's places before and after join the changed places when
    // its look changed.
    template <typename Change>
    void ChangeKeyLook(KEY_INFO& key, Change change);
    // The offset that centres the layout in the rectangle; the caller holds the lock.
    void RecomputeOffset();
    // Draws the backdrop (the kept one when it is current, else from the pixels of dc
    // beneath the control) and every key of the current mode into the canvas.
    void DrawPicture(HDC dc, int width, int height);
    // Draws the keys whose look changed over the kept backdrop, or every key when that
    // cannot be done; the backdrop is current.
    void RedrawKeys(int width, int height);
    // The keys of the current mode over the backdrop.
    void DrawKeys(Gdiplus::Graphics& graphics, int width, int height);
    // The keys in each mode; each holds the key-list lock for its walk. The int
    // arguments are not used for drawing.
    void DrawNoneMode(Gdiplus::Graphics& g, int& width, int& height);
    void DrawCustomMode(Gdiplus::Graphics& g, int& width, int& height);
    void DrawAdvKeyMode(Gdiplus::Graphics& g, int& width, int& height);
    void DrawLightMode(Gdiplus::Graphics& g, int width, int height);
    // One key of the lighting mode; the caller holds the key-list lock.
    struct KeyInk;
    void DrawLightKey(Gdiplus::Graphics& g, const KeyInk& ink, KEY_INFO& key);
    void DrawUserLightMode(Gdiplus::Graphics& g, int width, int height);
    void DrawPerfMode(Gdiplus::Graphics& g, int& width, int& height);
    // One key of the performance mode with the redraw's fonts and brushes; the caller
    // holds the key-list lock.
    KeyInk KeyInkNow();
    void DrawPerfKey(Gdiplus::Graphics& g, const KeyInk& ink, KEY_INFO& key);
    // What a performance key shows at height y of its cap (the caller holds the key-list
    // lock): its fill, the live travel over it, the dead-zone bands over both, as
    // DrawPerfKey lays them; and a text colour that reads there.
    Gdiplus::Color PerfCapColourAt(const KEY_INFO& key, const CRect& cap, float y);
    Gdiplus::Color PerfTextAt(const KEY_INFO& key, const CRect& cap, float y, Gdiplus::Color wanted);
    // The thickness a dead-zone band of `zone` is drawn with.
    int DeadBandThickness(int zone) const;
    // One key in the current mode (performance or lighting).
    void DrawKeyOfMode(Gdiplus::Graphics& g, const KeyInk& ink, KEY_INFO& key);
    // Every key drawn again in the kept canvas over its place (and the place it had) put
    // back from the backdrop; the caller holds the key-list lock and has checked that the
    // canvas and the backdrop are current.
    void RedrawEveryKey();
    // Puts the backdrop back into the canvas in `reach` but for `inside` (all of it when
    // the two do not meet).
    void RestoreAround(const CRect& reach, const CRect& inside);
    // A text or a number ("%0.2f") of a key, centred in the box (with the format given,
    // else the picture's centred format).
    void DrawKeyText(Gdiplus::Graphics& g, const KeyInk& ink, const CString& text, Gdiplus::Font* font,
                     Gdiplus::RectF box, const Gdiplus::SolidBrush& brush, const Gdiplus::StringFormat* format = nullptr);
    // The key's label over the top of the cap, whole (see CaptionFitter); the height it
    // takes.
    float DrawPerfLabel(Gdiplus::Graphics& g, const KeyInk& ink, const CString& label, const CRect& cap,
                        const Gdiplus::SolidBrush& brush);
    // A key's name in `area` of its cap at `size` pixels, whole: on more lines or smaller
    // down to the least readable size, and only then cut with "…" (its whole text the
    // tip; see CaptionFitter).
    void DrawCapName(Gdiplus::Graphics& g, const KeyInk& ink, const CString& name, const Gdiplus::RectF& area,
                     int size, const Gdiplus::SolidBrush& brush);
    // The caption of a name fitted to the box in the picture's face (null without a face
    // or a name), and the drawing of such a caption centred in `area`.
    const CaptionFitter::Caption* FitCapCaption(Gdiplus::Graphics& g, const CString& name, const CaptionFitter::Box& box);
    void DrawCapCaption(Gdiplus::Graphics& g, const KeyInk& ink, const CString& name,
                        const CaptionFitter::Caption& caption, const Gdiplus::RectF& area,
                        const Gdiplus::SolidBrush& brush);
    // A shape of a performance key: laid from the kept stamps into the canvas, or drawn by
    // draw(g, body) where there is none (see KeyboardStamps::Lay).
    template <class DrawShape>
    void LayPerfShape(Gdiplus::Graphics& g, const KeyInk& ink, int kind, Gdiplus::ARGB a, Gdiplus::ARGB b,
                      const CRect& body, int margin, bool stretchable, DrawShape draw);
    void DrawPerfNumber(Gdiplus::Graphics& g, const KeyInk& ink, double value, Gdiplus::Font* font,
                        Gdiplus::RectF box, const Gdiplus::SolidBrush& brush);
    // The look of the picture and of one key now in the current mode; the caller of
    // KeyLookOf holds the key-list lock.
    PictureLook PictureLookNow(int width, int height);
    KeyLook KeyLookOf(const KEY_INFO& key);
    // Draws again in the canvas, over the kept backdrop, only the keys whose look changed
    // since the last redraw (and the neighbours reaching into their places); false when
    // the picture must be drawn whole.
    bool RedrawChangedKeys(int width, int height);
    void DrawPerfCheckMode(Gdiplus::Graphics& g, int& width, int& height);
    // The picture's font of the face (the control's, else the library's when empty) and
    // size in the control's style, made once; null when the face cannot be had.
    Gdiplus::Font* FontOf(const CString& face, float size);
    // The plain caps of NoneMode and UserLightMode, labels in the size given.
    void DrawPlainCaps(Gdiplus::Graphics& g, int fontSize);
    // Checks the keys whose caps meet the frame spanned by the press and end points (all
    // unchecked when it is under 6 pixels wide or high). No repaint.
    void CalFrameSelect();
    // The index of the first key whose cap contains the point (window client
    // coordinates), -1 when none; the caller holds the lock.
    int KeyAtPoint(CPoint pt);
    // The cap of the key in window client coordinates.
    CRect CapInWindow(const KEY_INFO& key);
    // The index when it names a key now (the worker may have reloaded the keys), else -1;
    // the caller holds the lock.
    int ValidIndex(int index) const;
    // ResetAllItemCheck(value) without the lock and the repaint; the caller holds the lock.
    void SetAllChecks(int value);
    // True when every key's check is `value` and no key is the current one: resetting the
    // checks to it changes nothing shown. The caller holds the lock.
    bool ChecksAlready(int value) const;
    // The advanced-key pick rules for a press on the key; false when the press is refused.
    // The caller holds the lock.
    bool PickAdvancedKey(KEY_INFO& key, bool& checksReset);
    // Frame select's click on a key (under the key lock): the toggle colour, or back.
    void ToggleKeyColor(KEY_INFO& key);
    // The label and icon of one cap (the plain modes).
    void DrawTextAndIcon(Gdiplus::Graphics& g, int fontSize, KEY_INFO* key, CRect cap);
    // A rounded rectangle filled and, with a pen width above 0, outlined.
    void DrawRoundRectange(Gdiplus::Graphics& g, float x, float y, float w, float h, float r, Gdiplus::Color fill,
                           float penWidth, Gdiplus::Color pen);
    // A pressed key: fill, a light band of bandHeight from the top, a 1-pixel outline and
    // an optional corner triangle in the pen colour.
    void DrawRectange(Gdiplus::Graphics& g, float x, float y, float w, float h, Gdiplus::Color pen,
                      Gdiplus::Color fill, bool cornerMark, int bandHeight);

    PRECISION m_precision;
    std::vector<KEY_INFO*> m_keys;
    // The first key of each code in m_keys (FindKey): a refill that looks every key up by
    // its code stays linear in the number of keys. Kept with m_keys under the lock.
    std::unordered_map<int, KEY_INFO*> m_firstKeyOfCode;
    // What keeps the keys' icons (key->icon points into these): released with the keys.
    std::vector<SharedImages::Image> m_keyIcons;
    mutable CriticalSection m_keyLock;
    std::vector<AdvKeySelection> m_advSelection;
    int m_nNextPickSlot = 0;
    int m_nCurKeyValue = 0;
    bool m_bTipsEnabled = false;
    int m_nHoverIndex = -1;
    int m_nCurIndex = -1;
    SharedImages::Image m_pKeyboardImage;
    int m_nMode = NoneMode;
    int m_nOffsetX = 6;
    int m_nOffsetY = 6;
    int m_nLayoutWidth = 0;
    int m_nLayoutHeight = 0;
    SharedImages::Image m_pKeyState1;
    int m_nState1CellWidth = 0;
    int m_nState1CellHeight = 0;
    SharedImages::Image m_pKeyState2;
    int m_nShowActuation = 0;
    SharedImages::Image m_pKeyState3;
    int m_nFrameSelect = 0;
    int m_nDragging = 0;
    int m_nPressX = 0;
    int m_nPressY = 0;
    int m_nEndX = 0;
    int m_nEndY = 0;
    DWORD m_toggleColor = 0;
    DWORD m_keyboardColor = 0xFFFFFFFF;
    DWORD m_borderColor = 0;
    std::unique_ptr<Gdiplus::StringFormat> m_centerFormat;
    std::unique_ptr<Gdiplus::StringFormat> m_nearFormat;
    std::unique_ptr<Gdiplus::SolidBrush> m_textBrush;
    std::unique_ptr<Gdiplus::SolidBrush> m_shadowBrush;
    CKeyboardTips* m_pTips = nullptr;
    int m_nAdvKeyType = -1;
    int m_nAdvKeySelectFlag = 1;
    // Frame select: the colour each key had before a click gave it the toggle colour, by
    // key code (under the key lock), so that a second click gives it back.
    std::map<int, DWORD> m_colorsBeforeClick;
    // The keyboard image over the pixels beneath, stretched once per size.
    KeyboardBackdrop m_backdrop;
    KeyboardFonts m_fonts;
    // The picture as last drawn: drawn by GDI+ and by the stamps, copied to the window at
    // every paint (the control's cache).
    PictureCanvas m_canvas;
    // The canvas's pixels while the picture is out of view (PackOwnDrawingOutOfView).
    PackedRows m_packedCanvas;
    // What the last redraw drew in the modes that draw changed keys only (under the
    // key-list lock).
    DrawnKeyLooks m_drawn;
    KeyboardStamps m_stamps;
    // The key names as they fit their caps.
    CaptionFitter m_captions;
    CutCaptionTips m_cutTips;   // the captions drawn cut, whose whole text is the tip
    // The places (in the picture) of keys whose look changed since the last repaint
    // request, under the key-list lock; and whether a repaint of changed keys is asked
    // for and not drawn yet.
    CRect m_changedPlaces;
    std::atomic<bool> m_keysChanged{false};
    // A whole drawing of the keys stopped for the user's input (StopsAfterKey).
    bool m_drawingStopped = false;

    friend struct KeyboardCtrlLayout;
};

// The members the program writes through the inline setters keep their places.
struct KeyboardCtrlLayout {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    static_assert(offsetof(KeyboardCtrl, m_precision) == sizeof(MPanel));
    static_assert(offsetof(KeyboardCtrl, m_nAdvKeySelectFlag) ==
                  offsetof(KeyboardCtrl, m_nAdvKeyType) + sizeof(int));
    static_assert(offsetof(KeyboardCtrl, m_nAdvKeyType) == offsetof(KeyboardCtrl, m_pTips) + sizeof(void*));
#pragma GCC diagnostic pop
};

// Holds a picture's key-list lock for its lifetime (nothing for a null picture).
class KeyboardKeyLock {
public:
    explicit KeyboardKeyLock(KeyboardCtrl* picture) : m_picture(picture) {
        if (m_picture) m_picture->EnterCriSec();
    }
    ~KeyboardKeyLock() {
        if (m_picture) m_picture->LeaveCriSec();
    }
    KeyboardKeyLock(const KeyboardKeyLock&) = delete;
    KeyboardKeyLock& operator=(const KeyboardKeyLock&) = delete;

private:
    KeyboardCtrl* m_picture;
};
