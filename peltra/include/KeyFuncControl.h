// The key grid palettes: a whole keyboard drawn as a grid of key cells from one of the
// built-in tables, each cell one key function (key code and modifier). A click on a cell
// picks it (notification 2 with the key's index; KeyFuncControl2 also sends 1 on the
// press), and a cell dragged onto another control carries its function: the receiver
// reads the pressed key with GetCurItemData. The vertical bar scrolls a palette lower
// than its keys; keys past the right edge are cut off.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <memory>
#include <vector>

#include "CRect.h"
#include "CString.h"
#include "CaptionFitter.h"
#include "CutCaptionTips.h"
#include "KeyGridTables.h"
#include "MPanel.h"
#include "PeltraExport.h"
#include "ScopedLock.h"

// One key of a palette, owned by it with its picture. The picture (a skin file of two
// cells side by side: normal, highlighted) is loaded when the key is first drawn: a
// palette has a hundred keys and most windows never show theirs.
struct PELTRA_API KeyGridItem {
    CString name;
    int keyCode = 0;
    int modifier = 0;
    int extra = 0;
    CString imageFile;  // in the skin folder; empty when the key shows its name
    bool imageLooked = false;
    std::shared_ptr<Gdiplus::Image> image;
    int cellWidth = 0;
    int cellHeight = 0;
    RECT rect{0, 0, 0, 0};  // in the palette's own coordinates, before scrolling
};

// What tells the two palettes apart: their table and their look.
struct KeyGridVariant;

// The palette shared by both classes; made only through them.
class PELTRA_API KeyGridPalette : public MPanel {
public:
    ~KeyGridPalette() override;

    void InitControl(PaintManager* manager) override;
    BOOL IsDragDrop() override;
    void DrawControl(HDC& dc, CRect clip) override;
    // Scroll-bar notifications: a dragged thumb repaints; all go on to the parent.
    LRESULT OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) override;
    void SetControlRect(CRect rect) override;
    // The hovered key as a drag image; null while disabled or with no key hovered.
    HBITMAP GetControlDropBitmap() override;
    BOOL OnControlMouseMove(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonUp(UINT flags, CPoint pt) override;
    BOOL OnControlScroll(int kind, UINT direction, CPoint pt) override;
    using MControlFont::SetImage;
    // Loads the skin file into the control image, bypassing the image cache; a cell
    // count below 1 counts as 1. 0 when the file does not load.
    BOOL SetImage(const wchar_t* file, int cells) override;

    // Replaces the keys with the built-in table and fits the vertical bar to them.
    void InitItemInfo();
    // The pressed key's function and name; false (nothing written) without one. The
    // first argument is left as the caller set it.
    bool GetCurItemData(int& unused, int& code, int& modifier, int& extra, CString& name);
    // Marks the first key with the three values; a code of 0 or no match clears the mark.
    void SetItemCheckByItemData(int code, int modifier, int extra);
    // Removes every key; hover, pressed and checked keys become none.
    void ClearItems();

    int GetHoverIndex() const { return m_nHover; }
    int GetPressedIndex() const { return m_nPressed; }
    int GetCheckedIndex() const { return m_nChecked; }
    int GetContentHeight() const { return m_nContentHeight; }
    int GetItemCount();
    long long GetScrollOffset() const { return m_nScrollOffset; }

protected:
    KeyGridPalette(MObject* parent, unsigned int id, CRect rect, int visible, const KeyGridVariant& variant);

private:
    void AddKeyItem(CString name, int code, CRect rect, CString image, int modifier);
    void DrawRoundRectange(Gdiplus::Graphics& g, float x, float y, float w, float h, float radius, Gdiplus::Color fill,
                           float penWidth, Gdiplus::Color pen);
    void DrawRectange(Gdiplus::Graphics& g, float x, float y, float w, float h, Gdiplus::Color pen,
                      Gdiplus::Color fill, bool mark);
    void DrawCell(Gdiplus::Graphics& g, const CRect& r, bool highlighted);
    // The keys (only those reaching into `clip`, control coordinates, when given) into
    // the drawing, which then shows the hover and the mark as they are.
    void DrawKeysInto(HDC memory, const CRect* clip);
    void DrawKeys(Gdiplus::Graphics& g, const CRect* clip);
    // The places of the keys whose highlight (hover or mark) differs from the drawing, in
    // control coordinates (lock held).
    std::vector<CRect> ChangedPlaces() const;
    // A change of the hovered or the marked key shown: while the drawing is current only
    // the keys whose look changed are drawn again, over the pixels beneath kept with it.
    void ShowHighlightChange();
    // The index, or -1 when it names no key (lock held).
    int KeyOrNone(int index) const;
    // The content offset the bar's position stands for.
    long long ComputeScrollOffset() const;
    void FitScrollBar();
    // The key's rect in window coordinates at the current offset (lock held).
    CRect KeyOnScreen(int index) const;

    std::vector<KeyGridItem*> m_items;
    CriticalSection m_itemsLock;
    int m_nHover = -1;
    int m_nPressed = -1;
    int m_nChecked = -1;
    int m_nContentHeight = 0;
    const KeyGridVariant& m_variant;
    BitmapDc m_beneath;          // the window's pixels under the palette, as the drawing started from
    int m_drawnHover = -1;       // the hovered and marked keys as the drawing shows them
    int m_drawnChecked = -1;
    Gdiplus::Image* m_pOwnedImage = nullptr;  // the control image SetImage loaded
    CaptionFitter m_captions;
    CutCaptionTips m_cutTips;   // the captions drawn cut, whose whole text is the tip
};

// 110 keys in six rows of 33-pixel cells; notifies the press (1) and the click (2).
class PELTRA_API KeyFuncControl2 : public KeyGridPalette {
public:
    KeyFuncControl2(MObject* parent, unsigned int id, CRect rect, int visible);
    const wchar_t* GetClassNameW() const override { return L"KeyFuncControl2"; }
};

// 131 keys in seven rows of 50-pixel cells, the seventh holding shifted symbols;
// notifies the click (2) only.
class PELTRA_API KeyFuncControl : public KeyGridPalette {
public:
    KeyFuncControl(MObject* parent, unsigned int id, CRect rect, int visible);
    const wchar_t* GetClassNameW() const override { return L"KeyFuncControl"; }
};
