// The grouped key picker: a built-in catalogue of keyboard keys in three collapsible
// groups (basic characters, extended characters, special keys), each a header band with
// a title and an arrow over a grid of 50-pixel key cells. A click on a key makes its code
// the current value and reports it with code 2; a click on a header opens or closes the
// group. The key under the pointer can be read back and, once the owner switches
// dragging on, dragged to another control.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <vector>

#include "CRect.h"
#include "CString.h"
#include "MPanel.h"
#include "PeltraExport.h"
#include "ScopedLock.h"

// One key of the picker.
struct PELTRA_API KeyPickerItem {
    KeyPickerItem() = default;
    ~KeyPickerItem() { delete icon; }
    KeyPickerItem(const KeyPickerItem&) = delete;
    KeyPickerItem& operator=(const KeyPickerItem&) = delete;

    CString name;  // drawn without an icon, the tooltip with one
    int code = 0;
    Gdiplus::Image* icon = nullptr;  // owned
    RECT cell{0, 0, 0, 0};           // control coordinates: the catalogue's, then the last drawn
};

class PELTRA_API KeyFuncCtrl : public MPanel {
public:
    // One group of keys.
    struct PELTRA_API ITEM_INFO {
        ITEM_INFO() = default;
        ~ITEM_INFO();
        ITEM_INFO(const ITEM_INFO&) = delete;
        ITEM_INFO& operator=(const ITEM_INFO&) = delete;

        CString title;
        int expanded = 0;
        int bodyHeight = 0;          // the catalogue's, then measured by every drawing while open
        RECT header{0, 0, 0, 0};     // the 40-pixel band, control coordinates, as last drawn
        std::vector<KeyPickerItem*> items;  // owned
    };

    KeyFuncCtrl(MObject* parent, unsigned int id, CRect rect, int visible);
    ~KeyFuncCtrl() override;

    void InitControl(PaintManager* manager) override;
    // The drag flag of the control itself (off until the owner calls SetDragDrop(1)).
    BOOL IsDragDrop() override;
    void DrawControl(HDC& dc, CRect clip) override;
    LRESULT OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) override;
    void SetControlRect(CRect rect) override;
    HBITMAP GetControlDropBitmap() override;
    BOOL OnControlMouseMove(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonUp(UINT flags, CPoint pt) override;
    // One call per wheel notch; toward 1 when the wheel turned toward the user.
    BOOL OnControlScroll(int kind, UINT toward, CPoint pt) override;
    // The group arrows: a strip of at least three cells (open, -, closed) from the skin
    // folder; 0 and no arrows when the file does not load.
    BOOL SetImage(const wchar_t* file, int cells) override;
    using MControlFont::SetImage;

    // Replaces the groups by the built-in catalogue.
    void InitItemInfo();
    void ClearItems();
    // Closes every group.
    void ResetKeyState();
    // 1 when the index names a group.
    int SetItemText(int group, CString title);
    // Renames the first special key with the code; keys of other groups are never renamed.
    void SetItemDesc(int code, CString name);
    // The hovered key's code and name; 0 and an empty name when no key is hovered.
    void GetCurValue(int& code, CString& name);

protected:
    void AddKeyItem(ITEM_INFO* group, CString name, int code, CRect rect, CString icon);
    void DrawRoundRectange(Gdiplus::Graphics& g, float x, float y, float w, float h, float r, Gdiplus::Color border,
                           Gdiplus::Color fill);
    // The hovered key, or null when the hovered indices name none (lock held).
    KeyPickerItem* HoveredKey() const;
    // Headers plus the bodies of the open groups (lock held).
    int MeasureContent() const;
    // Shows the bar exactly when the content overflows, gives it the content as range
    // and keeps the pixel offset of the last drawing.
    void FitBarToContent();
    void DeleteGroups();

    std::vector<ITEM_INFO*> m_groups;
    CriticalSection m_lock;
    int m_nHoverGroup = -1;
    int m_nHoverKey = -1;
    int m_nCurValue = 0;
    int m_nContentHeight = 500;
    // The arrow strip SetImage loaded, owned here; the image slot of the base points at
    // it while it is the current one.
    Gdiplus::Image* m_pArrows = nullptr;
};
