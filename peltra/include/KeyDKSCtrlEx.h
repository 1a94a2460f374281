// The list of a profile's advanced keys as cards: each card shows the bound key (or key
// pair), the kind's icon, the keys the advanced key sends (or a text for SOCD and OKS)
// and a delete icon. A release on a card selects it and tells the parent: code 18 on
// the delete icon, 2 elsewhere. Cards are laid out 400 pixels apart, as many on a line
// as the visible width holds, and scroll with the vertical bar and the wheel; a list
// narrower than one card draws its cards as wide as itself, every part inside.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <cstddef>
#include <vector>

#include "CRect.h"
#include "CaptionFitter.h"
#include "CutCaptionTips.h"
#include "CString.h"
#include "MPanel.h"
#include "PeltraExport.h"
#include "ScopedLock.h"

// One card of the advanced-key list.
struct PELTRA_API AdvKeyRowInfo {
    CString name;             // the bound key, or the first bound key of a pair
    CString secondName;       // a copy of name, or the second bound key of a pair
    int kind = 0;             // advanced-key kind 14-19
    CString keyNames[4];      // the keys sent (DKS, MT, TGL cards)
    int id = 0;               // the advanced-key id
    Gdiplus::Image* image = nullptr;   // owned; none by default
    int reserved1 = 0;
    int reserved2 = 0;
    RECT rect{0, 0, 0, 0};    // the card's area in visible coordinates, set by each drawing
    CString text;             // SOCD and OKS cards: the mode text
    int entryKey = -1;        // key-pair cards: the key of the duplicate check
};

class PELTRA_API KeyDKSCtrlEx : public MPanel {
public:
    KeyDKSCtrlEx(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled);
    ~KeyDKSCtrlEx() override;

    void DrawControl(HDC& dc, CRect clip) override;
    // Forwards the scroll bars' notifications to the parent, repainting on their moves.
    LRESULT OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) override;
    // A new size changes the cards per line: the content height follows.
    void SetControlRect(CRect rect) override;
    BOOL OnControlMouseMove(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonUp(UINT flags, CPoint pt) override;
    BOOL OnControlScroll(int kind, UINT direction, CPoint pt) override;

    // The type icon strip (six cells: DKS, MT, TGL, RS, SOCD, OKS) from the skin folder.
    void SetIconFile(CString file);
    // The edit and delete icon strip (two cells) from the skin folder.
    void SetEditDelIconFile(CString file);
    // A card of kinds 14-16: the bound key, the kind, up to four sent keys, the id.
    void AddItem(CString name, int kind, CString key1, CString key2, CString key3, CString key4, int id);
    // A card of kinds 17-19 for a key pair; nothing when a card has this entry key.
    void AddItem1(CString name1, CString name2, int kind, int entryKey, CString text, int id);
    // The id of the selected card, 0 when none is selected.
    int GetMacroValue();
    // The selected card's id and a text of its key names by kind (1: joined with "+",
    // 3: the first two, 5: the first; others keep the text); nothing without a selection.
    void GetMacroValue(int& id, CString& text);
    // Selects the first card with the id; the selection stays when none has it.
    void SetSelectValue(int id);
    int GetSelectItem() const { return m_nSelect; }
    void DeleteItem(int index);
    void DeleteAllItems();

    // The content height of the cards at the current width (pixels).
    int GetContentHeight() const { return m_nContentHeight; }
    int GetItemCount();
    // The text a card shows (the mode of SOCD and OKS cards); empty for no card.
    CString GetItemText(int index);
    // A card and its delete icon in window coordinates as last drawn (the part scrolled
    // out of view included); empty before the first drawing and for no card.
    CRect GetItemRect(int index);
    CRect GetDeleteIconRect(int index);

protected:
    int VisibleWidth() const { return m_rect.Width() - m_nScrollSize; }
    int CardsPerLine() const;
    // Content height for the cards and the bar fitted to it (lock held or not needed).
    void UpdateScrollBar();
    // Fits the vertical bar to the content; a list that starts to overflow shows its top
    // (the bar keeps its position at the end while the content is shorter than the list).
    void FitListBar(int contentHeight);
    int ScrollOffset() const;
    // The card under a window point, -1 for none (lock held).
    int CardAt(CPoint pt) const;
    bool PointOnDeleteIcon(int card, CPoint pt, int grow) const;
    void ResetPointerState();

    std::vector<AdvKeyRowInfo*> m_items;
    CriticalSection m_itemsLock;
    Gdiplus::Image* m_pIconImage = nullptr;
    int m_nIconWidth = 0;
    int m_nIconHeight = 0;
    Gdiplus::Image* m_pEditDelImage = nullptr;
    int m_nEditDelWidth = 0;
    int m_nEditDelHeight = 0;
    RECT m_rcDelete{0, 0, 0, 0};
    int m_nHover = -1;
    int m_nSelect = -1;
    int m_nIconHover = -1;
    int m_nItemHeight = 50;
    int m_nContentHeight = 0;
    // The key names in their boxes, whole.
    CaptionFitter m_captions;
    CutCaptionTips m_cutTips;   // the captions drawn cut, whose whole text is the tip

    friend struct KeyDKSCtrlExLayout;
};

// The program reads the selection in place: hover and selection follow the delete icon's
// rectangle, 32 bits each.
struct KeyDKSCtrlExLayout {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    static_assert(offsetof(KeyDKSCtrlEx, m_nHover) == offsetof(KeyDKSCtrlEx, m_rcDelete) + sizeof(RECT));
    static_assert(offsetof(KeyDKSCtrlEx, m_nSelect) == offsetof(KeyDKSCtrlEx, m_nHover) + 4);
    static_assert(offsetof(KeyDKSCtrlEx, m_nIconHover) == offsetof(KeyDKSCtrlEx, m_nSelect) + 4);
#pragma GCC diagnostic pop
};
