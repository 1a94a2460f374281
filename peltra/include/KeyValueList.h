// The key value lists: square cells with a caption, one per key value. The cell under
// the pointer is highlighted; a press selects the entry under it at once (so a drag
// carries it), a release over an entry picks it and tells the parent with notification
// 2 and the entry's index. KeyValueList2 draws each entry in the cell its caller gave it,
// over two optional background images; KeyValueList places 60-pixel cells itself in
// rows, starting a new row after an entry named "Reset".
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <vector>

#include "CRect.h"
#include "CString.h"
#include "CaptionFitter.h"
#include "CutCaptionTips.h"
#include "MControlFont.h"
#include "PeltraExport.h"
#include "ScopedLock.h"
#include "SharedImages.h"

// One entry of KeyValueList2, owned by the list with its icon.
struct PELTRA_API KeyValueInfo {
    int keyValue = 0;
    CString text;
    int group = 0;
    SharedImages::Image icon;
    int iconWidth = 0;
    int iconHeight = 0;
    RECT cell{0, 0, 0, 0};  // relative to the control
};

// One entry of KeyValueList: its cell is placed by each drawing.
struct PELTRA_API KeyValueItem {
    int keyValue = 0;
    CString text;
    SharedImages::Image icon;
    int iconWidth = 0;
    int iconHeight = 0;
    RECT cell{0, 0, 0, 0};
};

class PELTRA_API KeyValueList2 : public MControlFont {
public:
    KeyValueList2(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled);
    ~KeyValueList2() override;
    const wchar_t* GetClassNameW() const override { return L"KeyValueList2"; }

    void DrawControl(HDC& dc, CRect clip) override;
    // Selects the hovered entry (no notification) and returns its cell as a drag image;
    // null while disabled or with no entry hovered.
    HBITMAP GetControlDropBitmap() override;
    BOOL OnControlMouseMove(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonUp(UINT flags, CPoint pt) override;

    // Appends an entry with its cell; the icon, when named, is loaded from the skin
    // folder. The new index; no repaint.
    int AddKeyInfo(int group, int keyValue, CString text, CString iconName, CRect cell);
    // The backgrounds of normal and of hovered or selected cells; no repaint.
    void SetKeyBkg(const wchar_t* normalName, const wchar_t* selectedName);
    // -1 clears the selection; otherwise the first entry with the value is selected (a
    // value no entry has keeps it). Repaints, never notifies.
    void SetSelectKeyValue(int keyValue);
    // The selected entry's value, text and group; -1 and nothing written without one.
    DWORD GetSelectKeyValue(CString& text, int& group);
    void GetCurValue(int& keyValue, CString& text);
    DWORD GetSelectKeyItem() const { return static_cast<DWORD>(m_nSelect); }
    // Removes every entry; nothing hovered, and the first entry added next is selected.
    void ClearAllItems();
    void DrawRoundRectange(Gdiplus::Graphics& g, float x, float y, float w, float h, float radius,
                           Gdiplus::Color fill, float penWidth, Gdiplus::Color pen);
    void DrawRectange(Gdiplus::Graphics& g, float x, float y, float w, float h, Gdiplus::Color border,
                      Gdiplus::Color fill, bool corner);

    int GetHoverIndex() const { return m_nHover; }

private:
    // What a drawing of the list shows of an entry.
    struct DrawnEntry {
        int group = 0;
        int keyValue = 0;
        CString text;
        RECT cell{};
        bool lit = false;   // hovered or selected
        bool SameEntry(const DrawnEntry& other) const;
        bool operator==(const DrawnEntry& other) const { return SameEntry(other) && lit == other.lit; }
    };
    // The entries as a drawing of them now would show them (lock held).
    std::vector<DrawnEntry> EntriesNow() const;
    // The list's drawing made for its entries now: the one kept of them when the list held
    // them before, else drawn anew (the drawing it replaces kept when it shows other entries).
    void MakeDrawing(HDC dc, int w, int h);
    void DrawEntries(Gdiplus::Graphics& g);

    // What m_memSurface shows, and the drawing of the entries the list held before its
    // last refill: a list that takes turns at showing two sets of entries (the key page's
    // functions and macros) shows each as drawn instead of drawing it anew. Both are made
    // over the same unchanging pixels beneath the list.
    std::vector<DrawnEntry> m_drawnEntries;
    std::vector<DrawnEntry> m_otherEntries;
    BitmapDc m_otherDrawing;
    std::vector<KeyValueInfo*> m_items;
    CriticalSection m_itemsLock;
    SharedImages::Image m_pNormalImage;
    int m_nNormalWidth = 0;
    int m_nNormalHeight = 0;
    SharedImages::Image m_pSelectImage;
    int m_nSelectWidth = 0;
    int m_nSelectHeight = 0;
    int m_nHover = -1;
    int m_nSelect = -1;
    CaptionFitter m_captions;
    CutCaptionTips m_cutTips;   // the captions drawn cut, whose whole text is the tip
};

class PELTRA_API KeyValueList : public MControlFont {
public:
    KeyValueList(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled);
    ~KeyValueList() override;
    const wchar_t* GetClassNameW() const override { return L"KeyValueList"; }

    void DrawControl(HDC& dc, CRect clip) override;
    HBITMAP GetControlDropBitmap() override;
    BOOL OnControlMouseMove(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonUp(UINT flags, CPoint pt) override;

    // Appends an entry; its cell exists from the next drawing on. The new index.
    int AddKeyInfo(int keyValue, CString text, CString iconName);
    void SetSelectKeyValue(int keyValue);
    DWORD GetSelectKeyValue(CString& text);
    void GetCurValue(int& keyValue, CString& text);
    DWORD GetSelectKeyItem() const { return static_cast<DWORD>(m_nSelect); }
    void ClearAllItems();
    void DrawRectange(Gdiplus::Graphics& g, float x, float y, float w, float h, Gdiplus::Color border,
                      Gdiplus::Color fill, bool corner);

    int GetHoverIndex() const { return m_nHover; }
    // The cell an entry got at the last drawing; empty before it or for no entry.
    CRect GetItemCell(int index);

private:
    // Gives every entry its cell in rows of the control's width and draws it.
    void PlaceAndDrawEntries(Gdiplus::Graphics& g);

    std::vector<KeyValueItem*> m_items;
    CriticalSection m_itemsLock;
    int m_nHover = -1;
    int m_nSelect = -1;
    CaptionFitter m_captions;
    CutCaptionTips m_cutTips;   // the captions drawn cut, whose whole text is the tip
};
