// The buttons that keep a check: check boxes, radio buttons and their look-alikes, and
// the on/off switch. The check boxes draw an 8-cell strip (cells 0-3 normal, hover,
// pressed, disabled while unchecked, 4-7 the same while checked); the select button and
// the switch draw 4 cells. Radio, select and key-layer buttons form groups: checking one
// unchecks the other buttons of the same class name and group name under the same
// parent (ResetGroupCheck).
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <memory>

#include "CRect.h"
#include "CString.h"
#include "MControlFont.h"
#include "PeltraExport.h"
#include "SharedImages.h"

class PELTRA_API CCheckButton : public MControlFont {
public:
    CCheckButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, BOOL visible, BOOL enabled);
    ~CCheckButton() override;

    void DrawControl(HDC& dc, CRect clip) override;
    BOOL SetControlFocus(BOOL focus) override;
    void SetControlEnabled(BOOL enabled) override;
    BOOL OnControlMouseMove(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonUp(UINT flags, CPoint pt) override;
    // Only where Answers(pt): the pointer beside the label is over no control.
    BOOL OnCheckMouseResponse(UINT flags, CPoint pt) override;
    // As MControlFont's, without a repaint request.
    BOOL SetImage(UINT resId, CString type, int count) override;
    BOOL SetImage(const wchar_t* file, int count) override;

    int GetCheck() const { return m_nCheck; }
    // Ignored while disabled; answers the check afterwards.
    virtual int SetCheck(int check);
    int GetState() const { return m_nState; }
    BOOL HasFocusFlag() const { return m_bFocus; }

protected:
    // The cell of a look (0 normal, 1 hover, 2 pressed, 3 disabled) for the current check.
    virtual int CellOf(int look) const { return m_nCheck ? look + 4 : look; }
    // A release inside after a press: the check box toggles, the radio-like buttons check.
    virtual void OnClicked();
    // Draws cell i of the strip (the background is already there).
    virtual void DrawCell(Gdiplus::Graphics& graphics, int cell, int w, int h);
    virtual int CellCount() const { return 8; }
    // Whether the point (window pixels) is on the button: a check box answers on its box
    // and its label as drawn, as a Windows check box does, not on the empty part of its
    // rectangle beside the label; the others on their whole rectangle.
    virtual bool Answers(CPoint pt);
    // Repaint of one cell, or the whole strip for a rebuild, while visible.
    void ChangeState(int state);
    // Takes a cache entry's image, cell size and count, without a repaint request.
    BOOL TakeImageQuietly(ImgResInfo* info);

    int m_nState = 0;
    int m_nCheck = 0;
    BOOL m_bPress = 0;
    BOOL m_bFocus = 0;

private:
    // The label's right edge from the control's left, measured for this title and font.
    int LabelRight();
    CString m_measuredTitle;
    CString m_measuredFace;
    int m_measuredSize = -1;
    int m_labelRight = 0;
};

// A check button that belongs to a group by name; the group walk unchecks the others.
class PELTRA_API CRadioButton : public CCheckButton {
public:
    CRadioButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, BOOL visible, BOOL enabled);
    ~CRadioButton() override;

    const wchar_t* GetClassNameW() const override { return L"RadioButton"; }
    void DrawControl(HDC& dc, CRect clip) override;
    BOOL OnControlKeyDown(UINT vk, UINT repeat, UINT modifier) override;

    int SetCheck(int check) override;
    // Check and look without the enabled test and without the group walk.
    void SetControlCheck(int check);
    BOOL ResetGroupCheck();
    // NULL gives an empty name.
    void SetGroupName(const wchar_t* name) { m_strGroupName = name ? name : L""; }
    CString GetGroupName() const { return m_strGroupName; }

protected:
    void OnClicked() override;
    void DrawCell(Gdiplus::Graphics& graphics, int cell, int w, int h) override;
    bool Answers(CPoint pt) override { return m_rect.PtInRect(pt) != 0; }
    // Whether the walk visits only visible, enabled siblings.
    virtual bool WalksLiveSiblingsOnly() const { return false; }
    // Unchecked by the group walk of a sibling: check 0, look 0, cell repaint.
    void UncheckByGroup();

    CString m_strGroupName;
};

// A radio-like button with a 4-cell strip: 2 shows the selected (or pressed) look.
class PELTRA_API CSelectButton : public CRadioButton {
public:
    CSelectButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, BOOL visible, BOOL enabled);
    ~CSelectButton() override;

    const wchar_t* GetClassNameW() const override { return L"CSelectButton"; }

protected:
    int CellOf(int look) const override;
    int CellCount() const override { return 4; }
    bool WalksLiveSiblingsOnly() const override { return true; }
};

// A check box whose title takes a colour per look.
class PELTRA_API TextCheckButton : public CCheckButton {
public:
    TextCheckButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, BOOL visible, BOOL enabled);
    ~TextCheckButton() override;

    BOOL OnControlKeyDown(UINT vk, UINT repeat, UINT modifier) override;
    // Stores the four colours (normal into the text colour); no repaint.
    void SetTextButtonColor(Gdiplus::Color normal, Gdiplus::Color hover, Gdiplus::Color pressed,
                            Gdiplus::Color disabled);

protected:
    void DrawCell(Gdiplus::Graphics& graphics, int cell, int w, int h) override;
    bool Answers(CPoint pt) override { return m_rect.PtInRect(pt) != 0; }

    Gdiplus::Color m_hoverColor{0xFEC95100};
    Gdiplus::Color m_pressedColor{0xFEC95100};
    Gdiplus::Color m_disabledColor{0xFE808080};
};

// The layer tabs of the key pages: radio buttons drawn as text only, grouped under the
// name "KeyLayerButton" unless told otherwise.
class PELTRA_API KeyLayerButton : public CRadioButton {
public:
    KeyLayerButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, BOOL visible, BOOL enabled);
    ~KeyLayerButton() override;

    const wchar_t* GetClassNameW() const override { return L"KeyLayerButton"; }

protected:
    void DrawCell(Gdiplus::Graphics& graphics, int cell, int w, int h) override;
};

// An on/off switch: 4 cells from the on image while checked, from the off image while
// not. A click toggles and reports code 2 with the new check.
class PELTRA_API CSwitchButton : public MControlFont {
public:
    CSwitchButton(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled);
    ~CSwitchButton() override;

    void DrawControl(HDC& dc, CRect clip) override;
    void SetControlEnabled(BOOL enabled) override;
    BOOL OnControlMouseMove(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonUp(UINT flags, CPoint pt) override;
    using MControlFont::SetImage;

    // Loads both images from the skin folder, each cut into cells; a file that cannot be
    // loaded leaves its image empty. The images replaced are released. Answers 1.
    BOOL SetImage(const wchar_t* onFile, const wchar_t* offFile, int cells);
    int GetCheck() const { return m_nCheck; }
    // Also while disabled; answers the check.
    int SetCheck(int check);
    int GetState() const { return m_nState; }

protected:
    int m_nState = 0;
    SharedImages::Image m_pOnImage;
    SharedImages::Image m_pOffImage;
    int m_nOnWidth = 0;
    int m_nOnHeight = 0;
    int m_nOffWidth = 0;
    int m_nOffHeight = 0;
    int m_nCheck = 0;
    BOOL m_bPress = 0;
};
