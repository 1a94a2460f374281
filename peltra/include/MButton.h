// The push buttons: windowless controls that draw every look once into a horizontal
// state strip in their drawing cache (cells 0 normal, 1 hover, 2 pressed, 3 disabled)
// and copy the cell of the current state on each paint. A press inside reports code 1
// to the parent, a release inside after that press code 2 (a click).
//   MButton        a skin strip stretched as a nine-part frame, with a centred title
//   CImageButton   the skin at its natural size, an optional hover balloon of the title
//   MImageButton   one picture centred, with rounded hover and press frames
//   CTextButton    text only, one text colour per state
//   UpgradeButton  as MButton, with a red badge while an upgrade is pending
//   DownloadButton as MButton; while a download runs, a progress bar with its percentage
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <memory>

#include "CRect.h"
#include "MControlFont.h"
#include "PaintManager.h"
#include "PeltraExport.h"
#include "SharedImages.h"

class PELTRA_API MButton : public MControlFont {
public:
    MButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, BOOL visible, BOOL enabled);
    ~MButton() override;

    void DrawControl(HDC& dc, CRect clip) override;
    void SetControlEnabled(BOOL enabled) override;
    BOOL OnControlMouseMove(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonUp(UINT flags, CPoint pt) override;
    // Its strip holds the disabled cell beside the normal, hover and pressed ones.
    bool KeepsEnabledAndDisabledLooks() const override { return true; }

    // Loads a strip of cells from the skin folder as the button's icon (kept, not drawn
    // by the button itself); 0 when the file cannot be loaded. No repaint.
    BOOL SetIconImage(const wchar_t* file, int cells);
    void SetFrameSize(int size) { m_nFrameSize = size; }
    void SetTextRect(CRect rect) { m_rcText = rect; }
    int GetState() const { return m_nState; }

protected:
    int m_nState = 0;
    int m_nFrameSize = 8;
    SharedImages::Image m_pIcon;
    int m_nIconWidth = 0;
    int m_nIconHeight = 0;
    int m_nIconCount = 4;
    CRect m_rcText;
};

class PELTRA_API CImageButton : public MButton {
public:
    CImageButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, BOOL visible, BOOL enabled);
    ~CImageButton() override;

    void DrawControl(HDC& dc, CRect clip) override;
    BOOL OnControlMouseMove(UINT flags, CPoint pt) override;

    // 0 no balloon; 1 the title as a balloon at the right edge while hovered, 2 at the left.
    void SetAlrBladderMode(AIRBLADDER_MODE mode) { m_airBladderMode = mode; }

protected:
    AIRBLADDER_MODE m_airBladderMode{};
};

class PELTRA_API MImageButton : public MControlFont {
public:
    MImageButton(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled);
    ~MImageButton() override;

    void DrawControl(HDC& dc, CRect clip) override;
    void SetControlEnabled(BOOL enabled) override;
    BOOL OnControlMouseMove(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonUp(UINT flags, CPoint pt) override;

    // Fill and outline of the hover and pressed frames (the frame is drawn in the
    // outline colour and filled with the theme's right background colour). No repaint.
    void SetHoverColor(Gdiplus::Color fill, Gdiplus::Color outline);
    void SetDownColor(Gdiplus::Color fill, Gdiplus::Color outline);
    int GetState() const { return m_nState; }

protected:
    int m_nState = 0;
    CRect m_rcImage;
    Gdiplus::Color m_hoverFill{0xFFCDCDCD};
    Gdiplus::Color m_hoverOutline{0xFF3F4440};
    Gdiplus::Color m_downFill{0xFFCDCDCD};
    Gdiplus::Color m_downOutline{0xFF3F4440};
};

class PELTRA_API CTextButton : public MControlFont {
public:
    CTextButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, BOOL visible, BOOL enabled);
    ~CTextButton() override;

    void DrawControl(HDC& dc, CRect clip) override;
    void SetControlEnabled(BOOL enabled) override;
    BOOL OnControlMouseMove(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonUp(UINT flags, CPoint pt) override;

    // The text colour of each state; the strip is drawn again.
    void SetTextButtonColor(Gdiplus::Color normal, Gdiplus::Color hover, Gdiplus::Color pressed,
                            Gdiplus::Color disabled);
    int GetState() const { return m_nState; }

protected:
    Gdiplus::Color m_hoverColor{0xFF3769FA};
    Gdiplus::Color m_pressedColor{0xFF3769FA};
    Gdiplus::Color m_disabledColor{0xFF808080};
    int m_nState = 0;
};

class PELTRA_API UpgradeButton : public MControlFont {
public:
    UpgradeButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, BOOL visible, BOOL enabled);
    ~UpgradeButton() override;

    void DrawControl(HDC& dc, CRect clip) override;
    void SetControlEnabled(BOOL enabled) override;
    BOOL OnControlMouseMove(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonUp(UINT flags, CPoint pt) override;

    // Non-zero shows the badge; a change draws the strip again.
    void SetUpgradeStatus(int status);
    int GetUpgradeStatus() const { return m_nUpgradeStatus; }
    int GetState() const { return m_nState; }

protected:
    int m_nState = 0;
    int m_nFrameSize = 8;
    int m_nUpgradeStatus = 0;
};

class PELTRA_API DownloadButton : public MControlFont {
public:
    DownloadButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, BOOL visible, BOOL enabled);
    ~DownloadButton() override;

    void DrawControl(HDC& dc, CRect clip) override;
    void SetControlEnabled(BOOL enabled) override;
    BOOL OnControlMouseMove(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonUp(UINT flags, CPoint pt) override;

    BOOL SetIconImage(const wchar_t* file, int cells);
    void SetFrameSize(int size) { m_nFrameSize = size; }
    void SetTextRect(CRect rect) { m_rcText = rect; }
    // Progress in percent; 0 or less shows the plain button. A change draws it again.
    void SetDownloadProcess(int percent);
    int GetState() const { return m_nState; }

protected:
    int m_nState = 0;
    int m_nFrameSize = 8;
    SharedImages::Image m_pIcon;
    int m_nIconWidth = 0;
    int m_nIconHeight = 0;
    int m_nIconCount = 4;
    CRect m_rcText;
    int m_nProgress = 0;
};
